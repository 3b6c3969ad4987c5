// AVX2 kernels, eight pixels a step. Each 128-bit lane holds pixels i and i + 4 of a step,
// so byte unpacks and packs never have to cross lanes and the results come out in order.
#include "engine/render/raster/InkSpans.h"
#include "engine/render/raster/Kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>
#include <cstring>

// Enables AVX2 for one function at a time, so the file also builds without a global AVX2 flag.
// Inline helpers need it as well, since intrinsics must be inlined into a function with a matching
// target. It does not turn on FMA by itself.
#define VM_AVX2 __attribute__((target("avx2")))

namespace eng::raster {
namespace {

// Rounded a * b / 255 in 16-bit lanes, for a and b in 0..255. The largest sum, 65025 + 128, still
// fits an unsigned 16-bit lane, and the high half of a multiply by 257 stands in for the division.
// For 100 * 200: 20128 * 257 >> 16 gives 78, the rounding of 78.43.
VM_AVX2 inline __m256i mul255y(__m256i a, __m256i b) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// The 128-bit twin of mul255y, with the same rounding, for the one-byte-per-pixel path in
// eraseAlphaStep.
VM_AVX2 inline __m128i mul255x(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// The colour repeated four times as 16-bit words, matching the layout of pixels unpacked from
// bytes: two pixels to a 128-bit lane, channels in r, g, b, a order.
VM_AVX2 inline __m256i color16(Color4 c) {
    return _mm256_setr_epi16(c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a, c.r, c.g,
                             c.b, c.a);
}

// Reads exactly eight bytes; memcpy keeps the load legal for an unaligned byte pointer and
// compiles to a plain move.
VM_AVX2 inline int64_t load64(const uint8_t* p) {
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Eight coverage bytes spread over the four channels of their pixels.
VM_AVX2 inline __m256i spreadCoverage(const uint8_t* cov) {
    // The eight bytes are broadcast to both 128-bit lanes first, because the byte shuffle cannot
    // reach across lanes: the upper lane needs bytes 4 to 7, which would otherwise sit in the
    // lower one.
    return _mm256_shuffle_epi8(_mm256_set1_epi64x(load64(cov)),
                               _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4,
                                                4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7));
}

// Colour, then coverage, as the portable modulate() does.
VM_AVX2 inline __m256i modulate8(__m256i s, __m256i col, bool white, const uint8_t* cov) {
    const __m256i z = _mm256_setzero_si256();
    __m256i lo = _mm256_unpacklo_epi8(s, z), hi = _mm256_unpackhi_epi8(s, z);
    // Multiplying by 255 gives the value back exactly under mul255y, so skipping the tint for
    // white changes no pixel. Tint and coverage are rounded separately, so merging the two
    // multiplies or swapping them could shift a result by one.
    if (!white) {
        lo = mul255y(lo, col);
        hi = mul255y(hi, col);
    }
    // A null cov means full coverage. The coverage bytes are unpacked the same way as the texels,
    // so the words line up channel for channel.
    if (cov) {
        const __m256i c = spreadCoverage(cov);
        lo = mul255y(lo, _mm256_unpacklo_epi8(c, z));
        hi = mul255y(hi, _mm256_unpackhi_epi8(c, z));
    }
    return _mm256_packus_epi16(lo, hi);
}

// Scales d by inv byte by byte. inv must already hold the factor in all four channels of a pixel.
// The products stay within 0..255, so the saturating pack never clips.
VM_AVX2 inline __m256i mulByAlpha(__m256i d, __m256i inv) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i lo = mul255y(_mm256_unpacklo_epi8(d, z), _mm256_unpacklo_epi8(inv, z));
    const __m256i hi = mul255y(_mm256_unpackhi_epi8(d, z), _mm256_unpackhi_epi8(inv, z));
    return _mm256_packus_epi16(lo, hi);
}

// Copies each pixel's alpha over its four channels, then flips the bits, which for a byte is 255 -
// a: alpha 200 becomes 55.
VM_AVX2 inline __m256i inverseAlpha(__m256i s) {
    const __m256i a = _mm256_shuffle_epi8(
        s, _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7,
                            7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
    return _mm256_xor_si256(a, _mm256_set1_epi8(-1));
}

// True only if all eight alphas are 255. The compare fills a matching lane with ones, so the byte
// mask is -1 just when every lane matched.
VM_AVX2 inline bool allOpaque(__m256i s) {
    const __m256i a = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, a), a)) == -1;
}

// One step of eight pixels for each blend.
struct OverStep {
    // Premultiplied source-over: dst = src + dst * (255 - srcAlpha) / 255. The two early exits
    // give what the formula would give, without the full blend.
    __m256i col;
    bool white;
    VM_AVX2 void operator()(uint8_t* dst, const uint8_t* src, const uint8_t* cov) const {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        if (!white || cov) s = modulate8(s, col, white, cov);
        // With all source bytes zero the factor for the target is 255, which leaves it as it was,
        // so the write can be skipped.
        if (_mm256_testz_si256(s, s)) return;
        __m256i* dp = reinterpret_cast<__m256i*>(dst);
        // Opaque pixels scale the target by zero, so the source can be stored without loading the
        // target. A single translucent pixel among the eight sends the whole step down the general
        // path.
        if (allOpaque(s)) {
            _mm256_storeu_si256(dp, s);
            return;
        }
        // For a source channel of 100 with alpha 128 over a target of 200: the factor is 127, 200
        // * 127 / 255 rounds to 100, and the sum is 200. The add saturates, so an overshoot stops
        // at 255 instead of wrapping.
        _mm256_storeu_si256(
            dp, _mm256_adds_epu8(s, mulByAlpha(_mm256_loadu_si256(dp), inverseAlpha(s))));
    }
};

