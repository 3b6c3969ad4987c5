/*
 * Checks that a software renderer redrawing just the changed rows gives the same pixels as one
 * redrawing everything. The fixture builds a scene of a background and two sprites and feeds each
 * frame description to two renderers sharing one rasterizer, then compares their bytes and returns
 * the partial one's row count. Tests change the scene, call frame() and bound that count. The
 * partial renderer works from the frame it drew before, so the order of frames matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// Fills a test picture with premultiplied colours that vary by pixel, so that misplaced rows can
// show up in a byte comparison. The sum wraps at 256. With seed 120 and alpha 160, pixel (10, 2)
// has v = 70 + 6 + 120 = 196 and stores 122, 37, 75, 160.
Image stripes(int w, int h, uint8_t seed, uint8_t alpha) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            const uint8_t v = static_cast<uint8_t>(x * 7 + y * 3 + seed);
            p[0] = static_cast<uint8_t>(v * alpha / 255);
            p[1] = static_cast<uint8_t>((255 - v) * alpha / 255);
            p[2] = static_cast<uint8_t>(seed * alpha / 255);
            p[3] = alpha;
        }
    return img;
}

// A frame renderer that redraws changed rows, checked after every step against one that
// draws every row: the frames must be equal byte for byte.
class FrameRedrawTest : public test::EngineFixture {
  public:
    FrameRedrawTest()
        : raster(oneThread()), partly({768, 1024}, &raster), whole({768, 1024}, &raster) {
        whole.setRedrawChangedOnly(false);
        engine.textures().add("back.png", Texture::create(stripes(768, 1024, 9, 255), "back.png"));
        engine.textures().add("a.png", Texture::create(stripes(60, 40, 50, 255), "a.png"));
        engine.textures().add("b.png", Texture::create(stripes(30, 90, 120, 160), "b.png"));
        back = Sprite::create("back.png");
        back->setPosition(384, 512);
        back->setScale(0.93f);  // resampled, as the activities' backgrounds are
        scene->addChild(back);
        a = Sprite::create("a.png");
        a->setPosition(200, 300);
        scene->addChild(a);
        b = Sprite::create("b.png");
        b->setPosition(500, 700);
        b->setRotation(20);
        scene->addChild(b);
        // Draws the starting scene once, so a test's first change is measured against a known
        // frame instead of counting as a first draw.
        frame();
    }

    static Rasterizer::Options oneThread() {
        Rasterizer::Options o;
        o.threads = 1;
        return o;
    }

    // Draws the current frame both ways; the rows the partial renderer drew.
    int frame() {
        const FrameDescription f = director().currentFrame();
        partly.renderFrame(f);
        whole.renderFrame(f);
        EXPECT_EQ(std::memcmp(partly.frame().rgba.data(), whole.frame().rgba.data(),
                              whole.frame().rgba.size()),
                  0)
            << "after " << ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return partly.lastRowsDrawn();
    }

    Scene& root() { return *scene; }

    // Both renderers get the rasterizer's address, so it has to stay declared before them: members
    // are built in declaration order and destroyed in reverse.
    Rasterizer raster;
    SoftwareFrameRenderer partly, whole;
    Ptr<Sprite> back, a, b;
};

TEST_F(FrameRedrawTest, AFrameLikeTheLastDrawsNothingAndTheFirstDrawsAll) {
    SoftwareFrameRenderer fresh({768, 1024}, &raster);
    fresh.renderFrame(director().currentFrame());
    EXPECT_EQ(fresh.lastRowsDrawn(), 1024);
    EXPECT_EQ(frame(), 0);
}

struct Change {
    const char* name;
    std::function<void(FrameRedrawTest&)> apply;
    int maxRows;  // rows the partial redraw may take
};

class FrameRedrawChanges : public FrameRedrawTest, public ::testing::WithParamInterface<Change> {};

TEST_P(FrameRedrawChanges, RedrawsOnlyTheRowsOfWhatChanged) {
    GetParam().apply(*this);
    const int rows = frame();
    EXPECT_GT(rows, 0);
    EXPECT_LE(rows, GetParam().maxRows);
    EXPECT_EQ(frame(), 0) << "and nothing the frame after";
}

// The limits are sprite heights plus slack. Moving a from y 300 to 296 touches rows 276 to 320,
// about 44 against 60. Moving it to y 900 touches two bands of 40, so a limit of 100 fails a
// renderer that also redraws the span between them. Bringing a to the front changes no pixel,
// since b is far away, yet the test still expects rows to be drawn.
const Change kChanges[] = {
    {"moved a little", [](FrameRedrawTest& t) { t.a->setPosition(203.5f, 296); }, 60},
    {"moved far", [](FrameRedrawTest& t) { t.a->setPosition(600, 900); }, 100},
    {"turned", [](FrameRedrawTest& t) { t.b->setRotation(-35); }, 130},
    {"faded", [](FrameRedrawTest& t) { t.b->setOpacity(90); }, 130},
    {"hidden", [](FrameRedrawTest& t) { t.a->setVisible(false); }, 60},
    {"removed", [](FrameRedrawTest& t) { t.b->removeFromParent(); }, 130},
    {"brought to the front", [](FrameRedrawTest& t) { t.root().reorderChild(t.a.get(), 5); }, 60},
    {"added",
     [](FrameRedrawTest& t) {
         auto c = Sprite::create("a.png");
         c->setPosition(100, 100);
         t.root().addChild(c);
     },
     60},
    {"given another picture", [](FrameRedrawTest& t) { t.a->setTexture("b.png"); }, 110},
    {"two far apart",
     [](FrameRedrawTest& t) {
         t.a->setPosition(201, 300);
         t.b->setPosition(501, 700);
     },
     200},
};

INSTANTIATE_TEST_SUITE_P(Sprites, FrameRedrawChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& param) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so "moved far" becomes "moved_far".
                             std::string n = param.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST_F(FrameRedrawTest, APaintedSpotOfACanvasRedrawsTheRowsThatShowIt) {
    auto canvas = RenderTexture::create(300, 400);
    ASSERT_TRUE(canvas);
    canvas->clear({255, 255, 255, 255});
    canvas->setPosition(384, 512);
    canvas->setScale(1.2f);
    scene->addChild(canvas);
    const int canvasRows = frame();
    EXPECT_GE(canvasRows, 480) << "the canvas came whole";
    EXPECT_LE(canvasRows, 490);
    auto dot = Sprite::create("a.png");
    dot->setPosition(150, 200);
    dot->setScale(0.25f);
    canvas->drawNode(*dot);
    const int rows = frame();
    EXPECT_GT(rows, 0);
    EXPECT_LE(rows, 24) << "a 15 × 10 dot at 1.2×";
    // Many strokes between two frames; beyond what the texture keeps apart the changes
    // merge, which redraws more but never less.
    canvas->begin();
    // Each pass closes and reopens the canvas, so the strokes arrive as many separate changes.
    // They share y 60, so even merged they cover about 12 rows on screen, well under 40.
    for (int i = 0; i < 30; ++i) {
        dot->setPosition(20 + 8 * i, 60);
        canvas->drawNode(*dot);
        canvas->end();
        canvas->begin();
    }
    canvas->end();
    EXPECT_LE(frame(), 40);
    for (int i = 0; i < 100; ++i) {
        dot->setPosition(20 + 2 * i, 300);
        canvas->drawNode(*dot);
    }
    EXPECT_GT(frame(), 0);
    canvas->clear({0, 0, 0, 0});
    EXPECT_EQ(frame(), canvasRows) << "a clear changes the whole canvas";
}

TEST_F(FrameRedrawTest, APictureMadeWhereAFreedOneLivedIsDrawnAgain) {
    for (int i = 0; i < 4; ++i) {
        // Replacing the entry may free the old texture and put the new one at the same address
        // under the same name, so a renderer comparing pointers could see no change. Each seed (0,
        // 60, 120, 180) differs from the one before, so stale pixels fail the comparison.
        engine.textures().add(
            "a.png", Texture::create(stripes(60, 40, static_cast<uint8_t>(i * 60), 255), "a.png"));
        a->setTexture("a.png");
        EXPECT_GT(frame(), 0) << "picture " << i;
    }
}

TEST_F(FrameRedrawTest, AFadeAndAClearColourRedrawEverything) {
    SoftwareFrameRenderer& r = partly;
    FrameDescription f = director().currentFrame();
    f.overlayOpacity = 100;
    r.renderFrame(f);
    whole.renderFrame(f);
    EXPECT_EQ(r.lastRowsDrawn(), 1024);
    EXPECT_EQ(std::memcmp(r.frame().rgba.data(), whole.frame().rgba.data(), r.frame().rgba.size()),
              0);
    r.setClearColor({10, 20, 30, 255});
    whole.setClearColor({10, 20, 30, 255});
    // With the background hidden, the clear colour shows everywhere but under the two sprites;
    // both renderers need the same colour for the comparison in frame() to hold.
    back->setVisible(false);
    EXPECT_EQ(frame(), 1024);
}

TEST_F(FrameRedrawTest, TheCheckFindsAFrameThatWasNotRedrawnRight) {
    SoftwareFrameRenderer checked({768, 1024}, &raster);
    checked.setCheckRedraw(true);
    checked.renderFrame(director().currentFrame());
    // Pixels changed behind the renderer's back, without telling the texture which.
    Image& img = const_cast<Texture*>(a->texture())->mutableImage({0, 0, 1, 1});
    // The rectangle given above covers one corner pixel, while this one lies 20 rows further, so a
    // partial redraw based on it leaves the changed row stale. XOR with 0xff guarantees a
    // different byte.
    img.pixel(30, 20)[0] ^= 0xff;
    test::LogCapture log;
    checked.renderFrame(director().currentFrame());
    EXPECT_EQ(checked.redrawMismatches(), 1u);
    EXPECT_TRUE(log.contains("differs from a whole draw"));
    // The frame shown is the whole draw, so the mistake does not stay on screen.
    whole.renderFrame(director().currentFrame());
    EXPECT_EQ(std::memcmp(checked.frame().rgba.data(), whole.frame().rgba.data(),
                          whole.frame().rgba.size()),
              0);
}

}  // namespace
}  // namespace eng
