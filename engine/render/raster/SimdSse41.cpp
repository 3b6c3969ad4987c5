// SSE4.1 kernels, four pixels a step. They are compiled for SSE4.1 one function at a time
// (the rest of the engine keeps the baseline instruction set) and chosen at run time. In
// WebAssembly the compiler maps the same intrinsics onto wasm SIMD (-msimd128 -msse4.1); a
// module either has SIMD throughout or is not loaded, so there is nothing to check at run time.
#include "engine/render/raster/InkSpans.h"
#include "engine/render/raster/Kernels.h"

#if defined(__x86_64__) || (defined(__wasm_simd128__) && defined(__SSE4_1__))

#if defined(__x86_64__)
#include <immintrin.h>
#define VM_SSE41 __attribute__((target("sse4.1")))
// The steps shared by the separate and the fused kernels: GCC keeps them out of line otherwise,
// and their 128-bit results then travel through memory.
#define VM_SSE41_STEP __attribute__((target("sse4.1"), always_inline))
#define VM_HAS_SSE41() __builtin_cpu_supports("sse4.1")
#else
#include <smmintrin.h>
#include <wasm_simd128.h>
#define VM_SSE41
#define VM_SSE41_STEP __attribute__((always_inline))
#define VM_HAS_SSE41() true
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng::raster {
namespace {

// The instructions the wasm translation of SSE does slowly (lane by lane, through lane
// extractions, or with extra masking and compares), done with the wasm instruction that means
// the same here.
#if defined(__x86_64__)
VM_SSE41 inline bool testZero(__m128i a, __m128i b) {
    return _mm_testz_si128(a, b);
}
// Only for coverage: values from 0 to 2^23, where truncation is the floor.
VM_SSE41 inline __m128i truncateCoverage(__m128 v) {
    return _mm_cvttps_epi32(v);
}
VM_SSE41 inline __m128 minf(__m128 a, __m128 b) {
    return _mm_min_ps(a, b);
}
VM_SSE41 inline __m128 maxf(__m128 a, __m128 b) {
    return _mm_max_ps(a, b);
}
VM_SSE41 inline __m128d mind(__m128d a, __m128d b) {
    return _mm_min_pd(a, b);
}
VM_SSE41 inline __m128d maxd(__m128d a, __m128d b) {
    return _mm_max_pd(a, b);
}
// Lanes 0 and 1 of `up` rounded up and of `down` rounded down, as four int32, for values well
// inside the int range.
VM_SSE41 inline __m128i roundBounds(__m128d up, __m128d down) {
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_ceil_pd(up)),
                              _mm_cvttpd_epi32(_mm_floor_pd(down)));
}
// A byte shuffle of one vector by constant indices (zeros come from bytes known to be zero:
// wasm shuffles of two vectors cost several instructions).
template <int... I>
VM_SSE41 inline __m128i shuffleBytes(__m128i a) {
    static_assert(sizeof...(I) == 16 && ((I >= 0 && I < 16) && ...));
    return _mm_shuffle_epi8(a, _mm_setr_epi8(static_cast<char>(I)...));
}
// The low and the high eight bytes widened to 16 bits.
VM_SSE41 inline __m128i widenLo(__m128i a) {
    return _mm_cvtepu8_epi16(a);
}
VM_SSE41 inline __m128i widenHi(__m128i a) {
    return _mm_unpackhi_epi8(a, _mm_setzero_si128());
}
#else
inline bool testZero(__m128i a, __m128i b) {
    return !wasm_v128_any_true(wasm_v128_and(static_cast<v128_t>(a), static_cast<v128_t>(b)));
}
// The saturating conversion takes eight instructions in V8 (its NaN and overflow checks);
// a whole number below 2^23 plus 2^23 has the number in its low mantissa bits.
inline __m128i truncateCoverage(__m128 v) {
    const v128_t whole =
        wasm_f32x4_add(wasm_f32x4_floor(static_cast<v128_t>(v)), wasm_f32x4_splat(8388608.0f));
    return static_cast<__m128i>(wasm_i32x4_sub(whole, wasm_i32x4_splat(0x4B000000)));
}
// The pseudo-minimum and maximum are one instruction; they differ from SSE's only for NaNs
// (which never reach these) and in the sign of a zero (which changes no result here).
inline __m128 minf(__m128 a, __m128 b) {
    return static_cast<__m128>(wasm_f32x4_pmin(static_cast<v128_t>(a), static_cast<v128_t>(b)));
}
inline __m128 maxf(__m128 a, __m128 b) {
    return static_cast<__m128>(wasm_f32x4_pmax(static_cast<v128_t>(a), static_cast<v128_t>(b)));
}
inline __m128d mind(__m128d a, __m128d b) {
    return static_cast<__m128d>(wasm_f64x2_pmin(static_cast<v128_t>(a), static_cast<v128_t>(b)));
}
inline __m128d maxd(__m128d a, __m128d b) {
    return static_cast<__m128d>(wasm_f64x2_pmax(static_cast<v128_t>(a), static_cast<v128_t>(b)));
}
inline __m128i roundBounds(__m128d up, __m128d down) {
    const v128_t u = wasm_i32x4_trunc_sat_f64x2_zero(wasm_f64x2_ceil(static_cast<v128_t>(up)));
    const v128_t d = wasm_i32x4_trunc_sat_f64x2_zero(wasm_f64x2_floor(static_cast<v128_t>(down)));
    return static_cast<__m128i>(wasm_i64x2_shuffle(u, d, 0, 2));
}
// A constant shuffle of one vector is one instruction; the SSE byte shuffle becomes a masked
// swizzle, and an unpack against zero a shuffle of two vectors.
using Bytes16 = int8_t __attribute__((__vector_size__(16)));
template <int... I>
inline __m128i shuffleBytes(__m128i a) {
    static_assert(sizeof...(I) == 16 && ((I >= 0 && I < 16) && ...));
    return static_cast<__m128i>(
        __builtin_shufflevector(static_cast<Bytes16>(a), static_cast<Bytes16>(a), I...));
}
inline __m128i widenLo(__m128i a) {
    return static_cast<__m128i>(wasm_u16x8_extend_low_u8x16(static_cast<v128_t>(a)));
}
inline __m128i widenHi(__m128i a) {
    return static_cast<__m128i>(wasm_u16x8_extend_high_u8x16(static_cast<v128_t>(a)));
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

// Four coverage values spread over the channels of their pixels as 16-bit lanes, pixels 0
// and 1 in `lo`, 2 and 3 in `hi`: from 32-bit lanes (values 0..255), or from four bytes.
#if defined(__x86_64__)
VM_SSE41_STEP inline void spreadCoverage(__m128i c, __m128i& lo, __m128i& hi) {
    // Each lane's upper bytes are zero.
    lo = shuffleBytes<0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5>(c);
    hi = shuffleBytes<8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13>(c);
}
VM_SSE41_STEP inline void spreadCoverageBytes(__m128i c, __m128i& lo, __m128i& hi) {
    // Bytes 4 to 15 are zero.
    lo = shuffleBytes<0, 4, 0, 4, 0, 4, 0, 4, 1, 4, 1, 4, 1, 4, 1, 4>(c);
    hi = shuffleBytes<2, 4, 2, 4, 2, 4, 2, 4, 3, 4, 3, 4, 3, 4, 3, 4>(c);
}
#else
// A byte shuffle by constant indices costs the building of its index vector every time it
// runs (V8 keeps no such constant in a register); the shuffles of words within each half and
// the 32-bit unpacks used instead are one or two instructions. The compiler would merge them
// back into one byte shuffle: `apart` keeps them apart.
inline v128_t apart(v128_t v) {
    __asm__("" : "+r"(v));
    return v;
}
// [a0 a1 a2 a3] in 32-bit lanes (each below 2^16) → lo [a0 a0 a0 a0 a1 a1 a1 a1], hi the same
// of a2 and a3, in 16-bit lanes.
inline void spreadLanes(v128_t v, __m128i& lo, __m128i& hi) {
    const v128_t twice = apart(wasm_i16x8_shuffle(v, v, 0, 0, 2, 2, 4, 4, 6, 6));
    lo = static_cast<__m128i>(wasm_i32x4_shuffle(twice, twice, 0, 0, 1, 1));
    hi = static_cast<__m128i>(wasm_i32x4_shuffle(twice, twice, 2, 2, 3, 3));
}
inline void spreadCoverage(__m128i c, __m128i& lo, __m128i& hi) {
    spreadLanes(static_cast<v128_t>(c), lo, hi);
}
inline void spreadCoverageBytes(__m128i c, __m128i& lo, __m128i& hi) {
    const v128_t words = wasm_u16x8_extend_low_u8x16(static_cast<v128_t>(c));
    const v128_t twice = apart(wasm_i16x8_shuffle(words, words, 0, 0, 1, 1, 2, 2, 3, 3));
    lo = static_cast<__m128i>(wasm_i32x4_shuffle(twice, twice, 0, 0, 1, 1));
    hi = static_cast<__m128i>(wasm_i32x4_shuffle(twice, twice, 2, 2, 3, 3));
}
#endif

// Colour, then coverage, as the portable modulate() does.
VM_SSE41 inline __m128i modulate4(__m128i s, __m128i col, bool white, const uint8_t* cov) {
    __m128i lo = widenLo(s), hi = widenHi(s);
    if (!white) {
        lo = mul255x(lo, col);
        hi = mul255x(hi, col);
    }
    if (cov) {
        __m128i clo, chi;
        spreadCoverageBytes(load32(cov), clo, chi);
        lo = mul255x(lo, clo);
        hi = mul255x(hi, chi);
    }
    return _mm_packus_epi16(lo, hi);
}

VM_SSE41 inline __m128i mulByAlpha(__m128i d, __m128i inv) {
    const __m128i lo = mul255x(widenLo(d), widenLo(inv));
    const __m128i hi = mul255x(widenHi(d), widenHi(inv));
    return _mm_packus_epi16(lo, hi);
}

VM_SSE41 inline __m128i inverseAlpha(__m128i s) {
    return _mm_xor_si128(shuffleBytes<3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15>(s),
                         _mm_set1_epi8(-1));
}

// OVER of four source pixels, not all zero, onto the four `load` reads (only when some source
// pixel lets the target show through).
#if defined(__x86_64__)
VM_SSE41 inline bool allOpaque(__m128i s) {
    const __m128i a = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, a), a)) == 0xFFFF;
}