// Replaces the target with the tinted source, transparent pixels included, so unlike the other
// steps it has no early exit for zero. The tint is always applied, because copyAvx2 handles white
// before it gets here. Coverage is ignored.
struct CopyStep {
    __m256i col;
    VM_AVX2 void operator()(uint8_t* dst, const uint8_t* src, const uint8_t*) const {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), modulate8(s, col, false, nullptr));
    }
};

// Saturating sum of all four channels, alpha included. A zero source adds nothing, so the target
// is not touched.
struct AddStep {
    __m256i col;
    bool white;
    VM_AVX2 void operator()(uint8_t* dst, const uint8_t* src, const uint8_t* cov) const {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        if (!white || cov) s = modulate8(s, col, white, cov);
        if (_mm256_testz_si256(s, s)) return;
        __m256i* dp = reinterpret_cast<__m256i*>(dst);
        _mm256_storeu_si256(dp, _mm256_adds_epu8(s, _mm256_loadu_si256(dp)));
    }
};

// Scales the target by one minus the source alpha. The source colour has no effect on the result,
// which is why the early exit tests the alpha bytes alone. Modulation still runs first, since tint
// alpha and coverage both weaken the eraser.
struct EraseStep {
    __m256i col;
    bool white;
    VM_AVX2 void operator()(uint8_t* dst, const uint8_t* src, const uint8_t* cov) const {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        if (!white || cov) s = modulate8(s, col, white, cov);
        if (_mm256_testz_si256(s, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)))) return;
        __m256i* dp = reinterpret_cast<__m256i*>(dst);
        _mm256_storeu_si256(dp, mulByAlpha(_mm256_loadu_si256(dp), inverseAlpha(s)));
    }
};

// Lanes [0, n) of a step, for the last few pixels of a run.
VM_AVX2 inline __m256i firstLanes(int n) {
    // Lanes with an index below n become all ones, the rest zero: n = 3 selects lanes 0, 1 and 2.
    // Eight or more selects all, zero or less selects none.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Up to eight bytes, read one at a time so that nothing past the end is touched.
VM_AVX2 inline int64_t loadBytes(const uint8_t* p, int n) {
    // Byte k lands at bits 8k and up, the order load64 gives on this little-endian target. n must
    // not exceed eight; bytes that are not read stay zero.
    uint64_t v = 0;
    for (int k = 0; k < n; ++k)
        v |= uint64_t{p[k]} << (8 * k);
    return static_cast<int64_t>(v);
}

// The last few pixels of a run take the same eight-wide step on masked copies, so short runs
// (a strand is twenty pixels across) never fall back to one pixel at a time.
template <class Step>
VM_AVX2 inline void blendRun(uint8_t* dst, const uint8_t* src, int n, const uint8_t* cov,
                             const Step& step) {
    int i = 0;
    // A run of 20 pixels takes two full steps here and leaves four for the masked step below.
    for (; i + 8 <= n; i += 8)
        step(dst + 4 * i, src + 4 * i, cov ? cov + i : nullptr);
    if (i == n) return;
    const __m256i mask = firstLanes(n - i);
    int* d = reinterpret_cast<int*>(dst + 4 * i);
    alignas(32) uint8_t dd[32], ss[32];
    int64_t cc = 0;
    // Masked loads do not touch memory past the run and fill the unused lanes with zero. A zero
    // source pixel is harmless there, though it keeps the opaque shortcut from being taken in a
    // short step.
    _mm256_store_si256(reinterpret_cast<__m256i*>(dd), _mm256_maskload_epi32(d, mask));
    _mm256_store_si256(reinterpret_cast<__m256i*>(ss),
                       _mm256_maskload_epi32(reinterpret_cast<const int*>(src + 4 * i), mask));
    if (cov) cc = loadBytes(cov + i, n - i);
    step(dd, ss, cov ? reinterpret_cast<const uint8_t*>(&cc) : nullptr);
    // Writes back just the run's own pixels, so those to its right are never stored to. If the
    // step returned early, dd still holds the loaded values and this stores them unchanged.
    _mm256_maskstore_epi32(d, mask, _mm256_load_si256(reinterpret_cast<const __m256i*>(dd)));
}

VM_AVX2 void overAvx2(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov) {
    blendRun(dst, src, n, cov, OverStep{color16(color), isWhite(color)});
}

VM_AVX2 void copyAvx2(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t*) {
    // An untinted copy is byte for byte. memcpy requires that the two ranges do not overlap.
    if (isWhite(color)) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        return;
    }
    blendRun(dst, src, n, nullptr, CopyStep{color16(color)});
}

VM_AVX2 void addAvx2(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov) {
    blendRun(dst, src, n, cov, AddStep{color16(color), isWhite(color)});
}

VM_AVX2 void eraseAvx2(uint8_t* dst, const uint8_t* src, int n, Color4 color, const uint8_t* cov) {
    blendRun(dst, src, n, cov, EraseStep{color16(color), isWhite(color)});
}

// Eight pixels erased by a plane of one alpha byte per pixel. The alphas, after tint and coverage,
// are packed into one 64-bit integer, so the all-transparent and all-opaque cases are each a
// single compare.
VM_AVX2 inline void eraseAlphaStep(uint8_t* dst, const uint8_t* alpha, uint8_t colorA,
                                   const uint8_t* cov) {
    __m128i a = _mm_cvtsi64_si128(load64(alpha));
    if (colorA != 255 || cov) {
        __m128i a16 = _mm_cvtepu8_epi16(a);
        if (colorA != 255) a16 = mul255x(a16, _mm_set1_epi16(colorA));
        if (cov) a16 = mul255x(a16, _mm_cvtepu8_epi16(_mm_cvtsi64_si128(load64(cov))));
        // Packing the register with itself puts the eight results in the low 64 bits, the half
        // read back below.
        a = _mm_packus_epi16(a16, a16);
    }
    const int64_t a8 = _mm_cvtsi128_si64(a);
    if (a8 == 0) return;
    __m256i* dp = reinterpret_cast<__m256i*>(dst);
    // All bits set means eight alphas of 255, where the factor for the target is zero, so zeros
    // are stored without reading it.
    if (a8 == -1) {
        _mm256_storeu_si256(dp, _mm256_setzero_si256());
        return;
    }
    const __m256i inv = _mm256_xor_si256(
        _mm256_shuffle_epi8(_mm256_set1_epi64x(a8),
                            _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4,
                                             4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7)),
        _mm256_set1_epi8(-1));
    _mm256_storeu_si256(dp, mulByAlpha(_mm256_loadu_si256(dp), inv));
}

