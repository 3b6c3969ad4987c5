/*
 * Lays out text without any scene and checks the result at three stages: lines and glyphs from
 * layoutText, the coverage that rasterizeText makes of them, and the coloured image from
 * colorizeText. Lines and glyph clusters are both positions in the layout's decoded text, which is
 * how the tests match a glyph to its line and a line to its characters. Expected widths come from
 * measureSingleLineWidth, so wrapping and measuring must agree on the same font and size. Bad
 * input is expected to be repaired and logged, not refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"
#include "engine/text/Unicode.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

using test::LogCapture;

// Width and height default to 0, which leaves the box free in that direction.
TextStyle style(std::string_view font, float size, float width = 0, float height = 0) {
    TextStyle s;
    s.fontName = std::string(font);
    s.fontSize = size;
    s.width = width;
    s.height = height;
    return s;
}

// Columns and rows holding ink, first and last; all -1 when there is none.
struct InkBox {
    int left = -1, right = -1, top = -1, bottom = -1;
    bool empty() const { return left < 0; }
};

// Coverage below 64 of 255 is ignored, so faint antialiasing at a glyph's edge does not widen the
// box. Rows are visited from the top, so the first inked row is the top and the latest one is the
// bottom.
InkBox inkBox(const TextCoverage& c) {
    InkBox box;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (c.alpha[static_cast<size_t>(y * c.width + x)] < 64) continue;
            if (box.left < 0 || x < box.left) box.left = x;
            box.right = std::max(box.right, x);
            if (box.top < 0) box.top = y;
            box.bottom = y;
        }
    }
    return box;
}

// A line covers the half-open range from start to end, counted in code points and not in UTF-8
// bytes.
std::u32string lineText(const TextLayout& layout, const LaidLine& line) {
    return layout.text.substr(static_cast<size_t>(line.start),
                              static_cast<size_t>(line.end - line.start));
}

// Narrows each code point to one char, so it gives the right text for ASCII alone.
std::string ascii(const std::u32string& s) {
    return std::string(s.begin(), s.end());
}

// A wrapped line keeps its trailing spaces in its range, so they must go before its words are
// compared or measured.
std::u32string trimRight(std::u32string s) {
    while (!s.empty() && text::isBreakingSpace(s.back())) {
        s.pop_back();
    }
    return s;
}

// Lines cover the text in order, without gaps, and none starts with a space or a mark.
void expectLinesTileTheText(const TextLayout& layout) {
    int next = 0;
    for (const LaidLine& line : layout.lines) {
        EXPECT_EQ(line.start, next);
        next = line.end;
        // An empty line has no first character to look at; its start may even equal the text's
        // size.
        if (line.end > line.start) {
            const char32_t first = layout.text[static_cast<size_t>(line.start)];
            EXPECT_FALSE(text::isBreakingSpace(first));
            EXPECT_FALSE(text::extendsCluster(first)) << "a mark was split from its base";
        }
    }
    EXPECT_EQ(next, static_cast<int>(layout.text.size()));
}

// Plain ASCII without newlines: every line break comes from wrapping, and ascii() can turn any
// part of it back for measuring.
const char kParagraph[] =
    "Welcome to Velvet Mirror, the salon where every customer leaves happier than they came "
    "in. Choose a hairstyle, pick the perfect dress and finish the look with a touch of glitter.";

TEST(TextWrap, FixedWidthWrapsAtSpacesGreedily) {
    for (const char* font : {"GROBOLD", "Arial", "Arial Bold"}) {
        SCOPED_TRACE(font);
        const TextLayout layout = layoutText(kParagraph, style(font, 32, 600));
        ASSERT_GT(layout.lines.size(), 1u);
        // In a fixed box the layout is as wide as the box, however short its lines are.
        EXPECT_EQ(layout.width, 600);
        expectLinesTileTheText(layout);
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const LaidLine& line = layout.lines[i];
            EXPECT_LE(line.width, 600.0f);
            if (i + 1 == layout.lines.size()) break;
            // The next line's first word would not have fitted: lines are filled.
            const std::u32string next = lineText(layout, layout.lines[i + 1]);
            // Joins this line with the first word of the next. When the next line is a single
            // word, find gives npos and substr takes all of it.
            const std::u32string longer =
                trimRight(lineText(layout, line)) + U" " + next.substr(0, next.find(U' '));
            EXPECT_GT(measureSingleLineWidth(ascii(longer), font, 32), 600.0f);
        }
    }
}

// The long word is wider than the box and has no place to break, so it gets a line of its own:
// "Hi", the word, "there". Any other line that overflows would have to hold a space inside, which
// the loop rejects.
TEST(TextWrap, OnlyASingleWordMayOverflowTheWidth) {
    const std::string text = "Hi Pneumonoultramicroscopicsilicovolcanoconiosis there";
    const TextLayout layout = layoutText(text, style("Arial", 40, 600));
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.width, 600);
    for (const LaidLine& line : layout.lines) {
        const std::u32string words = trimRight(lineText(layout, line));
        if (line.width > 600.0f) {
            EXPECT_EQ(words.find(U' '), std::u32string::npos) << ascii(words);
        }
    }
    EXPECT_GT(layout.lines[1].width, 600.0f);
}

// These scripts write words without spaces between them, so the breaks must fall between
// characters and still keep marks with their base and closing punctuation off the start of a line.
TEST(TextWrap, TextWithoutSpacesBreaksBetweenCharacters) {
    struct Case {
        const char* script;
        const char* text;
        float width;
    };
    const Case cases[] = {
        {"Chinese", "天鹅绒镜子是一家美丽的沙龙，每一位顾客都会变得更加快乐。", 300},
        {"Japanese", "ベルベットミラーへようこそ。お客さまを、もっと素敵にしましょう。", 300},
        {"Thai", "ยินดีต้อนรับสู่กระจกกำมะหยี่ร้านเสริมสวยที่ทุกคนมีความสุข", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const TextLayout layout = layoutText(c.text, style("GROBOLD", 32, c.width));
        EXPECT_GT(layout.lines.size(), 1u);
        expectLinesTileTheText(layout);
        for (const LaidLine& line : layout.lines) {
            EXPECT_LE(line.width, c.width);
            if (line.start < line.end) {
                // Closing punctuation never starts a line.
                EXPECT_FALSE(
                    text::prohibitedAtLineStart(layout.text[static_cast<size_t>(line.start)]));
            }
        }
    }
}

TEST(TextWrap, RightToLeftTextWrapsIntoRightToLeftLines) {
    // Lines split a shaped right-to-left run; each line must keep exactly its own glyphs,
    // first word at the right.
    const char* text = "مرآة مخملية جميلة جدا في الصالون الكبير";
    const TextLayout layout = layoutText(text, style("Arial", 32, 200));
    ASSERT_GT(layout.lines.size(), 2u);
    expectLinesTileTheText(layout);
    // Counts glyphs over all lines. The line ranges do not overlap, so a total equal to the
    // layout's glyph count means that no glyph was lost or left outside every line.
    size_t drawn = 0;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const LaidLine& line = layout.lines[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(line.rightToLeft);
        EXPECT_LE(line.width, 200.0f);
        const float top = line.baseline;
        float firstX = -1, maxX = -1;
        // The last character that is not a space. Its glyph must be present, which shows that the
        // end of the line was not cut off with the spaces.
        int lastLetter = line.end - 1;
        while (text::isBreakingSpace(layout.text[static_cast<size_t>(lastLetter)])) {
            --lastLetter;
        }
        bool sawLast = false;
        for (const LaidGlyph& g : layout.glyphs) {
            if (g.cluster < line.start || g.cluster >= line.end) continue;
            ++drawn;
            EXPECT_NEAR(g.y, top, 20.0f) << "glyph of another line";
            maxX = std::max(maxX, g.x);
            if (g.cluster == line.start) firstX = g.x;
            if (g.cluster == lastLetter) sawLast = true;
        }
        // Reading starts at the right, so the glyph of the line's first character has the largest
        // x. If that glyph is missing, firstX stays -1 and the check fails.
        EXPECT_EQ(firstX, maxX) << "the line's first letter is not rightmost";
        EXPECT_TRUE(sawLast);
    }
    EXPECT_EQ(drawn, layout.glyphs.size());
}

TEST(TextWrap, ThaiPrefersItsSpacesToBreakingInsideWords) {
    // Thai puts spaces between phrases; they are the breaks when a phrase fits.
    const char* text = "กระจกกำมะหยี่ ร้านเสริมสวย";
    const float firstPhrase = measureSingleLineWidth("กระจกกำมะหยี่", "Arial", 32);
    // Room for the first phrase and a few letters more, which must not be used.
    const TextLayout layout = layoutText(text, style("Arial", 32, firstPhrase + 60));
    ASSERT_EQ(layout.lines.size(), 2u);
    // The first phrase is 13 code points and the space after it is the 14th, so the second line
    // starts at index 14.
    EXPECT_EQ(layout.lines[1].start, 14);
}

TEST(TextWrap, ExplicitNewlinesMakeLinesInAnyWidth) {
    struct Case {
        const char* text;
        size_t lines;
    };
    // A carriage return with a line feed is one break, and U+2028 breaks like a newline. A break
    // at the very end opens one more, empty line: "one\rtwo\n" gives 3.
    const Case cases[] = {
        {"one\ntwo", 2}, {"one\r\ntwo", 2}, {"one\rtwo\n", 3},
        {"\n", 2},       {"a\n\nb", 3},     {"a\u2028b", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // Width 0 is a free label and 600 is wide enough for each text, so the newlines alone
        // decide the number of lines.
        for (float width : {0.0f, 600.0f}) {
            const TextLayout layout = layoutText(c.text, style("Arial", 24, width));
            EXPECT_EQ(layout.lines.size(), c.lines);
            for (size_t i = 1; i < layout.lines.size(); ++i) {
                EXPECT_NEAR(layout.lines[i].baseline - layout.lines[i - 1].baseline,
                            layout.lineHeight, 1.0f);
            }
        }
    }
}

TEST(TextAlign, HorizontalAlignmentPlacesEachLine) {
    // The two lines differ in width, so placing the whole block instead of each line would be
    // noticed.
    const std::string text = "Shop\nNew dresses today";
    struct Case {
        TextHAlignment align;
        const char* name;
    };
    for (const Case c : {Case{TextHAlignment::Left, "left"}, Case{TextHAlignment::Center, "centre"},
                         Case{TextHAlignment::Right, "right"}}) {
        SCOPED_TRACE(c.name);
        TextStyle s = style("Arial", 40, 600);
        s.hAlign = c.align;
        const TextLayout layout = layoutText(text, s);
        ASSERT_EQ(layout.lines.size(), 2u);
        for (const LaidLine& line : layout.lines) {
            const float expected = c.align == TextHAlignment::Left     ? 0.0f
                                   : c.align == TextHAlignment::Center ? (600 - line.width) / 2
                                                                       : 600 - line.width;
            EXPECT_NEAR(line.x, expected, 0.01f);
        }
        // And the ink is where the lines are.
        const InkBox ink = inkBox(rasterizeText(layout));
        ASSERT_FALSE(ink.empty());
        // When centred, the wider line reaches furthest left, so the first inked column belongs to
        // it. The tolerances leave room for the blank margin a glyph has beside its ink.
        const float wide = std::max(layout.lines[0].width, layout.lines[1].width);
        if (c.align == TextHAlignment::Left) {
            EXPECT_LE(ink.left, 4);
        }
        if (c.align == TextHAlignment::Right) {
            EXPECT_GE(ink.right, 600 - 5);
        }
        if (c.align == TextHAlignment::Center) {
            EXPECT_NEAR((ink.left + ink.right) / 2.0f, 300.0f, 4.0f);
            EXPECT_NEAR(static_cast<float>(ink.left), (600 - wide) / 2, 5.0f);
        }
    }
}

TEST(TextAlign, VerticalAlignmentInAFixedHeight) {
    for (TextVAlignment v : {TextVAlignment::Top, TextVAlignment::Center, TextVAlignment::Bottom}) {
        TextStyle s = style("GROBOLD", 30, 400, 300);
        s.vAlign = v;
        const TextLayout layout = layoutText("Ready?\nGo!", s);
        EXPECT_EQ(layout.width, 400);
        EXPECT_EQ(layout.height, 300);
        ASSERT_EQ(layout.lines.size(), 2u);
        // The block runs from the first baseline minus the ascent to the last baseline plus the
        // descent. If it is 80 high in the 300 box, it starts at 0, 110 or 220.
        const float blockTop = layout.lines[0].baseline - layout.ascent;
        const float blockBottom = layout.lines[1].baseline + layout.descent;
        const float expectedTop = v == TextVAlignment::Top ? 0.0f
                                  : v == TextVAlignment::Center
                                      ? (300 - (blockBottom - blockTop)) / 2
                                      : 300 - (blockBottom - blockTop);
        EXPECT_NEAR(blockTop, expectedTop, 1.0f);
        const InkBox ink = inkBox(rasterizeText(layout));
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(static_cast<float>(ink.top), blockTop - 1);
        EXPECT_LE(static_cast<float>(ink.bottom), blockBottom + 1);
    }
}

TEST(TextMeasure, SingleLineWidthScalesWithTheSize) {
    for (const char* text :
         {"Velvet Mirror", "Бархатное зеркало", "مرآة مخملية", "मखमली दर्पण", "天鹅绒镜子"}) {
        SCOPED_TRACE(text);
        const float base = measureSingleLineWidth(text, "GROBOLD", 20);
        ASSERT_GT(base, 0);
        // Widths are predicted from the one at size 20: size 97.5 should give 4.875 times as much.
        // Two pixels are allowed for rounding in the glyph advances.
        for (float size : {10.0f, 33.0f, 40.0f, 97.5f}) {
            EXPECT_NEAR(measureSingleLineWidth(text, "GROBOLD", size), base * size / 20, 2.0f)
                << size;
        }
        // It is the width of the picture a free label gets.
        const TextLayout layout = layoutText(text, style("GROBOLD", 40));
        // The picture is rounded up to whole pixels, so 269.52 becomes 270. Taking off 0.01 first
        // keeps a width such as 200.004 at 200 instead of adding a column for rounding noise.
        EXPECT_EQ(layout.width,
                  static_cast<int>(std::ceil(measureSingleLineWidth(text, "GROBOLD", 40) - 0.01f)));
    }
}

TEST(TextMeasure, ShrinkToFitLandsInsideTheBox) {
    const char* text = "Aksamitne lustro zaprasza";
    float size = 64;
    const float room = 300;
    // One proportional step: text measuring 600 at size 64 would be set at 32. The bounds below
    // also catch a result that shrinks too far.
    size *= room / measureSingleLineWidth(text, "GROBOLD", size);
    EXPECT_LE(measureSingleLineWidth(text, "GROBOLD", size), room + 1);
    EXPECT_GE(measureSingleLineWidth(text, "GROBOLD", size), room - 2);
}

// Empty text has no lines at all and a size of zero, unless the box gives it one. Blank text is
// different: it has a line and a size but no ink.
TEST(TextEdge, EmptyAndBlankTexts) {
    const TextLayout empty = layoutText("", style("Arial", 30));
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_TRUE(rasterizeText(empty).empty());

    const TextLayout boxed = layoutText("", style("Arial", 30, 200, 50));
    EXPECT_EQ(boxed.width, 200);
    EXPECT_EQ(boxed.height, 50);

    const TextLayout spaces = layoutText("    ", style("Arial", 30));
    ASSERT_EQ(spaces.lines.size(), 1u);
    EXPECT_GT(spaces.width, 0);
    EXPECT_GT(spaces.height, 0);
    EXPECT_TRUE(inkBox(rasterizeText(spaces)).empty());
    // Spaces a wrapped line ends with hang past the box instead of pushing text around.
    const TextLayout hanging = layoutText("Go          ", style("Arial", 30, 60));
    ASSERT_EQ(hanging.lines.size(), 1u);
    EXPECT_LE(hanging.lines[0].width, 60.0f);
}

TEST(TextEdge, TenThousandCharacters) {
    std::string text;
    // The loop counts bytes: each repeat is 33 bytes but 23 characters, so it stops after 304
    // repeats, at 10032 bytes. Three scripts and two directions alternate, which makes many short
    // runs.
    while (text.size() < 10000) {
        text += "Velvet Mirror مرآة 天鹅绒 ";
    }
    const auto start = std::chrono::steady_clock::now();
    LogCapture log;
    const TextLayout oneLine = layoutText(text, style("GROBOLD", 24));
    EXPECT_EQ(oneLine.width, kMaxTextPictureSide);  // cut, and said so
    // The picture's width is cut to the limit, but widestLine still tells how wide the text would
    // have been.
    EXPECT_GT(oneLine.widestLine, static_cast<float>(kMaxTextPictureSide));
    EXPECT_TRUE(log.contains("cut"));
    const TextLayout wrapped = layoutText(text, style("GROBOLD", 24, 600));
    EXPECT_GT(wrapped.lines.size(), 50u);
    // Wrapped text reaches the limit in height instead. The lines beyond the cut stay in the
    // layout, so they still cover the whole text.
    EXPECT_EQ(wrapped.height, kMaxTextPictureSide);
    expectLinesTileTheText(wrapped);
    EXPECT_FALSE(inkBox(rasterizeText(wrapped)).empty());
    // Generous, for sanitizer builds: a quadratic step would take minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(TextEdge, InvalidUtf8ShowsReplacementCharacters) {
    LogCapture log;
    const std::string text = "ok \xff\xfe \xc3 end \xe2\x82";
    const TextLayout layout = layoutText(text, style("Arial", 30));
    // One replacement each for 0xFF, for 0xFE and for the 0xC3 that a space follows. The
    // unfinished three-byte sequence at the end counts as one, which makes 4.
    EXPECT_EQ(std::count(layout.text.begin(), layout.text.end(), text::kReplacementChar), 4);
    EXPECT_EQ(layout.missingCharacters, 0);  // U+FFFD has a glyph in the chain
    EXPECT_FALSE(inkBox(rasterizeText(layout)).empty());
    EXPECT_TRUE(log.contains("UTF-8"));
}

TEST(TextEdge, ControlCharactersAreDroppedAndTabsAreSpaces) {
    // The length is given because the text contains a NUL, where a C string would end. The literal
    // is split because "\x1bd" would be read as one longer hex escape.
    const TextLayout layout = layoutText(std::string("a\tb\0c\x1b"
                                                     "d",
                                                     7),
                                         style("Arial", 30));
    EXPECT_EQ(layout.text, U"a bcd");
    // Glyph 0 is a font's missing-glyph box, so none of the dropped characters may leave one
    // behind.
    for (const LaidGlyph& g : layout.glyphs) {
        EXPECT_NE(g.glyph, 0u);
    }
}

TEST(TextEdge, FontSizesOutOfRangeAreClampedAndLogged) {
    struct Case {
        float size;
        float used;
    };
    // NaN has no order, so a clamp made of plain comparisons could let it through; it must end at
    // the minimum. The infinities go to the limit on their own side.
    const Case cases[] = {{0, kMinFontSize},
                          {-12, kMinFontSize},
                          {std::numeric_limits<float>::quiet_NaN(), kMinFontSize},
                          {-std::numeric_limits<float>::infinity(), kMinFontSize},
                          {1e9f, kMaxFontSize},
                          {std::numeric_limits<float>::infinity(), kMaxFontSize}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        LogCapture log;
        const TextLayout layout = layoutText("Big", style("Arial", c.size));
        EXPECT_EQ(layout.fontSize, c.used);
        EXPECT_TRUE(log.contains("font size"));
        EXPECT_LE(layout.width, kMaxTextPictureSide);
        EXPECT_LE(layout.height, kMaxTextPictureSide);
        EXPECT_FALSE(inkBox(rasterizeText(layout)).empty());
    }
    // A size within the range is used as it is and must not be reported.
    LogCapture quiet;
    EXPECT_EQ(layoutText("Fine", style("Arial", 24)).fontSize, 24);
    EXPECT_FALSE(quiet.contains("font size"));
}

// A negative, NaN or infinite side is no usable limit. The text then stays on one line with its
// natural size, still held to the largest picture side.
TEST(TextEdge, OddBoxSizesAreTreatedAsFree) {
    for (float side : {-50.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        const TextLayout layout = layoutText("Velvet Mirror", style("Arial", 24, side, side));
        EXPECT_EQ(layout.lines.size(), 1u);
        EXPECT_GT(layout.width, 0);
        EXPECT_LE(layout.width, kMaxTextPictureSide);
        EXPECT_LE(layout.height, kMaxTextPictureSide);
    }
}

// Each colour channel is scaled by coverage. Red at 255 equals alpha, green at 128 comes to about
// 50 where alpha is 100, and blue stays 0.
TEST(TextRender, ColourIsPremultiplied) {
    const TextLayout layout = layoutText("Velvet", style("Arial Bold", 40));
    const TextCoverage coverage = rasterizeText(layout);
    const Image image = colorizeText(coverage, Color3{255, 128, 0});
    ASSERT_EQ(image.width, coverage.width);
    ASSERT_EQ(image.height, coverage.height);
    int solid = 0, partial = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.pixel(x, y);
            const unsigned a = coverage.alpha[static_cast<size_t>(y * image.width + x)];
            // Alpha is the coverage unchanged, and the channel checks below build on it, so the
            // test stops at the first mismatch.
            ASSERT_EQ(p[3], a);
            EXPECT_NEAR(p[0], a, 1);
            EXPECT_NEAR(p[1], 128 * a / 255.0, 1);
            EXPECT_EQ(p[2], 0);
            if (a == 255) ++solid;
            if (a > 0 && a < 255) ++partial;
        }
    }
    // Both kinds of pixel must occur: opaque ones inside the strokes and partly covered ones along
    // their edges.
    EXPECT_GT(solid, 0);
    EXPECT_GT(partial, 0) << "no antialiasing";
}

}  // namespace
}  // namespace eng
