/*
 * Builds repeatable frames for timing a rasteriser, with every picture computed in code instead of
 * loaded. Small painters fill images through put(), a frame builder turns them into textures that
 * the Frame holds, and quad() with place() makes the draw list entries that point at those
 * textures. Randomness comes from Rand with fixed seeds, so the sequence of draws is part of a
 * scene: one extra call to a generator shifts everything drawn from it afterwards.
 */
#include "bench/support/Scenes.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

using eng::Affine;
using eng::Color4;
using eng::DrawQuad;
using eng::Image;
using eng::Ptr;
using eng::Texture;

// xorshift: the same numbers on every platform and standard library.
class Rand {
  public:
    // Zero would stay zero through every shift and xor, so it is replaced by 1.
    explicit Rand(uint32_t seed) : s_(seed ? seed : 1) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Uses up one number and works in millionths of the range: a remainder of 250000 over -6 to 6
    // gives -3.
    float uniform(float lo, float hi) { return lo + (hi - lo) * float(next() % 1000000) / 1e6f; }

  private:
    uint32_t s_;
};

// Smoothstep: 0 up to edge0, 1 from edge1, with a flat start and finish. smooth(54, 59, 56.5) has
// t = 0.5 and returns 0.5. The edges must differ, since their distance is the divisor.
double smooth(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Clamps first, then rounds to nearest; 255 becomes 255.5 and truncates back to 255, so it cannot
// wrap.
uint8_t byte(double v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
}

// Straight colour and alpha to a premultiplied texel.
void put(Image& img, int x, int y, double r, double g, double b, double a) {
    // Colours come in as 0 to 255 and alpha as 0 to 1: red 200 at alpha 0.5 is stored as 100 with
    // alpha 128.
    uint8_t* p = img.pixel(x, y);
    const double k = std::clamp(a, 0.0, 1.0);
    p[0] = byte(r * k);
    p[1] = byte(g * k);
    p[2] = byte(b * k);
    p[3] = byte(255 * k);
}

// The quad colour is premultiplied like the texels, so opacity scales all channels: white at 204
// becomes 204 in all four. The tint's own alpha is ignored.
Color4 modulation(Color4 tint, uint8_t opacity) {
    const auto mul = [&](uint8_t c) { return static_cast<uint8_t>((c * opacity + 127) / 255); };
    return {mul(tint.r), mul(tint.g), mul(tint.b), opacity};
}

// Read from right to left: the anchor moves to the origin, is scaled and turned there, and then
// goes to (x, y). Scale and rotation therefore leave the anchor point in place.
Affine place(float x, float y, float degrees, float sx, float sy, float ax, float ay) {
    return Affine::translation(x, y) * Affine::rotationClockwise(degrees) *
           Affine::scaling(sx, sy) * Affine::translation(-ax, -ay);
}

// A region of zero width means the whole texture. The quad takes the region's size in texels, so
// any scaling has to come from the transform. It keeps a bare pointer, and the texture must
// outlive it.
DrawQuad quad(const Texture& t, const Affine& transform, eng::Rect region = {}) {
    DrawQuad q;
    q.texture = &t;
    q.texRect = region.size.width > 0 ? region : eng::Rect{0, 0, t.size().width, t.size().height};
    q.size = q.texRect.size;
    q.transform = transform;
    return q;
}

// Opaque, with stripes 48 pixels wide and a noise of 0 to 6 per pixel, so neighbouring texels
// differ.
Image background(uint32_t seed) {
    Rand rnd(seed);
    Image img(kScreenWidth, kScreenHeight);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const double stripe = (x / 48) % 2 ? 8 : 0;
            const double noise = double(rnd.next() % 7);
            put(img, x, y, 214 - y * 0.06 + stripe + noise, 180 - y * 0.05 + noise,
                190 + stripe - noise, 1);
        }
    }
    return img;
}

// A strand: wide and solid at the root (bottom rows), thin and faint at the tip.
Image strand() {
    Image img(16, 420);
    for (int y = 0; y < img.height; ++y) {
        const double t = y / double(img.height - 1);  // 0 at the tip, 1 at the root
        // Half the width in pixels: 0.8 at the tip and 7.6 at the root, which nearly fills the 16
        // columns.
        const double half = 0.8 + 6.8 * std::pow(t, 0.7);
        const double fade = 0.25 + 0.75 * std::sqrt(t);
        for (int x = 0; x < img.width; ++x) {
            const double d = std::fabs(x + 0.5 - 8);
            // Gives the edge one pixel of smoothing. In the root row, column 0 lies 7.5 from the
            // middle, so its cover is 7.6 - 7.5 + 0.5 = 0.6.
            const double cover = std::clamp(half - d + 0.5, 0.0, 1.0);
            const double shine = 215 + 30 * std::sin(x * 1.7 + y * 0.05);
            put(img, x, y, shine, shine, shine, cover * fade);
        }
    }
    return img;
}