VM_AVX2 void eraseAlphaAvx2(uint8_t* dst, const uint8_t* alpha, int n, uint8_t colorA,
                            const uint8_t* cov) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        eraseAlphaStep(dst + 4 * i, alpha + i, colorA, cov ? cov + i : nullptr);
    if (i == n) return;
    const __m256i mask = firstLanes(n - i);
    int* d = reinterpret_cast<int*>(dst + 4 * i);
    alignas(32) uint8_t dd[32];
    // Padding bytes are zero, so the spare pixels of dd are not erased. The integers are passed by
    // address because the step reads its inputs from memory.
    const int64_t a = loadBytes(alpha + i, n - i), c = cov ? loadBytes(cov + i, n - i) : 0;
    _mm256_store_si256(reinterpret_cast<__m256i*>(dd), _mm256_maskload_epi32(d, mask));
    eraseAlphaStep(dd, reinterpret_cast<const uint8_t*>(&a), colorA,
                   cov ? reinterpret_cast<const uint8_t*>(&c) : nullptr);
    _mm256_maskstore_epi32(d, mask, _mm256_load_si256(reinterpret_cast<const __m256i*>(dd)));
}

// Coverage of eight pixels; the arithmetic is coverageAt()'s, lane by lane.
struct Ramps {
    // Value of each of the four edges at the run's pixel 0 and its change per pixel, broadcast
    // over eight lanes. They stay constant along the run; the pixel index does the moving.
    __m256 e0, e1, e2, e3, s0, s1, s2, s3;

    VM_AVX2 explicit Ramps(const EdgeRow& row) : Ramps(row.e, row.step) {}
    VM_AVX2 Ramps(const float* e, const float* step)
        : e0(_mm256_set1_ps(e[0])),
          e1(_mm256_set1_ps(e[1])),
          e2(_mm256_set1_ps(e[2])),
          e3(_mm256_set1_ps(e[3])),
          s0(_mm256_set1_ps(step[0])),
          s1(_mm256_set1_ps(step[1])),
          s2(_mm256_set1_ps(step[2])),
          s3(_mm256_set1_ps(step[3])) {}

    // Multiplies by the index instead of adding the step repeatedly, so rounding errors do not
    // pile up and a pixel's value does not depend on how many steps came before it.
    static VM_AVX2 __m256 value(__m256 e, __m256 step, __m256 i) {
        return _mm256_add_ps(e, _mm256_mul_ps(i, step));
    }
    // Turns an edge value into 0..1 over one pixel: -0.5 or less gives 0, 0 gives one half, 0.5 or
    // more gives 1.
    static VM_AVX2 __m256 ramp(__m256 v) {
        return _mm256_min_ps(
            _mm256_set1_ps(1.0f),
            _mm256_max_ps(_mm256_setzero_ps(), _mm256_add_ps(v, _mm256_set1_ps(0.5f))));
    }
    // All or nothing, ties to the owner.
    static VM_AVX2 __m256 step(__m256 soft, __m256 v, const EdgeRow& row, int k) {
        // Bit k of row.hard selects the all-or-nothing test for edge k. A positive value is
        // inside; a value of exactly zero is inside only if bit k of row.owns is set, so the owner
        // bit alone decides pixels centred on the edge.
        if (!(row.hard >> k & 1)) return soft;
        const __m256 zero = _mm256_setzero_ps();
        __m256 in = _mm256_cmp_ps(v, zero, _CMP_GT_OQ);
        if (row.owns >> k & 1) in = _mm256_or_ps(in, _mm256_cmp_ps(v, zero, _CMP_EQ_OQ));
        return _mm256_and_ps(in, _mm256_set1_ps(1.0f));
    }
    // Edges 0 and 2 form one pair, 1 and 3 the other. A pair's share is r + r' - 1, floored at
    // zero, which also handles shapes thinner than a pixel: ramps of 0.625 and 0.625 leave 0.25.
    // The product is scaled to 0..255, and adding 0.5 before truncation rounds it.
    static VM_AVX2 __m256i combine(__m256 r0, __m256 r1, __m256 r2, __m256 r3) {
        const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
        const __m256 a = _mm256_max_ps(zero, _mm256_sub_ps(_mm256_add_ps(r0, r2), one));
        const __m256 b = _mm256_max_ps(zero, _mm256_sub_ps(_mm256_add_ps(r1, r3), one));
        return _mm256_cvttps_epi32(_mm256_add_ps(
            _mm256_mul_ps(_mm256_mul_ps(a, b), _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
    }

    // Soft edges, with only the pairs in `Pairs` (bit 0: edges 0 and 2, bit 1: edges 1 and 3)
    // evaluated: the others are known to be fully inside for the whole run, where a pair
    // gives exactly 1, so the product is the same.
    template <int Pairs>
    VM_AVX2 __m256i pairs(__m256 i) const {
        const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
        const __m256 full = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f);
        if (Pairs == 3) return soft(i);
        // The skipped pair would contribute a factor of exactly 1, so one pair alone reproduces
        // combine(). Callers must not ask for Pairs 0, which would land in the branch for edges 1
        // and 3; overRun and eraseRun test for it first.
        const __m256 v = Pairs == 1 ? _mm256_add_ps(ramp(value(e0, s0, i)), ramp(value(e2, s2, i)))
                                    : _mm256_add_ps(ramp(value(e1, s1, i)), ramp(value(e3, s3, i)));
        const __m256 p = _mm256_max_ps(zero, _mm256_sub_ps(v, one));
        return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(p, full), half));
    }

