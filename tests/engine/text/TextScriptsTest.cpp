#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"
#include "engine/text/Unicode.h"

namespace eng {
namespace {

// "Velvet mirror" (or "mirror") in the scripts of the game's languages.
struct ScriptSample {
    const char* script;
    const char* text;
};

const ScriptSample kSamples[] = {
    {"Latin", "Velvet Mirror"},
    {"Latin (Polish, Turkish, Romanian)", "Aksamitne lustro ąćęłńóśźż ğışİ șț"},
    {"Latin (Vietnamese)", "Gương nhung Tiếng Việt ệ ở ữ"},
    {"Cyrillic", "Бархатное зеркало"},
    {"Cyrillic (Ukrainian)", "Оксамитове дзеркало їєґ"},
    {"Greek", "Βελούδινος καθρέφτης"},
    {"Arabic", "مرآة مخملية"},
    {"Arabic (Persian)", "آینه مخملی"},
    {"Arabic (Urdu)", "مخملی آئینہ"},
    {"Hebrew", "מראת קטיפה"},
    {"Devanagari", "मखमली दर्पण"},
    {"Bengali", "মখমলের আয়না"},
    {"Tamil", "வெல்வெட் கண்ணாடி"},
    {"Telugu", "వెల్వెట్ అద్దం"},
    {"Kannada", "ವೆಲ್ವೆಟ್ ಕನ್ನಡಿ"},
    {"Gujarati", "મખમલી અરીસો"},
    {"Gurmukhi", "ਮਖਮਲੀ ਸ਼ੀਸ਼ਾ"},
    {"Malayalam", "വെൽവെറ്റ് കണ്ണാടി"},
    {"Thai", "กระจกกำมะหยี่"},
    {"Georgian", "ხავერდის სარკე"},
    {"Armenian", "Թավշյա հայելի"},
    {"Chinese (simplified)", "天鹅绒镜子"},
    {"Chinese (traditional)", "天鵝絨鏡子"},
    {"Japanese", "ベルベットの鏡、ひらがな。"},
    {"Korean", "벨벳 거울"},
};

const char* const kGameFonts[] = {"GROBOLD", "Arial", "Arial Bold", "Arial Rounded MT Bold"};

int inkPixels(const TextCoverage& coverage) {
    return static_cast<int>(std::count_if(coverage.alpha.begin(), coverage.alpha.end(),
                                          [](uint8_t a) { return a > 128; }));
}

TextLayout lay(std::string_view text, std::string_view font = "GROBOLD", float size = 40) {
    TextStyle style;
    style.fontName = std::string(font);
    style.fontSize = size;
    return layoutText(text, style);
}

const LaidGlyph* glyphOfCluster(const TextLayout& layout, int cluster) {
    for (const LaidGlyph& g : layout.glyphs) {
        if (g.cluster == cluster) return &g;
    }
    return nullptr;
}

TEST(TextScripts, EveryCharacterHasARealGlyphAndTheTextHasInk) {
    for (const char* font : kGameFonts) {
        const std::vector<FontFace*>& chain = FontLibrary::shared().chain(font);
        ASSERT_FALSE(chain.empty()) << font;
        for (const ScriptSample& sample : kSamples) {
            SCOPED_TRACE(std::string(font) + " / " + sample.script);
            for (char32_t c : text::decodeUtf8(sample.text)) {
                const bool covered = std::any_of(chain.begin(), chain.end(),
                                                 [c](const FontFace* f) { return f->hasGlyph(c); });
                EXPECT_TRUE(covered) << "U+" << std::hex << static_cast<uint32_t>(c);
            }
            const TextLayout layout = lay(sample.text, font);
            EXPECT_EQ(layout.missingCharacters, 0);
            ASSERT_FALSE(layout.glyphs.empty());
            for (const LaidGlyph& g : layout.glyphs) {
                EXPECT_NE(g.glyph, 0u) << "cluster " << g.cluster;
            }
            const TextCoverage ink = rasterizeText(layout);
            // A few strokes' worth at 40 px: far more than stray antialiasing.
            EXPECT_GT(inkPixels(ink), 200);
        }
    }
}

TEST(TextScripts, InkStaysInsideThePicture) {
    // Stacked Vietnamese marks, Thai above-vowels and Telugu below-base forms reach past
    // the Latin face's ascender and descender; the line box grows to hold them.
    for (const char* text : {"Ệ Ở Ữ", "กำมะหยี่ ปู่", "అద్దం స్త్రీ", "Ýgj"}) {
        SCOPED_TRACE(text);
        const TextLayout layout = lay(text, "Arial", 48);
        const TextCoverage ink = rasterizeText(layout);
        ASSERT_FALSE(ink.empty());
        int topRow = ink.height, bottomRow = -1;
        for (int y = 0; y < ink.height; ++y) {
            for (int x = 0; x < ink.width; ++x) {
                if (ink.alpha[static_cast<size_t>(y * ink.width + x)] > 0) {
                    topRow = std::min(topRow, y);
                    bottomRow = std::max(bottomRow, y);
                }
            }
        }
        EXPECT_GT(topRow, 0) << "ink cut at the top";
        EXPECT_LT(bottomRow, ink.height - 1) << "ink cut at the bottom";
    }
}

TEST(TextScripts, ArabicIsJoinedAndRunsRightToLeft) {
    const std::u32string word = U"مرآة";
    const TextLayout layout = lay("مرآة");
    ASSERT_EQ(layout.text, word);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.lines[0].rightToLeft);
    const LaidGlyph* first = glyphOfCluster(layout, 0);
    const LaidGlyph* last = glyphOfCluster(layout, 3);
    ASSERT_TRUE(first && last);
    // Meem joins the letter after it: its initial form, not the isolated one of the cmap.
    EXPECT_NE(first->glyph, first->face->glyphIndex(word[0]));
    // The first letter read is drawn rightmost.
    for (const LaidGlyph& g : layout.glyphs) {
        EXPECT_LE(g.x, first->x);
    }
    EXPECT_LT(last->x, first->x);
}

TEST(TextScripts, DevanagariReordersAndFormsConjuncts) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"कि", "the i sign is written before the consonant it follows"},
        {"दर्पण", "ra + virama becomes the reph mark over the next consonant"},
        {"क्ष", "ka + virama + ssa is one conjunct glyph"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + ": " + c.why);
        const TextLayout layout = lay(c.text);
        ASSERT_FALSE(layout.glyphs.empty());
        const FontFace* face = layout.glyphs.front().face;
        std::vector<uint32_t> shaped, naive;
        for (const LaidGlyph& g : layout.glyphs) {
            shaped.push_back(g.glyph);
        }
        for (char32_t ch : layout.text) {
            naive.push_back(face->glyphIndex(ch));
        }
        EXPECT_NE(shaped, naive);
    }
    // The reordered sign lands left of the consonant; both belong to the consonant's cluster.
    const TextLayout ki = lay("कि");
    ASSERT_EQ(ki.glyphs.size(), 2u);
    EXPECT_LT(ki.glyphs[0].x, ki.glyphs[1].x);
    EXPECT_NE(ki.glyphs[0].glyph, ki.glyphs[0].face->glyphIndex(U'क'));
    EXPECT_LT(lay("दर्पण").glyphs.size(), 5u);
}