template <class Load>
VM_SSE41_STEP inline __m128i overFour(__m128i s, const Load& load) {
    if (allOpaque(s)) return s;
    return _mm_adds_epu8(s, mulByAlpha(load(), inverseAlpha(s)));
}
#else
// The inverse alphas as 32-bit lanes, spread over the channels: the byte shuffle and the
// opacity test of the other form cost five and ten translated instructions, these two and one.
template <class Load>
inline __m128i overFour(__m128i s, const Load& load) {
    const v128_t inv = wasm_u32x4_shr(wasm_v128_not(static_cast<v128_t>(s)), 24);
    if (!wasm_v128_any_true(inv)) return s;
    __m128i lo, hi;
    spreadLanes(inv, lo, hi);
    const __m128i d = load();
    return _mm_adds_epu8(s, _mm_packus_epi16(mul255x(widenLo(d), lo), mul255x(widenHi(d), hi)));
}
#endif

struct OverStep {
    __m128i col;
    bool white;
    VM_SSE41 void operator()(uint8_t* dst, const uint8_t* src, const uint8_t* cov) const {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        if (!white || cov) s = modulate4(s, col, white, cov);
        if (testZero(s, s)) return;
        __m128i* dp = reinterpret_cast<__m128i*>(dst);
        _mm_storeu_si128(dp, overFour(s, [dp]() VM_SSE41 { return _mm_loadu_si128(dp); }));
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
        _mm_storeu_si128(dp, mulByAlpha(_mm_loadu_si128(dp), inverseAlpha(s)));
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
    const __m128i d = _mm_loadu_si128(dp);
    const __m128i lo =
        mul255x(widenLo(d), shuffleBytes<0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3>(inv));
    const __m128i hi =
        mul255x(widenHi(d), shuffleBytes<4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7>(inv));
    _mm_storeu_si128(dp, _mm_packus_epi16(lo, hi));
}

// The step applied to one alpha byte a pixel, so that it fits blendRun.
struct EraseAlphaStep {
    uint8_t colorA;
    VM_SSE41 void operator()(uint8_t* dst, const uint8_t* alpha, const uint8_t* cov) const {
        eraseAlphaStep(dst, alpha, colorA, cov);
    }
};

// One to three whole pixels (or bytes), moved in fixed sizes: a loop of small copies
// becomes a library call in wasm.
VM_SSE41 inline int32_t load32i(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

VM_SSE41 inline void store32i(uint8_t* p, int32_t v) {
    std::memcpy(p, &v, 4);
}

VM_SSE41 inline __m128i loadPixels(const uint8_t* p, int n) {
    if (n == 1) return _mm_cvtsi32_si128(load32i(p));
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return n == 2 ? two : _mm_insert_epi32(two, load32i(p + 8), 2);
}

VM_SSE41 inline void storePixels(uint8_t* p, __m128i v, int n) {
    if (n == 1) {
        store32i(p, _mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n == 3) store32i(p + 8, _mm_extract_epi32(v, 2));
}

VM_SSE41 inline uint32_t loadBytes(const uint8_t* p, int n) {
    return p[0] | (n > 1 ? uint32_t{p[1]} << 8 : 0u) | (n > 2 ? uint32_t{p[2]} << 16 : 0u);
}

// The last few pixels of a run take the same four-wide step on copies, so short runs never
// fall back to one pixel at a time. `srcBytes` is 4 for RGBA sources, 1 for alpha.
template <int SrcBytes, class Step>
VM_SSE41 inline void blendRun(uint8_t* dst, const uint8_t* src, int n, const uint8_t* cov,
                              const Step& step) {
    int i = 0;
    for (; i + 4 <= n; i += 4)
        step(dst + 4 * i, src + SrcBytes * i, cov ? cov + i : nullptr);
    if (i == n) return;
    const int rest = n - i;
    alignas(16) uint8_t d[16], s[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(d), loadPixels(dst + 4 * i, rest));
    if (SrcBytes == 4)
        _mm_store_si128(reinterpret_cast<__m128i*>(s), loadPixels(src + 4 * i, rest));
    else
        store32i(s, static_cast<int32_t>(loadBytes(src + i, rest)));
    alignas(4) uint8_t c[4];
    if (cov) store32i(c, static_cast<int32_t>(loadBytes(cov + i, rest)));
    step(d, s, cov ? c : nullptr);
    storePixels(dst + 4 * i, _mm_load_si128(reinterpret_cast<const __m128i*>(d)), rest);
}

VM_SSE41 void overSse41(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov) {
#if !defined(__x86_64__)
    // Clang leaves the tests of the colour and the coverage inside the loop, and in wasm they
    // are a quarter of each step's instructions; a layer or a blit (white, no coverage) gets a loop
    // of its own, eight pixels a step, so that one test passes over both halves of an empty
    // stretch.
    if (!cov && isWhite(color)) {
        const OverStep four{color16(color), true};
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
            const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 16));
            if (testZero(_mm_or_si128(s0, s1), _mm_or_si128(s0, s1))) continue;
            four(dst + 4 * i, src + 4 * i, nullptr);
            four(dst + 4 * i + 16, src + 4 * i + 16, nullptr);
        }
        blendRun<4>(dst + 4 * i, src + 4 * i, n - i, nullptr, four);
        return;
    }
#endif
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
            r[k] = minf(one, maxf(zero, _mm_add_ps(v, half)));
            if (Hard) {
                const __m128 in =
                    _mm_or_ps(_mm_cmpgt_ps(v, zero), _mm_and_ps(_mm_cmpeq_ps(v, zero), owns[k]));
                r[k] = _mm_blendv_ps(r[k], _mm_and_ps(in, one), hard[k]);
            }
        }
        const __m128 a = maxf(zero, _mm_sub_ps(_mm_add_ps(r[0], r[2]), one));
        const __m128 b = maxf(zero, _mm_sub_ps(_mm_add_ps(r[1], r[3]), one));
        const __m128i c = truncateCoverage(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(a, b), full), half));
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

