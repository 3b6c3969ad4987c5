#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/SoftwareFrameRenderer.h"
#include "tests/game/spa/SpaFixture.h"

namespace vm {
namespace {

constexpr eng::Color4 kSkin{230, 180, 150, 255};
constexpr eng::Color4 kWhite{250, 250, 250, 255};
constexpr eng::Color4 kIris{60, 90, 200, 255};
constexpr eng::Color4 kPimple{220, 60, 60, 255};
constexpr eng::Color4 kHair{70, 40, 20, 255};
constexpr eng::Color4 kFoam{240, 240, 255, 255};
// The soap dirt is a half-transparent brown over the skin.
constexpr eng::Color4 kDirt{120, 90, 40, 128};

// The cover canvas with painted pictures: the face back with holes where the eyes are, the
// whites (larger than the holes) and irises under it, a half-transparent dirt, pimples, hairs and
// an opaque foam, and a round eraser: an opaque disc of radius 12 in its 50 × 50 picture, clear
// around it.
class SpaCanvasPixelTest : public test::SpaFixture {
  protected:
    SpaCanvasPixelTest() {
        painted["SpaV_Character_Back.png"] = [](int w, int h) {
            eng::Image img = solid(w, h, kSkin);
            // The eyes (layer 261..498, 540..585) are holes; the back is centred on
            // (383, 439), so its picture's lower-left corner is at (33, -1).
            for (int y = 540; y < 586; ++y) {
                for (int x = 220; x < 540; ++x) {
                    uint8_t* p = img.pixel(x - 33, h - 1 - (y + 1));
                    p[0] = p[1] = p[2] = p[3] = 0;
                }
            }
            return img;
        };
        paint("SpaView_WhitePart.png", kWhite);
        painted["SpaView_Eyeball.png"] = [](int w, int h) {
            // Two irises of 40 × 40 at the eyes' centres (layer 262 and 502, 563).
            eng::Image img(w, h);
            for (int cx : {262, 502}) {
                for (int y = 543; y < 583; ++y) {
                    for (int x = cx - 20; x < cx + 20; ++x) {
                        uint8_t* p = img.pixel(x - 212, h - 1 - (y - 508));
                        p[0] = kIris.r, p[1] = kIris.g, p[2] = kIris.b, p[3] = 255;
                    }
                }
            }
            return img;
        };
        paint("SpaView_Soap_Durt.png", kDirt);
        paint("SpaView_Pimple1.png", kPimple);
        for (int k = 1; k <= 4; ++k) {
            paint("SpaV_EyeBrow_Left" + std::to_string(k) + ".png", kHair);
            paint("SpaV_EyeBrow_Right" + std::to_string(k) + ".png", kHair);
        }
        paint("SpaView_Soap_Mask.png", kFoam);
        painted["DummyMove.png"] = [](int w, int h) {
            eng::Image img(w, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
                    if (dx * dx + dy * dy > 12 * 12) continue;
                    uint8_t* p = img.pixel(x, y);
                    p[0] = p[1] = p[2] = p[3] = 255;
                }
            }
            return img;
        };
    }

    // A canvas pixel at a layer point (the canvas covers the layer pixel for pixel).
    static const uint8_t* at(const eng::Image& canvas, int x, int y) {
        return canvas.pixel(x, canvas.height - 1 - y);
    }
    static void expectColour(const uint8_t* p, eng::Color4 c, const char* what) {
        EXPECT_EQ(p[0], c.r) << what;
        EXPECT_EQ(p[1], c.g) << what;
        EXPECT_EQ(p[2], c.b) << what;
        EXPECT_EQ(p[3], c.a) << what;
    }
    // The premultiplied colour of `top` over an opaque `under`, each channel rounded as
    // 8-bit blending does, within one level.
    static void expectOver(const uint8_t* p, eng::Color4 top, eng::Color4 under, const char* what) {
        const auto mix = [&](int t, int u) { return (t * top.a + u * (255 - top.a)) / 255.0; };
        EXPECT_NEAR(p[0], mix(top.r, under.r), 1.0) << what;
        EXPECT_NEAR(p[1], mix(top.g, under.g), 1.0) << what;
        EXPECT_NEAR(p[2], mix(top.b, under.b), 1.0) << what;
        EXPECT_EQ(p[3], 255) << what;
    }

