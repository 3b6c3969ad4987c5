/*
 * Resizes a picture in two passes, across and then down, with weights worked out once per axis.
 * The result matches a full two-dimensional box average, since the area of a pixel's overlap is
 * its covered width times its covered height.
 */
#include "host/runner/FrameView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace host {
namespace {

// For one axis: which source pixels each output pixel covers and how much of each.
struct Tap {
    int source;
    float weight;
};

// Shrinking 768 to 576 gives a scale of 4/3: output 0 covers 0 to 1.333 and takes 0.75 of source 0
// and 0.25 of source 1. The weights of one output pixel add up to about 1, which keeps the
// brightness. outSize must be above zero.
std::vector<std::vector<Tap>> boxTaps(int sourceSize, int outSize) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(outSize));
    const double scale = static_cast<double>(sourceSize) / outSize;
    for (int o = 0; o < outSize; ++o) {
        const double begin = o * scale, end = (o + 1) * scale;
        for (int s = static_cast<int>(std::floor(begin)); s < sourceSize && s < end; ++s) {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            // Rounding in begin and end can leave a sliver of a neighbouring pixel, which is
            // dropped here.
            if (covered > 1e-9)
                taps[static_cast<size_t>(o)].push_back({s, static_cast<float>(covered / scale)});
        }
    }
    return taps;
}

}  // namespace

eng::Image resampleBox(const eng::Image& source, int width, int height) {
    if (source.empty() || width <= 0 || height <= 0) return {};
    const auto across = boxTaps(source.width, width);
    const auto down = boxTaps(source.height, height);

    // Rows first, into floats, so the second pass does not round twice.
    std::vector<float> rows(static_cast<size_t>(source.height) * width * 4, 0.0f);
    for (int y = 0; y < source.height; ++y) {
        const uint8_t* in = source.row(y);
        float* out = rows.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            for (const Tap& t : across[static_cast<size_t>(x)]) {
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] += t.weight * in[t.source * 4 + c];
            }
        }
    }
    eng::Image result(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* out = result.row(y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (const Tap& t : down[static_cast<size_t>(y)])
                    sum += t.weight * rows[(static_cast<size_t>(t.source) * width + x) * 4 + c];
                // The clamp keeps the cast to a byte from wrapping should rounding errors push a
                // sum out of range.
                out[x * 4 + c] = static_cast<uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
            }
        }
    }
    return result;
}

}  // namespace host
