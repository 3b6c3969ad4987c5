// The rasteriser's paths (SIMD levels, bands on threads, the fast paths) must all give the
// pixels of the plain portable path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/raster/Kernels.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/render/raster/TextureSummary.h"

namespace eng {
namespace {

using Rng = std::mt19937;

// Both ends are included: uniform(rng, 0, 3) has four outcomes, so a test against 0 holds in one
// draw of four. lo must not exceed hi.
int uniform(Rng& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}
float uniformf(Rng& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// Fills the four bytes at p. Alpha is drawn first because it caps the colour draws: a
// premultiplied channel may not exceed its alpha. Opaque is forced in one draw of four, since an
// even draw would give 255 only once in 256.
void randomPremultiplied(Rng& rng, uint8_t* p) {
    p[3] = static_cast<uint8_t>(uniform(rng, 0, 3) == 0 ? 255 : uniform(rng, 0, 255));
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(uniform(rng, 0, p[3]));
}

// White comes up in a third of the draws because blending treats it as a case of its own (see
// raster::isWhite in the fused reference); random bytes would hardly ever hit it.
Color4 randomColor(Rng& rng) {
    if (uniform(rng, 0, 2) == 0) return {255, 255, 255, 255};
    uint8_t p[4];
    randomPremultiplied(rng, p);
    return {p[0], p[1], p[2], p[3]};
}

// Tiles that are empty, opaque, or mixed, so that every tile class shows up.
Image patchwork(Rng& rng, int w, int h) {
    // Pixels of the empty kind are never written below, so they rely on a new image starting out
    // clear.
    Image img(w, h);
    // One kind for each 16 × 16 tile. The +1 makes room for a partial last column and row: 37 × 29
    // needs 3 × 2 kinds. A size that is a multiple of 16 just gets a spare one.
    std::vector<int> kind(static_cast<size_t>((w / 16 + 1) * (h / 16 + 1)));
    for (int& k : kind)
        k = uniform(rng, 0, 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Row-major, with the same w / 16 + 1 columns as the allocation. In a 37 × 29 image,
            // pixel (36, 28) reads 1 * 3 + 2 = 5, the last of the six kinds.
            const int k = kind[static_cast<size_t>((y / 16) * (w / 16 + 1) + x / 16)];
            if (k == 0) continue;
            randomPremultiplied(rng, p);
            // Raising alpha after the colours are drawn keeps the pixel premultiplied, as no
            // channel can be above 255.
            if (k == 1) p[3] = 255;
        }
    }
    return img;
}

// Indexed by the numeric value of SimdLevel when a level fails, so the order here has to follow
// that enum.
std::vector<std::string> levelNames() {
    return {"scalar", "sse4.1", "avx2"};
}

// A level's getter returns null when it has no table to offer. With neither level present the list
// is empty, and the loops over it run no trial.
std::vector<const raster::Kernels*> simdTables() {
    std::vector<const raster::Kernels*> t;
    if (raster::sse41Kernels()) t.push_back(raster::sse41Kernels());
    if (raster::avx2Kernels()) t.push_back(raster::avx2Kernels());
    return t;
}

// Runs the portable and the SIMD fetch over the same random region, start and step, and wants
// identical bytes, first for whole texels and then for the alpha plane alone.
TEST(RasterKernels, SimdFetchesMatchThePortableOnes) {
    Rng rng(11);
    const raster::Kernels& ref = raster::scalarKernels();
    Image img = patchwork(rng, 37, 29);
    raster::TextureSummary summary;
    summary.build(img);
    // One byte a texel, laid out with the image's own width, so the source built for it further
    // down changes only its pixel pointer.
    const uint8_t* alpha = summary.alphaPlane(img);
    for (const raster::Kernels* k : simdTables()) {
        for (int trial = 0; trial < 400; ++trial) {
            raster::SampleSource s;
            s.pixels = img.rgba.data();
            // The stride counts texels, not bytes, which is why the same value serves both the
            // four-byte and the one-byte source.
            s.stride = s.width = img.width;
            s.height = img.height;
            // Regions down to one texel, against the image's edges too.
            s.loX = uniform(rng, 0, 36);
            // Every fifth trial has a single column and every seventh a single row, so trials 0,
            // 35, 70 and so on sample one texel.
            s.hiX = trial % 5 == 0 ? s.loX : uniform(rng, s.loX, 36);
            s.loY = uniform(rng, 0, 28);
            s.hiY = trial % 7 == 0 ? s.loY : uniform(rng, s.loY, 28);
            // Gives the last index at which a pair of neighbouring texels may start. For lo 5, hi
            // 9 that is 8. A one-texel region still needs a pair within the image: lo = hi = 5
            // gives 5, but lo = hi = 36 in a width of 37 gives 35, so that texel 37 is never
            // touched.
            const auto lastPair = [](int lo, int hi, int n) {
                return hi > lo ? hi - 1 : (lo + 1 < n ? lo : lo - 1);
            };
            s.pairHiX = lastPair(s.loX, s.hiX, 37);
            s.pairHiY = lastPair(s.loY, s.hiY, 29);
            // Positions are fixed point with 16 fraction bits, so 1 << 16 is one texel. Starts lie
            // up to ten texels before the image and some way past its far side, which makes the
            // clamping to the region work on both ends.
            const int64_t sx = uniform(rng, -10 << 16, 45 << 16),
                          sy = uniform(rng, -10 << 16, 40 << 16);
            // Up to three texels a pixel in either direction; a run of 41 pixels can thus cross
            // the whole region and leave it again.
            const int64_t dx = uniform(rng, -3 << 16, 3 << 16),
                          dy = uniform(rng, -3 << 16, 3 << 16);
            // Zero is a legal length and must write nothing. The other lengths leave remainders of
            // different sizes after the kernel's full steps.
            const int n = uniform(rng, 0, 41);
            // Nothing past the n pixels is written: the last step's extra lanes are dropped.
            const auto untouchedFrom = [](const std::vector<uint8_t>& v, size_t from) {
                // Relies on the buffer having been filled with 2 beforehand, and would miss a
                // stray write only if it happened to store a 2.
                return std::all_of(v.begin() + static_cast<ptrdiff_t>(from), v.end(),
                                   [](uint8_t x) { return x == 2; });
            };
            // The fills differ on purpose: a pixel that neither kernel wrote would compare as 1
            // against 2 and fail.
            std::vector<uint8_t> a(4 * 41, 1), b(4 * 41, 2);
            ref.fetch(s, sx, sy, dx, dy, n, a.data());
            k->fetch(s, sx, sy, dx, dy, n, b.data());
            // Only the first n pixels can be compared, as the tails still hold the different
            // fills.
            ASSERT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 4 * n),
                      std::vector<uint8_t>(b.begin(), b.begin() + 4 * n))
                << "trial " << trial;
            ASSERT_TRUE(untouchedFrom(b, 4 * static_cast<size_t>(n))) << "trial " << trial;
            raster::SampleSource sa = s;
            sa.pixels = alpha;
            // The fetch above left texels in b, and the alpha run is four times shorter, so the
            // guard value has to be restored before the tail can be checked from byte n.
            std::fill(b.begin(), b.end(), 2);
            ref.fetchAlpha(sa, sx, sy, dx, dy, n, a.data());
            k->fetchAlpha(sa, sx, sy, dx, dy, n, b.data());
            ASSERT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + n),
                      std::vector<uint8_t>(b.begin(), b.begin() + n))
                << "trial " << trial;
            ASSERT_TRUE(untouchedFrom(b, static_cast<size_t>(n))) << "trial " << trial;
        }
    }
}

