// Skipping the pixels whose bilinear taps are all empty texels must not change one byte, at
// any SIMD level, through the fused rows and the separate kernels alike; and the bounds it
// walks must hold every pixel that samples ink, while leaving out what is plainly empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/raster/InkHull.h"
#include "engine/render/raster/InkSpans.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng {
namespace {

using Rng = std::mt19937;

int uniform(Rng& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

void inkTexel(Rng& rng, uint8_t* p) {
    p[3] = static_cast<uint8_t>(uniform(rng, 0, 1) ? 255 : uniform(rng, 1, 255));
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(uniform(rng, 0, p[3]));
}

// A strand as the salon draws them: a band of ink narrowing from `wideRow` towards the
// other end, empty on both flanks, with `emptyRows` fully empty rows at the narrow end.
Image strand(Rng& rng, int w, int h, bool wideAtTop, int emptyRows) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        const int fromWide = wideAtTop ? y : h - 1 - y;
        if (fromWide >= h - emptyRows) continue;
        const int half = std::max(1, (w / 2 - 2) * (h - fromWide) / h);
        for (int x = w / 2 - half; x < w / 2 + half; ++x)
            inkTexel(rng, img.pixel(x, y));
    }
    return img;
}

// One inked texel in an empty picture: the bounds are as tight as they get there.
Image dot(int w, int h, int x, int y) {
    Image img(w, h);
    uint8_t* p = img.pixel(x, y);
    p[0] = 90;
    p[1] = 140;
    p[2] = 200;
    p[3] = 230;
    return img;
}

// Ink in the last two rows of the first two columns, against the picture's edges.
Image cornerBlock() {
    Image img = dot(24, 24, 0, 23);
    for (const auto& [x, y] : {std::pair{1, 23}, std::pair{0, 22}, std::pair{1, 22}})
        std::copy_n(img.pixel(0, 23), 4, img.pixel(x, y));
    return img;
}

// Colour under zero alpha: OVER adds it, so it is ink although it is transparent.
Image ghost(Rng& rng, int w, int h) {
    Image img(w, h);
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = w / 4; x < w / 2; ++x)
            img.pixel(x, y)[uniform(rng, 0, 2)] = static_cast<uint8_t>(uniform(rng, 1, 255));
    return img;
}

// How a case's quad is drawn, beyond where.
struct Look {
    bool flipX = false, flipY = false;
    Color4 color = {255, 255, 255, 255};
    BlendFunc blend = blend::kDefault;
    bool clipped = false;
};

const Color4 kWhite{255, 255, 255, 255};
const BlendFunc kGeneral{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};

Look tinted(Color4 c) {
    return {false, false, c, blend::kDefault, false};
}
Look flipped(bool x, bool y) {
    return {x, y, kWhite, blend::kDefault, false};
}
Look erased(uint8_t pressure) {
    return {false, false, {255, 255, 255, pressure}, blend::kEraser, false};
}
Look added(Color4 c) {
    return {false, false, c, blend::kAdditive, false};
}
Look clippedFlippedY() {
    return {false, true, kWhite, blend::kDefault, true};
}
Look blendedFlipped() {
    return {true, true, kWhite, kGeneral, false};
}
Look tintedFlipped(Color4 c) {
    return {true, true, c, blend::kDefault, false};
}

struct Case {
    const char* name;
    int texture;  // into Pictures::textures
    Rect region;  // empty: the whole picture
    float degrees, sx, sy, x, y;
    Look look;
};

struct Pictures {
    std::vector<Ptr<Texture>> textures;
    Pictures() {
        Rng rng(7);
        textures.push_back(Texture::create(strand(rng, 32, 120, false, 40), "strand"));
        textures.push_back(Texture::create(strand(rng, 32, 120, true, 25), "strand, wide top"));
        textures.push_back(Texture::create(dot(40, 40, 17, 22), "dot"));
        textures.push_back(Texture::create(ghost(rng, 36, 30), "ghost"));
        textures.push_back(Texture::create(cornerBlock(), "corner block"));
    }
};

const Pictures& pictures() {
    static const Pictures p;
    return p;
}

