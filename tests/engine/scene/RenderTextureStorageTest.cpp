// A canvas holds pixel storage only while it has something other than transparency in it:
// new or cleared to transparent it costs nothing, and it must still draw, read back and save
// exactly as a transparent picture of its size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/render/PngCodec.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// A solid square, premultiplied from a straight colour.
Image solid(int w, int h, Color4 c) {
    Image img(w, h);
    const auto pm = [&](uint8_t v) { return static_cast<uint8_t>(v * c.a / 255); };
    fillImage(img, {pm(c.r), pm(c.g), pm(c.b), c.a});
    return img;
}

bool allZero(const Image& img) {
    for (uint8_t b : img.rgba)
        if (b != 0) return false;
    return true;
}

// The frame pixel at (x, y), y counted from the top.
std::array<uint8_t, 4> at(const Image& frame, int x, int y) {
    const uint8_t* p = frame.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

class RenderTextureStorageTest : public test::EngineFixture {
  protected:
    RenderTextureStorageTest() {
        engine.textures().add("red.png", Texture::create(solid(768, 1024, {255, 0, 0, 255}), ""));
        auto bg = Sprite::create("red.png");
        bg->setPosition(384, 512);
        scene->addChild(bg);
        engine.textures().add("green.png", Texture::create(solid(20, 10, {0, 255, 0, 255}), ""));
        stamp = Sprite::create("green.png");
        stamp->setPosition(110, 905);  // pixels 100..119 across, rows 114..123 from the top
    }

    // A 300 × 200 canvas whose bottom-left is the world point (50, 50): rows 774..973 of
    // the frame, columns 50..349.
    Ptr<RenderTexture> canvasOnScreen() {
        auto rt = RenderTexture::create(300, 200);
        rt->setPosition(200, 150);
        scene->addChild(rt);
        return rt;
    }

    Ptr<Sprite> stamp;
};

TEST_F(RenderTextureStorageTest, NewCanvasHoldsNoPixelsAndReadsBackTransparent) {
    auto rt = RenderTexture::create(300, 200);
    ASSERT_TRUE(rt);
    EXPECT_FALSE(rt->holdsPixels());
    EXPECT_EQ(rt->pixelWidth(), 300);
    EXPECT_EQ(rt->pixelHeight(), 200);
    const Image copy = rt->image();
    EXPECT_EQ(copy.width, 300);
    EXPECT_EQ(copy.height, 200);
    ASSERT_EQ(copy.rgba.size(), 300u * 200u * 4u);
    EXPECT_TRUE(allZero(copy));
    EXPECT_FALSE(rt->holdsPixels()) << "a copy of blank pixels makes no storage";

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vm_blank_canvas_" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(rt->saveToFile(path));
    EXPECT_FALSE(rt->holdsPixels());
    const std::optional<Image> saved = loadPngFile(path);
    std::remove(path.c_str());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 300);
    EXPECT_EQ(saved->height, 200);
    EXPECT_TRUE(allZero(*saved));
}

TEST_F(RenderTextureStorageTest, BlankCanvasOnScreenLeavesTheFrameAsWithoutIt) {
    SoftwareFrameRenderer renderer;
    renderer.renderFrame(director().currentFrame());
    const Image without = renderer.frame();
    auto rt = canvasOnScreen();
    renderer.renderFrame(director().currentFrame());
    EXPECT_EQ(renderer.frame().rgba, without.rgba);
    EXPECT_FALSE(rt->holdsPixels()) << "showing a blank canvas makes no storage for it";
}

TEST_F(RenderTextureStorageTest, BlankCanvasDrawnWithACopyBlendStillReplacesWhatIsUnder) {
    // Where a transparent picture is not a no-op the canvas must draw as one.
    SoftwareFrameRenderer renderer;
    auto rt = canvasOnScreen();
    rt->setBlendFunc({BlendFactor::One, BlendFactor::Zero});
    renderer.renderFrame(director().currentFrame());
    const Image& frame = renderer.frame();
    EXPECT_EQ(at(frame, 200, 870), (std::array<uint8_t, 4>{0, 0, 0, 0})) << "inside the canvas";
    EXPECT_EQ(at(frame, 200, 700), (std::array<uint8_t, 4>{255, 0, 0, 255})) << "above it";
    EXPECT_EQ(at(frame, 400, 870), (std::array<uint8_t, 4>{255, 0, 0, 255})) << "beside it";
}

