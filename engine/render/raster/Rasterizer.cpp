#include "engine/render/raster/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"
#include "engine/render/raster/InkHull.h"
#include "engine/render/raster/InkSpans.h"
#include "engine/render/raster/Kernels.h"
#include "engine/render/raster/TextureSummary.h"
#include "engine/render/raster/ThreadPool.h"

namespace eng {
namespace {

using raster::Kernels;
using raster::SampleSource;
using raster::TextureSummary;

constexpr int kChunk = 256;                // pixels one row buffer holds
constexpr int kClassifyRun = 32;           // pixels one tile query speaks for
constexpr int kMinPlainRun = 64;           // shorter empty or opaque runs are not split off
constexpr int kShortRow = 64;              // rows this short get coverage in one pass
constexpr size_t kBandBytes = 128 * 1024;  // target rows drawn together stay in L2
constexpr double kSlack = 1e-3;            // span ends are pushed this far out (pixels) and decided
                                           // pixel by pixel, so rounding never loses a pixel
constexpr double kMatchTolerance = 1e-3;   // corners closer than this (pixels) are the same
constexpr uint64_t kKeepDraws = 8;         // draws a texture summary outlives its last use
constexpr size_t kKeepPrepared = 4096;     // prepared quads kept between draws, at most
constexpr double kFixed = 65536.0;
constexpr double kMaxCoordinate = 16777216.0;
// Pixel centres this far outside every edge get no coverage, float rounding of the edge
// values along a row included.
constexpr double kRampReach = 0.5 + 0.01;

enum class Kind : uint8_t { Blit, Mapped, Solid };
enum class Op : uint8_t { Over, Add, Erase, General };
enum class Run : uint8_t { Mixed, Transparent, Opaque };

// e(x, y) = nx·x + ny·y − c: signed distance in pixels from the edge, positive inside.
struct Edge {
    double nx = 0, ny = 0, c = 0;
    // A shared edge is not ramped: each pixel centre belongs to exactly one of the two quads
    // (ties to the one `ownsTies`), so together they cover it once.
    bool hard = false;
    bool ownsTies = false;
};

struct PreparedQuad {
    Kind kind = Kind::Mapped;
    Op op = Op::Over;
    BlendFunc blend;
    Color4 color;
    bool canSkip = false;       // transparent texels leave the target alone and may be skipped
    bool emptyIsNoOp = false;   // as canSkip, whichever fast paths are on
    bool canCopy = false;       // opaque texels may be stored without reading the target
    bool classify = false;      // the region mixes plain tiles in, so asking about parts pays
    bool opaqueRegion = false;  // every texel the quad can reach is opaque
    bool simdSafe = false;      // every sample position fits the SIMD kernels' 32 bits
    int row0 = 0, row1 = 0, col0 = 0, col1 = 0;  // pixels that may be touched, clipped
    double px[4] = {}, py[4] = {};               // device corners, local (0,0) (w,0) (w,h) (0,h)
    bool reversed = false;                       // the corners run clockwise on screen
    double area = 0;
    Edge edge[4];               // edge i runs from corner i to corner i + 1
    raster::EdgeRow edgeSteps;  // per-pixel steps and hard-edge bits of every row
    raster::RowSpans spans;
    bool fused = false;  // rows go through the kernels' fused rows with `fusedQuad`
    raster::FusedQuad fusedQuad;
    // Mapped: sample position of pixel (k, j) is s0 + k·dCol + j·dRow, 16.16 fixed point.
    SampleSource src, alpha;
    int64_t s0x = 0, s0y = 0, dColX = 0, dColY = 0, dRowX = 0, dRowY = 0;
    TextureSummary* summary = nullptr;
    const raster::InkHull* inkHull = nullptr;  // set when empty texels may be skipped
    bool inkRows = false;                      // `ink` narrows every row
    raster::InkSpans ink;
    int regionX0 = 0, regionY0 = 0, regionX1 = 0, regionY1 = 0;  // texels reachable, inclusive
    // Blit: texel (texX + k − originCol, texY + j − originRow), mirrored when flipped.
    const uint8_t* texels = nullptr;
    int texStride = 0, texW = 0, texH = 0, originCol = 0, originRow = 0, texX = 0, texY = 0;
    bool flipX = false, flipY = false;
};

struct Segment {
    int c0, c1;
    Run run;
};

struct Scratch {
    alignas(32) uint8_t buf[kChunk * 4];
    alignas(32) uint8_t solid[kChunk * 4];
    alignas(32) uint8_t cov[kChunk];
    alignas(32) uint8_t alpha[kChunk];
    const PreparedQuad* solidFor = nullptr;
    std::vector<Segment> segments;  // of one blit over one row of tiles
    const PreparedQuad* segmentsFor = nullptr;
    int segmentsRow = -1;
};

bool finite(double v) {
    return std::isfinite(v);
}

// Rounds towards the nearer bound without ever converting a value out of range.
int ceilIn(double v, double lo, double hi) {
    v = v > lo ? (v < hi ? v : hi) : lo;
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
}

int floorIn(double v, double lo, double hi) {
    v = v > lo ? (v < hi ? v : hi) : lo;
    const int i = static_cast<int>(v);
    return i > v ? i - 1 : i;
}

bool nearInteger(double v, int& out) {
    const double r = std::nearbyint(v);
    if (!(std::fabs(v - r) < 1e-3) || !(std::fabs(r) < 1e8)) return false;
    out = static_cast<int>(r);
    return true;
}

Op opFor(BlendFunc b) {
    if (b == blend::kDefault) return Op::Over;
    if (b == blend::kAdditive) return Op::Add;
    if (b == blend::kEraser) return Op::Erase;
    return Op::General;
}

// Whether a fully transparent source leaves the target as it was.
bool transparentIsNoOp(BlendFunc b) {
    return b.dst == BlendFactor::One || b.dst == BlendFactor::OneMinusSrcAlpha ||
           b.dst == BlendFactor::OneMinusSrcColor;
}

// The edge functions of row j from column x on.
raster::EdgeRow edgeRow(const PreparedQuad& q, int j, int x) {
    raster::EdgeRow row = q.edgeSteps;
    const double xc = x + 0.5, yc = j + 0.5;
    for (int k = 0; k < 4; ++k)
        row.e[k] = static_cast<float>(q.edge[k].nx * xc + (q.edge[k].ny * yc - q.edge[k].c));
    return row;
}

class Drawer {
  public:
    Drawer(const Kernels& k, const Rasterizer::Options& o, Image& target)
        : k_(k), scalar_(raster::scalarKernels()), options_(o), target_(target) {}