// Soft-edged coverage of four pixels for the fused rows; the arithmetic is coverageAt()'s,
// lane by lane.
struct Ramps {
    __m128 e0, e1, e2, e3, s0, s1, s2, s3;

    VM_SSE41 Ramps(const float* e, const float* step)
        : e0(_mm_set1_ps(e[0])),
          e1(_mm_set1_ps(e[1])),
          e2(_mm_set1_ps(e[2])),
          e3(_mm_set1_ps(e[3])),
          s0(_mm_set1_ps(step[0])),
          s1(_mm_set1_ps(step[1])),
          s2(_mm_set1_ps(step[2])),
          s3(_mm_set1_ps(step[3])) {}

    static VM_SSE41 __m128 value(__m128 e, __m128 step, __m128 i) {
        return _mm_add_ps(e, _mm_mul_ps(i, step));
    }
    static VM_SSE41 __m128 ramp(__m128 v) {
        return minf(_mm_set1_ps(1.0f), maxf(_mm_setzero_ps(), _mm_add_ps(v, _mm_set1_ps(0.5f))));
    }
    static VM_SSE41 __m128i scale(__m128 coverage) {
        return truncateCoverage(
            _mm_add_ps(_mm_mul_ps(coverage, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    }

    // Only the pairs in `Pairs` (bit 0: edges 0 and 2, bit 1: edges 1 and 3) are evaluated:
    // the others are known to be fully inside for the whole run, where a pair gives exactly 1,
    // so the product is the same. Coverage 0..255 in each 32-bit lane.
    template <int Pairs>
    VM_SSE41 __m128i pairs(__m128 i) const {
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
        const auto pair = [&](__m128 ea, __m128 sa, __m128 eb, __m128 sb) VM_SSE41 {
            return maxf(
                zero, _mm_sub_ps(_mm_add_ps(ramp(value(ea, sa, i)), ramp(value(eb, sb, i))), one));
        };
        if (Pairs == 1) return scale(pair(e0, s0, e2, s2));
        if (Pairs == 2) return scale(pair(e1, s1, e3, s3));
        return scale(_mm_mul_ps(pair(e0, s0, e2, s2), pair(e1, s1, e3, s3)));
    }
};

// One step's bilinear taps: the texel index of each left-top tap (from the walk's base) and
// the fractions, 0..128.
struct Taps {
    __m128i idx, fx, fy;
};

// Positions relative to the region's first texel, so that clamping is against zero and a
// range, and the region's offset lives in the base pointer instead of in the loop.
struct Walk {
    __m128i vx, vy, stepX, stepY;
    __m128i rangeX, rangeY, lastX, lastY, stride;
    const uint8_t* base;
    int loX, loY;

    VM_SSE41 Walk(const SampleSource& s, int texelBytes)
        : rangeX(_mm_set1_epi32((s.hiX - s.loX) * 65536)),
          rangeY(_mm_set1_epi32((s.hiY - s.loY) * 65536)),
          lastX(_mm_set1_epi32(s.pairHiX - s.loX)),
          lastY(_mm_set1_epi32(s.pairHiY - s.loY)),
          stride(_mm_set1_epi32(s.stride)),
          base(s.pixels + (static_cast<size_t>(s.loY) * s.stride + s.loX) * texelBytes),
          loX(s.loX),
          loY(s.loY) {}

    VM_SSE41 Walk(const SampleSource& s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                  int texelBytes)
        : Walk(s, texelBytes) {
        start(sx, sy, dx, dy);
    }

    VM_SSE41 void start(int64_t sx, int64_t sy, int64_t dx, int64_t dy) {
        const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
        const int32_t dx32 = static_cast<int32_t>(dx), dy32 = static_cast<int32_t>(dy);
        vx = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(sx - loX * int64_t{65536})),
                           _mm_mullo_epi32(lane, _mm_set1_epi32(dx32)));
        vy = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(sy - loY * int64_t{65536})),
                           _mm_mullo_epi32(lane, _mm_set1_epi32(dy32)));
        stepX = _mm_set1_epi32(dx32 * 4);
        stepY = _mm_set1_epi32(dy32 * 4);
    }

    VM_SSE41 Taps next() {
        const __m128i z = _mm_setzero_si128();
        const __m128i cx = _mm_min_epi32(_mm_max_epi32(vx, z), rangeX);
        const __m128i cy = _mm_min_epi32(_mm_max_epi32(vy, z), rangeY);
        const __m128i x0 = _mm_min_epi32(_mm_srai_epi32(cx, 16), lastX);
        const __m128i y0 = _mm_min_epi32(_mm_srai_epi32(cy, 16), lastY);
        Taps t;
        t.fx = _mm_srli_epi32(_mm_sub_epi32(cx, _mm_slli_epi32(x0, 16)), 9);
        t.fy = _mm_srli_epi32(_mm_sub_epi32(cy, _mm_slli_epi32(y0, 16)), 9);
        t.idx = _mm_add_epi32(_mm_mullo_epi32(y0, stride), x0);
        vx = _mm_add_epi32(vx, stepX);
        vy = _mm_add_epi32(vy, stepY);
        return t;
    }
};

