#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Pixels in memory: premultiplied RGBA, 8 bits a channel, rows top first, no padding.
// Pixel (x, y) of a picture is at byte 4 * (y * width + x), with y counted from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h)
        : width(w > 0 ? w : 0),
          height(h > 0 ? h : 0),
          rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    size_t stride() const { return static_cast<size_t>(width) * 4; }
    uint8_t* row(int y) { return rgba.data() + static_cast<size_t>(y) * stride(); }
    const uint8_t* row(int y) const { return rgba.data() + static_cast<size_t>(y) * stride(); }
    uint8_t* pixel(int x, int y) { return row(y) + static_cast<size_t>(x) * 4; }
    const uint8_t* pixel(int x, int y) const { return row(y) + static_cast<size_t>(x) * 4; }
};

}  // namespace eng