// Compares the coverage bytes of a run and the returned flag for random sets of four edges. Each
// edge is given as its value at the first pixel and its change per pixel.
TEST(RasterKernels, SimdCoverageMatchesThePortableOne) {
    Rng rng(14);
    const raster::Kernels& ref = raster::scalarKernels();
    for (const raster::Kernels* k : simdTables()) {
        for (int trial = 0; trial < 600; ++trial) {
            raster::EdgeRow row;
            // The moduli overlap: in trial 35 the steps are zero and the starts are whole numbers,
            // so an edge that starts at 0 stays exactly 0 along the whole run, the tie that hard
            // edges must settle.
            for (int e = 0; e < 4; ++e) {
                // Edges crossing the run, inside or outside all along it, and exactly on pixel
                // centres (where hard edges go to their owner).
                row.step[e] = trial % 7 == 0 ? 0.0f : uniformf(rng, -1.5f, 1.5f);
                row.e[e] = trial % 5 == 0 ? static_cast<float>(uniform(rng, -3, 3))
                                          : uniformf(rng, -20, 40);
            }
            // One bit for each of the four edges, hence 0 to 15. Every third trial has soft edges
            // only.
            row.hard = static_cast<uint8_t>(trial % 3 == 0 ? 0 : uniform(rng, 0, 15));
            row.owns = static_cast<uint8_t>(uniform(rng, 0, 15));
            const int n = uniform(rng, 0, 41);
            // The longest run is 41, so at least seven guard bytes follow it.
            std::vector<uint8_t> a(48, 1), b(48, 2);
            const bool anyA = ref.coverage(row, n, a.data()), anyB = k->coverage(row, n, b.data());
            ASSERT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + n),
                      std::vector<uint8_t>(b.begin(), b.begin() + n))
                << "trial " << trial;
            EXPECT_EQ(anyA, anyB) << "trial " << trial;
            EXPECT_TRUE(std::all_of(b.begin() + n, b.end(), [](uint8_t x) { return x == 2; }))
                << "written past the run, trial " << trial;
        }
    }
}

