#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

class Texture;

// Blend factors over premultiplied colour.
enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

// result = src * srcFactor + dst * dstFactor, per channel.
struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
};

namespace blend {
// Premultiplied OVER.
inline constexpr BlendFunc kDefault{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
// Particles: light adds up.
inline constexpr BlendFunc kAdditive{BlendFactor::One, BlendFactor::One};
// Removes destination pixels under the source's opaque pixels and draws nothing.
inline constexpr BlendFunc kEraser{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
}  // namespace blend

// One textured (or solid) quad.
//
// The rasteriser treats bad input as nothing to draw: a quad with a corner beyond ±2^24
// pixels, a non-finite transform or an empty size is dropped; a picture region reaching
// outside its image is clamped to the image. A scissor rectangle keeps the pixels whose
// centres lie inside it (half-open: left and bottom edges in, right and top edges out).
//
// The quad's local space is 0..size.width × 0..size.height, y up, (0, 0) at the lower-left
// corner of the picture. `transform` maps it to the target in points, y up, where target
// point (x, y) is pixel column x and pixel row (height − y) counted from the top; a pixel's
// centre is at (column + 0.5, row + 0.5). The picture region `texRect` is in texel units of
// the texture's image (origin at its top-left, rows top first); local (0, size.height) maps
// to the region's top-left corner.
struct DrawQuad {
    Affine transform;
    Size size;
    const Texture* texture = nullptr;  // nothing: a solid quad of `color`
    Rect texRect;
    bool flipX = false;
    bool flipY = false;
    // Premultiplied modulation: texel × color / 255 (a sprite's (tint × opacity, opacity)).
    Color4 color{255, 255, 255, 255};
    BlendFunc blend = blend::kDefault;
    bool clipped = false;
    Rect clip;  // scissor rectangle in target points, when clipped
};

// What one pass draws into one target, in order.
struct DrawList {
    std::vector<DrawQuad> quads;
    void clear() { quads.clear(); }
};

}  // namespace eng