    void quadRows(const PreparedQuad& q, int r0, int r1, Scratch& sc) const {
        if (q.kind == Kind::Blit) {
            for (int j = r0; j < r1; ++j)
                blitRow(q, j, sc);
            return;
        }
        if (q.kind == Kind::Solid && sc.solidFor != &q) {
            for (int i = 0; i < kChunk; ++i)
                std::memcpy(sc.solid + 4 * i, &q.color, 4);
            sc.solidFor = &q;
        }
        if (q.fused) {
            (q.op == Op::Over ? k_.overRows : k_.eraseRows)(q.fusedQuad, r0, r1);
            return;
        }
        for (int j = r0; j < r1; ++j)
            mappedRow(q, j, sc);
    }

  private:
    void mappedRow(const PreparedQuad& q, int j, Scratch& sc) const {
        int outL = q.col0, outR = q.col1;
        if (options_.spanWalk && !raster::outerSpan(q.spans, j, outL, outR)) return;
        // Only [inkL, inkR) is drawn; coverage still counts from where it always does, so
        // the edge bytes are those of the whole row.
        int inkL = outL, inkR = outR;
        if (q.inkRows && !raster::inkSpan(q.ink, j, inkL, inkR)) return;
        // A short row (a strand, say) goes through the kernels once, coverage and all, rather
        // than as three runs that each end in a partial SIMD step.
        if (outR - outL <= kShortRow) {
            if (k_.coverage(edgeRow(q, j, outL), inkR - outL, sc.cov))
                pixels(q, j, inkL, inkR - inkL, sc.cov + (inkL - outL), false, sc);
            return;
        }
        int inL = outL, inR = outL;
        if (options_.spanWalk) raster::innerSpan(q.spans, j, outL, outR, inL, inR);
        if (inL == inR) {
            fringe(q, j, outL, outR, inkL, inkR, sc);
            return;
        }
        fringe(q, j, outL, inL, inkL, inkR, sc);
        // Opaque texels are ink, so a run the interior would copy is never cut short.
        if (std::max(inL, inkL) < std::min(inR, inkR))
            interior(q, j, std::max(inL, inkL), std::min(inR, inkR), sc);
        fringe(q, j, inR, outR, inkL, inkR, sc);
    }

    // Chunks of [x0, x1) from x0, each drawn where it meets [inkL, inkR).
    void fringe(const PreparedQuad& q, int j, int x0, int x1, int inkL, int inkR,
                Scratch& sc) const {
        for (int x = x0; x < x1; x += kChunk) {
            const int n = std::min(kChunk, x1 - x);
            const int a = std::max(x, inkL), b = std::min(x + n, inkR);
            if (a >= b) continue;
            if (k_.coverage(edgeRow(q, j, x), b - x, sc.cov))
                pixels(q, j, a, b - a, sc.cov + (a - x), false, sc);
        }
    }

    Run classifyRun(const PreparedQuad& q, int j, int x, int n) const {
        const int64_t ax = q.s0x + x * q.dColX + j * q.dRowX;
        const int64_t ay = q.s0y + x * q.dColY + j * q.dRowY;
        const int64_t bx = ax + (n - 1) * q.dColX, by = ay + (n - 1) * q.dColY;
        // Texels a bilinear tap of any pixel in between can reach.
        const auto texel = [](int64_t v, int lo, int hi) {
            const int64_t t = v >> 16;
            return static_cast<int>(t < lo ? lo : (t > hi ? hi : t));
        };
        const int x0 = texel(std::min(ax, bx), q.regionX0, q.regionX1);
        const int x1 = std::min(texel(std::max(ax, bx), q.regionX0, q.regionX1) + 1, q.regionX1);
        const int y0 = texel(std::min(ay, by), q.regionY0, q.regionY1);
        const int y1 = std::min(texel(std::max(ay, by), q.regionY0, q.regionY1) + 1, q.regionY1);
        if (q.canSkip && q.summary->allTransparent(x0, y0, x1, y1)) return Run::Transparent;
        if (q.canCopy && q.summary->allOpaque(x0, y0, x1, y1)) return Run::Opaque;
        return Run::Mixed;
    }