const Case kCases[] = {
    {"strand upright", 0, {}, 0, 1, 0.5f, 30.3f, 10.7f, {}},
    {"strand turned, tinted", 0, {}, 33, 0.6f, 0.6f, 20, 30, tinted({200, 120, 80, 255})},
    {"strand across, flipped", 0, {}, 90, 0.75f, 0.4f, 10.2f, 60.6f, flipped(true, false)},
    {"strand magnified, clipped", 0, {}, 135, 1.7f, 1.7f, 70, 90, clippedFlippedY()},
    {"strand erased", 0, {}, 200, 0.3f, 0.3f, 50.5f, 40, erased(180)},
    {"strand erased at full pressure", 0, {}, 17, 0.5f, 0.45f, 40, 50, erased(255)},
    {"wide top, added", 1, {}, 301, 0.9f, 0.6f, 15, 80, added({90, 200, 255, 230})},
    {"wide top, blended", 1, {}, 12.5f, 2.3f, 0.9f, 5, 95, blendedFlipped()},
    {"wide top, half-texel region", 1, {0.5f, 3.25f, 31, 100.5f}, 64, 0.8f, 0.55f, 33, 70, {}},
    {"strand region off its centre", 0, {8, 20, 16, 60}, 70, 1.5f, 1.2f, 60, 20, {}},
    {"strand half off the target", 0, {}, 10, 0.9f, 0.9f, -5, 60, {}},
    {"dot turned", 2, {}, 45, 3, 3, 48, 30, {}},
    {"dot at a sub-pixel offset", 2, {}, 0, 1, 1, 20.5f, 30.25f, {}},
    {"dot shrunk, erased", 2, {}, 160, 0.35f, 0.6f, 60, 60, erased(255)},
    {"one texel wide, on the dot", 2, {17, 0, 1, 40}, 20, 20, 1.5f, 30, 80, {}},
    {"one texel wide, inked at one end", 0, {4, 0, 1, 120}, 5, 12, 0.6f, 50, 60, {}},
    {"one texel tall, at the edge", 4, {0, 23, 24, 1}, 75, 1.5f, 30, 40, 40, {}},
    // Shrunk so far that the ramp's samples reach texels past the ink at the picture's edge.
    {"corner block shrunk", 4, {}, 0, 0.15f, 0.15f, 30.3f, 20.6f, {}},
    {"corner block shrunk, turned", 4, {}, 180, 0.2f, 0.12f, 70.4f, 30.2f, flipped(true, false)},
    {"corner block shrunk, across", 4, {}, 90, 0.13f, 0.18f, 50.7f, 90.1f, flipped(false, true)},
    {"ghost over", 3, {}, 17, 1.3f, 1.7f, 30, 25, {}},
    {"ghost added", 3, {}, 250, 1.1f, 0.8f, 70, 45, added(kWhite)},
    {"ghost tinted, flipped", 3, {}, 95, 2.1f, 1.9f, 60, 70, tintedFlipped({128, 60, 10, 128})},
};

DrawQuad quadFor(const Case& c) {
    const Texture* t = pictures().textures[static_cast<size_t>(c.texture)].get();
    DrawQuad q;
    q.texture = t;
    q.texRect = c.region.size.width > 0 ? c.region : Rect{0, 0, t->size().width, t->size().height};
    q.size = q.texRect.size;
    q.transform = Affine::translation(c.x, c.y) * Affine::rotationClockwise(c.degrees) *
                  Affine::scaling(c.sx, c.sy) *
                  Affine::translation(-q.size.width / 2, -q.size.height / 2);
    q.flipX = c.look.flipX;
    q.flipY = c.look.flipY;
    q.color = c.look.color;
    q.blend = c.look.blend;
    if (c.look.clipped) {
        q.clipped = true;
        q.clip = {52.3f, 63.6f, 35, 40};
    }
    return q;
}

Image background(int w, int h) {
    Rng rng(3);
    Image img(w, h);
    for (int i = 0; i < w * h; ++i) {
        uint8_t* p = &img.rgba[4 * static_cast<size_t>(i)];
        p[3] = static_cast<uint8_t>(uniform(rng, 0, 3) == 0 ? 255 : uniform(rng, 0, 255));
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(uniform(rng, 0, p[3]));
    }
    return img;
}

Image render(const DrawList& list, SimdLevel level, bool skip) {
    Rasterizer::Options o;
    o.simd = level;
    o.threads = 1;
    o.skipEmptyTexels = skip;
    Rasterizer r(o);
    Image target = background(100, 110);
    r.draw(list, target);
    return target;
}

int changed(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
             a.rgba[i + 2] != b.rgba[i + 2] || a.rgba[i + 3] != b.rgba[i + 3];
    return n;
}

