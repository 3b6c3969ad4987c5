// SSE4.1 kernels, four pixels a step. They are compiled for SSE4.1 one function at a time
// (the rest of the engine keeps the baseline instruction set) and chosen at run time. In
// WebAssembly the compiler maps the same intrinsics onto wasm SIMD (-msimd128 -msse4.1); a
// module either has SIMD throughout or is not loaded, so there is nothing to check at run time.
#include "engine/render/raster/Kernels.h"

#if defined(__x86_64__) || (defined(__wasm_simd128__) && defined(__SSE4_1__))

#if defined(__x86_64__)
#include <immintrin.h>
#define VM_SSE41 __attribute__((target("sse4.1")))
#define VM_HAS_SSE41() __builtin_cpu_supports("sse4.1")
#else
#include <smmintrin.h>
#include <wasm_simd128.h>
#define VM_SSE41
#define VM_HAS_SSE41() true
#endif

#include <cstddef>
#include <cstring>

namespace eng::raster {
namespace {

// The two instructions the wasm translation of SSE does slowly (lane by lane, or through
// two lane extractions), done with the wasm instruction that means the same here.
#if defined(__x86_64__)
VM_SSE41 inline bool testZero(__m128i a, __m128i b) {
    return _mm_testz_si128(a, b);
}
// Only for values well inside the int range, where truncation and saturation agree.
VM_SSE41 inline __m128i truncateInRange(__m128 v) {
    return _mm_cvttps_epi32(v);
}
#else
inline bool testZero(__m128i a, __m128i b) {
    return !wasm_v128_any_true(wasm_v128_and(static_cast<v128_t>(a), static_cast<v128_t>(b)));
}
inline __m128i truncateInRange(__m128 v) {
    return static_cast<__m128i>(wasm_i32x4_trunc_sat_f32x4(static_cast<v128_t>(v)));
}
#endif

#if defined(__x86_64__)
VM_SSE41 inline __m128i mul255x(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}
#else
// wasm has no high-half multiply; (t + (t >> 8)) >> 8 is the same floor(257·t / 65536) for
// every t these products reach (at most 255·255 + 128), in one-cycle operations.
inline __m128i mul255x(__m128i a, __m128i b) {
    const v128_t t = wasm_i16x8_add(wasm_i16x8_mul(static_cast<v128_t>(a), static_cast<v128_t>(b)),
                                    wasm_i16x8_splat(128));
    return static_cast<__m128i>(wasm_u16x8_shr(wasm_i16x8_add(t, wasm_u16x8_shr(t, 8)), 8));
}
#endif

VM_SSE41 inline __m128i color16(Color4 c) {
    return _mm_setr_epi16(c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a);
}

VM_SSE41 inline __m128i load32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

// Colour, then coverage, as the portable modulate() does.
VM_SSE41 inline __m128i modulate4(__m128i s, __m128i col, bool white, const uint8_t* cov) {
    const __m128i z = _mm_setzero_si128();
    __m128i lo = _mm_unpacklo_epi8(s, z), hi = _mm_unpackhi_epi8(s, z);
    if (!white) {
        lo = mul255x(lo, col);
        hi = mul255x(hi, col);
    }
    if (cov) {
        const __m128i c = _mm_shuffle_epi8(
            load32(cov), _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3));
        lo = mul255x(lo, _mm_unpacklo_epi8(c, z));
        hi = mul255x(hi, _mm_unpackhi_epi8(c, z));
    }
    return _mm_packus_epi16(lo, hi);
}

VM_SSE41 inline __m128i mulByAlpha(__m128i d, __m128i inv) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = mul255x(_mm_unpacklo_epi8(d, z), _mm_unpacklo_epi8(inv, z));
    const __m128i hi = mul255x(_mm_unpackhi_epi8(d, z), _mm_unpackhi_epi8(inv, z));
    return _mm_packus_epi16(lo, hi);
}

VM_SSE41 inline __m128i broadcastAlpha(__m128i s) {
    return _mm_shuffle_epi8(s,
                            _mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
}

VM_SSE41 inline bool allOpaque(__m128i s) {
    const __m128i a = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, a), a)) == 0xFFFF;
}

