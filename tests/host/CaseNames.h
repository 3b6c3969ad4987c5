#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace host::test {

// A table case's text as a short, stable name: ctest names parameterised tests after what
// gtest prints for the parameter, and the default print of a struct is its bytes.
inline void printCase(std::string_view text, std::ostream* os) {
    std::string name;
    for (char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '=';
        if (keep) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    *os << (name.empty() ? "blank" : name);
}

}  // namespace host::test
