/*
 * Draws short lists of quads into small in-memory images and compares the resulting pixels with
 * values worked out by hand, read from the source texels, or taken from a second drawing. Each
 * test builds a texture or a plain colour, wraps it in a quad with sprite() or solid(), runs it
 * through drawn() and reads pixels back with at() or maxDiff(). Two vertical directions meet here:
 * quad transforms and clips use y upwards from the target's bottom, while image rows and texture
 * regions count from the top. Colours are premultiplied by alpha. A quad holds a plain pointer to
 * its texture, so the texture has to outlive every list that refers to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng {
namespace {

constexpr Color4 kWhite{255, 255, 255, 255};

Image filled(int w, int h, Color4 c) {
    Image img(w, h);
    for (int i = 0; i < w * h; ++i) {
        img.rgba[4 * i] = c.r;
        img.rgba[4 * i + 1] = c.g;
        img.rgba[4 * i + 2] = c.b;
        img.rgba[4 * i + 3] = c.a;
    }
    return img;
}

Color4 at(const Image& img, int x, int yFromTop) {
    const uint8_t* p = img.pixel(x, yFromTop);
    return {p[0], p[1], p[2], p[3]};
}

void put(Image& img, int x, int y, Color4 c) {
    uint8_t* p = img.pixel(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Gives the largest difference in any single channel, so 0 means the bytes are identical. The loop
// runs over the size of a, so b must hold at least as many bytes; the callers pass images of equal
// dimensions.
int maxDiff(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

// One texel becomes one local unit, so the transform alone sets the size on the target. The quad
// keeps the address of t, not a share in its ownership. Its colour and blend stay at their
// defaults until a test overwrites them.
DrawQuad sprite(const Texture& t, const Affine& transform) {
    DrawQuad q;
    q.transform = transform;
    q.size = t.size();
    q.texture = &t;
    q.texRect = {0, 0, t.size().width, t.size().height};
    return q;
}

DrawQuad solid(Size size, const Affine& transform, Color4 c) {
    DrawQuad q;
    q.transform = transform;
    q.size = size;
    q.color = c;
    return q;
}

// An affine about a point: translate there, turn clockwise, scale.
Affine place(float x, float y, float degrees, float sx = 1, float sy = 1) {
    // The rightmost factor acts first: a local point is scaled, then turned, then moved.
    // Multiplying a further translation on the right therefore chooses which local point lands on
    // (x, y), which is how the tests turn a quad about its centre.
    return Affine::translation(x, y) * Affine::rotationClockwise(degrees) * Affine::scaling(sx, sy);
}

// The target is taken by value, so the caller's image stays as it was and can serve again as the
// background or the expected result. A fresh rasterizer for each call keeps one drawing from
// influencing the next.
Image drawn(const DrawList& list, Image target, Rasterizer::Options o = {}) {
    Rasterizer r(o);
    r.draw(list, target);
    return target;
}

TEST(RasterBlend, HalfTransparentTintedSpriteOverOpaqueBackground) {
    // Texel (128, 64, 0, 128) is a half-transparent orange; tint (255, 128, 255) at opacity
    // 200 gives the premultiplied modulation (200, 100, 200, 200).
    //   src = texel · color / 255        = (100, 25, 0, 100)
    //   out = src + dst · (255 − 100)/255 on dst (100, 150, 200, 255)
    //       = (100 + 61, 25 + 91, 0 + 122, 100 + 155) = (161, 116, 122, 255)
    Ptr<Texture> tex = Texture::create(filled(6, 6, {128, 64, 0, 128}), "");
    // The three placements must agree on one colour: whole-pixel, fractional with scaling, and a
    // quarter turn. For the turn about (10, 10), local x points down and local y points right, so
    // the 6×6 sprite covers columns 10-15 and rows 10-15, and pixel (12, 12) is inside.
    struct Case {
        const char* name;
        Affine transform;
        int x, y;  // a pixel well inside, from the top
    } cases[] = {
        {"blit", Affine::translation(3, 5), 5, 12},
        {"scaled", place(3.25f, 4.5f, 0, 2.5f, 1.5f), 8, 12},
        {"turned", place(10, 10, 90), 12, 12},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.quads.push_back(sprite(*tex, c.transform));
        list.quads.back().color = {200, 100, 200, 200};
        const Image out = drawn(list, filled(20, 20, {100, 150, 200, 255}));
        EXPECT_EQ(at(out, c.x, c.y), (Color4{161, 116, 122, 255})) << c.name;
        // The corner lies outside the sprite in all three cases, so it must keep the background
        // exactly.
        EXPECT_EQ(at(out, 0, 0), (Color4{100, 150, 200, 255})) << c.name;
    }
}

TEST(RasterBlend, FunctionsOnOnePixel) {
    const BlendFactor Zero = BlendFactor::Zero, One = BlendFactor::One,
                      DstColor = BlendFactor::DstColor, SrcAlpha = BlendFactor::SrcAlpha,
                      OneMinusSrcAlpha = BlendFactor::OneMinusSrcAlpha,
                      OneMinusDstAlpha = BlendFactor::OneMinusDstAlpha;
    // The target is opaque, so OneMinusDstAlpha is 0 and the "under" case must return dst
    // unchanged. The half source has alpha 128, which leaves 127/255 for the target.
    const Color4 dst{200, 100, 40, 255}, half{60, 100, 20, 128};
    struct Case {
        const char* name;
        BlendFunc f;
        // The factors apply to alpha as well as to colour. In the additive case 100 + 200 and 200
        // + 100 both stop at 255, while 10 + 40 stays at 50.
        Color4 src, expected;
    } cases[] = {
        // 60 + 200·127/255 = 60 + 100; 100 + 50; 20 + 20; 128 + 127
        {"over", blend::kDefault, half, {160, 150, 40, 255}},
        {"additive saturates", blend::kAdditive, {100, 200, 10, 128}, {255, 255, 50, 255}},
        // 200·127/255 = 100, 100·127/255 = 50, 40·127/255 = 20, 255·127/255 = 127
        {"eraser", blend::kEraser, half, {100, 50, 20, 127}},
        {"copy", {One, Zero}, half, half},
        {"keep", {Zero, One}, half, dst},
        // 60·200/255 = 47, 100·100/255 = 39, 20·40/255 = 3, 128·255/255 = 128
        {"multiply", {DstColor, Zero}, half, {47, 39, 3, 128}},
        // 60·128/255 + 100 = 30 + 100, 50 + 50, 10 + 20, 64 + 127
        {"straight alpha", {SrcAlpha, OneMinusSrcAlpha}, half, {130, 100, 30, 191}},
        // Under an opaque target the source does not show.
        {"under", {OneMinusDstAlpha, One}, half, dst},
    };
    for (const Case& c : cases) {
        // The same source value arrives once as a texel under the default colour and once as the
        // colour of an untextured quad; both routes must give the same bytes.
        for (const bool textured : {false, true}) {
            Ptr<Texture> tex = Texture::create(filled(4, 4, c.src), "");
            DrawList list;
            list.quads.push_back(textured ? sprite(*tex, Affine::translation(1, 1))
                                          : solid({4, 4}, Affine::translation(1, 1), c.src));
            list.quads.back().blend = c.f;
            // The 4×4 quad at (1, 1) covers columns and rows 1-4 of the 6×6 target, so (2, 2) is
            // well inside and (0, 0) is outside.
            const Image out = drawn(list, filled(6, 6, dst));
            EXPECT_EQ(at(out, 2, 2), c.expected) << c.name << (textured ? " textured" : " solid");
            EXPECT_EQ(at(out, 0, 0), dst) << c.name;
        }
    }
}

TEST(RasterBlend, EraserRemovesOnlyWhatTheBrushCovers) {
    // Brush columns: 0-3 opaque, 4-5 half, 6-7 transparent.
    Image brush(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            put(brush, x, y, x < 4 ? kWhite : (x < 6 ? Color4{128, 128, 128, 128} : Color4{}));
    Ptr<Texture> tex = Texture::create(brush, "");
    const Color4 paint{200, 100, 50, 255};

    DrawList list;
    list.quads.push_back(sprite(*tex, Affine::translation(2, 2)));
    list.quads.back().blend = blend::kEraser;
    const Image out = drawn(list, filled(12, 12, paint));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The brush is 8 pixels wide and starts at 2 on a target of 12, so it covers 2-9 both
            // ways. The margins are equal, so the row range is the same from the top as from the
            // bottom.
            const bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;
            const int bx = x - 2;
            // Paint is the expected value for pixels outside the brush and also for its
            // transparent columns 6-7; only the opaque and half columns override it.
            Color4 expected = paint;
            if (inside && bx < 4) expected = {0, 0, 0, 0};
            if (inside && (bx == 4 || bx == 5)) expected = {100, 50, 25, 127};  // · 127/255
            EXPECT_EQ(at(out, x, y), expected) << x << "," << y;
        }
    }

    // Pressure (the colour's alpha) scales the brush; its colour channels do nothing.
    list.quads.back().color = {0, 0, 0, 128};
    // Pixel (3, 5) is under brush column 1, which is opaque. Its alpha becomes 255·128/255 = 128,
    // so 127/255 of the paint stays, the same result as a half column at full pressure. Column 11
    // is beyond the brush.
    const Image light = drawn(list, filled(12, 12, paint));
    EXPECT_EQ(at(light, 3, 5), (Color4{100, 50, 25, 127}));
    EXPECT_EQ(at(light, 11, 5), paint);

    // Turned and scaled, the brush's opaque middle still clears and its transparent side
    // still keeps the paint.
    list.quads.back().color = kWhite;
    // A half turn maps local x to 6.3 − 1.25x. The centre of pixel column 3 is at 3.5, which comes
    // from local x = 2.8/1.25 = 2.24, within the opaque columns 0-3.
    list.quads.back().transform = place(6.3f, 5.8f, 180, 1.25f, 1.25f);
    const Image turned = drawn(list, filled(12, 12, paint));
    EXPECT_EQ(at(turned, 3, 8), (Color4{0, 0, 0, 0}));  // brush column ~1, turned
    EXPECT_EQ(at(turned, 0, 0), paint);
}

TEST(RasterClip, KeepsPixelsWhoseCentresAreInside) {
    // Target points: x in [2.6, 7.4) keeps columns 3..6 (centres 3.5 .. 6.5); y in [3.4, 7.6)
    // on a 12-high target keeps rows 4..8 from the top (centres at y = 7.5 .. 3.5).
    const Color4 bg{10, 20, 30, 255}, red{255, 0, 0, 255};
    Ptr<Texture> tex = Texture::create(filled(12, 12, red), "");
    // The clip belongs to the target and does not turn with the quad, so both variants must keep
    // the same rectangle. It is a hard cut: a pixel is drawn fully or not at all, with no partial
    // coverage at its border.
    for (const bool rotated : {false, true}) {
        DrawList list;
        // Scaled by 3, the turned sprite is 36 on a side and centred on the target. Its edges are
        // 18 from the centre, farther than the corners at about 8.5, so the clip alone decides
        // which pixels change.
        list.quads.push_back(rotated
                                 ? sprite(*tex, place(6, 6, 45, 3, 3) * Affine::translation(-6, -6))
                                 : solid({12, 12}, Affine::identity(), red));
        list.quads.back().clipped = true;
        list.quads.back().clip = {2.6f, 3.4f, 4.8f, 4.2f};
        const Image out = drawn(list, filled(12, 12, bg));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                EXPECT_EQ(at(out, x, y), (x >= 3 && x <= 6 && y >= 4 && y <= 8) ? red : bg)
                    << x << "," << y << (rotated ? " rotated" : "");
    }

    DrawList empty;
    empty.quads.push_back(solid({12, 12}, Affine::identity(), red));
    empty.quads.back().clipped = true;
    // A clip of zero width must hide the whole quad; it must not be taken to mean that there is no
    // clip.
    empty.quads.back().clip = {3, 3, 0, 5};
    EXPECT_EQ(maxDiff(drawn(empty, filled(12, 12, bg)), filled(12, 12, bg)), 0);
}

// A square turned 30°: pixels a little way inside are solid, a little way outside untouched,
// the edge pixels are in between, and the coverage adds up to the area.
TEST(RasterCoverage, TurnedSquareMatchesItsArea) {
    const float side = 30, cx = 32.3f, cy = 31.7f;
    Ptr<Texture> opaque = Texture::create(filled(10, 10, kWhite), "");
    for (const bool textured : {false, true}) {
        DrawList list;
        // The square's centre is moved to the local origin first, so the turn happens about (cx,
        // cy).
        const Affine t = place(cx, cy, 30) * Affine::translation(-side / 2, -side / 2);
        // The 10×10 texture scaled by 3 fills the same 30×30 square as the solid quad. The scaling
        // stays out of t, so toLocal measures both variants in the same units.
        list.quads.push_back(textured ? sprite(*opaque, t * Affine::scaling(3, 3))
                                      : solid({side, side}, t, kWhite));
        const Image out = drawn(list, Image(64, 64));
        const Affine toLocal = t.inverted();
        double sum = 0;
        int partial = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Converts the pixel's centre to the upward y of the target, then to the square's
                // own axes, where inside means 0 to side on both.
                const Vec2 p = toLocal.apply({x + 0.5f, 64 - (y + 0.5f)});
                // Distance inside the square (negative outside), in pixels.
                const double d = std::min(std::min(p.x, side - p.x), std::min(p.y, side - p.y));
                const int a = at(out, x, y).a;
                // The farthest point of a pixel from its centre is half a diagonal, about 0.707.
                // Beyond 0.75 the edge cannot touch the pixel, so exact values can be demanded;
                // nearer pixels are judged only through the sum and the count.
                if (d > 0.75) {
                    EXPECT_EQ(a, 255) << x << "," << y;
                }
                if (d < -0.75) {
                    EXPECT_EQ(a, 0) << x << "," << y;
                }
                if (a > 0 && a < 255) ++partial;
                EXPECT_EQ(at(out, x, y).r, a);  // white, premultiplied
                sum += a / 255.0;
            }
        }
        // Coverage has to add up to 30·30 = 900 within 1%, that is within 9 pixels.
        EXPECT_NEAR(sum, side * side, side * side * 0.01) << (textured ? "textured" : "solid");
        // The perimeter is 120, so more than 96 partly covered pixels are required. Hard edges
        // could meet the area check but would give none.
        EXPECT_GT(partial, 4 * side * 0.8) << "edges are antialiased";
    }
}

// Strands thin out to less than a pixel at their tips; what is left must keep its area,
// not turn into a line of half-covered pixels.
TEST(RasterCoverage, QuadsThinnerThanAPixelKeepTheirArea) {
    for (const float width : {0.3f, 0.6f, 1.2f}) {
        DrawList list;
        // The strand runs from about (20, 5) to (37, 41), entirely inside the 48×48 target, so no
        // area is lost at the border.
        list.quads.push_back(solid({width, 40}, place(20.3f, 4.6f, 25), kWhite));
        const Image out = drawn(list, Image(48, 48));
        double sum = 0;
        for (int i = 0; i < 48 * 48; ++i)
            sum += out.rgba[4 * i + 3] / 255.0;
        // For width 0.3 the expected area is 12, with 0.6 allowed either way. Rounding each
        // touched pixel up to half coverage would overshoot this by far.
        EXPECT_NEAR(sum, width * 40, width * 40 * 0.05) << width;
    }
}

TEST(RasterBlit, WholePixelPlacementCopiesTexelsExactly) {
    // Rows of 16×16 tiles that are empty, opaque, noise and empty again, wider than the
    // shortest run worth skipping or copying, so that both are exercised.
    std::mt19937 rng(7);
    Image atlas(80, 64);
    for (int y = 0; y < atlas.height; ++y) {
        for (int x = 0; x < atlas.width; ++x) {
            // Bands of 16 rows: 0-15 empty, 16-31 opaque, 32-47 noise, 48-63 empty again.
            const int kind = (y / 16) % 3;
            uint8_t* p = atlas.pixel(x, y);
            if (kind == 0) continue;
            // Alpha is set before the colours because it bounds them: the remainder by alpha + 1
            // is at most alpha, which keeps the texel validly premultiplied. With alpha 0 each
            // colour is 0. The addition is done in unsigned int, so 255 + 1 does not wrap to 0.
            p[3] = kind == 1 ? 255 : static_cast<uint8_t>(rng());
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(rng() % (p[3] + 1u));
        }
    }
    Ptr<Texture> tex = Texture::create(atlas, "");
    const int rx = 5, ry = 7, rw = 70, rh = 50, ox = 6, oy = 4, W = 90, H = 70;

    // Both settings are held to the same exact texels, so turning blits off may not change a
    // single byte.
    for (const bool blits : {true, false}) {
        for (const int flips : {0, 1, 2, 3}) {
            DrawList list;
            DrawQuad q = sprite(*tex, Affine::translation(ox, oy));
            // The region starts and ends inside the atlas, and its rows 7-56 cross all four bands.
            q.texRect = {rx, ry, rw, rh};
            q.size = {rw, rh};
            q.flipX = flips & 1;
            q.flipY = flips & 2;
            list.quads.push_back(q);
            Rasterizer::Options o;
            o.blits = blits;
            const Image out = drawn(list, Image(W, H), o);
            // Local (0, rh) is the region's top-left; target y = oy + rh is row H − oy − rh.
            const int top = H - oy - rh;
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    Color4 expected{};
                    if (x >= ox && x < ox + rw && y >= top && y < top + rh) {
                        // Flips mirror within the region and not within the whole atlas: with
                        // flipX, target column ox reads region column 69, which is atlas column
                        // 74.
                        int tx = x - ox, ty = y - top;
                        if (q.flipX) tx = rw - 1 - tx;
                        if (q.flipY) ty = rh - 1 - ty;
                        expected = at(atlas, rx + tx, ry + ty);
                    }
                    // ASSERT ends the test at the first wrong pixel, which spares a report for
                    // each of the 6300 pixels.
                    ASSERT_EQ(at(out, x, y), expected)
                        << x << "," << y << " flips " << flips << " blits " << blits;
                }
            }
        }
    }
}

TEST(RasterSampling, OrientationFollowsTheTransformAndFlips) {
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
    const Color4 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    Image img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            put(img, x, y, y < 4 ? (x < 4 ? red : green) : (x < 4 ? blue : kWhite));
    // Each quadrant becomes 16×16 pixels on the target. The pixels read at 4 and 27 are far from
    // the borders between quadrants, so filtering cannot mix two colours into them.
    Ptr<Texture> tex = Texture::create(img, "");
    struct Case {
        const char* name;
        Affine t;
        bool flipX, flipY;
        Color4 topLeft, topRight, bottomLeft;
    } cases[] = {
        {"scaled", Affine::scaling(4, 4), false, false, red, green, blue},
        {"flipX", Affine::scaling(4, 4), true, false, green, red, kWhite},
        {"flipY", Affine::scaling(4, 4), false, true, blue, kWhite, red},
        // Turned 90° clockwise about the centre: the top edge now faces right.
        {"turned", place(16, 16, 90, 4, 4) * Affine::translation(-4, -4), false, false, blue, red,
         kWhite},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.quads.push_back(sprite(*tex, c.t));
        list.quads.back().flipX = c.flipX;
        list.quads.back().flipY = c.flipY;
        const Image out = drawn(list, Image(32, 32));
        EXPECT_EQ(at(out, 4, 4), c.topLeft) << c.name;
        EXPECT_EQ(at(out, 27, 4), c.topRight) << c.name;
        EXPECT_EQ(at(out, 4, 27), c.bottomLeft) << c.name;
    }
}

TEST(RasterSampling, NeighbouringAtlasRegionsNeverBleed) {
    Image atlas(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            put(atlas, x, y, x < 8 ? Color4{255, 0, 0, 255} : Color4{0, 255, 0, 255});
    Ptr<Texture> tex = Texture::create(atlas, "");
    // Tested upright and turned, both with fractional offsets and scales, so that samples fall
    // between texels next to the red half.
    for (const float degrees : {0.0f, 20.0f}) {
        DrawList list;
        DrawQuad q = sprite(*tex, place(10.3f, 9.6f, degrees, 3.3f, 2.7f));
        q.texRect = {8, 0, 8, 8};
        q.size = {8, 8};
        list.quads.push_back(q);
        // The background has no red either, so red anywhere in the output can only come from the
        // neighbouring region.
        const Image out = drawn(list, filled(48, 40, {0, 0, 0, 255}));
        int green = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 48; ++x) {
                ASSERT_EQ(at(out, x, y).r, 0) << x << "," << y;
                green += at(out, x, y).g == 255;
            }
        }
        // The quad covers 26.4 × 21.6, about 570 pixels. Requiring more than 400 of full green
        // ensures the region was really drawn; an empty picture would pass the check for red.
        EXPECT_GT(green, 400);
    }
}

TEST(RasterSampling, RegionsPastTheImageEdgeClampToIt) {
    // Columns 0-2 blue, column 3 red; the region runs four texels past the right edge, which
    // repeat the red column.
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            put(img, x, y, x < 3 ? Color4{0, 0, 255, 255} : Color4{255, 0, 0, 255});
    Ptr<Texture> tex = Texture::create(img, "");
    DrawList list;
    DrawQuad q = sprite(*tex, Affine::translation(2, 2));
    // The region covers texel columns 2-7 at one pixel each: target column 2 shows blue texel 2,
    // column 3 shows red texel 3, and columns 4-7 repeat it.
    q.texRect = {2, 0, 6, 4};
    q.size = {6, 4};
    list.quads.push_back(q);
    const Image out = drawn(list, Image(10, 8));
    for (int y = 2; y < 6; ++y) {
        EXPECT_EQ(at(out, 2, y), (Color4{0, 0, 255, 255})) << y;
        for (int x = 3; x < 8; ++x)
            EXPECT_EQ(at(out, x, y), (Color4{255, 0, 0, 255})) << x << "," << y;
    }
}

TEST(RasterSampling, SoftEdgesHaveNoDarkFringe) {
    // White with a soft round alpha, premultiplied: over white it must stay white.
    Image img(12, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const double r = std::hypot(x + 0.5 - 6, y + 0.5 - 6);
            // Alpha falls from 255 to 0 over about three texels: a distance of 5 from the centre
            // gives 0.5·90 = 45, and 5.5 or more gives 0.
            const auto a = static_cast<uint8_t>(std::clamp((5.5 - r) * 90, 0.0, 255.0));
            put(img, x, y, {a, a, a, a});
        }
    }
    Ptr<Texture> tex = Texture::create(img, "");
    DrawList list;
    list.quads.push_back(sprite(*tex, place(9.3f, 8.1f, 33, 2.7f, 2.7f)));
    const Image out = drawn(list, filled(40, 40, kWhite));
    // Over white, a premultiplied white texel gives a + 255·(255 − a)/255 = 255 for every a. This
    // survives filtering only if colour and alpha are interpolated with the same weights; a
    // difference of 1 is left for rounding.
    EXPECT_LE(maxDiff(out, filled(40, 40, kWhite)), 1);
}

// A picture drawn as pieces that meet along shared edges gives the pixels of the whole. The
// texture changes slowly so that clamping each piece to its own region cannot matter.
TEST(RasterSeams, PiecesMatchTheWholePicture) {
    Image img(40, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            put(img, x, y,
                {static_cast<uint8_t>(200 - x / 4), static_cast<uint8_t>(60 + y / 4), 90, 255});
    // Red runs from 200 down to 191 and green from 60 up to 65, one step every four texels.
    Ptr<Texture> tex = Texture::create(img, "");
    struct Case {
        const char* name;
        Affine t;
        Color4 color;
    } cases[] = {
        {"fractional offset", Affine::translation(10.3f, 7.6f), kWhite},
        // The cuts run through pixel centres, which must go to exactly one side.
        {"cut through pixel centres", Affine::translation(10.5f, 7.5f), {128, 128, 128, 128}},
        {"turned", place(30.4f, 12.2f, 17), kWhite},
        {"scaled and turned, translucent",
         place(20.7f, 9.9f, -38, 1.7f, 0.8f),
         {160, 160, 160, 160}},
    };
    const Color4 bg{0, 0, 255, 255};
    for (const Case& c : cases) {
        DrawList whole;
        whole.quads.push_back(sprite(*tex, c.t));
        whole.quads.back().color = c.color;
        // Cut at texel column 17 and row 10, into four quads.
        DrawList pieces;
        const float cutX = 17, cutY = 10;
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of i picks the right-hand pieces and bit 1 the lower ones.
            const float x0 = i & 1 ? cutX : 0, x1 = i & 1 ? 40 : cutX;
            const float yTop = i & 2 ? cutY : 0, yBottom = i & 2 ? 24 : cutY;  // texel rows
            DrawQuad q = whole.quads.back();
            q.texRect = {x0, yTop, x1 - x0, yBottom - yTop};
            q.size = {x1 - x0, yBottom - yTop};
            // Texel rows count down but local y goes up, so a piece is placed by its bottom row:
            // the upper pieces (rows 0-10) start at y = 14 and the lower ones (rows 10-24) at y =
            // 0.
            q.transform = c.t * Affine::translation(x0, 24 - yBottom);
            pieces.quads.push_back(q);
        }
        const Image expected = drawn(whole, filled(72, 48, bg));
        EXPECT_LE(maxDiff(drawn(pieces, filled(72, 48, bg)), expected), 1) << c.name;

        Rasterizer::Options naive;
        // The control run shows that the seams are a real test. With plain blending, two opaque
        // pieces that each cover half a pixel leave 1/2·1/2 = 1/4 of the blue background showing
        // through.
        naive.matchEdges = false;
        EXPECT_GT(maxDiff(drawn(pieces, filled(72, 48, bg), naive), expected), 8)
            << c.name << ": the cuts fall inside pixels";
    }
}

TEST(RasterSeams, AbuttingSolidQuadsLeaveNoGap) {
    // Two differently coloured halves, turned, on a transparent target: along the cut every
    // pixel is covered exactly once.
    DrawList list;
    const Affine t = place(20.2f, 19.7f, 23) * Affine::translation(-12, -8);
    list.quads.push_back(solid({11.3f, 16}, t, {255, 0, 0, 255}));
    // The second quad starts where the first ends, and 11.3 + 12.7 = 24 is the width of the white
    // quad. That quad is the reference for coverage and is drawn on its own.
    list.quads.push_back(solid({12.7f, 16}, t * Affine::translation(11.3f, 0), {0, 255, 0, 255}));
    list.quads.push_back(solid({24, 16}, t, kWhite));
    const Image pieces = drawn(DrawList{{list.quads[0], list.quads[1]}}, Image(40, 40));
    const Image whole = drawn(DrawList{{list.quads[2]}}, Image(40, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_NEAR(at(pieces, x, y).a, at(whole, x, y).a, 1) << x << "," << y;
}

TEST(RasterInput, BadQuadsDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Ptr<Texture> tex = Texture::create(filled(8, 8, kWhite), "");
    Ptr<Texture> empty = Texture::create(Image(), "");
    // A valid quad covering pixels 4-11 both ways. Each case spoils one aspect of a copy, so an
    // unchanged target can be put down to that aspect. The cases keep pointers to tex and empty,
    // which live until the end of the test.
    const auto base = [&] { return sprite(*tex, Affine::translation(4, 4)); };
    struct Case {
        const char* name;
        DrawQuad q;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* name, auto change) {
        DrawQuad q = base();
        change(q);
        cases.push_back({name, q});
    };
    add("NaN a", [&](DrawQuad& q) { q.transform.a = nan; });
    add("NaN ty", [&](DrawQuad& q) { q.transform.ty = nan; });
    add("inf c", [&](DrawQuad& q) { q.transform.c = inf; });
    add("inf tx", [&](DrawQuad& q) { q.transform.tx = -inf; });
    add("singular", [&](DrawQuad& q) { q.transform = Affine::scaling(0, 1); });
    // The scale itself is finite, but 8 × 3e38 exceeds the range of float, so only the computed
    // corners become infinite.
    add("overflowing scale", [&](DrawQuad& q) { q.transform = Affine::scaling(3e38f, 3e38f); });
    add("far away", [&](DrawQuad& q) { q.transform = Affine::translation(1e30f, -1e30f); });
    add("far rotated", [&](DrawQuad& q) { q.transform = place(-4e9f, 2e9f, 31, 1e3f, 1e3f); });
    add("zero width", [&](DrawQuad& q) { q.size.width = 0; });
    add("negative height", [&](DrawQuad& q) { q.size.height = -8; });
    add("NaN size", [&](DrawQuad& q) { q.size.width = nan; });
    add("empty texture", [&](DrawQuad& q) { q.texture = empty.get(); });
    // A region with no texel inside the image draws nothing, unlike one that partly overlaps it,
    // which repeats the edge texels.
    add("region right of texture", [&](DrawQuad& q) { q.texRect = {100, 0, 8, 8}; });
    add("region above texture", [&](DrawQuad& q) { q.texRect = {0, -20, 8, 8}; });
    add("negative region", [&](DrawQuad& q) { q.texRect = {0, 0, -8, 8}; });
    add("NaN region", [&](DrawQuad& q) { q.texRect.origin.x = nan; });
    add("inf region", [&](DrawQuad& q) { q.texRect.size.height = inf; });
    add("NaN clip", [&](DrawQuad& q) {
        q.clipped = true;
        q.clip = {nan, 0, 20, 20};
    });
    add("inverted clip", [&](DrawQuad& q) {
        q.clipped = true;
        q.clip = {10, 10, -5, -5};
    });
    add("invisible", [&](DrawQuad& q) { q.color = {0, 0, 0, 0}; });

    // Four different non-zero channels make a cleared or swapped pixel show up as a difference.
    const Image bg = filled(16, 16, {1, 2, 3, 4});
    for (const Case& c : cases) {
        DrawList list;
        list.quads.push_back(c.q);
        for (const int threads : {1, 2}) {
            Rasterizer::Options o;
            o.threads = threads;
            // With the threshold at 0, even this 16×16 target is large enough for the run with two
            // threads.
            o.minPixelsForThreads = 0;
            EXPECT_EQ(maxDiff(drawn(list, bg, o), bg), 0) << c.name;
        }
    }

    // Bad quads in a list do not stop the good ones.
    DrawList mixed;
    for (const Case& c : cases)
        mixed.quads.push_back(c.q);
    // The valid quad goes last, so every bad one has been processed before it. Its opaque white
    // replaces the background at (6, 6).
    mixed.quads.push_back(base());
    EXPECT_EQ(at(drawn(mixed, bg), 6, 6), kWhite);

    // Bad targets are left alone.
    DrawList one;
    one.quads.push_back(base());
    Rasterizer r;
    Image none;
    r.draw(one, none);
    Image broken;
    // The dimensions claim 16×16 pixels but the buffer is empty. Drawing has to notice the
    // mismatch instead of relying on width and height, and must not allocate the buffer itself.
    broken.width = 16;
    broken.height = 16;
    r.draw(one, broken);
    EXPECT_TRUE(broken.rgba.empty());
}

TEST(RasterInput, HugeQuadsAreClippedToTheTarget) {
    // Corners far outside the target, in every direction: the pixels it covers are drawn.
    Ptr<Texture> tex = Texture::create(filled(4, 4, {0, 200, 0, 255}), "");
    DrawList list;
    // The sprite becomes 400,000 units wide, centred on the target and turned by 10°, so its edges
    // are far outside and every pixel must come out as the opaque green.
    list.quads.push_back(sprite(*tex, place(8, 8, 10, 1e5f, 1e5f) * Affine::translation(-2, -2)));
    const Image out = drawn(list, filled(16, 16, {1, 2, 3, 4}));
    EXPECT_EQ(maxDiff(out, filled(16, 16, {0, 200, 0, 255})), 0);
}

}  // namespace
}  // namespace eng