// Feeds the same source, destination, colour and coverage to each blend of both tables. Blends
// work in place, so each call gets its own copy of the destination.
TEST(RasterKernels, SimdBlendsMatchThePortableOnes) {
    Rng rng(12);
    const raster::Kernels& ref = raster::scalarKernels();
    for (const raster::Kernels* k : simdTables()) {
        for (int trial = 0; trial < 600; ++trial) {
            const int n = uniform(rng, 0, 41);
            std::vector<uint8_t> src(4 * 41), dst(4 * 41), cov(41), alpha(41);
            // The kind changes every eight pixels and moves on with the trial: in trial 3, pixels
            // 0–7 are kind 3, 8–15 kind 4 and 16–23 kind 0. The 41 pixels hold all five kinds,
            // though a short run sees only the first ones.
            for (int i = 0; i < 41; ++i) {
                // Runs of clear and opaque pixels reach the kernels' shortcuts; nearly opaque
                // ones (alpha 254, over bright pixels) must miss them.
                const int kind = (i / 8 + trial) % 5;
                randomPremultiplied(rng, &src[4 * i]);
                // The colours go to zero along with alpha, as a clear premultiplied pixel has no
                // colour left.
                if (kind == 0) std::fill_n(&src[4 * i], 4, 0);
                if (kind == 1) src[4 * i + 3] = 255;
                if (kind == 4) src[4 * i + 3] = 254;
                randomPremultiplied(rng, &dst[4 * i]);
                // At alpha 254 the destination still adds 1/255 of itself under OVER. For a value
                // of 200 that is about 0.8, which shows after rounding, while 50 would add 0.2 and
                // hide a pixel wrongly taken for opaque.
                if (kind == 4)
                    std::fill_n(&dst[4 * i], 4, static_cast<uint8_t>(uniform(rng, 128, 255)));
                // Full coverage for kinds 2 and 4, so that a nearly opaque pixel is not weakened
                // by its coverage before the opaque test sees it.
                cov[i] = static_cast<uint8_t>(kind == 2 || kind == 4 ? 255 : uniform(rng, 0, 255));
                // The separate alpha run follows the same kinds, giving eraseAlpha clear and
                // opaque stretches in the places where the texel blends have them.
                alpha[i] = kind == 0 ? 0 : (kind == 1 ? 255 : src[4 * i + 3]);
                // An opaque step but for one pixel.
                if (kind == 1 && trial % 2 && i % 8 == 0) {
                    // Only the alpha run changes; src keeps 255 here. In trial 15, pixel 8 gets
                    // 254 while 9 to 15 stay 255, so a shortcut that tests fewer than all pixels
                    // of a step would be caught.
                    alpha[i] = 254;
                    std::fill_n(&dst[4 * i], 4, static_cast<uint8_t>(uniform(rng, 128, 255)));
                }
            }
            const Color4 color = randomColor(rng);
            // A null pointer means that the run carries no coverage bytes, which the kernels have
            // to accept as well.
            const uint8_t* c = trial % 3 == 0 ? nullptr : cov.data();
            // Pointers to members let one name pick the matching function from both tables.
            const std::pair<const char*, raster::BlendFn raster::Kernels::*> blends[] = {
                {"over", &raster::Kernels::over},
                {"copy", &raster::Kernels::copy},
                {"add", &raster::Kernels::add},
                {"erase", &raster::Kernels::erase},
            };
            for (const auto& [name, fn] : blends) {
                // Both copies start from the same bytes, so comparing the whole buffers also shows
                // a write past pixel n.
                std::vector<uint8_t> a = dst, b = dst;
                (ref.*fn)(a.data(), src.data(), n, color, c);
                (k->*fn)(b.data(), src.data(), n, color, c);
                ASSERT_EQ(a, b) << name << " trial " << trial;
            }
            // eraseAlpha reads one alpha byte a pixel and only the alpha of the colour, so its
            // signature does not fit the table above.
            std::vector<uint8_t> a = dst, b = dst;
            ref.eraseAlpha(a.data(), alpha.data(), n, color.a, c);
            k->eraseAlpha(b.data(), alpha.data(), n, color.a, c);
            ASSERT_EQ(a, b) << "eraseAlpha trial " << trial;
        }
    }
}

// A layer over the picture: long runs of a white, uncovered source, whose four-pixel groups are
// empty, opaque, nearly opaque or mixed in any order, so that a group of eight pixels may be
// empty in one half only; runs of every length, from every alignment of the source.
TEST(RasterKernels, SimdOverOfLayerRunsMatchesThePortableOne) {
    Rng rng(14);
    const raster::Kernels& ref = raster::scalarKernels();
    const Color4 white{255, 255, 255, 255};
    for (const raster::Kernels* k : simdTables()) {
        for (int trial = 0; trial < 400; ++trial) {
            // The offset is in pixels and applies to the source only; the seven extra source
            // pixels keep the longest run from the largest offset inside the buffer.
            const int n = uniform(rng, 0, 300), offset = uniform(rng, 0, 7);
            std::vector<uint8_t> src(4 * (300 + 7)), dst(4 * 300);
            for (int i = 0; i < 300 + 7; ++i) {
                uint8_t* p = &src[4 * i];
                randomPremultiplied(rng, p);
                // Scrambles the group number so that the cases follow one another in no simple
                // pattern. The product is unsigned and wraps. In trial 0, groups 0, 1 and 2 leave
                // 0, 10 and 5 after % 11, which % 4 turns into clear, nearly opaque and opaque.
                switch ((i / 4 + trial * 7) * 2654435761u % 11 % 4) {
                    case 0:
                        std::fill_n(p, 4, 0);
                        break;
                    case 1:
                        p[3] = 255;
                        break;
                    case 2:
                        p[3] = 254;
                        break;
                    default:
                        break;
                }
            }
            for (int i = 0; i < 300; ++i)
                randomPremultiplied(rng, &dst[4 * i]);
            std::vector<uint8_t> a = dst, b = dst;
            ref.over(a.data(), src.data() + 4 * offset, n, white, nullptr);
            k->over(b.data(), src.data() + 4 * offset, n, white, nullptr);
            ASSERT_EQ(a, b) << "trial " << trial << ", " << n << " pixels";
        }
    }
}

