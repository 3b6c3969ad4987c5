#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace eng::test {

// "single, off between ticks" -> "SingleOffBetweenTicks": the name of a table case whose
// struct says what it is in a `what` field.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string out;
    bool upper = true;
    for (const char* p = info.param.what; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (!std::isalnum(ch)) {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
        upper = false;
    }
    return out;
}

}  // namespace eng::test