TEST_F(RenderTextureStorageTest, TransparentClearGivesStorageBackAndTheFrameForgetsTheInk) {
    SoftwareFrameRenderer renderer;  // redraws only the rows that changed
    renderer.setCheckRedraw(true);
    auto rt = RenderTexture::create(768, 1024);
    rt->setPosition(384, 512);
    scene->addChild(rt);
    renderer.renderFrame(director().currentFrame());

    rt->drawNode(*stamp);
    EXPECT_TRUE(rt->holdsPixels());
    renderer.renderFrame(director().currentFrame());
    EXPECT_EQ(at(renderer.frame(), 105, 118), (std::array<uint8_t, 4>{0, 255, 0, 255}));

    rt->clear({10, 20, 30, 0});  // any colour with no alpha is transparent
    EXPECT_FALSE(rt->holdsPixels());
    EXPECT_TRUE(allZero(rt->image()));
    renderer.renderFrame(director().currentFrame());
    EXPECT_EQ(at(renderer.frame(), 105, 118), (std::array<uint8_t, 4>{255, 0, 0, 255}))
        << "the cleared ink is gone from the frame";

    // Drawn again (its new storage may well lie where the old one did): the new ink shows.
    stamp->setPosition(130, 905);  // pixels 120..139
    rt->drawNode(*stamp);
    renderer.renderFrame(director().currentFrame());
    EXPECT_EQ(at(renderer.frame(), 125, 118), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(renderer.frame(), 105, 118), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(renderer.redrawMismatches(), 0u);
}

TEST_F(RenderTextureStorageTest, ClearToAColourFillsEveryPixel) {
    auto rt = RenderTexture::create(3, 2);
    rt->clear({0, 0, 255, 255});
    EXPECT_TRUE(rt->holdsPixels());
    const Image img = rt->image();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(at(img, x, y), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // A clear while gathering draws what came first, then gives the storage back.
    rt->begin();
    rt->drawNode(*stamp);
    rt->clear({0, 0, 0, 0});
    EXPECT_FALSE(rt->holdsPixels());
    rt->end();
    EXPECT_FALSE(rt->holdsPixels()) << "nothing gathered is left to draw after the clear";
}

TEST(TextureStorageTest, ASizedTextureIsBlankUntilItsPixelsAreAskedFor) {
    Ptr<Texture> t = Texture::create(4, 3, "");
    EXPECT_TRUE(t->isBlank());
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 3);
    const uint64_t v0 = t->version();
    const Image& img = t->image();
    EXPECT_FALSE(t->isBlank());
    ASSERT_EQ(img.rgba.size(), 4u * 3u * 4u);
    EXPECT_TRUE(allZero(img));
    EXPECT_EQ(t->version(), v0) << "reading changes no pixel";

    t->mutableImage(PixelBox{1, 1, 2, 2}).pixel(1, 1)[3] = 255;
    const uint64_t v1 = t->version();
    t->releasePixels();
    EXPECT_TRUE(t->isBlank());
    EXPECT_GT(t->version(), v1);
    EXPECT_EQ(t->changedSince(v1), (PixelBox{0, 0, 4, 3})) << "every pixel may have changed";
    const uint64_t v2 = t->version();
    t->releasePixels();
    EXPECT_EQ(t->version(), v2) << "releasing blank pixels changes nothing";

    Ptr<Texture> decoded = Texture::create(Image(2, 2), "");
    EXPECT_FALSE(decoded->isBlank()) << "a texture given pixels holds them";
}

}  // namespace
}  // namespace eng