// Distance is scaled so that the rim is 1 for any width and height. softness is the share of the
// radius over which alpha falls to 0, and it must be above 0. The dy terms lighten the top and
// darken the bottom.
Image oval(int w, int h, double r, double g, double b, double softness) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            put(img, x, y, r - 30 * dy, g - 25 * dy, b - 20 * dy, 1 - smooth(1 - softness, 1, d));
        }
    }
    return img;
}

// Six cells of 64×48 holding 60×40 face parts: eye, brow, nose, lips, cheek, lash.
Image faceParts() {
    Image img(192, 96);
    const double colours[6][3] = {{250, 250, 255}, {90, 60, 40},    {225, 170, 150},
                                  {200, 60, 80},   {240, 120, 130}, {30, 20, 20}};
    for (int cell = 0; cell < 6; ++cell) {
        const Image part = oval(60, 40, colours[cell][0], colours[cell][1], colours[cell][2],
                                cell == 4 ? 0.9 : 0.25);
        // Centres the part in its cell, leaving 2 clear pixels at the sides and 4 above and below,
        // so filtering at its edge does not pick up a neighbour. Cell 4 starts at (66, 52).
        const int ox = (cell % 3) * 64 + 2, oy = (cell / 3) * 48 + 4;
        for (int y = 0; y < 40; ++y)
            std::copy_n(part.pixel(0, y), 60 * 4, img.pixel(ox, oy + y));
    }
    return img;
}

// 6 × 4 cells of 128×128, each a 120×120 round tool icon.
Image tools(uint32_t seed) {
    Rand rnd(seed);
    Image img(768, 512);
    for (int cell = 0; cell < 24; ++cell) {
        const double r = rnd.uniform(60, 250), g = rnd.uniform(60, 250), b = rnd.uniform(60, 250);
        const int ox = (cell % 6) * 128 + 4, oy = (cell / 6) * 128 + 4;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 120; ++x) {
                const double d = std::hypot(x + 0.5 - 60, y + 0.5 - 60);
                const double ring = d > 44 && d < 50 ? 0.6 : 1.0;
                // The fade ends at 59, inside the 60 pixel half width, so the disc is not cut by
                // its square.
                put(img, ox + x, oy + y, r * ring, g * ring, b * ring, 1 - smooth(54, 59, d));
            }
        }
    }
    return img;
}

Image panel() {
    Image img(kScreenWidth, 220);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Rounded top corners, a translucent body.
            const double cx = std::clamp(x + 0.5, 24.0, kScreenWidth - 24.0),
                         cy = std::max(y + 0.5, 24.0);
            // Distance to the nearest point of an area inset by 24 at the top and sides. It is 0
            // in the body; at pixel (0, 0) it is about 33, beyond the fade, so the corner is
            // clear. cy has no upper limit, which leaves the bottom corners square.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            put(img, x, y, 250, 240, 245, 0.9 * (1 - smooth(23, 24, d)));
        }
    }
    return img;
}

// Soft round dabs until about `share` of the canvas is painted.
Image canvas(uint32_t seed, double share, double r, double g, double b) {
    Rand rnd(seed);
    Image img(kScreenWidth, kScreenHeight);
    size_t painted = 0;
    const size_t goal = static_cast<size_t>(share * kScreenWidth * kScreenHeight);
    // The goal is checked between clusters, so the result overshoots a little. Dabs reach only
    // about x 62 to 708 and y 177 to 873; a share larger than that area can hold would keep this
    // loop running for ever.
    while (painted < goal) {
        // Dabs gather in clusters, as cheeks, lids and lips do.
        const float cx = rnd.uniform(150, 620), cy = rnd.uniform(250, 800);
        const int dabs = 3 + int(rnd.next() % 6);
        for (int i = 0; i < dabs; ++i) {
            const double x0 = cx + rnd.uniform(-50, 50), y0 = cy + rnd.uniform(-35, 35);
            const double rad = rnd.uniform(14, 38);
            for (int y = std::max(0, int(y0 - rad)); y < std::min(kScreenHeight, int(y0 + rad) + 1);
                 ++y) {
                for (int x = std::max(0, int(x0 - rad));
                     x < std::min(kScreenWidth, int(x0 + rad) + 1); ++x) {
                    // Strongest at 0.7 out to half the radius, then fading to 0 at the rim.
                    const double a =
                        0.7 * (1 - smooth(rad * 0.5, rad, std::hypot(x + 0.5 - x0, y + 0.5 - y0)));
                    if (a <= 0) continue;
                    uint8_t* p = img.pixel(x, y);
                    // Counts a pixel while it is still clear, so overlapping dabs do not bring the
                    // goal nearer.
                    if (p[3] == 0) ++painted;
                    // Paint over paint: premultiplied over.
                    const double keep = 1 - a;
                    // The new colour is multiplied by its alpha here, while the old texel already
                    // was. Alpha 0.5 over a stored 128 gives 127.5 + 64, rounded to 192.
                    p[0] = byte(r * a + p[0] * keep);
                    p[1] = byte(g * a + p[1] * keep);
                    p[2] = byte(b * a + p[2] * keep);
                    p[3] = byte(255 * a + p[3] * keep);
                }
            }
        }
    }
    return img;
}

