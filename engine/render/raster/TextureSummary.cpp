#include "engine/render/raster/TextureSummary.h"

#include <algorithm>
#include <cstring>

namespace eng::raster {

void TextureSummary::build(const Image& image) {
    tilesX_ = (image.width + kTile - 1) / kTile;
    tilesY_ = (image.height + kTile - 1) / kTile;
    const size_t tiles = static_cast<size_t>(tilesX_) * tilesY_;
    std::vector<uint32_t> any(tiles, 0), all(tiles, ~0u);
    const uint8_t alphaBytes[4] = {0, 0, 0, 255};
    uint32_t alphaMask;
    std::memcpy(&alphaMask, alphaBytes, 4);

    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.row(y);
        uint32_t* anyRow = any.data() + static_cast<size_t>(y / kTile) * tilesX_;
        uint32_t* allRow = all.data() + static_cast<size_t>(y / kTile) * tilesX_;
        for (int tx = 0; tx < tilesX_; ++tx) {
            const int x0 = tx * kTile, x1 = std::min(image.width, x0 + kTile);
            uint32_t o = 0, a = ~0u;
            for (int x = x0; x < x1; ++x) {
                uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                o |= p;
                a &= p;
            }
            anyRow[tx] |= o;
            allRow[tx] &= a;
        }
    }

    tiles_.assign(tiles, 0);
    const size_t w = static_cast<size_t>(tilesX_) + 1;
    transparent_.assign(w * (tilesY_ + 1), 0);
    opaque_.assign(w * (tilesY_ + 1), 0);
    for (int ty = 0; ty < tilesY_; ++ty) {
        for (int tx = 0; tx < tilesX_; ++tx) {
            const size_t t = static_cast<size_t>(ty) * tilesX_ + tx;
            const bool clear = any[t] == 0, solid = (all[t] & alphaMask) == alphaMask;
            tiles_[t] = static_cast<uint8_t>((clear ? kTransparent : 0) | (solid ? kOpaque : 0));
            const size_t s = (ty + 1) * w + tx + 1;
            transparent_[s] = (clear ? 1 : 0) + transparent_[s - 1] + transparent_[s - w] -
                              transparent_[s - w - 1];
            opaque_[s] = (solid ? 1 : 0) + opaque_[s - 1] + opaque_[s - w] - opaque_[s - w - 1];
        }
    }
    alpha_.clear();
    inkBuilt_ = false;
}

const uint8_t* TextureSummary::alphaPlane(const Image& image) {
    if (alpha_.empty()) {
        const size_t n = static_cast<size_t>(image.width) * image.height;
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