    void interior(const PreparedQuad& q, int j, int x0, int x1, Scratch& sc) const {
        if (!q.classify) {
            pixels(q, j, x0, x1 - x0, nullptr, q.opaqueRegion && q.canCopy, sc);
            return;
        }
        int x = x0;
        Run run = classifyRun(q, j, x, std::min(kClassifyRun, x1 - x));
        while (x < x1) {
            int end = x + std::min(kClassifyRun, x1 - x);
            Run next = run;
            while (end < x1) {
                const int n = std::min(kClassifyRun, x1 - end);
                next = classifyRun(q, j, end, n);
                if (next != run) break;
                end += n;
            }
            if (run != Run::Transparent) pixels(q, j, x, end - x, nullptr, run == Run::Opaque, sc);
            x = end;
            run = next;
        }
    }

    // Draws n pixels of row j from column x; cov (when given) has one byte a pixel.
    void pixels(const PreparedQuad& q, int j, int x, int n, const uint8_t* cov, bool copy,
                Scratch& sc) const {
        uint8_t* dst = target_.pixel(x, j);
        const Kernels& fetch = q.simdSafe ? k_ : scalar_;
        for (int off = 0; off < n; off += kChunk) {
            const int m = std::min(kChunk, n - off);
            uint8_t* d = dst + 4 * off;
            const uint8_t* c = cov ? cov + off : nullptr;
            if (copy && q.op == Op::Erase) {
                std::memset(d, 0, static_cast<size_t>(m) * 4);
                continue;
            }
            const uint8_t* s = sc.solid;
            Color4 color = q.color;
            if (q.kind == Kind::Solid) {
                color = Color4{255, 255, 255, 255};
            } else {
                const int64_t sx = q.s0x + (x + off) * q.dColX + j * q.dRowX;
                const int64_t sy = q.s0y + (x + off) * q.dColY + j * q.dRowY;
                if (q.op == Op::Erase) {
                    fetch.fetchAlpha(q.alpha, sx, sy, q.dColX, q.dColY, m, sc.alpha);
                    k_.eraseAlpha(d, sc.alpha, m, q.color.a, c);
                    continue;
                }
                fetch.fetch(q.src, sx, sy, q.dColX, q.dColY, m, sc.buf);
                s = sc.buf;
            }
            blend(q, d, s, m, color, c, copy);
        }
    }

    void blend(const PreparedQuad& q, uint8_t* d, const uint8_t* s, int n, Color4 color,
               const uint8_t* cov, bool copy) const {
        switch (q.op) {
            case Op::Over:
                if (copy)
                    k_.copy(d, s, n, color, nullptr);
                else
                    k_.over(d, s, n, color, cov);
                break;
            case Op::Add:
                k_.add(d, s, n, color, cov);
                break;
            case Op::Erase:
                if (copy)
                    std::memset(d, 0, static_cast<size_t>(n) * 4);
                else
                    k_.erase(d, s, n, color, cov);
                break;
            case Op::General:
                raster::blendGeneral(d, s, n, color, cov, q.blend);
                break;
        }
    }

    Run tileRun(const PreparedQuad& q, uint8_t flags) const {
        if (q.canSkip && (flags & TextureSummary::kTransparent)) return Run::Transparent;
        if (q.canCopy && (flags & TextureSummary::kOpaque)) return Run::Opaque;
        return Run::Mixed;
    }

    void blitRow(const PreparedQuad& q, int j, Scratch& sc) const {
        const int ty =
            q.flipY ? q.texY + q.texH - 1 - (j - q.originRow) : q.texY + (j - q.originRow);
        const uint8_t* texRow = q.texels + static_cast<size_t>(ty) * q.texStride * 4;
        uint8_t* dst = target_.row(j);
        if (q.flipX) {
            for (int c = q.col0; c < q.col1; c += kChunk) {
                const int m = std::min(kChunk, q.col1 - c);
                const int tx = q.texX + q.texW - 1 - (c - q.originCol);
                for (int i = 0; i < m; ++i)
                    std::memcpy(sc.buf + 4 * i, texRow + 4 * (tx - i), 4);
                blend(q, dst + 4 * c, sc.buf, m, q.color, nullptr, q.opaqueRegion && q.canCopy);
            }
            return;
        }
        const int shift = q.texX - q.originCol;  // texel column of device column c is c + shift
        if (!q.classify) {
            blend(q, dst + 4 * q.col0, texRow + 4 * (q.col0 + shift), q.col1 - q.col0, q.color,
                  nullptr, q.opaqueRegion && q.canCopy);
            return;
        }
        const int tileRow = ty / TextureSummary::kTile;
        if (sc.segmentsFor != &q || sc.segmentsRow != tileRow) segment(q, tileRow, sc);
        for (const Segment& g : sc.segments)
            if (g.run != Run::Transparent)
                blend(q, dst + 4 * g.c0, texRow + 4 * (g.c0 + shift), g.c1 - g.c0, q.color, nullptr,
                      g.run == Run::Opaque);
    }

