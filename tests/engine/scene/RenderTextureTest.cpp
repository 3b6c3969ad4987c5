#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/PngCodec.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// A picture whose every pixel says where it is: red = x & 255, green = y & 255 (y from
// the bottom, as points count), blue = (x >> 8) | ((y >> 8) << 4), opaque.
Image coordinatePicture(int w, int h) {
    Image img(w, h);
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, row);
            p[0] = static_cast<uint8_t>(x & 255);
            p[1] = static_cast<uint8_t>(y & 255);
            p[2] = static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4));
            p[3] = 255;
        }
    }
    return img;
}

void decode(const uint8_t* p, int& x, int& y) {
    x = p[0] | ((p[2] & 15) << 8);
    y = p[1] | ((p[2] >> 4) << 8);
}

class RenderTextureTest : public test::EngineFixture {};

TEST_F(RenderTextureTest, OffsetCanvasCapturesExactlyTheWindowItCovers) {
    engine.textures().add("canvas.png",
                          Texture::create(coordinatePicture(768, 1024), "canvas.png"));
    auto canvas = Sprite::create("canvas.png");
    canvas->setPosition(190, -92);
    auto rt = RenderTexture::create(374, 59);
    ASSERT_TRUE(rt);
    rt->clear({0, 0, 0, 0});
    rt->drawNode(*canvas);
    const Image img = rt->image();
    ASSERT_EQ(img.width, 374);
    ASSERT_EQ(img.height, 59);
    int x = 0, y = 0;
    decode(img.pixel(0, img.height - 1), x, y);  // bottom-left pixel
    EXPECT_EQ(x, 194);
    EXPECT_EQ(y, 604);
    decode(img.pixel(373, 0), x, y);  // top-right pixel
    EXPECT_EQ(x, 567);
    EXPECT_EQ(y, 662);
    for (int row = 0; row < img.height; ++row) {
        for (int col = 0; col < img.width; ++col) {
            decode(img.pixel(col, row), x, y);
            ASSERT_EQ(x, 194 + col);
            ASSERT_EQ(y, 604 + (img.height - 1 - row));
        }
    }
}

TEST_F(RenderTextureTest, ParentTransformIsLeftOut) {
    picture("dot.png", 4, 4);
    auto parent = Node::create();
    parent->setPosition(300, 300);
    auto dot = Sprite::create("dot.png");
    parent->addChild(dot);
    dot->setPosition(2, 2);  // covers 0..4 in its own parent's space
    engine.textures().add("solid.png", Texture::create(coordinatePicture(4, 4), "solid.png"));
    dot->setTexture("solid.png");
    auto rt = RenderTexture::create(8, 8);
    rt->clear({0, 0, 0, 0});
    rt->drawNode(*dot);
    EXPECT_EQ(rt->image().pixel(0, 7)[3], 255) << "drawn at its local place, not under the parent";
    EXPECT_EQ(rt->image().pixel(6, 1)[3], 0);
}

TEST_F(RenderTextureTest, SavedPngIsUprightAndExactlyItsSize) {
    engine.textures().add("canvas.png", Texture::create(coordinatePicture(40, 30), "canvas.png"));
    auto canvas = Sprite::create("canvas.png");
    canvas->setAnchorPoint({0, 0});
    auto rt = RenderTexture::create(40, 30);
    rt->clear({0, 0, 0, 0});
    rt->drawNode(*canvas);
    const auto path = (std::filesystem::path(::testing::TempDir()) /
                       ("rt_upright_" + std::to_string(::getpid()) + ".png"))
                          .string();
    ASSERT_TRUE(rt->saveToFile(path));
    const auto loaded = loadPngFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 40);
    EXPECT_EQ(loaded->height, 30);
    int x = 0, y = 0;
    decode(loaded->pixel(0, 0), x, y);  // first row of the file: the top
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 29);
    std::remove(path.c_str());
}

