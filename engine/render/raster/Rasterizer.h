#pragma once

#include <cstddef>  // before Image.h, which uses size_t
#include <cstdint>
#include <memory>
#include <span>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace eng {

// Which instruction set the inner loops use. Every level gives the same pixels.
enum class SimdLevel : uint8_t { Scalar, Sse41, Avx2 };

// Executes a draw list into premultiplied RGBA pixels on the CPU.
//
// Quads are drawn in order with bilinear filtering (clamped to the edges of their picture
// region), antialiased edges (a one-pixel ramp across each edge, so coverage sums to the
// area) and the list's blend functions. Two quads that meet along a shared edge split the
// pixels on it between them instead of both fading out there, so a picture drawn in pieces
// shows no seams. A quad at a whole-pixel offset that shows its region texel for texel is
// copied without filtering.
//
// Heavy frames are split into bands of rows drawn by a small pool of threads; the pixels are
// the same for every thread count and every SIMD level.
//
// A Rasterizer keeps per-texture summaries (which tiles are empty or opaque) from one draw
// to the next, keyed by the texture and its version(); it holds a reference to each texture
// it has summaries for until a few draws pass without that texture, or releaseTextures().
// Not safe to call from two threads at once.
class Rasterizer {
  public:
    struct Options {
        SimdLevel simd = bestSimdLevel();
        // Threads to draw with, the calling one included; 0 picks one per core, up to two.
        int threads = 0;
        // Frames touching fewer pixels than this are drawn on the calling thread alone.
        int64_t minPixelsForThreads = 200'000;

        // The fast paths, each of which can be switched off to measure what it is worth.
        bool blits = true;       // whole-pixel, unscaled quads copied texel for texel
        bool skipTiles = true;   // transparent tiles of a picture not drawn at all
        bool opaqueCopy = true;  // opaque tiles stored without reading the target
        bool spanWalk = true;    // off: every pixel of each quad's bounding box is visited
        bool matchEdges = true;  // off: shared edges are antialiased like outer ones
        // Pixels of turned or scaled quads whose bilinear taps are all empty texels not
        // visited (the ends of each row beyond the picture's ink).
        bool skipEmptyTexels = true;
    };

    Rasterizer();
    explicit Rasterizer(const Options& options);
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    void draw(const DrawList& list, Image& target);
    // Rows [y0, y1) of the target, counted from the top.
    struct RowSpan {
        int y0 = 0, y1 = 0;
    };
    // Draws only the given rows, leaving every other row as it was; each row drawn gets the
    // same pixels as a whole draw gives it. The spans are sorted and do not overlap.
    void draw(const DrawList& list, Image& target, std::span<const RowSpan> rows);

    // The fastest level this CPU runs.
    static SimdLevel bestSimdLevel();
    // Asking for more than the CPU has gives the best it has.
    void setSimdLevel(SimdLevel level);
    SimdLevel simdLevel() const;

    void setThreadCount(int threads);
    int threadCount() const;

    const Options& options() const;
    void setOptions(const Options& options);

    // Drops every per-texture summary and the references that keep their textures alive.
    void releaseTextures();
    // The same for the textures the last draw did not use.
    void releaseTexturesNotInLastDraw();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