// A quad for the fused row kernels: a w × h rectangle turned by `turn` degrees about its
// centre (cx, cy), its columns limited to [clipL, clipR) of the target, sampling a region of
// `img` through a random affine map.
struct FusedCase {
    raster::FusedQuad quad;
    raster::RowSpans spans;
    raster::SampleSource src;
    // The rows to draw, row1 excluded, already cut to the target's height.
    int row0 = 0, row1 = 0;
};

// Works out the corners, then for each edge its inward normal and its column bounds, and last the
// sampling. Everything random comes from rng in a fixed order, so equal seeds give equal cases on
// different targets. A non-null alpha makes the case sample that one-byte plane instead of the
// image.
FusedCase fusedCase(Rng& rng, const Image& img, const uint8_t* alpha, Image& target, double cx,
                    double cy, double w, double h, double turn, int clipL, int clipR) {
    FusedCase f;
    const double a = turn * 3.14159265358979 / 180, ca = std::cos(a), sa = std::sin(a);
    // Corners clockwise on the screen (y down), so that the inside is to the right of each edge.
    const double lx[4] = {-w / 2, w / 2, w / 2, -w / 2}, ly[4] = {-h / 2, -h / 2, h / 2, h / 2};
    double px[4], py[4];
    for (int k = 0; k < 4; ++k) {
        px[k] = cx + lx[k] * ca - ly[k] * sa;
        py[k] = cy + lx[k] * sa + ly[k] * ca;
    }
    raster::RowSpans& sp = f.spans;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int k = 0; k < 4; ++k) {
        const double dx = px[(k + 1) % 4] - px[k], dy = py[(k + 1) % 4] - py[k];
        const double len = std::hypot(dx, dy);
        // The edge direction turned a quarter towards the inside, at unit length, so nx * x + ny *
        // y - c is the distance from the edge in pixels, positive inside. A top edge from (15, 8)
        // to (25, 8) gets the normal (0, 1) and c = 8; a point at y = 10 is then at distance 2.
        f.quad.nx[k] = -dy / len;
        f.quad.ny[k] = dx / len;
        f.quad.c[k] = f.quad.nx[k] * px[k] + f.quad.ny[k] * py[k];
        minX = std::min(minX, px[k]);
        maxX = std::max(maxX, px[k]);
        minY = std::min(minY, py[k]);
        maxY = std::max(maxY, py[k]);
        // Bounds that admit every pixel a soft edge reaches, a little past it.
        const double nx = f.quad.nx[k], ny = f.quad.ny[k], c = f.quad.c[k];
        // Distances from the edge, half a pixel outside and half a pixel inside, each widened by a
        // thousandth so that rounding cannot cut off a pixel that counts.
        const double t0 = -0.5 - 1e-3, t1 = 0.5 + 1e-3;
        // For a level edge the distance does not change along a row, and dividing by nx would blow
        // up. It becomes a test on the row alone. A turn of 0.003 degrees gives an nx of about
        // 5e-5 and still takes the division below.
        if (std::fabs(nx) < 1e-9) {
            sp.rowOnly[sp.rowOnlys++] = {ny, c, t0, t1};
            continue;
        }
        // Solves the distance equation for the column whose centre, x + 0.5, lies at t0 or t1; the
        // third value is how far that column moves per unit of y. For an upright left edge at x =
        // 15 this gives 13.999, 15.001 and 0.
        const raster::SpanBound b{(t0 + c) / nx - 0.5, (t1 + c) / nx - 0.5, -ny / nx};
        // The sign of nx says on which side the inside lies: a positive one has it to the right,
        // so the edge bounds the span from the left.
        if (nx > 0)
            sp.left[sp.lefts++] = b;
        else
            sp.right[sp.rights++] = b;
    }
    // One pixel of margin for the soft edges, then the cut to the clip. The clip has to lie within
    // the target, as nothing later checks the columns against its width.
    sp.col0 = std::max(clipL, static_cast<int>(std::floor(minX - 1)));
    sp.col1 = std::min(clipR, static_cast<int>(std::ceil(maxX + 1)));
    f.row0 = std::max(0, static_cast<int>(std::floor(minY - 1)));
    f.row1 = std::min(target.height, static_cast<int>(std::ceil(maxY + 1)));

    raster::SampleSource& s = f.src;
    s.pixels = alpha ? alpha : img.rgba.data();
    s.stride = s.width = img.width;
    s.height = img.height;
    // lo stops one short of the last texel and hi starts one after lo, so the region is at least
    // two texels each way. That is why the pair limits are plainly hi - 1, with no one-texel case.
    s.loX = uniform(rng, 0, img.width - 2);
    s.hiX = uniform(rng, s.loX + 1, img.width - 1);
    s.loY = uniform(rng, 0, img.height - 2);
    s.hiY = uniform(rng, s.loY + 1, img.height - 1);
    s.pairHiX = s.hiX - 1;
    s.pairHiY = s.hiY - 1;
    f.quad.src = &f.src;
    f.quad.spans = &f.spans;
    // Sample steps of up to three texels a pixel either way, from a start near the region.
    f.quad.dColX = uniform(rng, -3 << 16, 3 << 16);
    f.quad.dColY = uniform(rng, -3 << 16, 3 << 16);
    f.quad.dRowX = uniform(rng, -3 << 16, 3 << 16);
    f.quad.dRowY = uniform(rng, -3 << 16, 3 << 16);
    // A whole texel, up to four outside the region, so that clamping is exercised from the first
    // pixel on.
    const int64_t startX = int64_t{uniform(rng, s.loX - 4, s.hiX + 4)} << 16;
    const int64_t startY = int64_t{uniform(rng, s.loY - 4, s.hiY + 4)} << 16;
    // Carries the start back to target pixel (0, 0), since the rows compute positions from
    // absolute columns and rows. In texels: start 30, col0 10 at 2 a column and row0 5 at 1 a row
    // give 30 - 20 - 5 = 5, and pixel (10, 5) lands on 30 again.
    f.quad.s0x = startX - sp.col0 * f.quad.dColX - f.row0 * f.quad.dRowX;
    f.quad.s0y = startY - sp.col0 * f.quad.dColY - f.row0 * f.quad.dRowY;
    f.quad.color = randomColor(rng);
    f.quad.pixels = target.rgba.data();
    f.quad.stride = target.stride();
    return f;
}