    eng::Image frame() {
        eng::SoftwareFrameRenderer renderer;
        renderer.renderFrame(director().currentFrame());
        return renderer.frame();
    }
};

TEST_F(SpaCanvasPixelTest, TheFilledCanvasIsTheBareFaceAsItStands) {
    SpaView& s = open();
    const eng::Image canvas = s.coverCanvas()->image();
    // The dirt (x 177..597, y 287..747) lies over the eyes, under the pimples and hairs.
    expectColour(at(canvas, 383, 250), kSkin, "chin");
    expectOver(at(canvas, 262, 563), kDirt, kIris, "left iris");
    expectOver(at(canvas, 340, 563), kDirt, kWhite, "white between the irises");
    expectColour(at(canvas, 467, 658), kPimple, "pimple 1");
    expectColour(at(canvas, 226, 639), kHair, "left hair 4");
    expectOver(at(canvas, 420, 420), kDirt, kSkin, "soap dirt on the skin");
    expectColour(at(canvas, 20, 20), {0, 0, 0, 0}, "outside the face");
    // The foam below never gets into the copy.
    expectColour(at(canvas, 371, 260), kSkin, "foam under the chin");
}

TEST_F(SpaCanvasPixelTest, OverTheFaceTheCanvasLooksLikeTheFaceDrawnDirectly) {
    SpaView& s = open();
    // Unsqueezed, a layer point is a frame pixel, so both ways sample the pictures at the
    // same pixel centres (the squeeze filters the canvas copy and the sprites' own edges
    // differently, which is the squeeze's business, not the copy's).
    s.setScaleY(1);
    s.setPositionY(0);
    const eng::Image covered = frame();
    s.coverCanvas()->setVisible(false);
    s.soapFoam()->setVisible(false);
    const eng::Image direct = frame();
    // The face back (layer x 33..733, y 0..879): the panel covers the bottom 180.
    int worst = 0, compared = 0;
    for (int y = 180; y < 879; ++y) {
        const int row = 1024 - 1 - y;
        for (int x = 33; x < 733; ++x) {
            const uint8_t* a = covered.pixel(x, row);
            const uint8_t* b = direct.pixel(x, row);
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(a[c] - b[c]));
            ++compared;
        }
    }
    EXPECT_GT(compared, 400000);
    EXPECT_LE(worst, 1);
    // And the foam is really there under the copy.
    s.coverCanvas()->setVisible(true);
    s.soapFoam()->setVisible(true);
    s.coverCanvas()->clear({0, 0, 0, 0});
    expectColour(frame().pixel(371, 1024 - 1 - 400), kFoam, "foam without the copy");
}

TEST_F(SpaCanvasPixelTest, AStampLeavesExactlyTheFoamUnderTheBrushsOpaquePixels) {
    // Foam over the whole layer, so the hole shows it wherever it is.
    sizes["SpaView_Soap_Mask.png"] = {768, 1100};
    SpaView& s = openReady();
    downOn(s.soapImage(1));
    const eng::Image before = s.coverCanvas()->image();
    // 1.5 points: one stamp, at the new finger point plus the soap's 60 up. (Every move
    // stamps at its end first, so this is the only stamp since the pick-up.)
    const eng::Vec2 finger = toLayer(onScreen(s.soapImage(1))) + eng::Vec2{1.5f, 0};
    moveTo(finger);
    const eng::Image after = s.coverCanvas()->image();
    const float cx = finger.x, cy = finger.y + 60;
    int holes = 0, kept = 0;
    for (int y = static_cast<int>(cy) - 30; y <= static_cast<int>(cy) + 30; ++y) {
        for (int x = static_cast<int>(cx) - 30; x <= static_cast<int>(cx) + 30; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float r = std::sqrt(dx * dx + dy * dy);
            const uint8_t* p = at(after, x, y);
            const uint8_t* q = at(before, x, y);
            // The disc's rim is filtered as the stamp turns; inside and outside are exact.
            if (r < 11) {
                ASSERT_EQ(p[3], 0) << x << ", " << y;
                ASSERT_EQ(q[3], 255) << x << ", " << y;
                ++holes;
            } else if (r > 13) {
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(p[c], q[c]) << x << ", " << y;
                ++kept;
            }
        }
    }
    EXPECT_GT(holes, 300);
    EXPECT_GT(kept, 3000);
    // Nothing changed outside the stamp's square.
    int elsewhere = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (std::abs(x - cx) <= 30 && std::abs(y - cy) <= 30) continue;
            const uint8_t* p = at(after, x, y);
            const uint8_t* q = at(before, x, y);
            elsewhere += p[0] != q[0] || p[1] != q[1] || p[2] != q[2] || p[3] != q[3];
        }
    }
    EXPECT_EQ(elsewhere, 0);
    // On the frame (the strip and its panel out of the way) the hole shows the foam, and
    // around it the face copy.
    s.toolStrip()->setVisible(false);
    for (const auto& child : s.children()) {
        if (child->zOrder() == 20 || child->zOrder() == 25) child->setVisible(false);
    }
    const eng::Image shown = frame();
    const auto onFrame = [&](float x, float y) {
        const eng::Vec2 p = toScreen({x, y});
        return shown.pixel(static_cast<int>(p.x), 1024 - 1 - static_cast<int>(p.y));
    };
    expectColour(onFrame(cx, cy), kFoam, "foam in the hole");
    expectColour(onFrame(cx + 22, cy), kSkin, "the face beside it");
}

TEST_F(SpaCanvasPixelTest, LeavingPageZeroHalfRubbedAndComingBackShowsTheBareFace) {
    SpaView& s = openReady();
    const eng::Image bare = s.coverCanvas()->image();
    downOn(s.soapImage(1));
    stroke({300, 300}, {460, 420}, 20);
    up({460, 420});
    EXPECT_NE(s.coverCanvas()->image().rgba, bare.rgba);
    goToPage(1);
    goToPage(0);
    EXPECT_EQ(s.coverCanvas()->image().rgba, bare.rgba);
    EXPECT_TRUE(s.soapFoam()->isVisible());
}

}  // namespace
}  // namespace vm