struct OverStep {
    __m128i col;
    bool white;
    VM_SSE41 void operator()(uint8_t* dst, const uint8_t* src, const uint8_t* cov) const {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        if (!white || cov) s = modulate4(s, col, white, cov);
        if (testZero(s, s)) return;
        __m128i* dp = reinterpret_cast<__m128i*>(dst);
        if (allOpaque(s)) {
            _mm_storeu_si128(dp, s);
            return;
        }
        const __m128i inv = _mm_xor_si128(broadcastAlpha(s), _mm_set1_epi8(-1));
        _mm_storeu_si128(dp, _mm_adds_epu8(s, mulByAlpha(_mm_loadu_si128(dp), inv)));
    }
};

struct CopyStep {
    __m128i col;
    VM_SSE41 void operator()(uint8_t* dst, const uint8_t* src, const uint8_t*) const {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), modulate4(s, col, false, nullptr));
    }
};

struct AddStep {
    __m128i col;
    bool white;
    VM_SSE41 void operator()(uint8_t* dst, const uint8_t* src, const uint8_t* cov) const {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        if (!white || cov) s = modulate4(s, col, white, cov);
        if (testZero(s, s)) return;
        __m128i* dp = reinterpret_cast<__m128i*>(dst);
        _mm_storeu_si128(dp, _mm_adds_epu8(s, _mm_loadu_si128(dp)));
    }
};

struct EraseStep {
    __m128i col;
    bool white;
    VM_SSE41 void operator()(uint8_t* dst, const uint8_t* src, const uint8_t* cov) const {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        if (!white || cov) s = modulate4(s, col, white, cov);
        if (testZero(s, _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)))) return;
        __m128i* dp = reinterpret_cast<__m128i*>(dst);
        const __m128i inv = _mm_xor_si128(broadcastAlpha(s), _mm_set1_epi8(-1));
        _mm_storeu_si128(dp, mulByAlpha(_mm_loadu_si128(dp), inv));
    }
};

VM_SSE41 inline void eraseAlphaStep(uint8_t* dst, const uint8_t* alpha, uint8_t colorA,
                                    const uint8_t* cov) {
    __m128i a = _mm_cvtepu8_epi16(load32(alpha));
    if (colorA != 255) a = mul255x(a, _mm_set1_epi16(colorA));
    if (cov) a = mul255x(a, _mm_cvtepu8_epi16(load32(cov)));
    if (testZero(a, a)) return;
    __m128i* dp = reinterpret_cast<__m128i*>(dst);
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    if (testZero(inv, _mm_set_epi64x(0, -1))) {
        _mm_storeu_si128(dp, _mm_setzero_si128());
        return;
    }
    const __m128i z = _mm_setzero_si128();
    const __m128i d = _mm_loadu_si128(dp);
    const __m128i lo = mul255x(
        _mm_unpacklo_epi8(d, z),
        _mm_shuffle_epi8(inv, _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3)));
    const __m128i hi = mul255x(
        _mm_unpackhi_epi8(d, z),
        _mm_shuffle_epi8(inv, _mm_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7)));
    _mm_storeu_si128(dp, _mm_packus_epi16(lo, hi));
}

// The step applied to one alpha byte a pixel, so that it fits blendRun.
struct EraseAlphaStep {
    uint8_t colorA;
    VM_SSE41 void operator()(uint8_t* dst, const uint8_t* alpha, const uint8_t* cov) const {
        eraseAlphaStep(dst, alpha, colorA, cov);
    }
};

