/*
 * Reduces an RGBA image to one flag byte per square tile, marking tiles that are wholly zero or
 * wholly opaque, then turns the flags into two prefix-sum tables. A full build scans the whole
 * image, while an update rescans just the tiles a pixel rectangle touches but redoes both tables.
 * The alpha plane and ink hull are made on first request and cached, so pixel changes must be
 * reported through build or update before either is read again.
 */
#include "engine/render/raster/TextureSummary.h"

#include <algorithm>
#include <cstring>

namespace eng::raster {

void TextureSummary::build(const Image& image) {
    width_ = image.width;
    height_ = image.height;
    // Rounds up so a partial edge tile counts: a width of kTile + 1 gives two tiles.
    tilesX_ = (image.width + kTile - 1) / kTile;
    tilesY_ = (image.height + kTile - 1) / kTile;
    tiles_.assign(static_cast<size_t>(tilesX_) * tilesY_, 0);
    scanTiles(image, 0, 0, tilesX_, tilesY_);
    sumTiles();
    alpha_.clear();
    inkBuilt_ = false;
}

void TextureSummary::update(const Image& image, int x0, int y0, int x1, int y1) {
    if (image.width != width_ || image.height != height_) {
        build(image);
        return;
    }
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width), y1 = std::min(y1, image.height);
    if (x0 >= x1 || y0 >= y1) return;
    // Touched tiles are rescanned whole, since their flags also depend on pixels outside the
    // rectangle. The end is exclusive: x1 == kTile gives 1, not 2.
    scanTiles(image, x0 / kTile, y0 / kTile, (x1 - 1) / kTile + 1, (y1 - 1) / kTile + 1);
    sumTiles();
    // Ink only ever widens here: what was erased stays inside the hull, which is still a
    // bound, and a full build tightens it again.
    if (inkBuilt_) ink_.widen(image, x0, y0, x1, y1);
    if (!alpha_.empty()) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = image.row(y);
            uint8_t* out = alpha_.data() + static_cast<size_t>(y) * image.width;
            for (int x = x0; x < x1; ++x)
                out[x] = row[4 * x + 3];
        }
    }
}

void TextureSummary::scanTiles(const Image& image, int tx0, int ty0, int tx1, int ty1) {
    // Building the mask from bytes keeps it matched to the pixel loads on either byte order.
    const uint8_t alphaBytes[4] = {0, 0, 0, 255};
    uint32_t alphaMask;
    std::memcpy(&alphaMask, alphaBytes, 4);
    std::vector<uint32_t> any(static_cast<size_t>(tx1 - tx0), 0), all(any.size(), ~0u);
    for (int ty = ty0; ty < ty1; ++ty) {
        std::fill(any.begin(), any.end(), 0u);
        std::fill(all.begin(), all.end(), ~0u);
        for (int y = ty * kTile; y < std::min(image.height, (ty + 1) * kTile); ++y) {
            const uint8_t* row = image.row(y);
            for (int tx = tx0; tx < tx1; ++tx) {
                const int x0 = tx * kTile, x1 = std::min(image.width, x0 + kTile);
                uint32_t o = 0, a = ~0u;
                for (int x = x0; x < x1; ++x) {
                    uint32_t p;
                    std::memcpy(&p, row + 4 * x, 4);
                    o |= p;
                    a &= p;
                }
                any[tx - tx0] |= o;
                all[tx - tx0] &= a;
            }
        }
        for (int tx = tx0; tx < tx1; ++tx) {
            // Needs all four channels zero, so a pixel with zero alpha but leftover colour stops
            // the tile counting as transparent.
            const bool clear = any[tx - tx0] == 0;
            const bool solid = (all[tx - tx0] & alphaMask) == alphaMask;
            tiles_[static_cast<size_t>(ty) * tilesX_ + tx] =
                static_cast<uint8_t>((clear ? kTransparent : 0) | (solid ? kOpaque : 0));
        }
    }
}

void TextureSummary::sumTiles() {
    // The extra zero row and column let s - 1 and s - w be read without edge checks.
    const size_t w = static_cast<size_t>(tilesX_) + 1;
    transparent_.assign(w * (tilesY_ + 1), 0);
    opaque_.assign(w * (tilesY_ + 1), 0);
    for (int ty = 0; ty < tilesY_; ++ty) {
        for (int tx = 0; tx < tilesX_; ++tx) {
            const uint8_t f = tiles_[static_cast<size_t>(ty) * tilesX_ + tx];
            const size_t s = (ty + 1) * w + tx + 1;
            // The upper-left block lies in both neighbouring sums, so it is subtracted once.
            transparent_[s] = ((f & kTransparent) ? 1 : 0) + transparent_[s - 1] +
                              transparent_[s - w] - transparent_[s - w - 1];
            opaque_[s] =
                ((f & kOpaque) ? 1 : 0) + opaque_[s - 1] + opaque_[s - w] - opaque_[s - w - 1];
        }
    }
}

const uint8_t* TextureSummary::alphaPlane(const Image& image) {
    if (alpha_.empty()) {
        const size_t n = static_cast<size_t>(image.width) * image.height;
        // The 16 spare zero bytes also keep the vector non-empty for an image without pixels, so
        // it still reads as built.
        alpha_.assign(n + 16, 0);
        for (size_t i = 0; i < n; ++i)
            alpha_[i] = image.rgba[4 * i + 3];
    }
    return alpha_.data();
}

const InkHull& TextureSummary::inkHull(const Image& image) {
    if (!inkBuilt_) {
        ink_.build(image);
        inkBuilt_ = true;
    }
    return ink_;
}

}  // namespace eng::raster
