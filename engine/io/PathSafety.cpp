/*
 * Checks the shape of file names and formats names and paths as text, without touching the disk.
 * The two problem functions return a fixed message for the first rule a name breaks, or nullptr,
 * and share one test for a single path component.
 */
#include "engine/io/PathSafety.h"

#include <cstdio>

namespace eng {
namespace {

constexpr size_t kPrintableLimit = 200;

const char* componentProblem(std::string_view part) {
    if (part.empty()) return "empty path component";
    if (part == "..") return "leaves its folder";
    if (part == ".") return "names a folder, not a file";
    return nullptr;
}

}  // namespace

const char* bareNameProblem(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string_view::npos) return "NUL byte in name";
    if (name.find('/') != std::string_view::npos) return "path separator in a bare name";
    return componentProblem(name);
}

const char* relativeNameProblem(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string_view::npos) return "NUL byte in name";
    if (name.front() == '/') return "full path where a relative name was expected";
    size_t start = 0;
    // Each part between slashes is tested, the one after the last slash included: "fx/" yields
    // "fx" and then an empty part, which is refused.
    while (true) {
        const size_t slash = name.find('/', start);
        const std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (const char* problem = componentProblem(part)) return problem;
        if (slash == std::string_view::npos) return nullptr;
        start = slash + 1;
    }
}

std::string printableName(std::string_view name) {
    std::string out = "\"";
    for (size_t i = 0; i < name.size(); ++i) {
        // The limit counts bytes of the name, so the escaped text can be longer.
        if (i == kPrintableLimit) {
            out += "...";
            break;
        }
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get escaped as
        // control bytes.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

}  // namespace eng