// The weights of the byte multiply-add form: wy as the byte pair (128 − fy, fy) twice in each
// lane, wx as the words (128 − fx, fx).
struct PairWeights {
    __m128i wy, wx;
    VM_SSE41 explicit PairWeights(const Taps& t) {
        const __m128i k128 = _mm_set1_epi32(128);
        wy = _mm_or_si128(_mm_slli_epi32(t.fy, 8), _mm_sub_epi32(k128, t.fy));
        wy = _mm_or_si128(wy, _mm_slli_epi32(wy, 16));
        wx = _mm_or_si128(_mm_slli_epi32(t.fx, 16), _mm_sub_epi32(k128, t.fx));
    }
};

// The texels are biased to signed bytes so that one multiply-add of (128 − fy, fy) weights
// does the vertical step; the bias comes back as a constant in the horizontal step. `x` holds
// per channel [tl bl tr br] (or, for the alpha plane, each lane one pixel's four taps so).
VM_SSE41 inline __m128i pairBilinear(__m128i x, __m128i wy, __m128i wx) {
    x = _mm_xor_si128(x, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i h = _mm_madd_epi16(_mm_maddubs_epi16(wy, x), wx);
    return _mm_srai_epi32(_mm_add_epi32(h, _mm_set1_epi32((16384 << 7) + 8192)), 14);
}

#if defined(__x86_64__)
using RgbaWeights = PairWeights;

VM_SSE41 inline __m128i loadQuad(const uint8_t* p, size_t rowBytes) {
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(x), reinterpret_cast<const double*>(p + rowBytes)));
}