TEST(TextScripts, MixedDirectionsFollowTheBidiRules) {
    // abc ␣ مرآة ␣ 123 ␣ def: the digits after Arabic read as Arabic numbers, so the
    // whole "مرآة 123" turns around as one block, the digits still left to right.
    const TextLayout layout = lay("abc مرآة 123 def", "Arial");
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FALSE(layout.lines[0].rightToLeft);
    auto x = [&](int cluster) {
        const LaidGlyph* g = glyphOfCluster(layout, cluster);
        EXPECT_NE(g, nullptr) << cluster;
        return g ? g->x : -1.0f;
    };
    EXPECT_LT(x(0), x(2));   // abc
    EXPECT_LT(x(2), x(9));   // then the digits
    EXPECT_LT(x(9), x(11));  // in their own order
    EXPECT_LT(x(11), x(7));  // then the Arabic word, its last letter first
    EXPECT_LT(x(7), x(4));
    EXPECT_LT(x(4), x(13));  // def last
}

TEST(TextScripts, RightToLeftParagraphKeepsPunctuationAtItsEnd) {
    // "שלום, עולם!": the paragraph is right to left, so the "!" typed last is leftmost.
    const TextLayout layout = lay("שלום, עולם!", "Arial");
    ASSERT_FALSE(layout.glyphs.empty());
    EXPECT_TRUE(layout.lines[0].rightToLeft);
    const LaidGlyph* bang = glyphOfCluster(layout, 10);
    const LaidGlyph* shin = glyphOfCluster(layout, 0);
    ASSERT_TRUE(bang && shin);
    for (const LaidGlyph& g : layout.glyphs) {
        EXPECT_GE(g.x, bang->x);
        EXPECT_LE(g.x, shin->x);
    }
}

TEST(TextScripts, MarksStayWithTheirBaseAndItsFont) {
    struct Case {
        const char* font;
        const char* text;
        const char* why;
        bool sameFace;
    };
    const Case cases[] = {
        {"Arial", "x\u0301", "the primary face has both", true},
        {"GROBOLD", "x\u0325", "Comfortaa lacks the ring below: the pair moves to a face with both",
         true},
        {"Arial", "\u6F22\u0302", "no face has both: the mark comes from another face, not a box",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TextLayout layout = lay(c.text, c.font);
        EXPECT_EQ(layout.missingCharacters, 0);
        ASSERT_EQ(layout.glyphs.size(), 2u);
        for (const LaidGlyph& g : layout.glyphs) {
            EXPECT_NE(g.glyph, 0u);
        }
        const std::vector<FontFace*>& chain = FontLibrary::shared().chain(c.font);
        const LaidGlyph& base = *glyphOfCluster(layout, 0);
        EXPECT_TRUE(base.face->hasGlyph(layout.text[0]));
        EXPECT_EQ(layout.glyphs[0].face == layout.glyphs[1].face, c.sameFace);
        if (c.sameFace) {
            // Shaped together, the mark is in its base's cluster, drawn over it.
            EXPECT_EQ(layout.glyphs[1].cluster, 0);
        }
        if (std::string_view(c.font) == "GROBOLD") {
            EXPECT_NE(base.face, chain.front());
        }
    }
}

TEST(TextScripts, SpacesAndPunctuationStayInTheRunOfTheirScript) {
    // One Arabic phrase is one run in the Arabic face, spaces and the Arabic comma included,
    // so HarfBuzz joins across it; the primary face would break it into pieces.
    const TextLayout layout = lay("مرآة، مخملية", "Arial");
    ASSERT_FALSE(layout.glyphs.empty());
    const FontFace* arabic = layout.glyphs.front().face;
    for (const LaidGlyph& g : layout.glyphs) {
        EXPECT_EQ(g.face, arabic) << "cluster " << g.cluster;
    }
}

}  // namespace
}  // namespace eng
