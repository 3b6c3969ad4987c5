#include "engine/render/DrawBounds.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Past this a coordinate names no pixel (the rasteriser drops such quads too).
constexpr double kFar = 16777216.0;
// Pixels a quad's drawing may reach beyond its exact outline: the half-pixel edge ramp,
// rounding, and the texels a bilinear tap or the edge clamp pulls in from a neighbour.
constexpr int kSpare = 2;

// Device corners of local rectangle (u0, v0)–(u1, v1): y down, rows counted from the top.
bool deviceBox(const DrawQuad& q, double u0, double v0, double u1, double v1, int W, int H,
               PixelBox& out) {
    const Affine& t = q.transform;
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    const double us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        const double x = double(t.a) * us[i] + double(t.c) * vs[i] + t.tx;
        const double y = H - (double(t.b) * us[i] + double(t.d) * vs[i] + t.ty);
        if (!(std::fabs(x) <= kFar) || !(std::fabs(y) <= kFar)) return false;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    out.x0 = std::max(0, static_cast<int>(std::floor(minX)) - kSpare);
    out.y0 = std::max(0, static_cast<int>(std::floor(minY)) - kSpare);
    out.x1 = std::min(W, static_cast<int>(std::ceil(maxX)) + kSpare);
    out.y1 = std::min(H, static_cast<int>(std::ceil(maxY)) + kSpare);
    if (q.clipped) {
        const Rect& c = q.clip;
        if (!(std::fabs(c.minX()) <= kFar) || !(std::fabs(c.maxX()) <= kFar) ||
            !(std::fabs(c.minY()) <= kFar) || !(std::fabs(c.maxY()) <= kFar))
            return false;
        out.x0 = std::max(out.x0, static_cast<int>(std::floor(c.minX())) - 1);
        out.x1 = std::min(out.x1, static_cast<int>(std::ceil(c.maxX())) + 1);
        out.y0 = std::max(out.y0, static_cast<int>(std::floor(H - c.maxY())) - 1);
        out.y1 = std::min(out.y1, static_cast<int>(std::ceil(H - c.minY())) + 1);
    }
    return !out.empty();
}

bool usable(const DrawQuad& q) {
    const Affine& t = q.transform;
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty) && q.size.width > 0 && q.size.height > 0 &&
           std::isfinite(q.size.width) && std::isfinite(q.size.height);
}

}  // namespace

PixelBox quadPixelBounds(const DrawQuad& q, int W, int H) {
    PixelBox out;
    if (!usable(q) || !deviceBox(q, 0, 0, q.size.width, q.size.height, W, H, out)) return {};
    return out;
}

PixelBox texelPixelBounds(const DrawQuad& q, const PixelBox& texels, int W, int H) {
    if (texels.empty() || !usable(q)) return {};
    const Rect& r = q.texRect;
    // A region reaching past its image is clamped by the rasteriser, which moves texels
    // about; such a quad is taken whole.
    if (!q.texture || !(r.size.width > 0) || !(r.size.height > 0) || r.minX() < 0 || r.minY() < 0 ||
        r.maxX() > q.texture->width() || r.maxY() > q.texture->height())
        return quadPixelBounds(q, W, H);
    // Texel columns [x0, x1) widened by the bilinear neighbour on each side, as local
    // distances: u runs over the region's columns (mirrored when flipped), v over its rows
    // bottom to top. Clamping to the outline keeps the texels the edge clamp repeats out
    // to the antialiased rim, which deviceBox's spare pixels cover.
    const double w = q.size.width, h = q.size.height;
    const double sx = w / r.size.width, sy = h / r.size.height;
    const double c0 = std::max(0.0, (texels.x0 - 1 - double(r.minX())) * sx);
    const double c1 = std::min(w, (texels.x1 + 1 - double(r.minX())) * sx);
    const double r0 = std::max(0.0, (texels.y0 - 1 - double(r.minY())) * sy);
    const double r1 = std::min(h, (texels.y1 + 1 - double(r.minY())) * sy);
    if (c0 >= c1 || r0 >= r1) return {};
    double u0 = c0, u1 = c1;
    if (q.flipX) u0 = w - c1, u1 = w - c0;
    // Image rows run top first while local v runs up.
    double v0 = h - r1, v1 = h - r0;
    if (q.flipY) v0 = r0, v1 = r1;
    PixelBox out;
    if (!deviceBox(q, u0, v0, u1, v1, W, H, out)) return {};
    return out;
}

}  // namespace eng