// White, so that the quad's colour alone would decide the tint. It is solid to radius 18 and gone
// by 31, just inside the 32 pixel half width.
Image brush() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            put(img, x, y, 255, 255, 255,
                1 - smooth(18, 31, std::hypot(x + 0.5 - 32, y + 0.5 - 32)));
    return img;
}

// anchorY is the root's height above the strand's lower end as a share of its 420 length: 0.04 is
// 16.8 texels.
void addStrands(Frame& f, const Texture& tex, Rand& rnd, int count, float radius, float anchorY) {
    const Color4 tints[] = {
        {120, 72, 40, 255}, {140, 88, 52, 255}, {104, 62, 36, 255}, {158, 104, 64, 255}};
    for (int i = 0; i < count; ++i) {
        // Roots along an arc over the head, from its right side round to its left.
        const float a = 15 + 150 * (i + rnd.uniform(0, 1)) / count;
        // Strand i gets its own slot of the 15 to 165 degree arc and is jittered inside it. Of 91,
        // strand 45 with a jitter of 0.5 stands at 15 + 150 * 45.5 / 91 = 90, the top of the head.
        const float rad = a * 3.14159265f / 180;
        const float x = 384 + radius * std::cos(rad) + rnd.uniform(-6, 6);
        const float y = 660 + radius * 0.9f * std::sin(rad) + rnd.uniform(-6, 6);
        // Strands are painted tip upwards, so they are turned to hang: about 127 degrees on the
        // right, 173.5 at the top and 220 on the left. The clamp stops the jitter from going past
        // either end.
        const float turn =
            std::clamp(127 + (a - 15) / 150 * 93 + rnd.uniform(-6, 6), 127.0f, 220.0f);
        DrawQuad q = quad(tex, place(x, y, turn, rnd.uniform(0.9f, 1.1f), rnd.uniform(0.56f, 1.08f),
                                     8, anchorY * 420));
        const uint8_t opacity = rnd.next() % 4 == 0 ? 220 : 255;
        q.color = modulation(tints[rnd.next() % 4], opacity);
        f.list.quads.push_back(q);
    }
}

}  // namespace

// Builds 337 quads back to front: background, 91 strands behind the head, face, nine face parts,
// 210 strands in front, panel and 24 tools. The order of the pushes is the stacking order.
Frame salonFrame() {
    Frame f;
    Rand rnd(20240611);
    f.target = Image(kScreenWidth, kScreenHeight);
    // The frame owns the texture and the quads get its bare address, which stays good when the
    // vector grows because the vector holds pointers.
    const auto keep = [&](Image img) {
        f.textures.push_back(Texture::create(std::move(img), ""));
        return f.textures.back().get();
    };
    const Texture* bg = keep(background(1));
    const Texture* hair = keep(strand());
    const Texture* face = keep(oval(420, 560, 250, 205, 180, 0.04));
    const Texture* parts = keep(faceParts());
    const Texture* bar = keep(panel());
    const Texture* icons = keep(tools(2));

    f.list.quads.push_back(quad(*bg, Affine::identity()));
    addStrands(f, *hair, rnd, 91, 215, 0.04f);
    f.list.quads.push_back(quad(*face, Affine::translation(174, 300)));
    struct Part {
        int cell;
        float x, y, turn;
        bool flip;
        Color4 color;
    } layout[] = {
        {0, 318.5f, 650.25f, 0, false, {255, 255, 255, 255}},
        {0, 449.5f, 650.25f, 0, true, {255, 255, 255, 255}},
        {1, 316.2f, 702.7f, -8, false, {255, 255, 255, 255}},
        {1, 451.8f, 702.7f, 8, true, {255, 255, 255, 255}},
        {5, 318.5f, 668.1f, 0, false, {255, 255, 255, 255}},
        {5, 449.5f, 668.1f, 0, true, {255, 255, 255, 255}},
        {2, 384.3f, 585.6f, 0, false, {255, 255, 255, 255}},
        {3, 384.0f, 497.4f, 0, false, modulation({255, 200, 210}, 255)},
        {4, 296.7f, 560.9f, 0, false, modulation({255, 255, 255}, 150)},
    };
    for (const Part& p : layout) {
        // Takes the whole 64×48 cell with its clear border, matching the anchor (32, 24) at its
        // centre. Cell 5 starts at (128, 48).
        const eng::Rect cell{float((p.cell % 3) * 64), float((p.cell / 3) * 48), 64, 48};
        DrawQuad q = quad(*parts, place(p.x, p.y, p.turn, 1, 1, 32, 24), cell);
        q.flipX = p.flip;
        q.color = p.color;
        f.list.quads.push_back(q);
    }
    addStrands(f, *hair, rnd, 210, 190, 0.05f);
    f.list.quads.push_back(quad(*bar, Affine::identity()));
    // A strip of tools scrolled part way, clipped to the panel; the picked one wobbles.
    for (int i = 0; i < 24; ++i) {
        // Leaves out the 4 pixel border: tool 7 starts at (132, 132).
        const eng::Rect cell{float((i % 6) * 128 + 4), float((i / 6) * 128 + 4), 120, 120};
        // Two rows of twelve, 116 apart. The first tool sits at x 32.75 and the twelfth at
        // 1308.75, so part of the strip falls outside the clip. The quarter-pixel offset keeps
        // tools off whole pixels.
        const float x = 70 + (i % 12) * 116 - 37.25f, y = i < 12 ? 162 : 56;
        const bool picked = i == 3;
        DrawQuad q = quad(
            *icons,
            place(x, y, picked ? 8.0f : 0.0f, picked ? 1.0f : 0.9f, picked ? 1.0f : 0.9f, 60, 60),
            cell);
        q.clipped = true;
        q.clip = {0, 0, float(kScreenWidth), 220};
        f.list.quads.push_back(q);
    }
    return f;
}