// The fused rows pixel by pixel with the portable pieces: the row's span, its edge values at
// the span's first pixel centre, then coverage, sample, colour and blend.
void fusedReference(const raster::FusedQuad& q, int row0, int row1, bool erase) {
    const bool white = raster::isWhite(q.color);
    for (int j = row0; j < row1; ++j) {
        int left = 0, right = 0;
        // False means that the row has no pixel to draw, so left and right are not used.
        if (!raster::outerSpan(*q.spans, j, left, right)) continue;
        raster::EdgeRow row;
        for (int k = 0; k < 4; ++k) {
            // Summed in double and rounded to float once, at the start of the span. The comparison
            // is exact, so a different grouping or an earlier rounding could change the last bit
            // and with it a coverage byte.
            row.e[k] = static_cast<float>(q.nx[k] * (left + 0.5) + (q.ny[k] * (j + 0.5) - q.c[k]));
            row.step[k] = static_cast<float>(q.nx[k]);
        }
        for (int x = left; x < right; ++x) {
            // Coverage counts from the start of the span, where the edge values were taken, while
            // the sample position below uses the absolute column.
            const uint8_t cov = raster::coverageAt(row, x - left);
            const int64_t sx = q.s0x + x * q.dColX + j * q.dRowX;
            const int64_t sy = q.s0y + x * q.dColY + j * q.dRowY;
            // Unlike the sample source's stride, the target's is in bytes.
            uint8_t* d = q.pixels + j * q.stride + static_cast<size_t>(x) * 4;
            if (erase) {
                // The pixel functions take a coverage array and an index; a single value is passed
                // as an array of one, at index 0.
                raster::eraseAlphaPixel(d, raster::bilinearAlpha(*q.src, sx, sy), q.color.a, &cov,
                                        0);
            } else {
                uint8_t texel[4];
                raster::bilinearTexel(*q.src, sx, sy, texel);
                raster::overPixel(d, texel, q.color, white, &cov, 0);
            }
        }
    }
}

