/*
 * Builds labels through the real font library and checks what they show: their picture, its size,
 * and when it is drawn again. A label lays out its string, draws it into a texture and takes its
 * content size from that texture, so most tests end by comparing the three. The glyph cache and
 * the font chains live in one shared library that outlasts a test, so some tests rely on a size or
 * font name that nothing else has used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/base/SpareWork.h"
#include "engine/scene/Label.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

using test::EngineFixture;
using test::LogCapture;

// Counts the pixels whose alpha is above 128, reading every fourth byte from index 3, so the text
// colour plays no part. A null texture counts as no ink.
int inkPixels(const Texture* t) {
    if (!t) return 0;
    const Image& im = t->image();
    int n = 0;
    for (size_t i = 3; i < im.rgba.size(); i += 4) {
        n += im.rgba[i] > 128 ? 1 : 0;
    }
    return n;
}

// Layout, texture and content size must agree after every change. The ASSERT leaves this helper
// alone, so a calling test carries on after a null texture.
void expectContentIsThePicture(const Label& label) {
    ASSERT_NE(label.texture(), nullptr);
    EXPECT_EQ(label.contentSize(), label.texture()->size());
    EXPECT_EQ(label.texture()->width(), label.layout().width);
    EXPECT_EQ(label.texture()->height(), label.layout().height);
}

class LabelNode : public EngineFixture {};

// The cache can only show growth for glyphs it does not hold yet. If another test drew these
// letters at this size first, prepareText would add nothing and the first comparison would fail.
TEST_F(LabelNode, TextPreparedAheadLeavesTheLabelNothingToDraw) {
    FontLibrary& library = FontLibrary::shared();
    TextStyle style;
    style.fontName = "Arial Bold";
    style.fontSize = 37.25f;  // a size no other test draws at
    const size_t before = library.glyphCacheBytes();
    prepareText("Qwerty Zebra", style);
    const size_t prepared = library.glyphCacheBytes();
    EXPECT_GT(prepared, before);
    Ptr<Label> label = Label::create("Qwerty Zebra", "Arial Bold", 37.25f);
    // Ink proves the label really drew its glyphs, so the unchanged byte count below means cache
    // hits and not an empty picture.
    EXPECT_GT(inkPixels(label->texture()), 0);
    EXPECT_EQ(library.glyphCacheBytes(), prepared) << "every glyph came from the cache";
}

// Preparing a font queues a single step, and running that step queues one more for each file of
// the font's chain. The queue length therefore goes from 1 to the chain's size.
TEST_F(LabelNode, AFontIsPreparedAFileAStep) {
    SpareWork work;
    prepareFont("Arial", work);
    EXPECT_EQ(work.pending(), 1u) << "the map is read in a step too";
    ASSERT_TRUE(work.runNext());
    EXPECT_EQ(work.pending(), FontLibrary::shared().chainFiles("Arial").size());
    EXPECT_GT(work.pending(), 2u);
    work.runAll();
}

TEST_F(LabelNode, ShowsItsTextAsItsPicture) {
    Ptr<Label> label = Label::create("Velvet Mirror", "GROBOLD", 40);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->className(), "Label");
    EXPECT_EQ(label->string(), "Velvet Mirror");
    EXPECT_EQ(label->fontName(), "GROBOLD");
    EXPECT_EQ(label->fontSize(), 40);
    expectContentIsThePicture(*label);
    // The picture is whole pixels wide while the measured width is fractional, hence the tolerance
    // of a pixel.
    EXPECT_NEAR(label->contentSize().width, label->singleLineWidth(), 1.0f);
    // HarfBuzz's own hb-shape gives 269.52 for these advances in Comfortaa Bold at 40.
    EXPECT_NEAR(label->singleLineWidth(), 269.52f, 0.05f);
    EXPECT_NEAR(label->contentSize().width, 269.52f, 1.0f);
    EXPECT_GT(label->contentSize().height, 40);
    EXPECT_LT(label->contentSize().height, 80);
    EXPECT_GT(inkPixels(label->texture()), 500);
    EXPECT_TRUE(label->fileName().empty());
    // It lives in a running scene like any sprite.
    scene->addChild(label);
    ticks(3);
    EXPECT_TRUE(label->isRunning());
}

// Every case starts from a fresh label with the same text, font, size 40, free dimensions, left
// and top alignment and white colour. The "same" rows set exactly those values again, so they must
// change if the starting label does.
TEST_F(LabelNode, RedrawsWhenWhatShowsChangesAndOnlyThen) {
    struct Case {
        const char* what;
        std::function<void(Label&)> change;
        bool redraws;
    };
    const Case cases[] = {
        {"text", [](Label& l) { l.setString("Shop now"); }, true},
        {"same text", [](Label& l) { l.setString("Velvet Mirror"); }, false},
        {"size", [](Label& l) { l.setFontSize(20); }, true},
        {"same size", [](Label& l) { l.setFontSize(40); }, false},
        {"font", [](Label& l) { l.setFontName("Arial"); }, true},
        {"dimensions", [](Label& l) { l.setDimensions(200, 0); }, true},
        {"same (free) dimensions", [](Label& l) { l.setDimensions(0, 0); }, false},
        {"alignment", [](Label& l) { l.setAlignment(TextHAlignment::Right); }, true},
        {"same alignment",
         [](Label& l) { l.setAlignment(TextHAlignment::Left, TextVAlignment::Top); }, false},
        {"colour",
         [](Label& l) {
             l.setColor({255, 0, 0});
         },
         true},
        {"same colour",
         [](Label& l) {
             l.setColor({255, 255, 255});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<Label> label = Label::create("Velvet Mirror", "GROBOLD", 40);
        // A redraw shows as a different texture pointer; the old texture is never read through
        // this one.
        const Texture* before = label->texture();
        c.change(*label);
        EXPECT_EQ(label->texture() != before, c.redraws);
        expectContentIsThePicture(*label);
    }
}

// setColor is drawn into the pixels, while the sprite's own tint stays white so that the colour is
// not applied twice. Changing the colour must not change the size.
TEST_F(LabelNode, ColourGoesIntoThePictureNotTheTint) {
    Ptr<Label> label = Label::create("Velvet", "Arial Bold", 48);
    const Size size = label->contentSize();
    label->setColor({200, 40, 120});
    EXPECT_EQ(label->textColor(), (Color3{200, 40, 120}));
    EXPECT_EQ(label->color(), colors::kWhite);
    EXPECT_EQ(label->contentSize(), size);
    const Image& im = label->texture()->image();
    int solid = 0;
    for (int y = 0; y < im.height; ++y) {
        for (int x = 0; x < im.width; ++x) {
            const uint8_t* p = im.pixel(x, y);
            // Premultiplied: no channel exceeds alpha, and each is colour × alpha.
            EXPECT_LE(p[0], p[3]);
            // With alpha 128 the red channel should be 200 * 128 / 255 = 100.4, so 100 or 101
            // passes.
            EXPECT_NEAR(p[0], 200 * p[3] / 255.0, 1);
            EXPECT_NEAR(p[1], 40 * p[3] / 255.0, 1);
            EXPECT_NEAR(p[2], 120 * p[3] / 255.0, 1);
            if (p[3] == 255) ++solid;
        }
    }
    // A fully transparent picture would pass every check in the loop, so some opaque pixels are
    // required too.
    EXPECT_GT(solid, 100);
}

TEST_F(LabelNode, DimensionsSetTheContentSizeAndWrap) {
    const char* text = "Pick a dress, choose the shoes and make her shine tonight";
    // A dimension of 0 leaves that axis free: lines wrap at 300 and the height follows from the
    // number of lines.
    Ptr<Label> label = Label::create(text, "Arial", 30, {300, 0}, TextHAlignment::Center);
    EXPECT_EQ(label->contentSize().width, 300);
    EXPECT_GT(label->lineCount(), 1);
    expectContentIsThePicture(*label);
    const float wrappedHeight = label->contentSize().height;

    label->setDimensions(300, 400);
    EXPECT_EQ(label->contentSize(), (Size{300, 400}));
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    EXPECT_EQ(label->vAlignment(), TextVAlignment::Center);

    // Freeing both axes undoes the wrapping, although the centred alignment set above is still in
    // force.
    label->setDimensions(0, 0);
    EXPECT_EQ(label->lineCount(), 1);
    EXPECT_NEAR(label->contentSize().width, measureSingleLineWidth(text, "Arial", 30), 1.0f);
    // hb-shape: 785.47 in Liberation Sans (the map's Arial) at 30.
    EXPECT_NEAR(label->contentSize().width, 785.47f, 1.0f);
    EXPECT_LT(label->contentSize().height, wrappedHeight);

    label->setDimensions(-5, -5);  // nonsense reads as free
    EXPECT_EQ(label->dimensions(), (Size{0, 0}));
}

TEST_F(LabelNode, ShrinksToFitWithItsSingleLineWidth) {
    Ptr<Label> label = Label::create("Velvet Mirror Makeover Salon", "GROBOLD", 48, {250, 0});
    const float wide = label->singleLineWidth();
    EXPECT_GT(wide, 250);  // the one-line width, although the label wraps
    EXPECT_NEAR(wide, measureSingleLineWidth(label->string(), "GROBOLD", 48), 0.01f);
    label->setFontSize(label->fontSize() * 250 / wide);
    EXPECT_LE(label->singleLineWidth(), 251);
    label->setDimensions(0, 0);
    EXPECT_LE(label->contentSize().width, 251);
    EXPECT_EQ(label->lineCount(), 1);
}

// Every input here yields a usable label: empty text, bare newlines, broken UTF-8, impossible
// sizes and an unknown font. Where the input is wrong, the log says so.
TEST_F(LabelNode, NeverFailsToBuild) {
    {
        Ptr<Label> empty = Label::create("", "GROBOLD", 30);
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->contentSize(), (Size{0, 0}));
        ASSERT_NE(empty->texture(), nullptr);
        // An empty label must still take text later, and shrink back to nothing when the text goes
        // away.
        empty->setString("Now with text");
        EXPECT_GT(empty->contentSize().width, 0);
        empty->setString("");
        EXPECT_EQ(empty->contentSize(), (Size{0, 0}));
    }
    {
        // Two newlines separate three lines, and lines without glyphs still take up height.
        Ptr<Label> blankLines = Label::create("\n\n", "Arial", 30);
        EXPECT_EQ(blankLines->lineCount(), 3);
        EXPECT_GT(blankLines->contentSize().height, 60);
    }
    {
        LogCapture log;
        // The last byte opens a two-byte UTF-8 sequence that never finishes. The letters before it
        // are still drawn.
        Ptr<Label> broken = Label::create("caf\xc3", "Arial", 30);
        ASSERT_TRUE(broken);
        EXPECT_GT(inkPixels(broken->texture()), 0);
        EXPECT_TRUE(log.contains("UTF-8"));
    }
    // Sizes outside the range are clamped, so fontSize() reports the size in use and not the one
    // asked for.
    for (float size : {0.0f, -3.0f, 100000.0f}) {
        LogCapture log;
        Ptr<Label> odd = Label::create("Size", "Arial", size);
        ASSERT_TRUE(odd);
        EXPECT_GE(odd->fontSize(), kMinFontSize);
        EXPECT_LE(odd->fontSize(), kMaxFontSize);
        EXPECT_TRUE(log.contains("font size"));
        EXPECT_GT(odd->contentSize().width, 0);
        expectContentIsThePicture(*odd);
    }
    {
        LogCapture log;
        Ptr<Label> unknown = Label::create("Hello", "Papyrus Label Test", 30);
        EXPECT_GT(inkPixels(unknown->texture()), 0);
        EXPECT_TRUE(log.contains("Papyrus Label Test"));
        // A missing font is reported on first use and then stays silent. The name has to be new to
        // the process, or the first label would log nothing either.
        const size_t lines = log.lines.size();
        Label::create("Again", "Papyrus Label Test", 30);
        EXPECT_EQ(log.lines.size(), lines);
    }
}

}  // namespace
}  // namespace eng