    // Pixels i (float lanes) of a row with soft edges only.
    VM_AVX2 __m256i soft(__m256 i) const {
        return combine(ramp(value(e0, s0, i)), ramp(value(e1, s1, i)), ramp(value(e2, s2, i)),
                       ramp(value(e3, s3, i)));
    }
    VM_AVX2 __m256i any(__m256 i, const EdgeRow& row) const {
        const __m256 v0 = value(e0, s0, i), v1 = value(e1, s1, i), v2 = value(e2, s2, i),
                     v3 = value(e3, s3, i);
        return combine(step(ramp(v0), v0, row, 0), step(ramp(v1), v1, row, 1),
                       step(ramp(v2), v2, row, 2), step(ramp(v3), v3, row, 3));
    }
};

template <bool Hard>
VM_AVX2 inline bool coverageRun(const EdgeRow& row, int n, uint8_t* out) {
    // Fills out with n coverage bytes and returns whether at least one is nonzero. Hard is a
    // template argument so that runs without hard edges carry no per-edge tests.
    const Ramps ramps(row);
    __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i any = _mm256_setzero_si256();
    for (int i = 0; i < n; i += 8) {
        const __m256 fi = _mm256_cvtepi32_ps(index);
        const __m256i c = Hard ? ramps.any(fi, row) : ramps.soft(fi);
        // Lanes past the end are masked out of the result; otherwise coverage beyond the run could
        // make an empty run report true.
        any = _mm256_or_si256(any, i + 8 <= n ? c : _mm256_and_si256(c, firstLanes(n - i)));
        const __m128i w =
            _mm_packs_epi32(_mm256_castsi256_si128(c), _mm256_extracti128_si256(c, 1));
        const __m128i bytes = _mm_packus_epi16(w, w);
        if (i + 8 <= n) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), bytes);
        } else {
            // The tail is written byte by byte, so out needs room for exactly n bytes.
            uint64_t last = static_cast<uint64_t>(_mm_cvtsi128_si64(bytes));
            for (int k = i; k < n; ++k, last >>= 8)
                out[k] = static_cast<uint8_t>(last);
        }
        index = _mm256_add_epi32(index, _mm256_set1_epi32(8));
    }
    return !_mm256_testz_si256(any, any);
}

VM_AVX2 bool coverageAvx2(const EdgeRow& row, int n, uint8_t* out) {
    // One hard edge is enough to need the general version, which still treats the other edges as
    // soft.
    return row.hard ? coverageRun<true>(row, n, out) : coverageRun<false>(row, n, out);
}

// Positions relative to the region's first texel, so that clamping is against zero and a
// range, and the region's offset lives in the base pointer instead of in the loop.
struct Walk {
    // Positions are 16.16 fixed point, eight to a register. rangeX and rangeY are the largest
    // positions allowed; lastX and lastY are the largest index at which a pair of taps may start.
    __m256i vx, vy, stepX, stepY;
    __m256i rangeX, rangeY, lastX, lastY, stride;
    const uint8_t* base;
    int loX, loY;

    VM_AVX2 Walk(const SampleSource& s, int texelBytes)
        : rangeX(_mm256_set1_epi32((s.hiX - s.loX) * 65536)),
          rangeY(_mm256_set1_epi32((s.hiY - s.loY) * 65536)),
          lastX(_mm256_set1_epi32(s.pairHiX - s.loX)),
          lastY(_mm256_set1_epi32(s.pairHiY - s.loY)),
          stride(_mm256_set1_epi32(s.stride)),
          base(s.pixels + (static_cast<size_t>(s.loY) * s.stride + s.loX) * texelBytes),
          loX(s.loX),
          loY(s.loY) {}

    VM_AVX2 Walk(const SampleSource& s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                 int texelBytes)
        : Walk(s, texelBytes) {
        start(sx, sy, dx, dy);
    }

