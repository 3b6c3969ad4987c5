// The frame benchmarks of bench/FrameBench.cpp for the benchmark page: the same salon and
// paint frames (bench/support/Scenes), drawn on one thread, timed with the browser's clock.
// The page compares the figures with the native program's, run beside it.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/Scenes.h"
#include "engine/render/raster/Rasterizer.h"

namespace {

// FNV-1a of the drawn pixels, so the page can show that every build drew the same frame.
uint32_t hashPixels(const eng::Image& image) {
    uint32_t h = 2166136261u;
    for (uint8_t b : image.rgba)
        h = (h ^ b) * 16777619u;
    return h;
}

}  // namespace

extern "C" {

// Draws frame `name` ("salon" or "paint") `iterations` times after one warm-up draw, on one
// thread, with wasm SIMD (simd = 1) or the portable kernels (0). Returns a JSON object with
// the median, the fastest and the slowest milliseconds per frame and the pixels' hash; the
// string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* vm_bench_run(const char* name, int iterations, int simd) {
    static std::string result;
    const std::string which = name ? name : "";
    const bench::Frame frame = which == "paint" ? bench::paintFrame() : bench::salonFrame();
    eng::Rasterizer::Options options;
    options.threads = 1;
    options.simd = simd ? eng::Rasterizer::bestSimdLevel() : eng::SimdLevel::Scalar;
    eng::Rasterizer r(options);
    eng::Image target = frame.target;
    r.draw(frame.list, target);  // texture summaries are made once, not per frame
    std::vector<double> ms;
    for (int i = 0; i < std::max(1, iterations); ++i) {
        const double t0 = emscripten_get_now();
        r.draw(frame.list, target);
        ms.push_back(emscripten_get_now() - t0);
    }
    std::sort(ms.begin(), ms.end());
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"frame\":\"%s\",\"simd\":%d,\"level\":%d,\"iterations\":%zu,\"median\":%.4f,"
                  "\"min\":%.4f,\"max\":%.4f,\"hash\":%u}",
                  which == "paint" ? "paint" : "salon", simd ? 1 : 0,
                  static_cast<int>(r.simdLevel()), ms.size(), ms[ms.size() / 2], ms.front(),
                  ms.back(), hashPixels(target));
    result = buf;
    return result.c_str();
}

}  // extern "C"

int main() {
    return 0;
}
