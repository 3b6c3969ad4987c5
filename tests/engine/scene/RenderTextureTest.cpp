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

// A solid square of one straight colour.
Image square(int side, Color4 c) {
    Image img(side, side);
    fillImage(img, {static_cast<uint8_t>(c.r * c.a / 255), static_cast<uint8_t>(c.g * c.a / 255),
                    static_cast<uint8_t>(c.b * c.a / 255), c.a});
    return img;
}

TEST_F(RenderTextureTest, GatheredDrawsLandAtEndInTheOrderTheyCame) {
    engine.textures().add("red.png", Texture::create(square(4, {255, 0, 0, 255}), "red.png"));
    engine.textures().add("hole.png", Texture::create(square(2, {255, 255, 255, 255}), "hole.png"));
    auto red = Sprite::create("red.png");
    red->setPosition(4, 4);  // pixels 2..5
    auto hole = Sprite::create("hole.png");
    hole->setBlendFunc(blend::kEraser);
    hole->setPosition(4, 4);  // pixels 3..4

    const auto drawAll = [&](RenderTexture& rt, bool gather) {
        rt.clear({0, 0, 255, 255});
        if (gather) rt.begin();
        rt.drawNode(*red);
        rt.drawNode(*hole);
        hole->setPosition(1, 1);  // pixels 0..1: erases the blue clear
        rt.drawNode(*hole);
        hole->setPosition(4, 4);
    };
    auto one = RenderTexture::create(8, 8);
    auto gathered = RenderTexture::create(8, 8);
    drawAll(*one, false);
    drawAll(*gathered, true);
    EXPECT_TRUE(gathered->isGathering());
    const Image pending = gathered->image();
    EXPECT_EQ(pending.pixel(3, 3)[2], 255) << "nothing is drawn before end";
    gathered->end();
    EXPECT_FALSE(gathered->isGathering());
    const Image image = gathered->image();
    EXPECT_EQ(image.rgba, one->image().rgba);
    // Rows count from the top: pixel (3, 4) of the points is row 3.
    EXPECT_EQ(image.pixel(3, 3)[3], 0) << "the eraser drawn after the red took it away";
    EXPECT_EQ(image.pixel(2, 2)[0], 255);
    EXPECT_EQ(image.pixel(2, 2)[3], 255);
    EXPECT_EQ(image.pixel(0, 7)[3], 0) << "the second stamp erased the clear colour";
    EXPECT_EQ(image.pixel(7, 0)[2], 255);

    // A clear while gathering draws what came before it first, so the clear wins.
    gathered->begin();
    gathered->drawNode(*red);
    gathered->clear({0, 255, 0, 255});
    gathered->end();
    const Image cleared = gathered->image();
    EXPECT_EQ(cleared.pixel(3, 3)[1], 255);
    EXPECT_EQ(cleared.pixel(3, 3)[0], 0);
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

}  // namespace
}  // namespace eng