    // Lane i starts at sx + i * dx, and a step then moves all lanes by 8 * dx. The arithmetic is
    // 32-bit, so positions must stay within about 32768 texels of the region's first texel, or
    // they wrap before they can be clamped.
    VM_AVX2 void start(int64_t sx, int64_t sy, int64_t dx, int64_t dy) {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const int32_t dx32 = static_cast<int32_t>(dx), dy32 = static_cast<int32_t>(dy);
        vx = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(sx - loX * int64_t{65536})),
                              _mm256_mullo_epi32(lane, _mm256_set1_epi32(dx32)));
        vy = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(sy - loY * int64_t{65536})),
                              _mm256_mullo_epi32(lane, _mm256_set1_epi32(dy32)));
        stepX = _mm256_set1_epi32(dx32 * 8);
        stepY = _mm256_set1_epi32(dy32 * 8);
    }

    // Texel index of each left-top tap (from base), and the weights: wy as the byte pair
    // (128 − fy, fy) twice in each lane, wx as the words (128 − fx, fx).
    VM_AVX2 void next(__m256i& idx, __m256i& wy, __m256i& wx) {
        const __m256i z = _mm256_setzero_si256();
        // Clamping the position before splitting it into index and fraction is what repeats the
        // region's border texels outside it.
        const __m256i cx = _mm256_min_epi32(_mm256_max_epi32(vx, z), rangeX);
        const __m256i cy = _mm256_min_epi32(_mm256_max_epi32(vy, z), rangeY);
        // Capping the index keeps the second tap inside the region. With a range of 3 texels and a
        // last pair at 2, position 3.0 gives index 2 and fraction 128, so all the weight falls on
        // the second texel.
        const __m256i x0 = _mm256_min_epi32(_mm256_srai_epi32(cx, 16), lastX);
        const __m256i y0 = _mm256_min_epi32(_mm256_srai_epi32(cy, 16), lastY);
        // The fraction has seven bits and runs from 0 to 128 inclusive. Position 1.25 is 81920:
        // index 1, remainder 16384, shifted right by 9 gives 32, hence weights 96 and 32.
        const __m256i fx = _mm256_srli_epi32(_mm256_sub_epi32(cx, _mm256_slli_epi32(x0, 16)), 9);
        const __m256i fy = _mm256_srli_epi32(_mm256_sub_epi32(cy, _mm256_slli_epi32(y0, 16)), 9);
        const __m256i k128 = _mm256_set1_epi32(128);
        // stride counts texels, not bytes, so the caller scales the index by the texel size.
        idx = _mm256_add_epi32(_mm256_mullo_epi32(y0, stride), x0);
        wy = _mm256_or_si256(_mm256_slli_epi32(fy, 8), _mm256_sub_epi32(k128, fy));
        wy = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
        wx = _mm256_or_si256(_mm256_slli_epi32(fx, 16), _mm256_sub_epi32(k128, fx));
        // Calling next() also advances the walk by eight pixels, so it must run exactly once per
        // step, even when the step turns out to draw nothing.
        vx = _mm256_add_epi32(vx, stepX);
        vy = _mm256_add_epi32(vy, stepY);
    }
};

// Two adjacent texels from one row and the two below them, 16 bytes in all. The caps on the tap
// index in Walk::next keep both reads on valid pairs.
VM_AVX2 inline __m128i loadQuad(const uint8_t* p, size_t rowBytes) {
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(x), reinterpret_cast<const double*>(p + rowBytes)));
}

// Pixels K and K + 4 of a step. The texels are biased to signed bytes so that one
// multiply-add of (128 − fy, fy) weights does the vertical step; the bias comes back as a
// constant in the horizontal step.
template <int K>
VM_AVX2 inline __m256i bilinearPair(const uint8_t* base, const int32_t* idx, size_t rowBytes,
                                    __m256i wy, __m256i wx) {
    __m256i x = _mm256_inserti128_si256(
        _mm256_castsi128_si256(loadQuad(base + static_cast<ptrdiff_t>(idx[K]) * 4, rowBytes)),
        loadQuad(base + static_cast<ptrdiff_t>(idx[K + 4]) * 4, rowBytes), 1);
    // [tl tr bl br] → per channel [tl bl tr br]: the pair sums come out as [L R] per channel.
    x = _mm256_shuffle_epi8(
        x, _mm256_setr_epi8(0, 8, 4, 12, 1, 9, 5, 13, 2, 10, 6, 14, 3, 11, 7, 15, 0, 8, 4, 12, 1, 9,
                            5, 13, 2, 10, 6, 14, 3, 11, 7, 15));
    // Flipping the top bit subtracts 128, turning 0..255 into -128..127. maddubs takes one
    // unsigned and one signed operand; the weights reach 128, so they have to be the unsigned one.
    x = _mm256_xor_si256(x, _mm256_set1_epi8(static_cast<char>(0x80)));
    // K * 0x55 repeats dword K of each 128-bit lane, which holds the weights of pixel K in the
    // lower lane and of pixel K + 4 in the upper.
    const __m256i v = _mm256_maddubs_epi16(_mm256_shuffle_epi32(wy, K * 0x55), x);
    const __m256i h = _mm256_madd_epi16(v, _mm256_shuffle_epi32(wx, K * 0x55));
    // The weights multiply up to 16384, so the bias to restore is 128 * 16384, and 8192 rounds the
    // shift by 14. Four texels of 200 give 72 * 16384 = 1179648; with the constant that is
    // 3284992, and the shift returns 200.
    return _mm256_srai_epi32(_mm256_add_epi32(h, _mm256_set1_epi32((16384 << 7) + 8192)), 14);
}

// Lanes past the end of a run sample clamped positions as well, so they read inside the image;
// their results are dropped.
VM_AVX2 void fetchAvx2(const SampleSource& s, int64_t sx, int64_t sy, int64_t dx, int64_t dy, int n,
                       uint8_t* out) {
    Walk w(s, sx, sy, dx, dy, 4);
    const size_t rowBytes = static_cast<size_t>(s.stride) * 4;
    alignas(32) int32_t idx[8];
    for (int i = 0; i < n; i += 8) {
        __m256i index, wy, wx;
        w.next(index, wy, wx);
        _mm256_store_si256(reinterpret_cast<__m256i*>(idx), index);
        // Reading the indices back from memory is cheaper than extracting them lane by lane.
        asm volatile("" ::: "memory");
        const __m256i p0 = bilinearPair<0>(w.base, idx, rowBytes, wy, wx);
        const __m256i p1 = bilinearPair<1>(w.base, idx, rowBytes, wy, wx);
        const __m256i p2 = bilinearPair<2>(w.base, idx, rowBytes, wy, wx);
        const __m256i p3 = bilinearPair<3>(w.base, idx, rowBytes, wy, wx);
        // p0 and p1 pack to pixels 0, 1 | 4, 5 and p2 and p3 to 2, 3 | 6, 7; the second pack joins
        // them as 0 to 7 in order.
        const __m256i px =
            _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3));
        if (i + 8 <= n)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), px);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out + 4 * i), firstLanes(n - i), px);
    }
}