TEST(RasterKernels, SimdFusedRowsMatchThePortablePieces) {
    Rng rng(13);
    Image img = patchwork(rng, 53, 41);
    raster::TextureSummary summary;
    summary.build(img);
    const uint8_t* alpha = summary.alphaPlane(img);
    Image background(83, 61);
    for (int i = 0; i < 83 * 61; ++i)
        randomPremultiplied(rng, &background.rgba[4 * i]);
    // Rectangles upright (whose rows have edges fully inside for the whole run: the top and
    // bottom ones, or with the columns clipped, the sides as well), on their side, turned,
    // thinner than a pixel; runs of every length modulo four. Wide ones, turned a little or
    // a lot, have long runs whose interior (every edge fully inside) starts and ends anywhere
    // within a step, with edges whose values change by a tiny amount a pixel.
    struct Shape {
        const char* name;
        // Width and height in pixels before the trial's random scale, and the turn in degrees.
        double w, h, turn;
        bool clipSides;
    };
    const Shape shapes[] = {
        {"upright", 37.3, 21.6, 0, false},      {"upright, sides clipped", 90, 17.2, 0, true},
        {"on its side", 19.5, 33.1, 90, false}, {"turned", 30.2, 24.7, 23, false},
        {"turned, clipped", 70, 50, -61, true}, {"sliver", 0.6, 28.4, 7, false},
        {"tiny", 2.3, 1.7, 45, false},          {"wide, turned a little", 74, 19.3, 0.4, false},
        {"wide, turned", 61.7, 35, 14, false},  {"wide, turned a hair", 80, 11.4, 0.003, true},
    };
    // Counts the trials that really ran, so that a machine without these kernels reports a skip
    // instead of a pass.
    int runs = 0;
    for (const raster::Kernels* k : simdTables()) {
        // A table may exist and still lack the fused rows.
        if (!k->overRows || !k->eraseRows) continue;
        for (int trial = 0; trial < 300; ++trial) {
            // Ten shapes against a cycle of three modes: within 30 trials each shape is drawn over
            // twice and erased once.
            const Shape& shape = shapes[trial % std::size(shapes)];
            const bool erase = trial % 3 == 2;
            const double scale = uniformf(rng, 0.7f, 1.3f);
            // Only the clearly turned shapes get up to ten degrees of variation. On the upright,
            // sideways and barely turned ones it would destroy the very angle they are there for.
            const double turn =
                shape.turn +
                (std::fabs(shape.turn) < 5 || shape.turn == 90 ? 0.0 : uniformf(rng, -10, 10));
            // The clip keeps at least 20 columns. Without one, the right limit is the background's
            // width.
            const int clipL = shape.clipSides ? uniform(rng, 10, 30) : 0;
            const int clipR = shape.clipSides ? uniform(rng, 50, 73) : 83;
            Image expected = background, got = background;
            const double cx = uniformf(rng, 20, 63) + uniformf(rng, 0, 1),
                         cy = uniformf(rng, 15, 46) + uniformf(rng, 0, 1);
            // A single seed for two generators makes both cases alike in geometry, sampling and
            // colour, while each one draws into its own image.
            const uint32_t seed = static_cast<uint32_t>(rng());
            Rng a(seed), b(seed);
            FusedCase ref = fusedCase(a, img, erase ? alpha : nullptr, expected, cx, cy,
                                      shape.w * scale, shape.h * scale, turn, clipL, clipR);
            FusedCase simd = fusedCase(b, img, erase ? alpha : nullptr, got, cx, cy,
                                       shape.w * scale, shape.h * scale, turn, clipL, clipR);
            fusedReference(ref.quad, ref.row0, ref.row1, erase);
            (erase ? k->eraseRows : k->overRows)(simd.quad, simd.row0, simd.row1);
            // The whole images are compared, so a pixel changed outside the quad or the clip fails
            // too.
            ASSERT_EQ(expected.rgba, got.rgba)
                << shape.name << (erase ? " erased" : " over") << " trial " << trial;
            ++runs;
        }
    }
    if (runs == 0) GTEST_SKIP() << "no fused row kernels on this machine";
}

struct Scene {
    // The quads in the list hold plain pointers to these textures, so the scene has to stay alive
    // while its list is drawn.
    std::vector<Ptr<Texture>> textures;
    DrawList list;
    Image background;
};