// Pixel K of a step from its four taps.
template <int K>
VM_SSE41 inline __m128i bilinearOne(const uint8_t* base, const int32_t* idx, size_t rowBytes,
                                    const RgbaWeights& w) {
    __m128i x = loadQuad(base + static_cast<ptrdiff_t>(idx[K]) * 4, rowBytes);
    // [tl tr bl br] → per channel [tl bl tr br]: the pair sums come out as [L R] per channel.
    x = shuffleBytes<0, 8, 4, 12, 1, 9, 5, 13, 2, 10, 6, 14, 3, 11, 7, 15>(x);
    return pairBilinear(x, _mm_shuffle_epi32(w.wy, K * 0x55), _mm_shuffle_epi32(w.wx, K * 0x55));
}
#else
// wasm has no byte multiply-add (its translation takes eight instructions), but a 16-bit dot
// product: the two weights of the reference multiply out into one per tap, (128 − fx)·(128 − fy)
// and so on, at most 16384, and sum exactly to the same value before the one rounding. `left`
// holds the words (tl, bl) of each lane, `right` (tr, br).
struct RgbaWeights {
    v128_t left, right;
    explicit RgbaWeights(const Taps& t) {
        const v128_t fx = static_cast<v128_t>(t.fx), fy = static_cast<v128_t>(t.fy);
        const v128_t k128 = wasm_i32x4_splat(128);
        const v128_t gx = wasm_i32x4_sub(k128, fx);
        const v128_t vertical = wasm_v128_or(wasm_i32x4_sub(k128, fy), wasm_i32x4_shl(fy, 16));
        left = wasm_i16x8_mul(wasm_v128_or(gx, wasm_i32x4_shl(gx, 16)), vertical);
        right = wasm_i16x8_mul(wasm_v128_or(fx, wasm_i32x4_shl(fx, 16)), vertical);
    }
};

template <int K>
inline __m128i bilinearOne(const uint8_t* base, const int32_t* idx, size_t rowBytes,
                           const RgbaWeights& w) {
    const uint8_t* p = base + static_cast<ptrdiff_t>(idx[K]) * 4;
    // [tl tr] and [bl br] interleaved byte by byte: the words (tl, bl) of each channel, then
    // (tr, br). An interleave is one instruction; a byte shuffle of one vector with the pair
    // loaded into it is five.
    const v128_t x =
        wasm_i8x16_shuffle(wasm_v128_load64_zero(p), wasm_v128_load64_zero(p + rowBytes), 0, 16, 1,
                           17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const v128_t l = wasm_i32x4_dot_i16x8(wasm_u16x8_extend_low_u8x16(x),
                                          wasm_i32x4_shuffle(w.left, w.left, K, K, K, K));
    const v128_t r = wasm_i32x4_dot_i16x8(wasm_u16x8_extend_high_u8x16(x),
                                          wasm_i32x4_shuffle(w.right, w.right, K, K, K, K));
    return static_cast<__m128i>(
        wasm_i32x4_shr(wasm_i32x4_add(wasm_i32x4_add(l, r), wasm_i32x4_splat(8192)), 14));
}
#endif

#if defined(__x86_64__)
// Reading the indices back from memory is cheaper than extracting them lane by lane.
VM_SSE41_STEP inline void tapIndices(const Taps& t, int32_t* idx) {
    _mm_store_si128(reinterpret_cast<__m128i*>(idx), t.idx);
    asm volatile("" ::: "memory");
}
#else
// In wasm a lane extraction is one instruction, and the store would go to the stack in memory.
inline void tapIndices(const Taps& t, int32_t* idx) {
    const v128_t v = static_cast<v128_t>(t.idx);
    idx[0] = wasm_i32x4_extract_lane(v, 0);
    idx[1] = wasm_i32x4_extract_lane(v, 1);
    idx[2] = wasm_i32x4_extract_lane(v, 2);
    idx[3] = wasm_i32x4_extract_lane(v, 3);
}
#endif

// Four RGBA pixels of a step as 16-bit channels, pixels 0 and 1 in `lo`, 2 and 3 in `hi`.
VM_SSE41_STEP inline void bilinearStep(const Walk& w, const Taps& t, size_t rowBytes, __m128i& lo,
                                       __m128i& hi) {
    alignas(16) int32_t idx[4];
    tapIndices(t, idx);
    const RgbaWeights weights(t);
    lo = _mm_packs_epi32(bilinearOne<0>(w.base, idx, rowBytes, weights),
                         bilinearOne<1>(w.base, idx, rowBytes, weights));
    hi = _mm_packs_epi32(bilinearOne<2>(w.base, idx, rowBytes, weights),
                         bilinearOne<3>(w.base, idx, rowBytes, weights));
}

// Lanes past the end of a run sample clamped positions as well, so they read inside the
// image; their results are dropped.
VM_SSE41 void fetchSse41(const SampleSource& s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                         int n, uint8_t* out) {
    Walk w(s, sx, sy, dx, dy, 4);
    const size_t rowBytes = static_cast<size_t>(s.stride) * 4;
    for (int i = 0; i < n; i += 4) {
        __m128i lo, hi;
        bilinearStep(w, w.next(), rowBytes, lo, hi);
        const __m128i px = _mm_packus_epi16(lo, hi);
        if (i + 4 <= n)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), px);
        else
            storePixels(out + 4 * i, px, n - i);
    }
}