// The alpha plane carries slack after its last texel, so four-byte gathers at a pair's
// address stay inside the allocation.
VM_AVX2 void fetchAlphaAvx2(const SampleSource& s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                            int n, uint8_t* out) {
    Walk w(s, sx, sy, dx, dy, 1);
    const __m256i order = _mm256_setr_epi8(0, 2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15, 0,
                                           2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15);
    const int* base = reinterpret_cast<const int*>(w.base);
    for (int i = 0; i < n; i += 8) {
        __m256i idx, wy, wx;
        w.next(idx, wy, wx);
        // Each gather reads four bytes, of which the low two are the left and right taps. The
        // alpha plane has one byte per texel, so the stride in texels is also the byte distance to
        // the row below.
        const __m256i top = _mm256_i32gather_epi32(base, idx, 1);
        const __m256i bottom = _mm256_i32gather_epi32(base, _mm256_add_epi32(idx, w.stride), 1);
        // Puts the bottom taps in the upper half of each lane, then reorders [tl tr bl br] to [tl
        // bl tr br], so that wy combines vertical neighbours and wx then combines left with right.
        __m256i x = _mm256_blend_epi16(top, _mm256_slli_epi32(bottom, 16), 0xAA);
        x = _mm256_xor_si256(_mm256_shuffle_epi8(x, order),
                             _mm256_set1_epi8(static_cast<char>(0x80)));
        __m256i h = _mm256_madd_epi16(_mm256_maddubs_epi16(wy, x), wx);
        h = _mm256_srai_epi32(_mm256_add_epi32(h, _mm256_set1_epi32((16384 << 7) + 8192)), 14);
        // Here a lane holds four pixels in order, and after packing they are its lowest four
        // bytes. Interleaving the two lowest dwords joins pixels 0 to 3 with 4 to 7.
        h = _mm256_packus_epi16(_mm256_packs_epi32(h, h), h);
        const __m128i eight =
            _mm_unpacklo_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        if (i + 8 <= n) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), eight);
        } else {
            uint64_t last = static_cast<uint64_t>(_mm_cvtsi128_si64(eight));
            for (int k = i; k < n; ++k, last >>= 8)
                out[k] = static_cast<uint8_t>(last);
        }
    }
}

// Sample, cover, tint and blend eight pixels a step without leaving registers: the texels
// stay in 16-bit lanes from the bilinear step to the modulation. Pixels [first, n) of the run
// from `dst`, `first` a multiple of eight, the walk started at pixel `first`.
template <int Pairs>
VM_AVX2 inline void overRun(Walk& w, size_t rowBytes, const Ramps& ramps, __m256i col, bool white,
                            uint8_t* dst, int first, int n) {
    // Coverage of pixels 0, 1 | 4, 5 and 2, 3 | 6, 7 spread over their channels, to match
    // the 16-bit texels packed from pixel pairs.
    const char z = -128;
    // Coverage arrives as one 32-bit lane per pixel. An index with its top bit set makes the
    // shuffle write zero, so each coverage byte comes out zero-extended to a 16-bit word, four
    // times per pixel.
    const __m256i spreadLo = _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 4, z, 4, z, 4, z, 4, z, 0, z,
                                              0, z, 0, z, 0, z, 4, z, 4, z, 4, z, 4, z);
    const __m256i spreadHi = _mm256_setr_epi8(8, z, 8, z, 8, z, 8, z, 12, z, 12, z, 12, z, 12, z, 8,
                                              z, 8, z, 8, z, 8, z, 12, z, 12, z, 12, z, 12, z);
    __m256i index =
        _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    alignas(32) int32_t idx[8];
    for (int i = first; i < n; i += 8) {
        __m256i taps, wy, wx;
        w.next(taps, wy, wx);
        _mm256_store_si256(reinterpret_cast<__m256i*>(idx), taps);
        asm volatile("" ::: "memory");
        const __m256i p0 = bilinearPair<0>(w.base, idx, rowBytes, wy, wx);
        const __m256i p1 = bilinearPair<1>(w.base, idx, rowBytes, wy, wx);
        const __m256i p2 = bilinearPair<2>(w.base, idx, rowBytes, wy, wx);
        const __m256i p3 = bilinearPair<3>(w.base, idx, rowBytes, wy, wx);
        __m256i lo = _mm256_packs_epi32(p0, p1), hi = _mm256_packs_epi32(p2, p3);
        if (!white) {
            lo = mul255y(lo, col);
            hi = mul255y(hi, col);
        }
        // Pairs 0 means the walked pixels lie fully inside all four edges, so coverage would be
        // 255 and the multiply can go.
        if (Pairs != 0) {
            const __m256i c = ramps.pairs<Pairs>(_mm256_cvtepi32_ps(index));
            lo = mul255y(lo, _mm256_shuffle_epi8(c, spreadLo));
            hi = mul255y(hi, _mm256_shuffle_epi8(c, spreadHi));
        }
        // The index moves on before the empty test below, since a skipped step must still count
        // for the coverage of the next one.
        index = _mm256_add_epi32(index, _mm256_set1_epi32(8));
        const __m256i src = _mm256_packus_epi16(lo, hi);
        if (_mm256_testz_si256(src, src)) continue;
        int* dp = reinterpret_cast<int*>(dst + 4 * i);
        const bool whole = i + 8 <= n;
        const __m256i mask = whole ? _mm256_set1_epi32(-1) : firstLanes(n - i);
        __m256i out = src;
        // Lanes past the end may hold real samples here. They can only turn this shortcut off, not
        // change a drawn pixel, and the masked store drops them.
        if (!allOpaque(src)) {
            const __m256i d = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp))
                                    : _mm256_maskload_epi32(dp, mask);
            out = _mm256_adds_epu8(src, mulByAlpha(d, inverseAlpha(src)));
        }
        if (whole)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), out);
        else
            _mm256_maskstore_epi32(dp, mask, out);
    }
}