// The last few pixels of a run take the same four-wide step on copies, so short runs never
// fall back to one pixel at a time. `srcBytes` is 4 for RGBA sources, 1 for alpha.
template <int SrcBytes, class Step>
VM_SSE41 inline void blendRun(uint8_t* dst, const uint8_t* src, int n, const uint8_t* cov,
                              const Step& step) {
    int i = 0;
    for (; i + 4 <= n; i += 4)
        step(dst + 4 * i, src + SrcBytes * i, cov ? cov + i : nullptr);
    if (i == n) return;
    // One to three pixels, copied in fixed sizes (no library calls on this path).
    const int rest = n - i;
    alignas(16) uint8_t d[16], s[16] = {}, c[4] = {};
    for (int k = 0; k < rest; ++k) {
        std::memcpy(d + 4 * k, dst + 4 * (i + k), 4);
        std::memcpy(s + SrcBytes * k, src + SrcBytes * (i + k), SrcBytes);
        if (cov) c[k] = cov[i + k];
    }
    step(d, s, cov ? c : nullptr);
    for (int k = 0; k < rest; ++k)
        std::memcpy(dst + 4 * (i + k), d + 4 * k, 4);
}

VM_SSE41 void overSse41(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov) {
    blendRun<4>(dst, src, n, cov, OverStep{color16(color), isWhite(color)});
}

VM_SSE41 void copySse41(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t*) {
    if (isWhite(color)) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        return;
    }
    blendRun<4>(dst, src, n, nullptr, CopyStep{color16(color)});
}

VM_SSE41 void addSse41(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov) {
    blendRun<4>(dst, src, n, cov, AddStep{color16(color), isWhite(color)});
}

VM_SSE41 void eraseSse41(uint8_t* dst, const uint8_t* src, int n, Color4 color,
                         const uint8_t* cov) {
    blendRun<4>(dst, src, n, cov, EraseStep{color16(color), isWhite(color)});
}

VM_SSE41 void eraseAlphaSse41(uint8_t* dst, const uint8_t* alpha, int n, uint8_t colorA,
                              const uint8_t* cov) {
    blendRun<1>(dst, alpha, n, cov, EraseAlphaStep{colorA});
}

// Four pixels of coverage a step; the arithmetic is coverageAt()'s, lane by lane.
template <bool Hard>
VM_SSE41 inline bool coverageRun(const EdgeRow& row, int n, uint8_t* out) {
    __m128 e[4], step[4], hard[4], owns[4];
    for (int k = 0; k < 4; ++k) {
        e[k] = _mm_set1_ps(row.e[k]);
        step[k] = _mm_set1_ps(row.step[k]);
        hard[k] = _mm_castsi128_ps(_mm_set1_epi32(row.hard >> k & 1 ? -1 : 0));
        owns[k] = _mm_castsi128_ps(_mm_set1_epi32(row.owns >> k & 1 ? -1 : 0));
    }
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f),
                 full = _mm_set1_ps(255.0f);
    __m128i index = _mm_setr_epi32(0, 1, 2, 3);
    __m128i any = _mm_setzero_si128();
    for (int i = 0; i < n; i += 4) {
        const __m128 fi = _mm_cvtepi32_ps(index);
        __m128 r[4];
        for (int k = 0; k < 4; ++k) {
            const __m128 v = _mm_add_ps(e[k], _mm_mul_ps(fi, step[k]));
            r[k] = _mm_min_ps(one, _mm_max_ps(zero, _mm_add_ps(v, half)));
            if (Hard) {
                const __m128 in =
                    _mm_or_ps(_mm_cmpgt_ps(v, zero), _mm_and_ps(_mm_cmpeq_ps(v, zero), owns[k]));
                r[k] = _mm_blendv_ps(r[k], _mm_and_ps(in, one), hard[k]);
            }
        }
        const __m128 a = _mm_max_ps(zero, _mm_sub_ps(_mm_add_ps(r[0], r[2]), one));
        const __m128 b = _mm_max_ps(zero, _mm_sub_ps(_mm_add_ps(r[1], r[3]), one));
        const __m128i c = truncateInRange(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(a, b), full), half));
        any = _mm_or_si128(
            any, i + 4 <= n ? c
                            : _mm_and_si128(c, _mm_cmpgt_epi32(_mm_set1_epi32(n - i),
                                                               _mm_setr_epi32(0, 1, 2, 3))));
        const __m128i w = _mm_packs_epi32(c, c);
        uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
        for (int k = i; k < n && k < i + 4; ++k, four >>= 8)
            out[k] = static_cast<uint8_t>(four);
        index = _mm_add_epi32(index, _mm_set1_epi32(4));
    }
    return !testZero(any, any);
}