    // The runs of a blit's columns over one row of tiles, shared by its sixteen rows. Plain
    // stretches shorter than kMinPlainRun join their mixed neighbours: the kernels pass over
    // a few empty or opaque pixels faster than a separate run would cost.
    void segment(const PreparedQuad& q, int tileRow, Scratch& sc) const {
        sc.segmentsFor = &q;
        sc.segmentsRow = tileRow;
        std::vector<Segment>& out = sc.segments;
        out.clear();
        const int shift = q.texX - q.originCol;
        for (int c = q.col0; c < q.col1;) {
            const int tile = (c + shift) / TextureSummary::kTile;
            const int end = std::min(q.col1, (tile + 1) * TextureSummary::kTile - shift);
            Run run = tileRun(q, q.summary->tile(tile, tileRow));
            if (!out.empty() && out.back().run == run)
                out.back().c1 = end;
            else
                out.push_back({c, end, run});
            c = end;
        }
        size_t n = 0;
        for (Segment g : out) {
            if (g.run != Run::Mixed && g.c1 - g.c0 < kMinPlainRun) g.run = Run::Mixed;
            if (n > 0 && out[n - 1].run == g.run)
                out[n - 1].c1 = g.c1;
            else
                out[n++] = g;
        }
        out.resize(n);
    }

    const Kernels& k_;
    const Kernels& scalar_;
    const Rasterizer::Options& options_;
    Image& target_;
};

struct EdgeRecord {
    double key;
    int quad, side;
    double ax, ay, bx, by;
};

bool close(double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) <= kMatchTolerance && std::fabs(ay - by) <= kMatchTolerance;
}

}  // namespace

struct Rasterizer::Impl {
    Options options;
    std::unique_ptr<raster::ThreadPool> pool;

    struct Cached {
        Ptr<const Texture> keep;
        uint64_t version = 0;
        const uint8_t* data = nullptr;
        int width = 0, height = 0;
        uint64_t lastDraw = 0;
        TextureSummary summary;
    };
    std::unordered_map<const Texture*, Cached> cache;
    uint64_t draws = 0;
    std::vector<PreparedQuad> quads;
    std::vector<EdgeRecord> edges;

    const Kernels& kernels() const {
        if (options.simd == SimdLevel::Avx2 && raster::avx2Kernels()) return *raster::avx2Kernels();
        if (options.simd >= SimdLevel::Sse41 && raster::sse41Kernels())
            return *raster::sse41Kernels();
        return raster::scalarKernels();
    }

    int threads() const {
        if (options.threads > 0) return std::min(options.threads, 64);
        const unsigned hw = std::thread::hardware_concurrency();
        return hw >= 2 ? 2 : 1;
    }

    TextureSummary* summaryFor(const Texture& t) {
        Cached& c = cache[&t];
        const Image& img = t.image();
        const bool same =
            c.keep && c.data == img.rgba.data() && c.width == img.width && c.height == img.height;
        if (!same) {
            c.keep = Ptr<const Texture>(&t);
            c.data = img.rgba.data();
            c.width = img.width;
            c.height = img.height;
            c.summary.build(img);
        } else if (c.version != t.version()) {
            // A canvas painted a little between two draws: only its changed tiles again.
            const PixelBox changed = t.changedSince(c.version);
            c.summary.update(img, changed.x0, changed.y0, changed.x1, changed.y1);
        }
        c.version = t.version();
        c.lastDraw = draws;
        return &c.summary;
    }

    bool prepare(const DrawQuad& dq, int W, int H, PreparedQuad& q);
    void matchEdges();
    void finishEdges(PreparedQuad& q, const Kernels& k, Image& target);
    void findInk(PreparedQuad& q);
};