VM_SSE41 inline int32_t alphaPair(const uint8_t* p, size_t stride) {
    uint16_t top, bottom;
    std::memcpy(&top, p, 2);
    std::memcpy(&bottom, p + stride, 2);
    return static_cast<int32_t>(top | (uint32_t{bottom} << 16));
}

// Four alpha samples of a step, one in each 32-bit lane.
VM_SSE41_STEP inline __m128i alphaStep(const Walk& w, const Taps& t, size_t rowBytes) {
    alignas(16) int32_t idx[4];
    tapIndices(t, idx);
    __m128i x =
        _mm_setr_epi32(alphaPair(w.base + idx[0], rowBytes), alphaPair(w.base + idx[1], rowBytes),
                       alphaPair(w.base + idx[2], rowBytes), alphaPair(w.base + idx[3], rowBytes));
    x = shuffleBytes<0, 2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15>(x);
    const PairWeights weights(t);
    return pairBilinear(x, weights.wy, weights.wx);
}

VM_SSE41 void fetchAlphaSse41(const SampleSource& s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                              int n, uint8_t* out) {
    Walk w(s, sx, sy, dx, dy, 1);
    const size_t rowBytes = static_cast<size_t>(s.stride);
    for (int i = 0; i < n; i += 4) {
        __m128i h = alphaStep(w, w.next(), rowBytes);
        h = _mm_packus_epi16(_mm_packs_epi32(h, h), h);
        uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(h));
        for (int k = i; k < n && k < i + 4; ++k, four >>= 8)
            out[k] = static_cast<uint8_t>(four);
    }
}

// Sample, cover, tint and blend four pixels a step without leaving registers: the texels
// stay in 16-bit lanes from the bilinear step to the modulation.
template <int Pairs>
VM_SSE41 inline void overRun(Walk& walk, size_t rowBytes, const Ramps& rowRamps, __m128i col,
                             bool white, int first, uint8_t* dst, int n) {
    // Copies the stores into the target cannot change, so that the walk and the ramps stay in
    // registers rather than being read and written again around every store.
    Walk w = walk;
    const Ramps ramps = rowRamps;
    __m128i index = _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3));
    for (int i = first; i < n; i += 4) {
        __m128i lo, hi;
        bilinearStep(w, w.next(), rowBytes, lo, hi);
        if (!white) {
            lo = mul255x(lo, col);
            hi = mul255x(hi, col);
        }
        if (Pairs != 0) {
            // Coverage of pixels 0, 1 and 2, 3 spread over their channels (each lane's upper
            // bytes are zero).
            __m128i clo, chi;
            spreadCoverage(ramps.pairs<Pairs>(_mm_cvtepi32_ps(index)), clo, chi);
            lo = mul255x(lo, clo);
            hi = mul255x(hi, chi);
        }
        index = _mm_add_epi32(index, _mm_set1_epi32(4));
        const __m128i src = _mm_packus_epi16(lo, hi);
        if (testZero(src, src)) continue;
        uint8_t* dp = dst + 4 * i;
        const bool whole = i + 4 <= n;
        const __m128i out = overFour(src, [dp, whole, rest = n - i]() VM_SSE41 {
            return whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp))
                         : loadPixels(dp, rest);
        });
        if (whole)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), out);
        else
            storePixels(dp, out, n - i);
    }
    walk = w;
}