TEST(RasterInk, SkippingEmptyTexelsChangesNoByte) {
    const std::string levels[] = {"scalar", "sse4.1", "avx2"};
    const Image untouched = background(100, 110);
    for (int level = 0; level <= static_cast<int>(Rasterizer::bestSimdLevel()); ++level) {
        const SimdLevel simd = static_cast<SimdLevel>(level);
        DrawList all;
        for (const Case& c : kCases) {
            DrawList one;
            one.quads.push_back(quadFor(c));
            all.quads.push_back(one.quads.back());
            const Image walked = render(one, simd, false);
            // A case that draws nothing would pass whatever the skip did.
            EXPECT_GT(changed(walked, untouched), 0) << c.name;
            EXPECT_EQ(changed(render(one, simd, true), walked), 0)
                << c.name << " at " << levels[level];
        }
        EXPECT_EQ(changed(render(all, simd, true), render(all, simd, false)), 0)
            << "all at " << levels[level];
    }
}

// A canvas painted in part between two draws: ink added far outside the old hull must be
// drawn by a rasteriser that bounded the canvas's ink before, as by a fresh one.
TEST(RasterInk, InkPaintedIntoACanvasIsDrawn) {
    Rng rng(5);
    Ptr<Texture> canvas = Texture::create(dot(48, 48, 6, 8), "canvas");
    DrawList list;
    DrawQuad q;
    q.texture = canvas.get();
    q.size = canvas->size();
    q.texRect = {0, 0, 48, 48};
    q.transform = Affine::translation(50.3f, 55.1f) * Affine::rotationClockwise(21) *
                  Affine::scaling(1.6f, 1.4f) * Affine::translation(-24, -24);
    list.quads.push_back(q);
    for (const SimdLevel level : {SimdLevel::Scalar, Rasterizer::bestSimdLevel()}) {
        Rasterizer::Options o;
        o.simd = level;
        o.threads = 1;
        Rasterizer kept(o);
        Image first = background(100, 110);
        kept.draw(list, first);
        // Paint a block at the far corner, telling the canvas only that box changed.
        Image& pixels = canvas->mutableImage(PixelBox{30, 34, 44, 46});
        for (int y = 34; y < 46; ++y)
            for (int x = 30; x < 44; ++x)
                inkTexel(rng, pixels.pixel(x, y));
        Image again = background(100, 110);
        kept.draw(list, again);
        EXPECT_GT(changed(again, first), 20) << "the new ink was not drawn";
        EXPECT_EQ(changed(again, render(list, level, true)), 0);
        EXPECT_EQ(changed(again, render(list, level, false)), 0);
    }
}

// The walk's own mapping, one texel a pixel: pixel (k, j) samples texel position (k, j).
raster::InkQuad identityQuad(int size) {
    raster::InkQuad q;
    q.dColX = 65536;
    q.dRowY = 65536;
    // The quad (0.5, 0.5)–(size − 0.5, size − 0.5), grown by 0.01 px more than its
    // half-pixel ramp, so that its outermost samples are 0.51 texel outside the picture.
    const double lo = -0.01, hi = size + 0.01;
    const double xs[4] = {lo, hi, hi, lo}, ys[4] = {lo, lo, hi, hi};
    for (int i = 0; i < 4; ++i) {
        q.cornerX[i] = xs[i];
        q.cornerY[i] = ys[i];
    }
    q.hiX = q.hiY = size - 1;
    q.col1 = q.row1 = size;
    return q;
}

raster::InkHull hullOf(const Image& img) {
    raster::InkHull h;
    h.build(img);
    return h;
}