// Everything about one quad that does not depend on the row: where it lands, which pixels it
// may touch, how device pixels map to texels and which fast paths apply. False when it
// draws nothing.
bool Rasterizer::Impl::prepare(const DrawQuad& dq, int W, int H, PreparedQuad& q) {
    q = PreparedQuad{};
    const Affine& t = dq.transform;
    const double w = dq.size.width, h = dq.size.height;
    if (!finite(t.a) || !finite(t.b) || !finite(t.c) || !finite(t.d) || !finite(t.tx) ||
        !finite(t.ty) || !finite(w) || !finite(h) || !(w > 0) || !(h > 0))
        return false;

    q.op = opFor(dq.blend);
    q.blend = dq.blend;
    q.color = dq.color;
    const bool skippable = q.op != Op::General || transparentIsNoOp(dq.blend);
    const Color4 none{0, 0, 0, 0};
    if (skippable && dq.color == none) return false;
    q.canSkip = skippable && options.skipTiles;
    q.emptyIsNoOp = skippable;

    // Pixels the scissor keeps: those whose centres lie inside it.
    int cx0 = 0, cx1 = W, cy0 = 0, cy1 = H;
    if (dq.clipped) {
        const Rect& r = dq.clip;
        if (!finite(r.minX()) || !finite(r.minY()) || !finite(r.maxX()) || !finite(r.maxY()))
            return false;
        cx0 = std::max(cx0, ceilIn(r.minX() - 0.5, -1.0, W + 1.0));
        cx1 = std::min(cx1, ceilIn(r.maxX() - 0.5, -1.0, W + 1.0));
        cy0 = std::max(cy0, floorIn(H - r.maxY() - 0.5, -2.0, H + 1.0) + 1);
        cy1 = std::min(cy1, floorIn(H - r.minY() - 0.5, -2.0, H + 1.0) + 1);
        if (cx0 >= cx1 || cy0 >= cy1) return false;
    }

    // Local space to device pixels (y down).
    const double m00 = t.a, m01 = t.c, m02 = t.tx, m10 = -double(t.b), m11 = -double(t.d),
                 m12 = H - double(t.ty);
    const double lu[4] = {0, w, w, 0}, lv[4] = {0, 0, h, h};
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        q.px[i] = m00 * lu[i] + m01 * lv[i] + m02;
        q.py[i] = m10 * lu[i] + m11 * lv[i] + m12;
        // Past 2^24 a float coordinate cannot name a pixel any more; such a quad is garbage
        // from upstream, not a picture.
        if (!(std::fabs(q.px[i]) <= kMaxCoordinate) || !(std::fabs(q.py[i]) <= kMaxCoordinate))
            return false;
        minX = std::min(minX, q.px[i]);
        maxX = std::max(maxX, q.px[i]);
        minY = std::min(minY, q.py[i]);
        maxY = std::max(maxY, q.py[i]);
    }
    const double det = m00 * m11 - m01 * m10;
    q.area = std::fabs(det) * w * h;
    if (!finite(q.area) || !(q.area > 1e-9)) return false;
    q.reversed = det > 0;  // y flips on the way to the device, so det < 0 is anticlockwise

    q.col0 = std::max(cx0, floorIn(minX, -2.0, W + 2.0) - 1);
    q.col1 = std::min(cx1, ceilIn(maxX, -2.0, W + 2.0) + 1);
    q.row0 = std::max(cy0, floorIn(minY, -2.0, H + 2.0) - 1);
    q.row1 = std::min(cy1, ceilIn(maxY, -2.0, H + 2.0) + 1);
    if (q.col0 >= q.col1 || q.row0 >= q.row1) return false;

    // Inward unit normals.
    const double gx = (q.px[0] + q.px[2]) * 0.5, gy = (q.py[0] + q.py[2]) * 0.5;
    for (int i = 0; i < 4; ++i) {
        const int k = (i + 1) % 4;
        const double dx = q.px[k] - q.px[i], dy = q.py[k] - q.py[i];
        const double len = std::hypot(dx, dy);
        if (!(len > 0) || !finite(len)) return false;
        Edge& e = q.edge[i];
        e.nx = -dy / len;
        e.ny = dx / len;
        if (e.nx * (gx - q.px[i]) + e.ny * (gy - q.py[i]) < 0) {
            e.nx = -e.nx;
            e.ny = -e.ny;
        }
        e.c = e.nx * q.px[i] + e.ny * q.py[i];
    }

    if (!dq.texture) {
        q.kind = Kind::Solid;
        q.opaqueRegion = dq.color.a == 255;
        q.canCopy =
            options.opaqueCopy && dq.color.a == 255 && (q.op == Op::Over || q.op == Op::Erase);
        return true;
    }

    // A blank canvas is skipped as its all-transparent summary would skip it, without
    // making storage for its pixels just to find that out.
    if (dq.texture->isBlank() && q.canSkip) return false;
    const Image& img = dq.texture->image();
    if (img.empty() || img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4)
        return false;
    const Rect& tr = dq.texRect;
    const double rx = tr.minX(), ry = tr.minY(), rw = tr.size.width, rh = tr.size.height;
    if (!finite(rx) || !finite(ry) || !finite(rw) || !finite(rh) || !(rw > 0) || !(rh > 0))
        return false;
    if (rx >= img.width || ry >= img.height || rx + rw <= 0 || ry + rh <= 0) return false;

    // Texels whose centres lie in the region (the nearest one for a region thinner than that),
    // clamped to the image.
    const auto texels = [](double lo, double size, int n, int& a, int& b) {
        a = ceilIn(lo - 0.5, -1.0, n + 1.0);
        b = ceilIn(lo + size - 0.5, -1.0, n + 1.0) - 1;
        if (b < a) a = b = floorIn(lo + size * 0.5, -1.0, n + 1.0);
        a = std::max(a, 0);
        b = std::min(b, n - 1);
        return a <= b;
    };
    int loX, hiX, loY, hiY;
    if (!texels(rx, rw, img.width, loX, hiX) || !texels(ry, rh, img.height, loY, hiY)) return false;
    q.regionX0 = loX;
    q.regionX1 = hiX;
    q.regionY0 = loY;
    q.regionY1 = hiY;

    q.summary = summaryFor(*dq.texture);
    if (q.canSkip && q.summary->allTransparent(loX, loY, hiX, hiY)) return false;
    q.opaqueRegion = q.summary->allOpaque(loX, loY, hiX, hiY);
    q.canCopy = options.opaqueCopy && dq.color.a == 255 && (q.op == Op::Over || q.op == Op::Erase);
    q.classify =
        (q.canSkip || q.canCopy) && !q.opaqueRegion && q.summary->anyPlain(loX, loY, hiX, hiY);

    // Whole-pixel offset, unit scale, region shown texel for texel: copy the texels.
    int itx, ity, irx, iry, irw, irh;
    if (options.blits && t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && nearInteger(t.tx, itx) &&
        nearInteger(t.ty, ity) && nearInteger(rx, irx) && nearInteger(ry, iry) &&
        nearInteger(rw, irw) && nearInteger(rh, irh) && std::fabs(w - rw) < 1e-3 &&
        std::fabs(h - rh) < 1e-3 && irx >= 0 && iry >= 0 && irx + irw <= img.width &&
        iry + irh <= img.height) {
        q.kind = Kind::Blit;
        q.texels = img.rgba.data();
        q.texStride = img.width;
        q.texX = irx;
        q.texY = iry;
        q.texW = irw;
        q.texH = irh;
        q.originCol = itx;
        q.originRow = H - ity - irh;
        q.flipX = dq.flipX;
        q.flipY = dq.flipY;
        q.col0 = std::max(cx0, itx);
        q.col1 = std::min(cx1, itx + irw);
        q.row0 = std::max(cy0, q.originRow);
        q.row1 = std::min(cy1, q.originRow + irh);
        return q.col0 < q.col1 && q.row0 < q.row1;
    }

    q.kind = Kind::Mapped;
    // Asking the tiles about every run of a turned quad pays only when much of its picture is
    // empty or opaque; the kernels' own shortcuts handle a few plain corners better.
    q.classify = q.classify && q.summary->plainShare(loX, loY, hiX, hiY) >= 0.5;
    // Device to local space, then to texel sample positions (texel centres at integers).
    const double inv = 1.0 / det;
    const double i00 = m11 * inv, i01 = -m01 * inv, i10 = -m10 * inv, i11 = m00 * inv;
    const double u0 = -(i00 * m02 + i01 * m12), v0 = -(i10 * m02 + i11 * m12);
    const double kx = rw / w, ky = rh / h;
    double sxX = kx * i00, sxY = kx * i01, sx0 = rx - 0.5 + kx * u0;
    if (dq.flipX) {
        sxX = -sxX;
        sxY = -sxY;
        sx0 = rx - 0.5 + kx * (w - u0);
    }
    double syX = -ky * i10, syY = -ky * i11, sy0 = ry - 0.5 + ky * (h - v0);
    if (dq.flipY) {
        syX = -syX;
        syY = -syY;
        sy0 = ry - 0.5 + ky * v0;
    }
    const double f[6] = {(sx0 + 0.5 * (sxX + sxY)) * kFixed, sxX * kFixed, sxY * kFixed,
                         (sy0 + 0.5 * (syX + syY)) * kFixed, syX * kFixed, syY * kFixed};
    for (double v : f)
        if (!finite(v) || !(std::fabs(v) < 0x1p50)) return false;  // absurd minification
    q.s0x = std::llround(f[0]);
    q.dColX = std::llround(f[1]);
    q.dRowX = std::llround(f[2]);
    q.s0y = std::llround(f[3]);
    q.dColY = std::llround(f[4]);
    q.dRowY = std::llround(f[5]);

    SampleSource& s = q.src;
    s.pixels = img.rgba.data();
    s.stride = img.width;
    s.width = img.width;
    s.height = img.height;
    s.loX = loX;
    s.hiX = hiX;
    s.loY = loY;
    s.hiY = hiY;
    // Left taps of a pair stay where their right neighbour is inside too.
    const auto lastPair = [](int lo, int hi, int n) {
        return hi > lo ? hi - 1 : (lo + 1 < n ? lo : std::max(lo - 1, 0));
    };
    s.pairHiX = lastPair(loX, hiX, img.width);
    s.pairHiY = lastPair(loY, hiY, img.height);

    // The SIMD kernels keep positions in 32 bits and read both taps of a pair blindly.
    bool safe = img.width >= 2 && img.height >= 2 && img.width < 32768 && img.height < 32768 &&
                std::llabs(q.dColX) < (int64_t{1} << 26) &&
                std::llabs(q.dColY) < (int64_t{1} << 26);
    for (int corner = 0; corner < 4 && safe; ++corner) {
        const int64_t k = corner & 1 ? q.col1 : q.col0, j = corner & 2 ? q.row1 : q.row0;
        const int64_t x = q.s0x + k * q.dColX + j * q.dRowX, y = q.s0y + k * q.dColY + j * q.dRowY;
        safe = std::llabs(x) < (int64_t{1} << 30) && std::llabs(y) < (int64_t{1} << 30);
    }
    q.simdSafe = safe;

    if (q.op == Op::Erase) {
        q.alpha = s;
        q.alpha.pixels = q.summary->alphaPlane(img);
    }
    if (q.emptyIsNoOp && options.skipEmptyTexels) q.inkHull = &q.summary->inkHull(img);
    return true;
}

