#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Plist.h"

namespace eng {

class FileLookup;

// Containers nested deeper than this are refused: the reader and the value tree recurse, and
// a hostile file must not be able to run the stack out.
inline constexpr int kPlistMaxDepth = 256;

struct PlistError {
    std::string file;
    int line = 0;  // 1-based; 0 when the problem is not at a place in the text
    std::string message;

    // "file:line: message", or "file: message" without a line.
    std::string describe() const;
};

struct PlistResult {
    std::optional<PlistValue> value;
    PlistError error;  // meaningful only when there is no value

    bool ok() const { return value.has_value(); }
};

// Reads an XML property list. fileName only labels errors. Every failure is also logged.
PlistResult parsePlist(std::string_view bytes, std::string_view fileName);

// Finds name through the lookup and reads it as a property list.
PlistResult readPlist(const FileLookup& files, std::string_view name);

}  // namespace eng