TEST(RasterInk, BoundsHoldEveryPixelWhoseTapsReachInkAndLittleElse) {
    // Ink at texels (16..18, 21..23) only. A pixel's taps are its sample's floor and the
    // texel after it, so only samples in [15, 19) on each axis reach the ink; the bounds are
    // closed, so they keep pixel 19 and row 24 as well.
    Image block(40, 40);
    for (int y = 21; y <= 23; ++y)
        for (int x = 16; x <= 18; ++x)
            block.pixel(x, y)[3] = 200;
    raster::InkSpans spans;
    ASSERT_EQ(raster::inkSpansFor(hullOf(block), identityQuad(40), spans), raster::InkTest::Rows);
    for (int j = 0; j < 40; ++j) {
        int l = 0, r = 40;
        const bool any = raster::inkSpan(spans, j, l, r);
        EXPECT_EQ(any, j >= 20 && j <= 24) << "row " << j;
        if (!any) continue;
        EXPECT_EQ(l, 15) << "row " << j;
        EXPECT_EQ(r, 20) << "row " << j;
    }
    // A fused run of 20 pixels from column 10: offsets 5..9 may reach ink, and the walk
    // starts at the first of them; a run in a row without ink is skipped; without bounds the
    // whole run is walked.
    int first = -1, end = -1;
    ASSERT_TRUE(raster::inkRun(&spans, 22, 10, 20, first, end));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(end, 10);
    EXPECT_FALSE(raster::inkRun(&spans, 10, 10, 20, first, end));
    ASSERT_TRUE(raster::inkRun(nullptr, 10, 10, 20, first, end));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 20);
    // Spans with no bounds keep whatever the caller asks for, left of column 0 included.
    int ol = -3, or_ = 7;
    EXPECT_TRUE(raster::inkSpan(raster::InkSpans{}, 5, ol, or_));
    EXPECT_EQ(ol, -3);
    EXPECT_EQ(or_, 7);
    // The caller's own bounds are kept when they are the narrower.
    int l = 17, r = 18;
    ASSERT_TRUE(raster::inkSpan(spans, 22, l, r));
    EXPECT_EQ(l, 17);
    EXPECT_EQ(r, 18);

    // Ink down column 3 of a region starting at column 2, sampled from x = −5 on: the clamp
    // takes the first pixels' samples to column 2, whose taps reach the ink, so they are
    // kept; on the right the clamp only moves samples away from the ink, so the bound there
    // is the footprint's alone (samples up to x = 4, pixel 9, and the closed bound's 10).
    Image column(32, 40);
    for (int y = 0; y < 40; ++y)
        column.pixel(3, y)[2] = 77;
    raster::InkQuad shifted = identityQuad(40);
    shifted.s0x = -5 * 65536;
    shifted.loX = 2;
    shifted.hiX = 30;
    ASSERT_EQ(raster::inkSpansFor(hullOf(column), shifted, spans), raster::InkTest::Rows);
    for (const int j : {0, 17, 39}) {
        int cl = 0, cr = 40;
        ASSERT_TRUE(raster::inkSpan(spans, j, cl, cr)) << "row " << j;
        EXPECT_EQ(cl, 0) << "row " << j;
        EXPECT_EQ(cr, 10) << "row " << j;
    }

    // A diagonal of ink: row j may reach it only from column j − 2 to column j + 2 (one
    // texel of footprint and the clamp's half texel on each axis, rounded in).
    Image diagonal(40, 40);
    for (int i = 0; i < 40; ++i)
        diagonal.pixel(i, i)[3] = 255;
    ASSERT_EQ(raster::inkSpansFor(hullOf(diagonal), identityQuad(40), spans),
              raster::InkTest::Rows);
    for (const int j : {3, 20, 36}) {
        int dl = 0, dr = 40;
        ASSERT_TRUE(raster::inkSpan(spans, j, dl, dr)) << "row " << j;
        EXPECT_LE(dl, j - 1) << "row " << j;
        EXPECT_GE(dr, j + 2) << "row " << j;
        EXPECT_GE(dl, j - 4) << "row " << j;
        EXPECT_LE(dr, j + 5) << "row " << j;
    }
}