// Bounds on the pixels of each row that can sample the picture's ink; a quad none of whose
// pixels can draws nothing.
void Rasterizer::Impl::findInk(PreparedQuad& q) {
    raster::InkQuad iq;
    iq.s0x = q.s0x;
    iq.s0y = q.s0y;
    iq.dColX = q.dColX;
    iq.dColY = q.dColY;
    iq.dRowX = q.dRowX;
    iq.dRowY = q.dRowY;
    // Corner i, where edges i − 1 and i meet, with both pushed out by the coverage ramp.
    for (int i = 0; i < 4; ++i) {
        const Edge& a = q.edge[(i + 3) % 4];
        const Edge& b = q.edge[i];
        const double det = a.nx * b.ny - a.ny * b.nx;
        const double ca = a.c - kRampReach, cb = b.c - kRampReach;
        iq.cornerX[i] = (ca * b.ny - a.ny * cb) / det;
        iq.cornerY[i] = (a.nx * cb - ca * b.nx) / det;
    }
    iq.loX = q.src.loX;
    iq.hiX = q.src.hiX;
    iq.loY = q.src.loY;
    iq.hiY = q.src.hiY;
    iq.col0 = q.col0;
    iq.col1 = q.col1;
    iq.row0 = q.row0;
    iq.row1 = q.row1;
    switch (raster::inkSpansFor(*q.inkHull, iq, q.ink)) {
        case raster::InkTest::None:
            break;
        case raster::InkTest::Rows:
            q.inkRows = true;
            break;
        case raster::InkTest::Nothing:
            q.row1 = q.row0;
            break;
    }
}

