// Feeds arbitrary bytes to the PNG decoder. Besides the sanitizers' own checks, whatever
// decodes must be a whole premultiplied picture, and saving it and loading it back must give
// the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/PngCodec.h"

namespace {

// Larger decodes are only checked for shape: encoding them again would slow the search.
constexpr size_t kMaxRoundTripPixels = 64 * 1024;

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Nearly every input is refused with a log line; printing them would be most of the work.
    eng::setLogSink([](eng::LogLevel, std::string_view, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<eng::Image> image = eng::decodePng(std::span(data, size), "fuzz");
    if (!image) return 0;
    check(image->width > 0 && image->height > 0);
    check(image->width <= static_cast<int>(eng::kMaxPngSide) &&
          image->height <= static_cast<int>(eng::kMaxPngSide));
    const size_t pixels = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    check(image->rgba.size() == pixels * 4);
    for (size_t i = 0; i < image->rgba.size(); i += 4) {
        const uint8_t a = image->rgba[i + 3];
        check(image->rgba[i] <= a && image->rgba[i + 1] <= a && image->rgba[i + 2] <= a);
    }
    if (pixels > kMaxRoundTripPixels) return 0;
    const std::vector<uint8_t> png = eng::encodePng(*image);
    check(!png.empty());
    const std::optional<eng::Image> again = eng::decodePng(png, "fuzz round trip");
    check(again && again->width == image->width && again->height == image->height &&
          again->rgba == image->rgba);
    return 0;
}