// Alpha samples, pressure, coverage and the eraser, four pixels a step.
template <int Pairs>
VM_SSE41 inline void eraseRun(Walk& walk, size_t rowBytes, const Ramps& rowRamps, uint8_t colorA,
                              int first, uint8_t* dst, int n) {
    Walk w = walk;  // as overRun's
    const Ramps ramps = rowRamps;
    // Products of values below 256 in the low half of each 32-bit lane; the high halves stay
    // at zero through the rounding, so 16-bit arithmetic serves.
    const __m128i ca = _mm_set1_epi32(colorA);
    __m128i index = _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3));
    for (int i = first; i < n; i += 4) {
        __m128i a = alphaStep(w, w.next(), rowBytes);
        if (colorA != 255) a = mul255x(a, ca);
        if (Pairs != 0) a = mul255x(a, ramps.pairs<Pairs>(_mm_cvtepi32_ps(index)));
        index = _mm_add_epi32(index, _mm_set1_epi32(4));
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(a, a), a);
        const int32_t a4 = _mm_cvtsi128_si32(packed);
        if (a4 == 0) continue;
        uint8_t* dp = dst + 4 * i;
        const bool whole = i + 4 <= n;
        __m128i out = _mm_setzero_si128();
        if (a4 != -1) {
            const __m128i d = whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp))
                                    : loadPixels(dp, n - i);
            const __m128i inv =
                _mm_xor_si128(shuffleBytes<0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3>(packed),
                              _mm_set1_epi8(-1));
            out = mulByAlpha(d, inv);
        }
        if (whole)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), out);
        else
            storePixels(dp, out, n - i);
    }
    walk = w;
}

// Runs shorter than this are not split into edges and interior: the split costs more than the
// coverage it saves.
constexpr int kMinSplitRun = 24;

// The whole steps of a run from `from` (pixels [inL, inR)) along which all four edges are fully
// inside, so that their coverage is 255 and need not be computed; inL == inR when there are
// none worth a part of their own. Estimated from the edge values at the run's first pixel
// (`first`, also in `ev`) and their steps, then checked at both ends as the lanes value them:
// the values being monotone along the run, every pixel between is inside too.
VM_SSE41 inline void interiorSteps(__m128 first, __m128 step, const float* ev, const float* steps,
                                   int from, int end, int& inL, int& inR) {
    double lo = from, hi = end - 1;  // the pixels inside, inclusive
    for (int k = 0; k < 4; ++k) {
        // Where the ramp reaches 1, a pixel further in for the float rounding.
        if (steps[k] > 0)
            lo = std::max(lo, std::ceil((0.5 - ev[k]) / steps[k]) + 1);
        else if (steps[k] < 0)
            hi = std::min(hi, std::floor((0.5 - ev[k]) / steps[k]) - 1);
        else if (!(ev[k] >= 0.5f))
            return;
    }
    if (!(lo <= hi)) return;
    const int a = from + ((static_cast<int>(lo) - from + 3) & ~3);
    const int b = from + ((static_cast<int>(hi) + 1 - from) & ~3);
    if (b - a < 8) return;
    const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    const __m128 head = _mm_add_ps(first, _mm_mul_ps(_mm_set1_ps(static_cast<float>(a)), step));
    const __m128 last = _mm_add_ps(first, _mm_mul_ps(_mm_set1_ps(static_cast<float>(b - 1)), step));
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(_mm_add_ps(head, half), one),
                                   _mm_cmpge_ps(_mm_add_ps(last, half), one))) != 15)
        return;
    inL = a;
    inR = b;
}