// Finds edges that two quads share (the same two corners, walked in opposite directions) and
// makes both of them hard, with one line between them, so that the pixels along the edge are
// split between the quads rather than drawn twice at partial coverage.
void Rasterizer::Impl::matchEdges() {
    edges.clear();
    for (int qi = 0; qi < static_cast<int>(quads.size()); ++qi) {
        const PreparedQuad& q = quads[qi];
        for (int i = 0; i < 4; ++i) {
            int a = i, b = (i + 1) % 4;
            if (q.reversed) std::swap(a, b);
            edges.push_back({(q.px[a] + q.px[b]) * 0.5, qi, i, q.px[a], q.py[a], q.px[b], q.py[b]});
        }
    }
    std::sort(edges.begin(), edges.end(),
              [](const EdgeRecord& l, const EdgeRecord& r) { return l.key < r.key; });
    struct Pair {
        int first, second;  // indices into `edges`, first from the earlier quad
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < edges.size(); ++i) {
        const EdgeRecord& e = edges[i];
        for (size_t k = i + 1; k < edges.size() && edges[k].key - e.key <= kMatchTolerance; ++k) {
            const EdgeRecord& o = edges[k];
            if (o.quad == e.quad || !close(e.ax, e.ay, o.bx, o.by) ||
                !close(e.bx, e.by, o.ax, o.ay))
                continue;
            if (e.quad < o.quad)
                pairs.push_back({static_cast<int>(i), static_cast<int>(k)});
            else
                pairs.push_back({static_cast<int>(k), static_cast<int>(i)});
        }
    }
    // Earlier quads settle their lines first, so a line handed on is already final.
    std::sort(pairs.begin(), pairs.end(), [&](const Pair& l, const Pair& r) {
        return edges[l.first].quad < edges[r.first].quad;
    });
    for (const Pair& p : pairs) {
        Edge& a = quads[edges[p.first].quad].edge[edges[p.first].side];
        Edge& b = quads[edges[p.second].quad].edge[edges[p.second].side];
        a.hard = true;
        a.ownsTies = a.nx > 0 || (a.nx == 0 && a.ny > 0);
        b.hard = true;
        b.nx = -a.nx;
        b.ny = -a.ny;
        b.c = -a.c;
        b.ownsTies = !a.ownsTies;
    }
}

void Rasterizer::Impl::finishEdges(PreparedQuad& q, const Kernels& k, Image& target) {
    raster::RowSpans& sp = q.spans;
    sp.col0 = q.col0;
    sp.col1 = q.col1;
    for (int i = 0; i < 4; ++i) {
        const Edge& e = q.edge[i];
        q.edgeSteps.step[i] = static_cast<float>(e.nx);
        q.edgeSteps.hard |= static_cast<uint8_t>(e.hard << i);
        q.edgeSteps.owns |= static_cast<uint8_t>(e.ownsTies << i);
        const double t0 = e.hard ? -kSlack : -0.5 - kSlack;  // outer: any coverage at all
        const double t1 = e.hard ? kSlack : 0.5 + kSlack;    // inner: full coverage
        if (std::fabs(e.nx) < 1e-9) {
            sp.rowOnly[sp.rowOnlys++] = {e.ny, e.c, t0, t1};
            continue;
        }
        const raster::SpanBound b{(t0 + e.c) / e.nx - 0.5, (t1 + e.c) / e.nx - 0.5, -e.ny / e.nx};
        if (e.nx > 0)
            sp.left[sp.lefts++] = b;
        else
            sp.right[sp.rights++] = b;
    }
    if (q.inkHull) findInk(q);
    // Quads whose tiles could be skipped or copied keep the separate kernels, which can.
    q.fused = q.kind == Kind::Mapped && q.simdSafe && !q.edgeSteps.hard && !q.classify &&
              options.spanWalk && q.spans.lefts <= 2 && q.spans.rights <= 2 &&
              ((q.op == Op::Over && k.overRows) || (q.op == Op::Erase && k.eraseRows));
    if (!q.fused) return;
    raster::FusedQuad& o = q.fusedQuad;
    o.src = q.op == Op::Erase ? &q.alpha : &q.src;
    o.spans = &q.spans;
    for (int i = 0; i < 4; ++i) {
        o.nx[i] = q.edge[i].nx;
        o.ny[i] = q.edge[i].ny;
        o.c[i] = q.edge[i].c;
    }
    o.s0x = q.s0x;
    o.s0y = q.s0y;
    o.dColX = q.dColX;
    o.dColY = q.dColY;
    o.dRowX = q.dRowX;
    o.dRowY = q.dRowY;
    o.color = q.color;
    o.pixels = target.rgba.data();
    o.stride = target.stride();
    o.ink = q.inkRows ? &q.ink : nullptr;
}

