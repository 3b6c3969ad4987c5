/*
 * Compares the pixel boxes predicted for a textured quad with the pixels the rasteriser really
 * changes. A placement becomes a DrawQuad, the quad is drawn into a fresh square image, and the
 * box of differing pixels must lie inside the predicted one. The same is done for edits to a few
 * texels, where the texture's own change record supplies the texel box. The closing tests check
 * that record, which is kept by version number, and the texture ids.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/DrawBounds.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng {
namespace {

constexpr int kSide = 160;

// Opaque texels that differ from their neighbours, so any texel that moves shows.
Ptr<Texture> speckled(int w, int h, int seed) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // The casts wrap modulo 256. A step right adds 37 to this channel and a step down adds
            // 11, so adjacent texels differ.
            p[0] = static_cast<uint8_t>(x * 37 + y * 11 + seed);
            p[1] = static_cast<uint8_t>(x * 5 + y * 53 + seed * 3);
            p[2] = static_cast<uint8_t>(x * y + seed * 7);
            p[3] = 255;
        }
    return Texture::create(std::move(img), "");
}

// Each call starts from a new rasteriser and a new target, so two results can differ only through
// the quad or its texture.
Image draw(const DrawQuad& q) {
    Rasterizer::Options o;
    o.threads = 1;
    Rasterizer r(o);
    Image target(kSide, kSide);
    DrawList list;
    list.quads.push_back(q);
    r.draw(list, target);
    return target;
}

// The smallest box holding every pixel that differs between two images.
PixelBox differing(const Image& a, const Image& b) {
    // Boxes are half-open: pixels (3,4) and (7,5) give {3,4,8,6}. Identical images leave the box
    // empty. Both images must have the same size, since the loops follow the first.
    PixelBox box;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::memcmp(a.pixel(x, y), b.pixel(x, y), 4) != 0) box.unite({x, y, x + 1, y + 1});
    return box;
}

// An empty inner box fits anywhere, whatever its coordinates, so callers that need something drawn
// must check for that first.
bool inside(const PixelBox& inner, const PixelBox& outer) {
    return inner.empty() || (inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
                             inner.y1 <= outer.y1);
}

PixelBox grown(PixelBox b, int by) {
    return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by};
}

struct Placement {
    const char* name;
    float scaleX, scaleY, degrees, x, y;
    bool flipX, flipY, clipped;
    bool cell = false;  // a cell of an atlas, its local size unlike its texel size
};

const Placement kPlacements[] = {
    {"unscaled at a whole pixel", 1, 1, 0, 40, 50, false, false, false},
    {"unscaled at a fraction", 1, 1, 0, 40.37f, 50.81f, false, false, false},
    {"magnified", 3.7f, 2.9f, 0, 12.5f, 20.25f, false, false, false},
    {"minified", 0.31f, 0.27f, 0, 70.6f, 80.1f, false, false, false},
    {"turned", 1.6f, 1.2f, 33, 80, 30, false, false, false},
    {"turned and mirrored", 1.3f, 2.1f, -71, 90, 40, true, true, false},
    {"mirrored across", 2, 2, 0, 30, 30, true, false, false},
    {"clipped", 2.5f, 2.5f, 12, 30, 30, false, false, true},
    {"partly off the target", 4, 4, 0, -30, 100, false, true, false},
    {"thinner than a pixel", 0.03f, 3, 10, 60, 20, false, false, false},
    {"a cell of an atlas", 1.7f, 1.4f, 15, 50, 40, false, false, false, true},
    {"a mirrored cell", 1.2f, 2.2f, -25, 60, 60, true, true, false, true},
};

DrawQuad quadFor(const Placement& p, const Texture& t) {
    DrawQuad q;
    // The quad keeps a plain pointer, so the texture must outlive it; later edits to the texture
    // also show when the same quad is drawn again.
    q.texture = &t;
    q.size = t.size();
    q.texRect = {0, 0, t.size().width, t.size().height};
    if (p.cell) {
        // A region of 14 by 10 texels over a local size of 21 by 7.5 makes each texel 1.5 by 0.75
        // local units, so bounds that confuse the two units come out wrong.
        q.texRect = {3, 2, 14, 10};
        q.size = {21, 7.5f};
    }
    const float r = p.degrees * 3.14159265f / 180;
    // Scale and turn combined, then the position. For "turned" the first pair is 1.6 times cos and
    // sin of 33 degrees, about 1.34 and 0.87; at 0 degrees only the scales and the position
    // remain.
    q.transform = {p.scaleX * std::cos(r),
                   p.scaleX * std::sin(r),
                   -p.scaleY * std::sin(r),
                   p.scaleY * std::cos(r),
                   p.x,
                   p.y};
    q.flipX = p.flipX;
    q.flipY = p.flipY;
    q.clipped = p.clipped;
    // A corner and a size, unlike the two corners of a PixelBox: x runs from 35 to 75 and y from
    // 40 to 70.
    q.clip = {35, 40, 40, 30};
    return q;
}

class DrawBoundsTest : public ::testing::TestWithParam<Placement> {};

TEST_P(DrawBoundsTest, HoldsEveryPixelTheQuadDrawsAndLittleMore) {
    const Ptr<Texture> t = speckled(20, 14, 1);
    const DrawQuad q = quadFor(GetParam(), *t);
    const PixelBox drawn = differing(draw(q), Image(kSide, kSide));
    // Without this, a quad that drew nothing would pass the next check with any bounds at all.
    ASSERT_FALSE(drawn.empty());
    const PixelBox b = quadPixelBounds(q, kSide, kSide);
    EXPECT_TRUE(inside(drawn, b)) << drawn.x0 << "," << drawn.y0 << " " << drawn.x1 << ","
                                  << drawn.y1 << " outside " << b.x0 << "," << b.y0 << " " << b.x1
                                  << "," << b.y1;
    // The check above would accept the whole target as bounds; this one allows at most 3 spare
    // pixels on each side.
    EXPECT_TRUE(inside(b, grown(drawn, 3))) << "bounds far larger than the drawing";
}

// Texels changed in a texture show only inside the box the quad maps them to, wherever they
// are: inside, on the region's edges (repeated by the edge clamp out to the antialiased
// rim) and in its corners.
TEST_P(DrawBoundsTest, HoldsEveryPixelThatShowsChangedTexels) {
    // On a 20 by 14 texture these are an inner texel, an inner block, the left column, the top
    // right texel, the bottom row and everything. For the atlas cells the left column lies outside
    // the region, so it may show nothing.
    const PixelBox changes[] = {
        {8, 5, 9, 6}, {3, 2, 12, 9}, {0, 0, 1, 14}, {19, 0, 20, 1}, {0, 13, 20, 14}, {0, 0, 20, 14},
    };
    for (const PixelBox& c : changes) {
        // A new texture each round keeps the record since version 0 down to this one change.
        const Ptr<Texture> t = speckled(20, 14, 1);
        const DrawQuad q = quadFor(GetParam(), *t);
        const Image before = draw(q);
        Image& img = t->mutableImage(c);
        // Flipping the top bit moves the channel by 128. The writes stay within the box given to
        // mutableImage, because that box is all the texture records.
        for (int y = c.y0; y < c.y1; ++y)
            for (int x = c.x0; x < c.x1; ++x)
                img.pixel(x, y)[0] ^= 0x80;
        const PixelBox shown = differing(before, draw(q));
        const PixelBox b = texelPixelBounds(q, t->changedSince(0), kSide, kSide);
        EXPECT_TRUE(inside(shown, b))
            << "texels " << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << ": pixels "
            << shown.x0 << "," << shown.y0 << " " << shown.x1 << "," << shown.y1 << " outside "
            << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
        EXPECT_TRUE(inside(b, quadPixelBounds(q, kSide, kSide)));
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, DrawBoundsTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             // Test names may hold only letters, digits and underscores, so
                             // "turned and mirrored" becomes turned_and_mirrored. Placement names
                             // must stay distinct after this replacement.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(DrawBounds, OneChangedTexelOfALargePictureNamesAFewPixels) {
    const Ptr<Texture> t = speckled(100, 100, 2);
    DrawQuad q = quadFor({"", 1, 1, 0, 30, 30, false, false, false}, *t);
    // Unscaled at 30,30, texel 50 lands on pixel 80, so the box must stay near it rather than span
    // the 100 pixels of the quad.
    const PixelBox b = texelPixelBounds(q, {50, 50, 51, 51}, kSide, kSide);
    EXPECT_LE(b.x1 - b.x0, 8);
    EXPECT_LE(b.y1 - b.y0, 8);
}

TEST(DrawBounds, ATinyLocalSizeScaledUpHasItsBounds) {
    const Ptr<Texture> t = speckled(4, 4, 5);
    DrawQuad q = quadFor({"", 1, 1, 0, 10, 10, false, false, false}, *t);
    q.size = {0.5f, 0.75f};
    // Scaling applies first: 0.5 by 0.75 becomes 20 by 30 pixels, then moves to 20,30. In the
    // other order the offset would be scaled too and the quad would leave the target.
    q.transform = Affine::translation(20, 30) * Affine::scaling(40, 40);
    const PixelBox drawn = differing(draw(q), Image(kSide, kSide));
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(inside(drawn, quadPixelBounds(q, kSide, kSide)));
}

TEST(DrawBounds, QuadsTheRasteriserDropsHaveNoBounds) {
    const Ptr<Texture> t = speckled(4, 4, 3);
    DrawQuad nan = quadFor({"", 1, 1, 0, 10, 10, false, false, false}, *t);
    // Four separate reasons for an empty box: a position that is not a number, a zero height, an
    // enormous offset, and an ordinary quad wholly to the right of the target.
    nan.transform.tx = NAN;
    DrawQuad flat = quadFor({"", 1, 1, 0, 10, 10, false, false, false}, *t);
    flat.size.height = 0;
    DrawQuad far = quadFor({"", 1, 1, 0, 10, 10, false, false, false}, *t);
    far.transform.tx = 1e9f;
    DrawQuad away = quadFor({"", 1, 1, 0, 500, 10, false, false, false}, *t);
    for (const DrawQuad& q : {nan, flat, far, away})
        EXPECT_TRUE(quadPixelBounds(q, kSide, kSide).empty());
}

TEST(TextureChanges, EveryChangeAfterAVersionIsInItsBox) {
    const Ptr<Texture> t = Texture::create(64, 64, "");
    EXPECT_TRUE(t->changedSince(0).empty());
    t->mutableImage({1, 2, 3, 4});
    t->mutableImage({10, 10, 12, 20});
    // Each mutableImage call raises the version by one, so since 0 joins both boxes while since 1
    // holds only the second.
    EXPECT_EQ(t->changedSince(0), (PixelBox{1, 2, 12, 20}));
    EXPECT_EQ(t->changedSince(1), (PixelBox{10, 10, 12, 20}));
    EXPECT_TRUE(t->changedSince(2).empty());
    // More changes than are kept apart: the old ones merge and are still covered.
    for (int i = 0; i < 100; ++i)
        t->mutableImage({i % 60, 40, i % 60 + 1, 41});
    // The loop brings the version to 102, and its change i has version i + 3. Since 95 therefore
    // covers i from 93 to 99, which is x from 33 to 39.
    EXPECT_EQ(t->changedSince(0), (PixelBox{0, 2, 60, 41}));
    EXPECT_EQ(t->changedSince(101), (PixelBox{39, 40, 40, 41}));
    EXPECT_EQ(t->changedSince(95), (PixelBox{33, 40, 40, 41}));
    t->mutableImage({-5, -5, 100, 3});  // clamped to the image
    EXPECT_EQ(t->changedSince(102), (PixelBox{0, 0, 64, 3}));
    // Without a box the whole image counts as changed.
    t->mutableImage();
    EXPECT_EQ(t->changedSince(103), (PixelBox{0, 0, 64, 64}));
}

TEST(TextureChanges, EveryTextureHasItsOwnIdentity) {
    // The temporary Ptr goes at the end of its statement, so the second texture may get the same
    // memory; an id taken from the address could repeat.
    const uint64_t first = Texture::create(2, 2, "")->id();
    const uint64_t second = Texture::create(2, 2, "")->id();
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace eng