// The rows of a fused quad: each row's span, its edge values and which pairs of edges matter
// along it, two lanes of doubles at a time, then the run.
template <class RunFn>
VM_SSE41 inline void fusedRows(const FusedQuad& q, int row0, int row1, int texelBytes,
                               const RunFn& run) {
    const RowSpans& sp = *q.spans;
    Walk w(*q.src, texelBytes);
    const __m128d nx01 = _mm_loadu_pd(q.nx), nx23 = _mm_loadu_pd(q.nx + 2);
    const __m128d ny01 = _mm_loadu_pd(q.ny), ny23 = _mm_loadu_pd(q.ny + 2);
    const __m128d c01 = _mm_loadu_pd(q.c), c23 = _mm_loadu_pd(q.c + 2);
    const __m128 step = _mm_movelh_ps(_mm_cvtpd_ps(nx01), _mm_cvtpd_ps(nx23));
    alignas(16) float steps[4];
    _mm_store_ps(steps, step);
    // The left bounds in one pair of lanes, the right ones in the other; missing bounds admit
    // everything.
    alignas(16) double a0[4] = {-1e300, -1e300, 1e300, 1e300}, b[4] = {};
    for (int i = 0; i < sp.lefts && i < 2; ++i) {
        a0[i] = sp.left[i].a0;
        b[i] = sp.left[i].b;
    }
    for (int i = 0; i < sp.rights && i < 2; ++i) {
        a0[2 + i] = sp.right[i].a0;
        b[2 + i] = sp.right[i].b;
    }
    const __m128d aLeft = _mm_load_pd(a0), aRight = _mm_load_pd(a0 + 2);
    const __m128d bLeft = _mm_load_pd(b), bRight = _mm_load_pd(b + 2);
    const __m128d lo = _mm_set1_pd(sp.col0 - 1.0), hi = _mm_set1_pd(sp.col1 + 1.0);
    for (int j = row0; j < row1; ++j) {
        const double yc = j + 0.5;
        bool empty = false;
        for (int i = 0; i < sp.rowOnlys; ++i)
            empty |= sp.rowOnly[i].ny * yc - sp.rowOnly[i].c < sp.rowOnly[i].t0;
        if (empty) continue;
        const __m128d y = _mm_set1_pd(yc);
        const __m128d vl = mind(hi, maxd(lo, _mm_add_pd(aLeft, _mm_mul_pd(bLeft, y))));
        const __m128d vr = mind(hi, maxd(lo, _mm_add_pd(aRight, _mm_mul_pd(bRight, y))));
        alignas(16) int32_t bound[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(bound), roundBounds(vl, vr));
        const int left = std::max(sp.col0, std::max(bound[0], bound[1]));
        const int right = std::min(sp.col1 - 1, std::min(bound[2], bound[3])) + 1;
        if (left >= right) continue;
        const int n = right - left;
        // Pixels [from, end) of the run may sample ink; the rest are left alone.
        int from, end;
        if (!inkRun(q.ink, j, left, n, from, end)) continue;
        // Edge values at the run's first pixel centre, as edgeRow() makes them.
        const __m128d x = _mm_set1_pd(left + 0.5);
        const __m128d e01 = _mm_add_pd(_mm_mul_pd(nx01, x), _mm_sub_pd(_mm_mul_pd(ny01, y), c01));
        const __m128d e23 = _mm_add_pd(_mm_mul_pd(nx23, x), _mm_sub_pd(_mm_mul_pd(ny23, y), c23));
        const __m128 first = _mm_movelh_ps(_mm_cvtpd_ps(e01), _mm_cvtpd_ps(e23));
        // An edge is fully inside for the pixels walked when it is at both ends of them, the
        // float values along the run being monotone; the ends are valued as the lanes value
        // them, from the run's first pixel.
        const __m128 head =
            _mm_add_ps(first, _mm_mul_ps(_mm_set1_ps(static_cast<float>(from)), step));
        const __m128 last =
            _mm_add_ps(first, _mm_mul_ps(_mm_set1_ps(static_cast<float>(end - 1)), step));
        const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
        const int full = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(_mm_add_ps(head, half), one),
                                                    _mm_cmpge_ps(_mm_add_ps(last, half), one)));
        const int pairs = ((full & 5) != 5 ? 1 : 0) | ((full & 10) != 10 ? 2 : 0);
        alignas(16) float ev[4];
        _mm_store_ps(ev, first);
        const int64_t k = left + from;
        w.start(q.s0x + k * q.dColX + j * q.dRowX, q.s0y + k * q.dColY + j * q.dRowY, q.dColX,
                q.dColY);
        const Ramps ramps(ev, steps);
        uint8_t* const dst = q.pixels + j * q.stride + static_cast<size_t>(left) * 4;
        int inL = from, inR = from;
        if (pairs != 0 && end - from >= kMinSplitRun)
            interiorSteps(first, step, ev, steps, from, end, inL, inR);
        // The walk goes on from one part to the next: the parts before the last end on whole
        // steps. One call of `run` in the loop, so that it is inlined once, as a single run is.
        const int bounds[4] = {from, inL, inR, end};
        for (int part = 0; part < 3; ++part)
            if (bounds[part] < bounds[part + 1])
                run(w, ramps, dst, bounds[part], bounds[part + 1], part == 1 ? 0 : pairs);
    }
}

struct OverRuns {
    size_t rowBytes;
    __m128i col;
    bool white;
    VM_SSE41 void operator()(Walk& w, const Ramps& ramps, uint8_t* dst, int first, int n,
                             int pairs) const {
        switch (pairs) {
            case 0:
                overRun<0>(w, rowBytes, ramps, col, white, first, dst, n);
                break;
            case 1:
                overRun<1>(w, rowBytes, ramps, col, white, first, dst, n);
                break;
            case 2:
                overRun<2>(w, rowBytes, ramps, col, white, first, dst, n);
                break;
            default:
                overRun<3>(w, rowBytes, ramps, col, white, first, dst, n);
                break;
        }
    }
};

struct EraseRuns {
    size_t rowBytes;
    uint8_t colorA;
    VM_SSE41 void operator()(Walk& w, const Ramps& ramps, uint8_t* dst, int first, int n,
                             int pairs) const {
        switch (pairs) {
            case 0:
                eraseRun<0>(w, rowBytes, ramps, colorA, first, dst, n);
                break;
            case 1:
                eraseRun<1>(w, rowBytes, ramps, colorA, first, dst, n);
                break;
            case 2:
                eraseRun<2>(w, rowBytes, ramps, colorA, first, dst, n);
                break;
            default:
                eraseRun<3>(w, rowBytes, ramps, colorA, first, dst, n);
                break;
        }
    }
};

VM_SSE41 void overRowsSse41(const FusedQuad& q, int row0, int row1) {
    fusedRows(q, row0, row1, 4,
              OverRuns{static_cast<size_t>(q.src->stride) * 4, color16(q.color), isWhite(q.color)});
}

VM_SSE41 void eraseRowsSse41(const FusedQuad& q, int row0, int row1) {
    fusedRows(q, row0, row1, 1, EraseRuns{static_cast<size_t>(q.src->stride), q.color.a});
}

}  // namespace

const Kernels* sse41Kernels() {
    static const Kernels k{coverageSse41, fetchSse41,    fetchAlphaSse41, overSse41,
                           copySse41,     addSse41,      eraseSse41,      eraseAlphaSse41,
                           overRowsSse41, eraseRowsSse41};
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