VM_SSE41 bool coverageSse41(const EdgeRow& row, int n, uint8_t* out) {
    return row.hard ? coverageRun<true>(row, n, out) : coverageRun<false>(row, n, out);
}

// Positions relative to the region's first texel, so that clamping is against zero and a
// range, and the region's offset lives in the base pointer instead of in the loop.
struct Walk {
    __m128i vx, vy, stepX, stepY;
    __m128i rangeX, rangeY, lastX, lastY, stride;
    const uint8_t* base;

    VM_SSE41 Walk(const SampleSource& s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                  int texelBytes) {
        const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
        const int32_t dx32 = static_cast<int32_t>(dx), dy32 = static_cast<int32_t>(dy);
        vx = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(sx - s.loX * int64_t{65536})),
                           _mm_mullo_epi32(lane, _mm_set1_epi32(dx32)));
        vy = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(sy - s.loY * int64_t{65536})),
                           _mm_mullo_epi32(lane, _mm_set1_epi32(dy32)));
        stepX = _mm_set1_epi32(dx32 * 4);
        stepY = _mm_set1_epi32(dy32 * 4);
        rangeX = _mm_set1_epi32((s.hiX - s.loX) * 65536);
        rangeY = _mm_set1_epi32((s.hiY - s.loY) * 65536);
        lastX = _mm_set1_epi32(s.pairHiX - s.loX);
        lastY = _mm_set1_epi32(s.pairHiY - s.loY);
        stride = _mm_set1_epi32(s.stride);
        base = s.pixels + (static_cast<size_t>(s.loY) * s.stride + s.loX) * texelBytes;
    }

    // Texel index of each left-top tap (from base), and the weights: wy as the byte pair
    // (128 − fy, fy) twice in each lane, wx as the words (128 − fx, fx).
    VM_SSE41 void next(__m128i& idx, __m128i& wy, __m128i& wx) {
        const __m128i z = _mm_setzero_si128();
        const __m128i cx = _mm_min_epi32(_mm_max_epi32(vx, z), rangeX);
        const __m128i cy = _mm_min_epi32(_mm_max_epi32(vy, z), rangeY);
        const __m128i x0 = _mm_min_epi32(_mm_srai_epi32(cx, 16), lastX);
        const __m128i y0 = _mm_min_epi32(_mm_srai_epi32(cy, 16), lastY);
        const __m128i fx = _mm_srli_epi32(_mm_sub_epi32(cx, _mm_slli_epi32(x0, 16)), 9);
        const __m128i fy = _mm_srli_epi32(_mm_sub_epi32(cy, _mm_slli_epi32(y0, 16)), 9);
        const __m128i k128 = _mm_set1_epi32(128);
        idx = _mm_add_epi32(_mm_mullo_epi32(y0, stride), x0);
        wy = _mm_or_si128(_mm_slli_epi32(fy, 8), _mm_sub_epi32(k128, fy));
        wy = _mm_or_si128(wy, _mm_slli_epi32(wy, 16));
        wx = _mm_or_si128(_mm_slli_epi32(fx, 16), _mm_sub_epi32(k128, fx));
        vx = _mm_add_epi32(vx, stepX);
        vy = _mm_add_epi32(vy, stepY);
    }
};

// One pixel from its four taps. The texels are biased to signed bytes so that one
// multiply-add of (128 − fy, fy) weights does the vertical step; the bias comes back as a
// constant in the horizontal step.
template <int K>
VM_SSE41 inline __m128i bilinearOne(const uint8_t* base, const int32_t* idx, size_t rowBytes,
                                    __m128i wy, __m128i wx) {
    const uint8_t* p = base + static_cast<ptrdiff_t>(idx[K]) * 4;
    __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    x = _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(x), reinterpret_cast<const double*>(p + rowBytes)));
    // [tl tr bl br] → per channel [tl bl tr br]: the pair sums come out as [L R] per channel.
    x = _mm_shuffle_epi8(x, _mm_setr_epi8(0, 8, 4, 12, 1, 9, 5, 13, 2, 10, 6, 14, 3, 11, 7, 15));
    x = _mm_xor_si128(x, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i v = _mm_maddubs_epi16(_mm_shuffle_epi32(wy, K * 0x55), x);
    const __m128i h = _mm_madd_epi16(v, _mm_shuffle_epi32(wx, K * 0x55));
    return _mm_srai_epi32(_mm_add_epi32(h, _mm_set1_epi32((16384 << 7) + 8192)), 14);
}

