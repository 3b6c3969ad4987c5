#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/render/DrawList.h"

// The inner loops of the rasteriser: bilinear fetches into a row buffer and the blends
// that write a row buffer into the target. Every instruction set gives the same bytes as
// the portable versions, so the callers choose a table freely.
namespace eng::raster {

// Where bilinear taps may come from. Sample positions are 16.16 fixed point in texel units
// with texel centres at integers (texel coordinate − 0.5). A position is clamped to
// [lo, hi] (the texels of the picture region); the left (top) tap of a pair is the clamped
// position's floor, but at most pairHi, so that both taps of a pair are inside the image.
// pairHi is hi − 1, or for a region one texel wide the texel itself (or the one before it
// at the image's edge), the other tap then having no weight.
struct SampleSource {
    const uint8_t* pixels = nullptr;  // RGBA8 (4 bytes a texel) or one alpha byte a texel
    int stride = 0;                   // texels from one row to the next
    int width = 0, height = 0;        // of the image, for the portable path's guards
    int loX = 0, hiX = 0, pairHiX = 0;
    int loY = 0, hiY = 0, pairHiY = 0;
};

// Pixel i of a fetch samples at (sx + i * dx, sy + i * dy). The SIMD versions keep positions
// in 32 bits, so callers use them only when every position of the run fits (see
// PreparedQuad::simdSafe).
using FetchFn = void (*)(const SampleSource& src, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                         int n, uint8_t* out);

// The blends. `src` is premultiplied RGBA; each texel is first modulated by `color`
// (skipped when it is white) and then by `cov[i]` (skipped when `cov` is null).
using BlendFn = void (*)(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov);
// Eraser over one alpha byte a pixel: dst *= 1 − alpha·colorA·cov.
using EraseAlphaFn = void (*)(uint8_t* dst, const uint8_t* alpha, int n, uint8_t colorA,
                              const uint8_t* cov);

// A quad's four edge functions along one row: edge k at pixel i of a run is
// e[k] + i · step[k], in pixels, positive inside. A soft edge ramps over one pixel
// (clamp(e + 0.5, 0, 1)); a hard one, shared with a neighbour, is all or nothing, a pixel
// centre exactly on it counting as inside when its `owns` bit is set. Opposite edges (0 and
// 2, 1 and 3) combine as r + r' − 1, the width of the band between them across the pixel,
// so a quad thinner than a pixel still covers its own area.
struct EdgeRow {
    float e[4], step[4];
    uint8_t hard = 0, owns = 0;  // bit k for edge k
};

// Coverage 0..255 of n pixels; false when all of them are zero.
using CoverageFn = bool (*)(const EdgeRow& row, int n, uint8_t* out);

// One edge as a bound on the pixel columns of a row centred at yc: column k may be touched
// when k ≥ a0 + b·yc (a left edge) or k ≤ a0 + b·yc (a right edge), and is fully inside the
// edge likewise with a1.
struct SpanBound {
    double a0 = 0, a1 = 0, b = 0;
};

// An edge along the rows admits or refuses whole rows: any coverage when ny·yc − c ≥ t0, full
// coverage when it is ≥ t1.
struct RowBound {
    double ny = 0, c = 0, t0 = 0, t1 = 0;
};

// Which columns of each row a quad reaches, within its columns [col0, col1).
struct RowSpans {
    SpanBound left[4], right[4];
    RowBound rowOnly[4];
    int lefts = 0, rights = 0, rowOnlys = 0;
    int col0 = 0, col1 = 0;
};

// Bounds are clamped to a little past the quad's columns before rounding, so that rounding
// can go through a positive offset and a truncation, which is exact there.
inline int ceilWithin(double v, double lo, double hi) {
    constexpr double kOffset = 1 << 20;
    v = std::min(hi, std::max(lo, v));
    return static_cast<int>(kOffset) - static_cast<int>(kOffset - v);
}

inline int floorWithin(double v, double lo, double hi) {
    constexpr double kOffset = 1 << 20;
    v = std::min(hi, std::max(lo, v));
    return static_cast<int>(v + kOffset) - static_cast<int>(kOffset);
}

// Pixels of row j the quad may touch: [left, right). False when there are none.
inline bool outerSpan(const RowSpans& q, int j, int& left, int& right) {
    const double yc = j + 0.5, lo = q.col0 - 1.0, hi = q.col1 + 1.0;
    for (int i = 0; i < q.rowOnlys; ++i)
        if (q.rowOnly[i].ny * yc - q.rowOnly[i].c < q.rowOnly[i].t0) return false;
    int l = q.col0, r = q.col1 - 1;
    for (int i = 0; i < q.lefts; ++i)
        l = std::max(l, ceilWithin(q.left[i].a0 + q.left[i].b * yc, lo, hi));
    for (int i = 0; i < q.rights; ++i)
        r = std::min(r, floorWithin(q.right[i].a0 + q.right[i].b * yc, lo, hi));
    left = l;
    right = r + 1;
    return l <= r;
}

// Pixels of row j the quad covers fully, within [outL, outR): [left, right), maybe empty.
inline void innerSpan(const RowSpans& q, int j, int outL, int outR, int& left, int& right) {
    const double yc = j + 0.5, lo = q.col0 - 1.0, hi = q.col1 + 1.0;
    left = right = outL;
    for (int i = 0; i < q.rowOnlys; ++i)
        if (q.rowOnly[i].ny * yc - q.rowOnly[i].c < q.rowOnly[i].t1) return;
    int l = outL, r = outR - 1;
    for (int i = 0; i < q.lefts; ++i)
        l = std::max(l, ceilWithin(q.left[i].a1 + q.left[i].b * yc, lo, hi));
    for (int i = 0; i < q.rights; ++i)
        r = std::min(r, floorWithin(q.right[i].a1 + q.right[i].b * yc, lo, hi));
    if (l <= r) {
        left = l;
        right = r + 1;
    }
}

struct InkSpans;

// A textured quad with soft edges drawn row after row in one pass, giving the pixels of
// coverage, fetch and the blend kernel run one after the other on every row: for the default
// blend, sample, colour, coverage, OVER; for the eraser, sample the alpha plane, the colour's
// alpha, coverage, erase.
struct FusedQuad {
    const SampleSource* src = nullptr;  // RGBA for OVER, the alpha plane for the eraser
    const RowSpans* spans = nullptr;
    double nx[4] = {}, ny[4] = {}, c[4] = {};  // edge k at a pixel centre: nx·x + ny·y − c
    int64_t s0x = 0, s0y = 0, dColX = 0, dColY = 0, dRowX = 0, dRowY = 0;  // as PreparedQuad
    Color4 color;
    uint8_t* pixels = nullptr;  // the target, rows top first
    size_t stride = 0;
    // When set, each row walks only the pixels inkRun() keeps (see InkSpans.h).
    const InkSpans* ink = nullptr;
};
using FusedRowsFn = void (*)(const FusedQuad& quad, int row0, int row1);

struct Kernels {
    CoverageFn coverage;
    FetchFn fetch;       // RGBA bilinear
    FetchFn fetchAlpha;  // alpha-plane bilinear, one byte out a pixel
    BlendFn over;        // src + dst·(1 − srcA)
    BlendFn copy;        // over for a source known to be opaque after modulation (cov unused)
    BlendFn add;         // dst + src, saturating
    BlendFn erase;       // dst·(1 − srcA), from RGBA sources
    EraseAlphaFn eraseAlpha;
    // Null where the separate kernels are as fast.
    FusedRowsFn overRows;
    FusedRowsFn eraseRows;
};

const Kernels& scalarKernels();
// Null when this build or this CPU cannot run them.
const Kernels* sse41Kernels();
const Kernels* avx2Kernels();

// Any blend-function pair, one pixel at a time; coverage blends between dst and the result.
void blendGeneral(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov,
                  BlendFunc func);

// Exact round(a * b / 255) for a, b in 0..255.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline bool isWhite(Color4 c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

// One bilinear sample, the reference every SIMD fetch reproduces bit for bit: the vertical
// pairs are weighted first with 7-bit weights, then the horizontal pair, rounding once.
inline void bilinearTexel(const SampleSource& s, int64_t sx, int64_t sy, uint8_t* out) {
    sx = sx < (int64_t{s.loX} << 16) ? (int64_t{s.loX} << 16) : sx;
    sx = sx > (int64_t{s.hiX} << 16) ? (int64_t{s.hiX} << 16) : sx;
    sy = sy < (int64_t{s.loY} << 16) ? (int64_t{s.loY} << 16) : sy;
    sy = sy > (int64_t{s.hiY} << 16) ? (int64_t{s.hiY} << 16) : sy;
    const int64_t x0 = std::min<int64_t>(sx >> 16, s.pairHiX);
    const int64_t y0 = std::min<int64_t>(sy >> 16, s.pairHiY);
    const int fx = static_cast<int>((sx - (x0 << 16)) >> 9);
    const int fy = static_cast<int>((sy - (y0 << 16)) >> 9);
    // A one-texel image has no second tap; its weight is zero then, so any texel will do.
    const int64_t x1 = x0 + 1 < s.width ? x0 + 1 : x0;
    const int64_t y1 = y0 + 1 < s.height ? y0 + 1 : y0;
    const uint8_t* r0 = s.pixels + static_cast<size_t>(y0) * s.stride * 4;
    const uint8_t* r1 = s.pixels + static_cast<size_t>(y1) * s.stride * 4;
    const uint8_t* tl = r0 + x0 * 4;
    const uint8_t* tr = r0 + x1 * 4;
    const uint8_t* bl = r1 + x0 * 4;
    const uint8_t* br = r1 + x1 * 4;
    for (int c = 0; c < 4; ++c) {
        const int l = tl[c] * (128 - fy) + bl[c] * fy;
        const int r = tr[c] * (128 - fy) + br[c] * fy;
        out[c] = static_cast<uint8_t>((l * (128 - fx) + r * fx + 8192) >> 14);
    }
}

inline uint8_t bilinearAlpha(const SampleSource& s, int64_t sx, int64_t sy) {
    sx = sx < (int64_t{s.loX} << 16) ? (int64_t{s.loX} << 16) : sx;
    sx = sx > (int64_t{s.hiX} << 16) ? (int64_t{s.hiX} << 16) : sx;
    sy = sy < (int64_t{s.loY} << 16) ? (int64_t{s.loY} << 16) : sy;
    sy = sy > (int64_t{s.hiY} << 16) ? (int64_t{s.hiY} << 16) : sy;
    const int64_t x0 = std::min<int64_t>(sx >> 16, s.pairHiX);
    const int64_t y0 = std::min<int64_t>(sy >> 16, s.pairHiY);
    const int fx = static_cast<int>((sx - (x0 << 16)) >> 9);
    const int fy = static_cast<int>((sy - (y0 << 16)) >> 9);
    const int64_t x1 = x0 + 1 < s.width ? x0 + 1 : x0;
    const int64_t y1 = y0 + 1 < s.height ? y0 + 1 : y0;
    const uint8_t* r0 = s.pixels + static_cast<size_t>(y0) * s.stride;
    const uint8_t* r1 = s.pixels + static_cast<size_t>(y1) * s.stride;
    const int l = r0[x0] * (128 - fy) + r1[x0] * fy;
    const int r = r0[x1] * (128 - fy) + r1[x1] * fy;
    return static_cast<uint8_t>((l * (128 - fx) + r * fx + 8192) >> 14);
}

// The coverage every path computes, in float, operation for operation.
inline uint8_t coverageAt(const EdgeRow& row, int i) {
    float r[4];
    for (int k = 0; k < 4; ++k) {
        const float e = row.e[k] + static_cast<float>(i) * row.step[k];
        if (row.hard >> k & 1)
            r[k] = (e > 0.0f || (e == 0.0f && (row.owns >> k & 1))) ? 1.0f : 0.0f;
        else
            r[k] = std::min(1.0f, std::max(0.0f, e + 0.5f));
    }
    const float a = std::max(0.0f, r[0] + r[2] - 1.0f), b = std::max(0.0f, r[1] + r[3] - 1.0f);
    return static_cast<uint8_t>(static_cast<int>(a * b * 255.0f + 0.5f));
}

// Colour, then coverage: the order every path applies them in.
inline void modulate(uint8_t* px, Color4 color, bool white, const uint8_t* cov, int i) {
    if (!white) {
        px[0] = static_cast<uint8_t>(mul255(px[0], color.r));
        px[1] = static_cast<uint8_t>(mul255(px[1], color.g));
        px[2] = static_cast<uint8_t>(mul255(px[2], color.b));
        px[3] = static_cast<uint8_t>(mul255(px[3], color.a));
    }
    if (cov) {
        for (int c = 0; c < 4; ++c)
            px[c] = static_cast<uint8_t>(mul255(px[c], cov[i]));
    }
}

// Per-pixel forms shared by the portable kernels and the SIMD tails.
inline void overPixel(uint8_t* d, const uint8_t* s0, Color4 color, bool white, const uint8_t* cov,
                      int i) {
    uint8_t s[4] = {s0[0], s0[1], s0[2], s0[3]};
    modulate(s, color, white, cov, i);
    const uint32_t inv = 255u - s[3];
    for (int c = 0; c < 4; ++c) {
        const uint32_t v = s[c] + mul255(d[c], inv);
        d[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}

inline void copyPixel(uint8_t* d, const uint8_t* s0, Color4 color, bool white) {
    uint8_t s[4] = {s0[0], s0[1], s0[2], s0[3]};
    modulate(s, color, white, nullptr, 0);
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = s[3];
}

inline void addPixel(uint8_t* d, const uint8_t* s0, Color4 color, bool white, const uint8_t* cov,
                     int i) {
    uint8_t s[4] = {s0[0], s0[1], s0[2], s0[3]};
    modulate(s, color, white, cov, i);
    for (int c = 0; c < 4; ++c) {
        const uint32_t v = uint32_t{s[c]} + d[c];
        d[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}

inline void eraseAlphaPixel(uint8_t* d, uint8_t a0, uint8_t colorA, const uint8_t* cov, int i) {
    uint32_t a = a0;
    if (colorA != 255) a = mul255(a, colorA);
    if (cov) a = mul255(a, cov[i]);
    const uint32_t inv = 255u - a;
    for (int c = 0; c < 4; ++c)
        d[c] = static_cast<uint8_t>(mul255(d[c], inv));
}

}  // namespace eng::raster
