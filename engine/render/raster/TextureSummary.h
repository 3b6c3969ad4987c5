#pragma once

#include <cstddef>  // before Image.h, which uses size_t
#include <cstdint>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/raster/InkHull.h"

namespace eng::raster {

// What the rasteriser knows about a picture's pixels, so it can skip what draws nothing and
// copy what covers everything: for each 16×16 tile whether it is fully transparent (all four
// channels zero) or fully opaque, with summed-area tables so that any rectangle of tiles is
// answered in constant time, and, when the eraser asks, the alpha channel as its own plane.
class TextureSummary {
  public:
    static constexpr int kTile = 16;

    void build(const Image& image);
    // The texels in columns [x0, x1) and rows [y0, y1) changed, and nothing else since the
    // last build or update of this image (of the same size).
    void update(const Image& image, int x0, int y0, int x1, int y1);

    // Texel rectangle, inclusive, already inside the image.
    bool allTransparent(int x0, int y0, int x1, int y1) const {
        return count(transparent_, x0, y0, x1, y1) == area(x0, y0, x1, y1);
    }
    bool allOpaque(int x0, int y0, int x1, int y1) const {
        return count(opaque_, x0, y0, x1, y1) == area(x0, y0, x1, y1);
    }
    // Whether a region mixes in any tile that is not plain, in which case asking about its
    // parts is worth the time.
    bool anyPlain(int x0, int y0, int x1, int y1) const {
        return count(transparent_, x0, y0, x1, y1) + count(opaque_, x0, y0, x1, y1) > 0;
    }

    // The share of the region's tiles that are plain.
    double plainShare(int x0, int y0, int x1, int y1) const {
        return double(count(transparent_, x0, y0, x1, y1) + count(opaque_, x0, y0, x1, y1)) /
               area(x0, y0, x1, y1);
    }

    enum : uint8_t { kTransparent = 1, kOpaque = 2 };
    uint8_t tile(int tx, int ty) const { return tiles_[static_cast<size_t>(ty) * tilesX_ + tx]; }
    int tilesX() const { return tilesX_; }

    // One byte a texel, rows `width` apart, with slack after the last texel for wide loads.
    const uint8_t* alphaPlane(const Image& image);

    // Where the picture's non-empty texels lie, made when first asked for.
    const InkHull& inkHull(const Image& image);

  private:
    // Tiles [tx0, tx1) × [ty0, ty1) read again from the image.
    void scanTiles(const Image& image, int tx0, int ty0, int tx1, int ty1);
    void sumTiles();

    int count(const std::vector<int32_t>& sat, int x0, int y0, int x1, int y1) const {
        const int tx0 = x0 / kTile, ty0 = y0 / kTile, tx1 = x1 / kTile + 1, ty1 = y1 / kTile + 1;
        const size_t w = static_cast<size_t>(tilesX_) + 1;
        return sat[ty1 * w + tx1] - sat[ty0 * w + tx1] - sat[ty1 * w + tx0] + sat[ty0 * w + tx0];
    }
    static int area(int x0, int y0, int x1, int y1) {
        return (x1 / kTile - x0 / kTile + 1) * (y1 / kTile - y0 / kTile + 1);
    }

    int width_ = 0, height_ = 0;
    int tilesX_ = 0, tilesY_ = 0;
    std::vector<uint8_t> tiles_;
    std::vector<int32_t> transparent_, opaque_;
    std::vector<uint8_t> alpha_;
    InkHull ink_;
    bool inkBuilt_ = false;
};

}  // namespace eng::raster
