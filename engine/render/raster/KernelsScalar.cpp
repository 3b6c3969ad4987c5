// The portable kernels: the definition of what every SIMD table must reproduce.
#include <cstring>

#include "engine/render/raster/Kernels.h"

namespace eng::raster {
namespace {

// ORs every coverage byte together, so false means no pixel in the run is touched. The rasterizer
// then skips fetching and blending; n of 0 also gives false.
bool coverageScalar(const EdgeRow& row, int n, uint8_t* out) {
    unsigned any = 0;
    for (int i = 0; i < n; ++i)
        any |= out[i] = coverageAt(row, i);
    return any != 0;
}

// Positions are 16.16 fixed point and advance by plain addition, so out needs 4 * n bytes.
void fetchScalar(const SampleSource& src, int64_t sx, int64_t sy, int64_t dx, int64_t dy, int n,
                 uint8_t* out) {
    for (int i = 0; i < n; ++i, sx += dx, sy += dy)
        bilinearTexel(src, sx, sy, out + 4 * i);
}

void fetchAlphaScalar(const SampleSource& src, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                      int n, uint8_t* out) {
    for (int i = 0; i < n; ++i, sx += dx, sy += dy)
        out[i] = bilinearAlpha(src, sx, sy);
}

void overScalar(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov) {
    const bool white = isWhite(color);
    for (int i = 0; i < n; ++i)
        overPixel(dst + 4 * i, src + 4 * i, color, white, cov, i);
}

// Coverage is ignored, so this only suits fully covered runs whose result does not depend on the
// target.
void copyScalar(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t*) {
    if (isWhite(color)) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        return;
    }
    for (int i = 0; i < n; ++i)
        copyPixel(dst + 4 * i, src + 4 * i, color, false);
}

void addScalar(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov) {
    const bool white = isWhite(color);
    for (int i = 0; i < n; ++i)
        addPixel(dst + 4 * i, src + 4 * i, color, white, cov, i);
}

void eraseScalar(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov) {
    for (int i = 0; i < n; ++i)
        eraseAlphaPixel(dst + 4 * i, src[4 * i + 3], color.a, cov, i);
}

// Same result as eraseScalar, but reads one alpha byte per pixel, as fetchAlphaScalar writes them,
// instead of every fourth byte.
void eraseAlphaScalar(uint8_t* dst, const uint8_t* alpha, int n, uint8_t colorA,
                      const uint8_t* cov) {
    for (int i = 0; i < n; ++i)
        eraseAlphaPixel(dst + 4 * i, alpha[i], colorA, cov, i);
}

// Weights run from 0 to 255, with 255 standing for one. For c = 3 the colour factors yield alpha.
uint32_t factor(BlendFactor f, const uint8_t* s, const uint8_t* d, int c) {
    switch (f) {
        case BlendFactor::Zero:
            return 0;
        case BlendFactor::One:
            return 255;
        case BlendFactor::SrcColor:
            return s[c];
        case BlendFactor::OneMinusSrcColor:
            return 255u - s[c];
        case BlendFactor::SrcAlpha:
            return s[3];
        case BlendFactor::OneMinusSrcAlpha:
            return 255u - s[3];
        case BlendFactor::DstColor:
            return d[c];
        case BlendFactor::OneMinusDstColor:
            return 255u - d[c];
        case BlendFactor::DstAlpha:
            return d[3];
        case BlendFactor::OneMinusDstAlpha:
            return 255u - d[3];
    }
    // Reached only by a value outside the enumerators, which then weighs like Zero.
    return 0;
}

}  // namespace

void blendGeneral(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov,
                  BlendFunc func) {
    const bool white = isWhite(color);
    for (int i = 0; i < n; ++i) {
        uint8_t* d = dst + 4 * i;
        // Modulation works in place, and for a blit src points straight into the texture, so each
        // texel is copied first.
        uint8_t s[4] = {src[4 * i], src[4 * i + 1], src[4 * i + 2], src[4 * i + 3]};
        modulate(s, color, white, nullptr, 0);
        const uint32_t c8 = cov ? cov[i] : 255u;
        if (c8 == 0) continue;
        uint8_t r[4];
        for (int c = 0; c < 4; ++c) {
            // The two products can sum to 510, hence the clamp: One/One with 200 over 100 gives
            // 300, stored as 255.
            const uint32_t v =
                mul255(s[c], factor(func.src, s, d, c)) + mul255(d[c], factor(func.dst, s, d, c));
            r[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
        // A partly covered pixel gets the covered share of the result: unlike OVER, a general
        // pair (a multiply, say) is not a no-op for a transparent source, so coverage cannot
        // simply scale the source.
        for (int c = 0; c < 4; ++c) {
            // Rounded division by 255 without a divide: d = 100, r = 200, c8 = 128 gives t =
            // 38428, and (38428 + 150) >> 8 = 150.
            const uint32_t t = d[c] * (255u - c8) + r[c] * c8 + 128;
            d[c] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

const Kernels& scalarKernels() {
    // Initialised by position, so the order must follow the members of Kernels. The two nulls are
    // overRows and eraseRows; finishEdges tests them and keeps such quads on the separate kernels.
    static const Kernels k{coverageScalar, fetchScalar, fetchAlphaScalar, overScalar, copyScalar,
                           addScalar,      eraseScalar, eraseAlphaScalar, nullptr,    nullptr};
    return k;
}

}  // namespace eng::raster