// Quads of every kind: turned, scaled, whole-pixel, flipped, tinted, clipped, solid, with
// every blend, on textures with empty and opaque tiles and on degenerate ones.
Scene randomScene(uint32_t seed, int w, int h, int quads) {
    Rng rng(seed);
    Scene s;
    s.textures.push_back(Texture::create(patchwork(rng, 64, 48), "patchwork"));
    s.textures.push_back(Texture::create(patchwork(rng, 1, 1), "dot"));
    s.textures.push_back(Texture::create(patchwork(rng, 2, 7), "sliver"));
    Image opaque = patchwork(rng, 40, 40);
    // Clear pixels become opaque black, which leaves the texture without a transparent texel.
    for (int i = 0; i < 40 * 40; ++i)
        opaque.rgba[4 * i + 3] = 255;
    s.textures.push_back(Texture::create(opaque, "opaque"));
    s.background = Image(w, h);
    for (int i = 0; i < w * h; ++i)
        randomPremultiplied(rng, &s.background.rgba[4 * i]);

    // The default blend is listed twice to come up twice as often. The draw below picks from 0 to
    // 7, so it has to change with the number of entries.
    const BlendFunc blends[] = {blend::kDefault,
                                blend::kDefault,
                                blend::kAdditive,
                                blend::kEraser,
                                {BlendFactor::DstColor, BlendFactor::Zero},
                                {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
                                {BlendFactor::OneMinusDstAlpha, BlendFactor::One},
                                {BlendFactor::SrcColor, BlendFactor::OneMinusSrcColor}};
    for (int i = 0; i < quads; ++i) {
        DrawQuad q;
        // -1 makes a solid quad without a texture; 0 to 3 index the four textures pushed above.
        const int t = uniform(rng, -1, 3);
        if (t >= 0) {
            const Texture* tex = s.textures[static_cast<size_t>(t)].get();
            q.texture = tex;
            const int tw = tex->width(), th = tex->height();
            // The origin is drawn first and the size from what remains, so the rectangle stays
            // inside: at x0 = 60 in a width of 64 the width is 1 to 4.
            const int x0 = uniform(rng, 0, tw - 1), y0 = uniform(rng, 0, th - 1);
            q.texRect = {float(x0), float(y0), float(uniform(rng, 1, tw - x0)),
                         float(uniform(rng, 1, th - y0))};
            q.size = q.texRect.size;
        } else {
            q.size = {uniformf(rng, 0.5f, 40), uniformf(rng, 0.5f, 40)};
        }
        // 0 is a whole-pixel shift, 1 scales without a turn, 2 and 3 scale and turn.
        const int placement = uniform(rng, 0, 3);
        const float x = uniformf(rng, -10, w + 10.0f), y = uniformf(rng, -10, h + 10.0f);
        if (i % 10 == 0) {
            // Large turned pictures with many empty and opaque tiles: long rows whose runs are
            // asked about tile by tile.
            q.texture = s.textures[0].get();
            q.texRect = {0, 0, 64, 48};
            q.size = {64, 48};
            // Read from the right: the 64 × 48 picture is centred on the origin, scaled, turned
            // and then moved, so that (x, y) becomes its centre.
            q.transform = Affine::translation(x, y) *
                          Affine::rotationClockwise(uniformf(rng, 0, 360)) *
                          Affine::scaling(uniformf(rng, 1.5f, 3), uniformf(rng, 1.5f, 3)) *
                          Affine::translation(-32, -24);
        } else if (placement == 0) {
            // A textured quad is as large as its texture rectangle, so with a whole shift each
            // texel falls on exactly one pixel.
            q.transform = Affine::translation(std::round(x), std::round(y));
        } else {
            const float deg = placement == 1 ? 0 : uniformf(rng, 0, 360);
            q.transform = Affine::translation(x, y) * Affine::rotationClockwise(deg) *
                          Affine::scaling(uniformf(rng, 0.2f, 3), uniformf(rng, 0.2f, 3));
        }
        q.flipX = uniform(rng, 0, 3) == 0;
        q.flipY = uniform(rng, 0, 3) == 0;
        // White and the default blend keep the large pictures on the plain OVER path, whatever the
        // other draws give.
        q.color = i % 10 == 0 ? Color4{255, 255, 255, 255} : randomColor(rng);
        q.blend = i % 10 == 0 ? blend::kDefault : blends[uniform(rng, 0, 7)];
        if (uniform(rng, 0, 4) == 0) {
            q.clipped = true;
            q.clip = {uniformf(rng, 0, w / 2.0f), uniformf(rng, 0, h / 2.0f),
                      uniformf(rng, 0, float(w)), uniformf(rng, 0, float(h))};
        }
        s.list.quads.push_back(q);
    }
    return s;
}

// Draws on a copy of the background, so one scene can be rendered many times, and with a new
// rasteriser, so nothing is carried over from an earlier render.
Image render(const Scene& s, const Rasterizer::Options& o) {
    Image target = s.background;
    Rasterizer r(o);
    r.draw(s.list, target);
    return target;
}

// The largest difference in any channel of any pixel, 0 for equal images. Both must have the same
// size, as only the first one's length is used.
int maxDiff(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

// Scalar kernels on one thread. The other options keep their defaults, the fast paths among them.
Rasterizer::Options portable() {
    Rasterizer::Options o;
    o.simd = SimdLevel::Scalar;
    o.threads = 1;
    return o;
}

TEST(RasterPaths, EverySimdLevelGivesThePortablePixels) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        const Scene s = randomScene(seed, 97, 83, 120);
        const Image expected = render(s, portable());
        // Level 0 is the scalar reference itself. The loop ends at the best level of this machine,
        // so where that is scalar nothing is compared.
        for (int level = 1; level <= static_cast<int>(Rasterizer::bestSimdLevel()); ++level) {
            Rasterizer::Options o = portable();
            o.simd = static_cast<SimdLevel>(level);
            // Whole scenes may differ by one step in a channel, unlike the single kernels above,
            // which must agree exactly.
            EXPECT_LE(maxDiff(render(s, o), expected), 1)
                << levelNames()[static_cast<size_t>(level)] << " seed " << seed;
        }
    }
}

TEST(RasterPaths, BandsOnThreadsGiveTheSingleThreadPixels) {
    const Scene s = randomScene(5, 120, 260, 200);
    Rasterizer::Options one;
    one.threads = 1;
    const Image expected = render(s, one);
    for (const int threads : {2, 3, 7}) {
        Rasterizer::Options o;
        o.threads = threads;
        // Lifts the size limit, so that even this small target may be split among threads.
        o.minPixelsForThreads = 0;
        EXPECT_EQ(render(s, o).rgba, expected.rgba) << threads << " threads";
    }
}

TEST(RasterPaths, FastPathsDoNotChangePixels) {
    const Scene s = randomScene(6, 101, 77, 150);
    const Image expected = render(s, Rasterizer::Options{});
    const std::pair<const char*, bool Rasterizer::Options::*> paths[] = {
        {"blits", &Rasterizer::Options::blits},
        {"skipTiles", &Rasterizer::Options::skipTiles},
        {"opaqueCopy", &Rasterizer::Options::opaqueCopy},
        {"spanWalk", &Rasterizer::Options::spanWalk},
    };
    for (const auto& [name, flag] : paths) {
        // Starts from the defaults each time, so only one path is off per render and a failure
        // names it.
        Rasterizer::Options o;
        o.*flag = false;
        EXPECT_LE(maxDiff(render(s, o), expected), 1) << name << " off";
    }
}