// Alpha samples, pressure, coverage and the eraser, eight pixels a step.
template <int Pairs>
VM_AVX2 inline void eraseRun(Walk& w, const Ramps& ramps, uint8_t colorA, uint8_t* dst, int first,
                             int n) {
    const __m256i order = _mm256_setr_epi8(0, 2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15, 0,
                                           2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15);
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4,
                                            4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    // Products of values below 256 in the low half of each 32-bit lane; the high halves stay
    // at zero through the rounding, so 16-bit arithmetic serves.
    const __m256i ca = _mm256_set1_epi32(colorA);
    const int* base = reinterpret_cast<const int*>(w.base);
    __m256i index =
        _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int i = first; i < n; i += 8) {
        __m256i idx, wy, wx;
        w.next(idx, wy, wx);
        const __m256i top = _mm256_i32gather_epi32(base, idx, 1);
        const __m256i bottom = _mm256_i32gather_epi32(base, _mm256_add_epi32(idx, w.stride), 1);
        __m256i x = _mm256_blend_epi16(top, _mm256_slli_epi32(bottom, 16), 0xAA);
        x = _mm256_xor_si256(_mm256_shuffle_epi8(x, order),
                             _mm256_set1_epi8(static_cast<char>(0x80)));
        __m256i a = _mm256_madd_epi16(_mm256_maddubs_epi16(wy, x), wx);
        a = _mm256_srai_epi32(_mm256_add_epi32(a, _mm256_set1_epi32((16384 << 7) + 8192)), 14);
        // The multiplies keep the order tint alpha, then coverage, as in eraseAlphaStep, so the
        // rounding is the same.
        if (colorA != 255) a = mul255y(a, ca);
        if (Pairs != 0) a = mul255y(a, ramps.pairs<Pairs>(_mm256_cvtepi32_ps(index)));
        index = _mm256_add_epi32(index, _mm256_set1_epi32(8));
        const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(a, a), a);
        const int64_t a8 = _mm_cvtsi128_si64(_mm_unpacklo_epi32(
            _mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1)));
        if (a8 == 0) continue;
        int* dp = reinterpret_cast<int*>(dst + 4 * i);
        const bool whole = i + 8 <= n;
        const __m256i mask = whole ? _mm256_set1_epi32(-1) : firstLanes(n - i);
        __m256i out = _mm256_setzero_si256();
        // -1 means eight alphas of 255: out stays zero and the target is not read.
        if (a8 != -1) {
            const __m256i d = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp))
                                    : _mm256_maskload_epi32(dp, mask);
            const __m256i inv = _mm256_xor_si256(
                _mm256_shuffle_epi8(_mm256_set1_epi64x(a8), spread), _mm256_set1_epi8(-1));
            out = mulByAlpha(d, inv);
        }
        if (whole)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), out);
        else
            _mm256_maskstore_epi32(dp, mask, out);
    }
}

// The rows of a fused quad: each row's span, its edge values and which pairs of edges matter
// along it, four lanes at a time, then the run.
template <class RunFn>
VM_AVX2 inline void fusedRows(const FusedQuad& q, int row0, int row1, int texelBytes,
                              const RunFn& run) {
    // Every row's span, edge values and sample position are computed afresh from its row number j,
    // with nothing carried over from the row above. A quad can therefore be split at whatever rows
    // the caller likes without changing its pixels.
    const RowSpans& sp = *q.spans;
    Walk w(*q.src, texelBytes);
    const __m256d nx = _mm256_loadu_pd(q.nx), ny = _mm256_loadu_pd(q.ny), c = _mm256_loadu_pd(q.c);
    const __m128 step = _mm256_cvtpd_ps(nx);
    alignas(16) float steps[4];
    _mm_store_ps(steps, step);
    // Lanes 0 and 1 bound a row from the left, 2 and 3 from the right; missing bounds admit
    // everything.
    alignas(32) double a0[4] = {-1e300, -1e300, 1e300, 1e300}, b[4] = {};
    // A missing bound keeps its huge a0 and a b of zero, so it stays huge on each row and never
    // wins the max or min below.
    for (int i = 0; i < sp.lefts && i < 2; ++i) {
        a0[i] = sp.left[i].a0;
        b[i] = sp.left[i].b;
    }
    for (int i = 0; i < sp.rights && i < 2; ++i) {
        a0[2 + i] = sp.right[i].a0;
        b[2 + i] = sp.right[i].b;
    }
    const __m256d va0 = _mm256_load_pd(a0), vb = _mm256_load_pd(b);
    // Clamping to just outside the columns keeps the placeholder bounds, and steep edges, within
    // what the conversion to 32-bit integers can represent.
    const __m256d lo = _mm256_set1_pd(sp.col0 - 1.0), hi = _mm256_set1_pd(sp.col1 + 1.0);
    for (int j = row0; j < row1; ++j) {
        const double yc = j + 0.5;
        bool empty = false;
        // These edges depend on the row alone, so one that fails rules out the entire row.
        for (int i = 0; i < sp.rowOnlys; ++i)
            empty |= sp.rowOnly[i].ny * yc - sp.rowOnly[i].c < sp.rowOnly[i].t0;
        if (empty) continue;
        const __m256d v = _mm256_min_pd(
            hi, _mm256_max_pd(lo, _mm256_add_pd(va0, _mm256_mul_pd(vb, _mm256_set1_pd(yc)))));
        alignas(16) int32_t bound[4];
        // Left bounds round up and right bounds round down; the mask 12 picks the floor for lanes
        // 2 and 3. Bounds of 3.2 and 9.7 give columns 4 to 9, so left is 4, right is 10
        // (exclusive) and n is 6.
        _mm_store_si128(
            reinterpret_cast<__m128i*>(bound),
            _mm256_cvttpd_epi32(_mm256_blend_pd(_mm256_ceil_pd(v), _mm256_floor_pd(v), 12)));
        const int left = std::max(sp.col0, std::max(bound[0], bound[1]));
        const int right = std::min(sp.col1 - 1, std::min(bound[2], bound[3])) + 1;
        if (left >= right) continue;
        const int n = right - left;
        // Pixels [from, end) of the run may sample ink; the rest are left alone.
        int from, end;
        // from and end count from left, not from column 0. The edge values and the target pointer
        // below are also based at left, so the run can index all of them with the same pixel
        // number.
        if (!inkRun(q.ink, j, left, n, from, end)) continue;
        // Edge values at the run's first pixel centre, as edgeRow() makes them.
        const __m256d e = _mm256_add_pd(_mm256_mul_pd(nx, _mm256_set1_pd(left + 0.5)),
                                        _mm256_sub_pd(_mm256_mul_pd(ny, _mm256_set1_pd(yc)), c));
        const __m128 first = _mm256_cvtpd_ps(e);
        // An edge is fully inside for the pixels walked when it is at both ends of them, the
        // float values along the run being monotone; the ends are valued as the lanes value
        // them, from the run's first pixel.
        const __m128 head =
            _mm_add_ps(first, _mm_mul_ps(_mm_set1_ps(static_cast<float>(from)), step));
        const __m128 last =
            _mm_add_ps(first, _mm_mul_ps(_mm_set1_ps(static_cast<float>(end - 1)), step));
        const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
        // Bit k of full is set when edge k's ramp has reached 1 at both ends. Bits 0 and 2 clear
        // the first pair, bits 1 and 3 the second: full = 5 gives pairs = 2, so only edges 1 and 3
        // are evaluated.
        const int full = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(_mm_add_ps(head, half), one),
                                                    _mm_cmpge_ps(_mm_add_ps(last, half), one)));
        const int pairs = ((full & 5) != 5 ? 1 : 0) | ((full & 10) != 10 ? 2 : 0);
        alignas(16) float ev[4];
        _mm_store_ps(ev, first);
        // The walk starts at the first inked pixel, so it needs the absolute column, whereas Ramps
        // stays anchored at left.
        const int64_t k = left + from;
        w.start(q.s0x + k * q.dColX + j * q.dRowX, q.s0y + k * q.dColY + j * q.dRowY, q.dColX,
                q.dColY);
        run(w, Ramps(ev, steps), q.pixels + j * q.stride + static_cast<size_t>(left) * 4, from, end,
            pairs);
    }
}