TEST_F(RenderTextureTest, ClearUsesStraightColourAndRefusesBadSizes) {
    auto rt = RenderTexture::create(2, 2);
    rt->clear({255, 0, 0, 128});
    const Image img = rt->image();
    const uint8_t* p = img.pixel(1, 1);
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[3], 128);
    test::LogCapture log;
    EXPECT_FALSE(RenderTexture::create(0, 10));
    EXPECT_FALSE(RenderTexture::create(10, -1));
    EXPECT_FALSE(RenderTexture::create(100000, 10));
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(RenderTextureTest, FrameShowsTheSceneAndTheFadeOverlay) {
    SoftwareFrameRenderer renderer;
    Image white(768, 1024);
    fillImage(white, {255, 255, 255, 255});
    engine.textures().add("white.png", Texture::create(std::move(white), "white.png"));
    auto bg = Sprite::create("white.png");
    bg->setPosition(384, 512);
    scene->addChild(bg);
    renderer.renderFrame(director().currentFrame());
    EXPECT_EQ(renderer.frame().pixel(10, 10)[0], 255);
    FrameDescription faded = director().currentFrame();
    faded.overlayColor = colors::kBlack;
    faded.overlayOpacity = 255;
    renderer.renderFrame(faded);
    EXPECT_EQ(renderer.frame().pixel(10, 10)[0], 0);
    EXPECT_EQ(renderer.frame().pixel(10, 10)[3], 255);
}

// Recording: draws between begin and end land in one pass at end, exactly as drawn one by
// one; the node may move or change picture after it was recorded.
TEST_F(RenderTextureTest, RecordedDrawsLandAtTheEndAsIfDrawnOneByOne) {
    Image solid(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = solid.pixel(x, y);
            p[0] = 200, p[1] = 40, p[2] = 10, p[3] = 255;
        }
    engine.textures().add("stamp.png", Texture::create(solid, "stamp.png"));
    engine.textures().add("other.png", Texture::create(Image(16, 16), "other.png"));
    auto stamp = Sprite::create("stamp.png");
    stamp->setBlendFunc(blend::kEraser);
    auto fill = [](RenderTexture& rt) { rt.clear({10, 200, 30, 255}); };
    const Vec2 places[] = {{20, 20}, {27.5f, 24}, {40, 31}, {58.25f, 12}};

    auto oneByOne = RenderTexture::create(80, 50);
    fill(*oneByOne);
    for (Vec2 p : places) {
        stamp->setPosition(p);
        oneByOne->drawNode(*stamp);
    }
    auto recorded = RenderTexture::create(80, 50);
    fill(*recorded);
    recorded->begin();
    EXPECT_TRUE(recorded->isRecording());
    for (Vec2 p : places) {
        stamp->setPosition(p);
        recorded->drawNode(*stamp);
    }
    // Another picture now does not change what was recorded.
    stamp->setTexture("other.png");
    engine.textures().removeAll();
    recorded->end();
    EXPECT_FALSE(recorded->isRecording());
    EXPECT_EQ(recorded->image().rgba, oneByOne->image().rgba);
    // The stamps did erase: the first one's centre is clear, a far corner is not.
    const Image img = recorded->image();
    EXPECT_EQ(img.pixel(20, 50 - 1 - 20)[3], 0);
    EXPECT_EQ(img.pixel(79, 0)[3], 255);
}

TEST_F(RenderTextureTest, AClearOrACopyWhileRecordingDrawsWhatWasRecordedFirst) {
    Image solid(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = solid.pixel(x, y);
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    engine.textures().add("dot.png", Texture::create(solid, "dot.png"));
    auto dot = Sprite::create("dot.png");
    dot->setPosition(10, 10);
    auto rt = RenderTexture::create(20, 20);
    rt->clear({0, 0, 0, 0});
    rt->begin();
    rt->drawNode(*dot);
    EXPECT_EQ(rt->image().pixel(10, 9)[3], 255);  // a copy of the pixels shows the dot
    rt->drawNode(*dot);
    rt->clear({0, 0, 255, 255});  // the recorded dot is drawn, then cleared over
    rt->end();
    EXPECT_EQ(rt->image().pixel(10, 9)[2], 255);
    EXPECT_EQ(rt->image().pixel(10, 9)[0], 0);
}

}  // namespace
}  // namespace eng
