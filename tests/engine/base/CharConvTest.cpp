// The strtod/snprintf forms of from_chars and to_chars that the browser build's libc++
// uses: they must keep the standard forms' contract, which the settings store and the
// property-list reader rely on.
#include "engine/base/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

using eng::charconv_fallback::fromChars;
using eng::charconv_fallback::toChars;

struct ReadCase {
    std::string_view text;
    bool ok;
    double value;     // when ok
    size_t consumed;  // characters read, when ok
};

TEST(CharConvFallback, ReadsWhatFromCharsReadsAndRefusesTheRest) {
    const ReadCase cases[] = {
        {"0.5", true, 0.5, 3},
        {"-12.25", true, -12.25, 6},
        {"1e3", true, 1000.0, 3},
        {"7abc", true, 7.0, 1},  // stops at the first character that is not part of a number
        {"+1", false, 0, 0},     // from_chars takes no plus sign
        {" 1", false, 0, 0},     // nor leading space
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"0x10", false, 0, 0},  // nor a hexadecimal prefix (strtod would read 16)
        {"-0x1p3", false, 0, 0},
        {"abc", false, 0, 0},
    };
    for (const auto& c : cases) {
        double v = -99;
        const auto r = fromChars(c.text.data(), c.text.data() + c.text.size(), v);
        EXPECT_EQ(r.ec == std::errc(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(r.ptr, c.text.data() + c.consumed) << c.text;
        } else {
            EXPECT_EQ(v, -99) << c.text << ": a refused text leaves the value alone";
            EXPECT_EQ(r.ptr, c.text.data()) << c.text;
        }
    }
}

TEST(CharConvFallback, ReadsOnlyWithinTheGivenRange) {
    const std::string text = "12345";
    double v = 0;
    const auto r = fromChars(text.data(), text.data() + 2, v);
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(v, 12.0);
}

TEST(CharConvFallback, OutOfRangeIsAnErrorNotInfinity) {
    const std::string big = "1e999";
    double d = 3;
    EXPECT_EQ(fromChars(big.data(), big.data() + big.size(), d).ec, std::errc::result_out_of_range);
    EXPECT_EQ(d, 3);
    const std::string tiny = "1e-400";  // below the smallest subnormal: no value to give
    EXPECT_EQ(fromChars(tiny.data(), tiny.data() + tiny.size(), d).ec,
              std::errc::result_out_of_range);
    const std::string f = "1e39";  // beyond float, within double
    float x = 3;
    EXPECT_EQ(fromChars(f.data(), f.data() + f.size(), x).ec, std::errc::result_out_of_range);
    double y = 0;
    EXPECT_EQ(fromChars(f.data(), f.data() + f.size(), y).ec, std::errc());
    EXPECT_EQ(y, 1e39);
}

struct WriteCase {
    float value;
    std::string_view text;  // the shortest that reads back as the same float
};

TEST(CharConvFallback, WritesTheShortestTextThatReadsBack) {
    const WriteCase cases[] = {
        {0.5f, "0.5"},
        {5.0f, "5"},
        {0.1f, "0.1"},
        {-2.0f, "-2"},
        {1.0f / 3.0f, "0.33333334"},
        {0.7f, "0.7"},
        {123.456f, "123.456"},
        {1e10f, "1e+10"},
    };
    for (const auto& c : cases) {
        char buf[32];
        const auto r = toChars(buf, buf + sizeof buf, c.value);
        ASSERT_EQ(r.ec, std::errc());
        EXPECT_EQ(std::string_view(buf, r.ptr - buf), c.text);
    }
}

TEST(CharConvFallback, EveryWrittenFloatReadsBackBitForBit) {
    const float values[] = {1e-30f,
                            3.4028235e38f,
                            1.17549435e-38f,
                            0.2f,
                            16777217.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min() * 4096};
    for (float v : values) {
        char buf[32];
        const auto w = toChars(buf, buf + sizeof buf, v);
        ASSERT_EQ(w.ec, std::errc());
        float back = 1;
        const auto r = fromChars(buf, w.ptr, back);
        ASSERT_EQ(r.ec, std::errc()) << std::string(buf, w.ptr);
        EXPECT_EQ(eng::bitCast<uint32_t>(back), eng::bitCast<uint32_t>(v))
            << std::string(buf, w.ptr);
    }
}

TEST(CharConvFallback, TooSmallABufferIsReported) {
    char buf[3];
    EXPECT_EQ(toChars(buf, buf + sizeof buf, 0.125f).ec, std::errc::value_too_large);
    double d = 0.1;
    char wide[32];
    const auto w = toChars(wide, wide + sizeof wide, d);
    EXPECT_EQ(std::string_view(wide, w.ptr - wide), "0.1");
}

TEST(BitCast, GivesTheObjectRepresentation) {
    EXPECT_EQ(eng::bitCast<uint32_t>(1.0f), 0x3F800000u);
    EXPECT_EQ(eng::bitCast<uint32_t>(-0.0f), 0x80000000u);
    EXPECT_EQ(eng::bitCast<float>(0x40490FDBu), 3.14159274f);
}

}  // namespace