// Lanes past the end of a run sample clamped positions as well, so they read inside the
// image; their results are dropped.
VM_SSE41 void fetchSse41(const SampleSource& s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                         int n, uint8_t* out) {
    Walk w(s, sx, sy, dx, dy, 4);
    const size_t rowBytes = static_cast<size_t>(s.stride) * 4;
    alignas(16) int32_t idx[4];
    for (int i = 0; i < n; i += 4) {
        __m128i index, wy, wx;
        w.next(index, wy, wx);
        _mm_store_si128(reinterpret_cast<__m128i*>(idx), index);
        asm volatile("" ::: "memory");
        const __m128i p0 = bilinearOne<0>(w.base, idx, rowBytes, wy, wx);
        const __m128i p1 = bilinearOne<1>(w.base, idx, rowBytes, wy, wx);
        const __m128i p2 = bilinearOne<2>(w.base, idx, rowBytes, wy, wx);
        const __m128i p3 = bilinearOne<3>(w.base, idx, rowBytes, wy, wx);
        const __m128i px = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
        if (i + 4 <= n) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), px);
        } else {
            alignas(16) uint8_t last[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(last), px);
            for (int k = 0; k < n - i; ++k)
                std::memcpy(out + 4 * (i + k), last + 4 * k, 4);
        }
    }
}

VM_SSE41 inline int32_t alphaPair(const uint8_t* p, size_t stride) {
    uint16_t top, bottom;
    std::memcpy(&top, p, 2);
    std::memcpy(&bottom, p + stride, 2);
    return static_cast<int32_t>(top | (uint32_t{bottom} << 16));
}

VM_SSE41 void fetchAlphaSse41(const SampleSource& s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                              int n, uint8_t* out) {
    Walk w(s, sx, sy, dx, dy, 1);
    const size_t rowBytes = static_cast<size_t>(s.stride);
    alignas(16) int32_t idx[4];
    for (int i = 0; i < n; i += 4) {
        __m128i index, wy, wx;
        w.next(index, wy, wx);
        _mm_store_si128(reinterpret_cast<__m128i*>(idx), index);
        __m128i x = _mm_setr_epi32(
            alphaPair(w.base + idx[0], rowBytes), alphaPair(w.base + idx[1], rowBytes),
            alphaPair(w.base + idx[2], rowBytes), alphaPair(w.base + idx[3], rowBytes));
        x = _mm_shuffle_epi8(x,
                             _mm_setr_epi8(0, 2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15));
        x = _mm_xor_si128(x, _mm_set1_epi8(static_cast<char>(0x80)));
        __m128i h = _mm_madd_epi16(_mm_maddubs_epi16(wy, x), wx);
        h = _mm_srai_epi32(_mm_add_epi32(h, _mm_set1_epi32((16384 << 7) + 8192)), 14);
        h = _mm_packus_epi16(_mm_packs_epi32(h, h), h);
        uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(h));
        for (int k = i; k < n && k < i + 4; ++k, four >>= 8)
            out[k] = static_cast<uint8_t>(four);
    }
}

}  // namespace

const Kernels* sse41Kernels() {
    static const Kernels k{coverageSse41, fetchSse41, fetchAlphaSse41, overSse41, copySse41,
                           addSse41,      eraseSse41, eraseAlphaSse41, nullptr,   nullptr};
    static const bool ok = VM_HAS_SSE41();
    return ok ? &k : nullptr;
}

}  // namespace eng::raster

#else

namespace eng::raster {
const Kernels* sse41Kernels() {
    return nullptr;
}
}  // namespace eng::raster

#endif