// Every pixel whose four taps include an inked texel, found by walking the taps themselves,
// must be inside its row's bounds, for scattered ink of every shape sampled at every
// sub-texel offset.
TEST(RasterInk, BoundsHoldEveryTapOfScatteredInk) {
    Rng rng(11);
    raster::InkHull hull;  // one hull rebuilt for every picture, as a summary's is
    for (int round = 0; round < 600; ++round) {
        // 24 × 24 pixels, one texel a pixel, over a 32 × 32 picture.
        Image img(32, 32);
        raster::InkQuad quad = identityQuad(24);
        quad.hiX = quad.hiY = 31;
        if (round < 2) {
            // A thin triangle whose corner at (9, 8) is 1/24 texel off the line through the
            // other two: pixel (4, 5), sampling (8, 9 − 1/65536), reaches it through its
            // taps. The samples stay inside the picture, so the clamp adds no slack.
            for (const auto& [x, y] : {std::pair{6, 6}, std::pair{9, 8}, std::pair{26, 19}})
                img.pixel(round ? y : x, round ? x : y)[3] = 1;
            quad.s0x = 4 * 65536 - (round ? 1 : 0);
            quad.s0y = 4 * 65536 - (round ? 0 : 1);
        } else {
            const int texels = uniform(rng, 1, 9);
            for (int i = 0; i < texels; ++i)
                img.pixel(uniform(rng, 0, 31), uniform(rng, 0, 31))[uniform(rng, 0, 3)] = 1;
            if (round % 3 == 0) {
                // A slanted line of ink, whose hull has long tilted sides.
                const int x0 = uniform(rng, 0, 31), y0 = uniform(rng, 0, 31);
                const int x1 = uniform(rng, 0, 31), y1 = uniform(rng, 0, 31);
                for (int t = 0; t <= 40; ++t)
                    img.pixel(x0 + (x1 - x0) * t / 40, y0 + (y1 - y0) * t / 40)[3] = 9;
            }
            // Half the rounds sample inside the picture only; the others sample a region
            // of it from outside its sides, where the clamp moves samples onto them.
            if (round % 2 == 0) {
                quad.s0x = 4 * 65536 - uniform(rng, 0, 65535);
                quad.s0y = 4 * 65536 - uniform(rng, 0, 65535);
            } else {
                quad.loX = uniform(rng, 0, 12);
                quad.hiX = uniform(rng, quad.loX, 31);
                quad.loY = uniform(rng, 0, 12);
                quad.hiY = uniform(rng, quad.loY, 31);
                quad.s0x = uniform(rng, -8 * 65536, 14 * 65536);
                quad.s0y = uniform(rng, -8 * 65536, 14 * 65536);
            }
        }
        hull.build(img);
        raster::InkSpans spans;
        const raster::InkTest test = raster::inkSpansFor(hull, quad, spans);
        if (test == raster::InkTest::None) continue;
        // A sample clamped to the region's texel centres; its taps are the floor (at most the
        // last but one texel, or for a region one texel wide that texel, or the one before
        // it at the picture's edge) and the texel after it.
        const auto firstTap = [](int64_t s, int lo, int hi) {
            const int pairHi = hi > lo ? hi - 1 : (lo + 1 < 32 ? lo : lo - 1);
            const int64_t c = std::clamp<int64_t>(s, lo * int64_t{65536}, hi * int64_t{65536});
            return std::min(static_cast<int>(c >> 16), pairHi);
        };
        const auto inked = [&](int x, int y) {
            const uint8_t* p = img.pixel(x, y);
            return (p[0] | p[1] | p[2] | p[3]) != 0;
        };
        for (int j = 0; j < 24; ++j) {
            int l = 0, r = 24;
            const bool any = test == raster::InkTest::Rows && raster::inkSpan(spans, j, l, r);
            const int y0 = firstTap(quad.s0y + j * int64_t{65536}, quad.loY, quad.hiY);
            for (int k = 0; k < 24; ++k) {
                const int x0 = firstTap(quad.s0x + k * int64_t{65536}, quad.loX, quad.hiX);
                if (!inked(x0, y0) && !inked(x0 + 1, y0) && !inked(x0, y0 + 1) &&
                    !inked(x0 + 1, y0 + 1))
                    continue;
                EXPECT_TRUE(any && k >= l && k < r)
                    << "round " << round << ": pixel " << k << ", " << j;
            }
        }
    }
}

TEST(RasterInk, PicturesWithNothingToSkipOrNothingToDraw) {
    raster::InkSpans spans;
    // All empty: no pixel can draw.
    EXPECT_EQ(raster::inkSpansFor(hullOf(Image(20, 20)), identityQuad(20), spans),
              raster::InkTest::Nothing);
    // Ink all over: no bound cuts anything, so rows are not tested at all.
    Image full(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            full.pixel(x, y)[3] = 255;
    EXPECT_EQ(raster::inkSpansFor(hullOf(full), identityQuad(20), spans), raster::InkTest::None);
    // Ink along one edge only: the row test would save too little to pay for itself.
    Image rim = Image(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 19; ++x)
            rim.pixel(x, y)[1] = 9;
    EXPECT_EQ(raster::inkSpansFor(hullOf(rim), identityQuad(20), spans), raster::InkTest::None);
    // A quad showing columns 11..15 of a picture inked left of column 10: even the samples
    // its ramp reaches (from 10.49 on) have their taps at column 10 or beyond, so it draws
    // nothing.
    Image left(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            left.pixel(x, y)[0] = 40;
    raster::InkQuad part = identityQuad(5);
    part.s0x = 11 * 65536;
    part.hiX = part.hiY = 19;
    EXPECT_EQ(raster::inkSpansFor(hullOf(left), part, spans), raster::InkTest::Nothing);
    // A sixteenth of a texel further left its first pixel's taps are columns 9 and 10.
    part.s0x = 10 * 65536 - 4096;
    EXPECT_NE(raster::inkSpansFor(hullOf(left), part, spans), raster::InkTest::Nothing);
    // Edges so nearly parallel that the grown corners are lost to infinity: nothing is
    // known about where the pixels sample, so every one is kept.
    raster::InkQuad lost = identityQuad(20);
    lost.cornerX[2] = INFINITY;
    EXPECT_EQ(raster::inkSpansFor(hullOf(left), lost, spans), raster::InkTest::None);
}

}  // namespace
}  // namespace eng