// Turns the pair mask found at run time into a template argument, so the choice is made once per
// row and not inside the pixel loop.
struct OverRuns {
    size_t rowBytes;
    __m256i col;
    bool white;
    VM_AVX2 void operator()(Walk& w, const Ramps& ramps, uint8_t* dst, int first, int n,
                            int pairs) const {
        switch (pairs) {
            case 0:
                overRun<0>(w, rowBytes, ramps, col, white, dst, first, n);
                break;
            case 1:
                overRun<1>(w, rowBytes, ramps, col, white, dst, first, n);
                break;
            case 2:
                overRun<2>(w, rowBytes, ramps, col, white, dst, first, n);
                break;
            default:
                overRun<3>(w, rowBytes, ramps, col, white, dst, first, n);
                break;
        }
    }
};

// The same dispatch for the eraser, which needs nothing of the colour but its alpha.
struct EraseRuns {
    uint8_t colorA;
    VM_AVX2 void operator()(Walk& w, const Ramps& ramps, uint8_t* dst, int first, int n,
                            int pairs) const {
        switch (pairs) {
            case 0:
                eraseRun<0>(w, ramps, colorA, dst, first, n);
                break;
            case 1:
                eraseRun<1>(w, ramps, colorA, dst, first, n);
                break;
            case 2:
                eraseRun<2>(w, ramps, colorA, dst, first, n);
                break;
            default:
                eraseRun<3>(w, ramps, colorA, dst, first, n);
                break;
        }
    }
};

VM_AVX2 void overRowsAvx2(const FusedQuad& q, int row0, int row1) {
    // Colour texels are four bytes wide; that size sets the base pointer in Walk and must agree
    // with rowBytes, which bilinearPair uses to reach the lower row.
    fusedRows(q, row0, row1, 4,
              OverRuns{static_cast<size_t>(q.src->stride) * 4, color16(q.color), isWhite(q.color)});
}

VM_AVX2 void eraseRowsAvx2(const FusedQuad& q, int row0, int row1) {
    // Samples a plane of one byte per texel, hence the texel size of 1; q.src must describe such a
    // plane here, not RGBA pixels.
    fusedRows(q, row0, row1, 1, EraseRuns{q.color.a});
}

}  // namespace

const Kernels* avx2Kernels() {
    // The initialisers are positional, so their order must follow the order of the fields in
    // Kernels.
    static const Kernels k{coverageAvx2, fetchAvx2, fetchAlphaAvx2, overAvx2,     copyAvx2,
                           addAvx2,      eraseAvx2, eraseAlphaAvx2, overRowsAvx2, eraseRowsAvx2};
    // The CPU is asked once, on the first call. Without AVX2 the result is null and the table must
    // not be reached another way, since running these functions there would be an illegal
    // instruction.
    static const bool ok = __builtin_cpu_supports("avx2");
    return ok ? &k : nullptr;
}

}  // namespace eng::raster

#else

namespace eng::raster {
// Keeps the symbol defined on other architectures, where null likewise tells the caller that these
// kernels are unavailable.
const Kernels* avx2Kernels() {
    return nullptr;
}
}  // namespace eng::raster

#endif