TEST(RasterPaths, ChangedOrReplacedTexturesAreSummarisedAfresh) {
    // An empty picture is skipped as empty; once its pixels change (and its version with
    // them), or another picture takes its place, it must be drawn again.
    Rasterizer r;
    // Shares the one rasteriser r between calls, so whatever it remembers of a texture is carried
    // from draw to draw. That is what the test is after.
    const auto drawOnce = [&](const Texture& t) {
        DrawList list;
        DrawQuad q;
        q.texture = &t;
        q.size = t.size();
        q.texRect = {0, 0, t.size().width, t.size().height};
        q.transform = Affine::translation(2.5f, 2.5f) * Affine::rotationClockwise(10);
        list.quads.push_back(q);
        Image target(40, 40);
        r.draw(list, target);
        // Undoing the shift and the turn puts this pixel's centre near (13.7, 19.9) in the 32 × 32
        // picture, far from the edges, so its alpha is exactly 0 or 255.
        return target.pixel(12, 24)[3];
    };
    Ptr<Texture> tex = Texture::create(32, 32, "canvas");
    EXPECT_EQ(drawOnce(*tex), 0);
    Image& pixels = tex->mutableImage();
    std::fill(pixels.rgba.begin(), pixels.rgba.end(), 255);
    EXPECT_EQ(drawOnce(*tex), 255);

    for (int round = 0; round < 4; ++round) {
        Ptr<Texture> clear = Texture::create(32, 32, "a");
        EXPECT_EQ(drawOnce(*clear), 0);
        // Lets go of the clear texture before the next is created, so the new one may well get the
        // same address. A summary looked up by address alone would then still say empty.
        clear = nullptr;
        Ptr<Texture> full = Texture::create(Image(32, 32), "b");
        std::fill(full->mutableImage().rgba.begin(), full->mutableImage().rgba.end(), 255);
        EXPECT_EQ(drawOnce(*full), 255) << "round " << round;
    }
}

// A canvas painted a box at a time between draws: the summaries kept from the draw before
// are brought up to date for the box alone, and every draw must match a rasteriser that
// summarises the canvas afresh, for the OVER and the eraser paths alike.
TEST(RasterPaths, PaintedBoxesOfACanvasAreSummarisedAgain) {
    struct Paint {
        // x1 and y1 are excluded, and a box may reach beyond the canvas.
        int x0, y0, x1, y1;
        uint8_t alpha;  // 0 clears the box
    };
    // The boxes build on each other, so their order matters: the fourth clears the canvas, and the
    // last clears the inside of the one before it, leaving a border one pixel wide.
    const Paint paints[] = {
        {0, 0, 16, 16, 255},     {20, 5, 21, 90, 255},      {33, 47, 80, 49, 128},
        {0, 0, 200, 120, 0},     {150, 100, 260, 140, 255}, {-10, -10, 5, 5, 255},
        {40, 40, 120, 110, 255}, {41, 41, 119, 109, 0},
    };
    Ptr<Texture> canvas = Texture::create(200, 120, "canvas");
    // Lives through all the draws and keeps its summaries, while the other rasteriser is made anew
    // in each call.
    Rasterizer kept;
    const auto drawBoth = [&](BlendFunc blend) {
        DrawList list;
        DrawQuad q;
        q.texture = canvas.get();
        q.size = canvas->size();
        q.texRect = {0, 0, q.size.width, q.size.height};
        q.transform = Affine::translation(7.25f, 3.5f) * Affine::rotationClockwise(4) *
                      Affine::scaling(1.3f, 1.1f);
        q.blend = blend;
        list.quads.push_back(q);
        Image a(300, 200), b(300, 200);
        // The targets start out partly filled because an eraser on a clear target would change
        // nothing and the comparison would prove nothing.
        std::fill(a.rgba.begin(), a.rgba.end(), 200);
        std::fill(b.rgba.begin(), b.rgba.end(), 200);
        kept.draw(list, a);
        Rasterizer fresh;
        fresh.draw(list, b);
        return a.rgba == b.rgba;
    };
    // Drawn before any painting, so that the kept rasteriser already holds a summary of the empty
    // canvas when the first box arrives.
    EXPECT_TRUE(drawBoth(blend::kDefault));
    EXPECT_TRUE(drawBoth(blend::kEraser));
    for (const Paint& p : paints) {
        // The box tells the texture what is about to change, so writes must stay within it. It is
        // passed uncut; the loops cut it to the canvas, and {150, 100, 260, 140} writes columns
        // 150–199 and rows 100–119.
        Image& img = canvas->mutableImage({p.x0, p.y0, p.x1, p.y1});
        for (int y = std::max(p.y0, 0); y < std::min(p.y1, img.height); ++y)
            for (int x = std::max(p.x0, 0); x < std::min(p.x1, img.width); ++x) {
                uint8_t* px = img.pixel(x, y);
                // Half of alpha keeps the pixel premultiplied: 127 under 255, 64 under 128, and 0
                // for a cleared box.
                px[0] = px[1] = px[2] = static_cast<uint8_t>(p.alpha / 2);
                px[3] = p.alpha;
            }
        EXPECT_TRUE(drawBoth(blend::kDefault)) << "over, after " << p.x0 << "," << p.y0;
        EXPECT_TRUE(drawBoth(blend::kEraser)) << "eraser, after " << p.x0 << "," << p.y0;
    }
}

}  // namespace
}  // namespace eng
