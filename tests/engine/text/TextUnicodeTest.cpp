/*
 * Checks UTF-8 decoding and the three steps that lay out mixed-direction text: resolving a level
 * for each character, resetting the levels of a line's trailing spaces, and turning levels into a
 * visual order. The last two steps get hand-written levels instead of resolveBidi's output, so a
 * failure points at one step. Even levels read left to right, odd ones right to left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Bidi.h"
#include "engine/text/Unicode.h"

namespace eng::text {
namespace {

constexpr char32_t R = kReplacementChar;

TEST(TextUtf8, DecodesAndReplacesEachBrokenSequenceOnce) {
    struct Case {
        const char* name;
        // A std::string can hold a zero byte inside the input; the nul case passes its length, 3,
        // because a bare literal would end at the zero.
        std::string bytes;
        std::u32string expected;
        bool errors;
    };
    // The number of R marks matters as much as their place. A sequence cut short after a valid
    // start becomes one, as E2 82 does, while bytes that cannot go together give one each: A0 may
    // not follow ED, so ED A0 80 gives three.
    const Case cases[] = {
        {"ascii", "abc", U"abc", false},
        {"two bytes", "\xC3\xA9", U"é", false},
        {"three bytes", "\xE2\x82\xAC", U"€", false},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600", false},
        {"highest scalar", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", false},
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', R, U'b'},
         true},
        {"overlong two-byte", "\xC0\xAF", {R, R}, true},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}, true},
        {"surrogate", "\xED\xA0\x80", {R, R, R}, true},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, true},
        {"invalid lead", "\xFF\xFE", {R, R}, true},
        {"truncated at the end", "ok\xE2\x82", {U'o', U'k', R}, true},
        {"truncated before ascii",
         "\xF0\x9F\x98"
         "a",
         {R, U'a'},
         true},
        {"truncated before a lead", "\xE2\xC3\xA9", {R, U'é'}, true},
        {"embedded nul", std::string("a\0b", 3), {U'a', 0, U'b'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected answer, so a decoder that leaves the flag
        // unwritten fails.
        bool errors = !c.errors;
        EXPECT_EQ(decodeUtf8(c.bytes, &errors), c.expected);
        EXPECT_EQ(errors, c.errors);
    }
}

// Gives one digit per character, so a mismatch is easy to read; this holds for levels up to 9.
std::string levelsOf(std::u32string_view text) {
    const BidiParagraph p = resolveBidi(text);
    std::string out;
    for (uint8_t l : p.levels) {
        out += static_cast<char>('0' + l);
    }
    return out;
}

TEST(TextBidi, ResolvesLevelsOfMixedText) {
    struct Case {
        const char* name;
        std::u32string text;
        int base;
        const char* levels;
    };
    const Case cases[] = {
        {"latin", U"abc", 0, "000"},
        {"no strong character", U"123 !", 0, "00000"},
        {"arabic", U"مرآة", 1, "1111"},
        {"hebrew first decides", U"מa", 1, "12"},
        {"rtl word inside ltr", U"ab מר cd", 0, "00011000"},
        {"ltr word inside rtl", U"מר ab נ", 1, "1112211"},
        {"digits after latin are latin", U"a 12", 0, "0000"},
        {"digits in hebrew", U"מ 12", 1, "1122"},
        {"decimal point joins digits", U"מ 1.5", 1, "11222"},
        {"percent joins european digits", U"מ 5%", 1, "1122"},
        // After Arabic letters digits are Arabic numbers: a percent sign or a minus does
        // not join them.
        {"percent after arabic digits", U"م 5%", 1, "1121"},
        {"minus between arabic numbers", U"م 1-2", 1, "11212"},
        {"minus between european numbers", U"מ 1-2", 1, "11222"},
        {"arabic-indic digits", U"a ١٢", 0, "0022"},
        {"brackets around rtl in ltr", U"a (מ) b", 0, "0001000"},
        {"mark takes its base's level", U"aמ\u05B0b", 0, "0110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveBidi(c.text).baseLevel, c.base);
        EXPECT_EQ(levelsOf(c.text), c.levels);
    }
}

TEST(TextBidi, VisualOrderReversesRunsFromTheHighestLevelDown) {
    struct Case {
        std::vector<uint8_t> levels;
        std::vector<int> order;
    };
    // Each order lists, place by place, which character is shown there. For 0 1 2 2 1 0, reversing
    // the level 2 run gives 0 1 3 2 4 5, then reversing everything from level 1 up gives 0 4 2 3 1
    // 5.
    const Case cases[] = {
        {{}, {}},
        {{0, 0, 0}, {0, 1, 2}},
        {{1, 1, 1}, {2, 1, 0}},
        {{0, 1, 1, 1, 0}, {0, 3, 2, 1, 4}},
        {{1, 1, 2, 2, 1}, {4, 2, 3, 1, 0}},  // numbers keep their order inside rtl
        {{0, 1, 2, 2, 1, 0}, {0, 4, 2, 3, 1, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visualOrder(c.levels), c.order);
    }
}

TEST(TextBidi, TrailingSpacesOfALineTakeTheParagraphLevel) {
    std::vector<uint8_t> levels = {2, 2, 1, 1};
    resetTrailingWhitespace(U"ab  ", 1, levels);
    EXPECT_EQ(levels, (std::vector<uint8_t>{2, 2, 1, 1}));
    levels = {1, 1, 1, 1};
    // The zero-width space counts as part of the trailing run, so it drops to level 0 with the two
    // spaces while the letter keeps 1.
    resetTrailingWhitespace(U"מ\u200B  ", 0, levels);
    EXPECT_EQ(levels, (std::vector<uint8_t>{1, 0, 0, 0}));
}

}  // namespace
}  // namespace eng::text