Rasterizer::Rasterizer() : Rasterizer(Options{}) {}

Rasterizer::Rasterizer(const Options& options) : impl_(std::make_unique<Impl>()) {
    setOptions(options);
}

Rasterizer::~Rasterizer() = default;

SimdLevel Rasterizer::bestSimdLevel() {
    if (raster::avx2Kernels()) return SimdLevel::Avx2;
    if (raster::sse41Kernels()) return SimdLevel::Sse41;
    return SimdLevel::Scalar;
}

void Rasterizer::setSimdLevel(SimdLevel level) {
    impl_->options.simd = std::min(level, bestSimdLevel());
}

SimdLevel Rasterizer::simdLevel() const {
    return impl_->options.simd;
}

void Rasterizer::setThreadCount(int threads) {
    impl_->options.threads = std::max(0, threads);
}

int Rasterizer::threadCount() const {
    return impl_->threads();
}

const Rasterizer::Options& Rasterizer::options() const {
    return impl_->options;
}

void Rasterizer::setOptions(const Options& options) {
    impl_->options = options;
    setSimdLevel(options.simd);
    setThreadCount(options.threads);
}

void Rasterizer::releaseTextures() {
    impl_->cache.clear();
}

void Rasterizer::releaseTexturesNotInLastDraw() {
    Impl& m = *impl_;
    for (auto it = m.cache.begin(); it != m.cache.end();) {
        if (it->second.lastDraw < m.draws)
            it = m.cache.erase(it);
        else
            ++it;
    }
}

void Rasterizer::draw(const DrawList& list, Image& target) {
    const RowSpan all{0, target.height};
    draw(list, target, std::span<const RowSpan>(&all, 1));
}

void Rasterizer::draw(const DrawList& list, Image& target, std::span<const RowSpan> rows) {
    Impl& m = *impl_;
    if (target.empty() ||
        target.rgba.size() < static_cast<size_t>(target.width) * target.height * 4)
        return;
    int rowsDrawn = 0;
    for (const RowSpan& s : rows)
        rowsDrawn += std::max(0, std::min(s.y1, target.height) - std::max(s.y0, 0));
    if (rowsDrawn == 0) return;  // not a draw: the textures it names are not "used" by it

    ++m.draws;
    for (auto it = m.cache.begin(); it != m.cache.end();) {
        if (it->second.lastDraw + kKeepDraws < m.draws)
            it = m.cache.erase(it);
        else
            ++it;
    }

    m.quads.resize(list.quads.size());
    size_t n = 0;
    double work = 0;
    for (const DrawQuad& dq : list.quads) {
        PreparedQuad& q = m.quads[n];
        if (!m.prepare(dq, target.width, target.height, q)) continue;
        work += std::min(q.area, double(q.col1 - q.col0) * (q.row1 - q.row0));
        ++n;
    }
    m.quads.resize(n);
    if (m.options.matchEdges && n > 1) m.matchEdges();
    const Kernels& kernels = m.kernels();
    for (PreparedQuad& q : m.quads)
        if (q.kind != Kind::Blit) m.finishEdges(q, kernels, target);
    work *= double(rowsDrawn) / target.height;

    const Drawer drawer(kernels, m.options, target);
    const auto band = [&](int y0, int y1) {
        Scratch sc;
        for (const RowSpan& s : rows) {
            const int a = std::max(y0, s.y0), b = std::min(y1, s.y1);
            if (a >= b) continue;
            for (const PreparedQuad& q : m.quads) {
                const int r0 = std::max(q.row0, a), r1 = std::min(q.row1, b);
                if (r0 < r1) drawer.quadRows(q, r0, r1, sc);
            }
        }
    };

    // A list far longer than usual (thousands of stamps) does not keep its prepared quads,
    // over a kilobyte each, for the rest of the run.
    struct Trim {
        std::vector<PreparedQuad>& quads;
        ~Trim() {
            if (quads.capacity() > kKeepPrepared) std::vector<PreparedQuad>().swap(quads);
        }
    } trim{m.quads};

    if (n == 0) return;
    // Bands small enough to stay in L2 while every quad crossing them is drawn; with threads
    // they are handed out as threads come free, so a band full of hair does not leave the
    // other thread idle.
    const int bandRows = static_cast<int>(std::min(
        static_cast<size_t>(target.height), std::max(kBandBytes / target.stride(), size_t{8})));
    const int bands = (target.height + bandRows - 1) / bandRows;
    const auto run = [&](int b) {
        band(b * bandRows, std::min(target.height, (b + 1) * bandRows));
    };
    const int threads = m.threads();
    if (threads > 1 && bands > 1 && work >= double(m.options.minPixelsForThreads)) {
        if (!m.pool || m.pool->workers() != threads - 1)
            m.pool = std::make_unique<raster::ThreadPool>(threads - 1);
        m.pool->run(bands, run);
    } else {
        for (int b = 0; b < bands; ++b)
            run(b);
    }
}

}  // namespace eng