// Full-screen blending dominates here: a background and four canvases, mostly clear, each as large
// as the target, then 30 small stickers.
Frame paintFrame() {
    Frame f;
    Rand rnd(7);
    f.target = Image(kScreenWidth, kScreenHeight);
    const auto keep = [&](Image img) {
        f.textures.push_back(Texture::create(std::move(img), ""));
        return f.textures.back().get();
    };
    const Texture* bg = keep(background(3));
    f.list.quads.push_back(quad(*bg, Affine::identity()));
    const double paints[4][3] = {{235, 120, 140}, {120, 90, 170}, {200, 40, 60}, {40, 30, 30}};
    for (int i = 0; i < 4; ++i) {
        // Each layer has its own seed, 100 to 103, so the dabs fall in different places.
        const Texture* layer =
            keep(canvas(100 + i, 0.15, paints[i][0], paints[i][1], paints[i][2]));
        DrawQuad q = quad(*layer, Affine::identity());
        if (i == 1) q.color = modulation({255, 255, 255}, 204);  // a layer at 80 %
        f.list.quads.push_back(q);
    }
    const Texture* stickers = keep(tools(9));
    for (int i = 0; i < 30; ++i) {
        // The sheet has 24 icons; the % 4 wraps the row, so sticker 24 shows icon 0 again.
        const eng::Rect cell{float((i % 6) * 128 + 4), float(((i / 6) % 4) * 128 + 4), 120, 120};
        const bool tilted = i % 3 == 0;
        DrawQuad q = quad(*stickers,
                          place(rnd.uniform(60, 708), rnd.uniform(60, 964),
                                tilted ? rnd.uniform(-30, 30) : 0, 0.83f, 0.83f, 60, 60),
                          cell);
        // Stickers 9, 19 and 29, a change of blend in the middle of the list.
        if (i % 10 == 9) q.blend = eng::blend::kAdditive;  // sparkles
        f.list.quads.push_back(q);
    }
    return f;
}

// The target starts out painted because an eraser needs something to remove. Drawing the list
// wears that paint away, so a repeat on the same target begins with less alpha unless the target
// is restored.
Frame eraseStroke() {
    Frame f;
    Rand rnd(60);
    f.target = Image(kScreenWidth, kScreenHeight);
    // A painted layer everywhere the stroke may go.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            put(f.target, x, y, 220, 110 + (x % 64), 130, 0.85);
    f.textures.push_back(Texture::create(brush(), "brush"));
    const Texture& b = *f.textures.back();
    for (int i = 0; i < 60; ++i) {
        // A gentle S through the middle of the canvas, a stamp every 7 points.
        const float t = i / 59.0f;
        // Runs from (180, 380) to about (600, 665). Stamps are 64 wide and much closer together
        // than that, so most of the stroke is erased several times over.
        const float x = 180 + 420 * t + 30 * std::sin(t * 6.28f),
                    y = 380 + 260 * t + 60 * std::sin(t * 9.0f);
        DrawQuad q = quad(b, place(x, y, rnd.uniform(0, 360), 1, 1, 32, 32));
        q.blend = eng::blend::kEraser;
        f.list.quads.push_back(q);
    }
    return f;
}

}  // namespace bench
