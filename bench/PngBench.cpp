#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/PngCodec.h"
#include "engine/render/png/PngBackends.h"

// PNG decoding and encoding at the sizes the game uses, on both libraries and on our band
// writer, and the save of a painted canvas as the game does it. The pictures are made here,
// the same every run.
namespace {

using eng::Image;
namespace png = eng::png;

struct Lcg {
    uint32_t s;
    float unit() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

// Premultiplied OVER of a straight colour at coverage a.
void over(uint8_t* d, float r, float g, float b, float a) {
    const float k = 1.0f - a;
    d[0] = static_cast<uint8_t>(std::lround(r * a * 255.0f + d[0] * k));
    d[1] = static_cast<uint8_t>(std::lround(g * a * 255.0f + d[1] * k));
    d[2] = static_cast<uint8_t>(std::lround(b * a * 255.0f + d[2] * k));
    d[3] = static_cast<uint8_t>(std::lround(a * 255.0f + d[3] * k));
}

// What the player paints: a dozen strokes of soft dabs (blush, eyeshadow, lipstick) on a
// transparent canvas, a third of it covered.
Image paintedCanvas(int w, int h) {
    Image img(w, h);
    Lcg rng{7};
    for (int stroke = 0; stroke < 12; ++stroke) {
        float x = rng.unit() * static_cast<float>(w), y = rng.unit() * static_cast<float>(h);
        const float dir = rng.unit() * 6.283f, bend = (rng.unit() - 0.5f) * 0.1f;
        const float radius = 18.0f + rng.unit() * 45.0f, peak = 0.08f + rng.unit() * 0.25f;
        const float r = 0.6f + rng.unit() * 0.4f, g = 0.2f + rng.unit() * 0.4f,
                    b = 0.3f + rng.unit() * 0.5f;
        for (int dab = 0; dab < 40; ++dab) {
            x += std::cos(dir + bend * static_cast<float>(dab)) * radius * 0.35f;
            y += std::sin(dir + bend * static_cast<float>(dab)) * radius * 0.35f;
            const int x0 = std::max(0, static_cast<int>(x - radius));
            const int x1 = std::min(w - 1, static_cast<int>(x + radius));
            const int y0 = std::max(0, static_cast<int>(y - radius));
            const int y1 = std::min(h - 1, static_cast<int>(y + radius));
            for (int py = y0; py <= y1; ++py) {
                for (int px = x0; px <= x1; ++px) {
                    const float dx = (static_cast<float>(px) - x) / radius;
                    const float dy = (static_cast<float>(py) - y) / radius;
                    const float d2 = dx * dx + dy * dy;
                    if (d2 < 1.0f) over(img.pixel(px, py), r, g, b, peak * (1 - d2) * (1 - d2));
                }
            }
        }
    }
    return img;
}

// A picture as the artists ship them: a shaded figure with some grain and a soft edge, with
// transparency around it.
Image artPicture(int w, int h) {
    Image img(w, h);
    Lcg rng{11};
    const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
    const float rx = static_cast<float>(w) * 0.42f, ry = static_cast<float>(h) * 0.46f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (static_cast<float>(x) - cx) / rx;
            const float dy = (static_cast<float>(y) - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float cover = std::clamp((1.0f - d) * std::min(rx, ry) * 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            const float grain = (rng.unit() - 0.5f) * 0.03f;
            const float shade = std::clamp(0.55f + 0.4f * (1.0f - d) + grain, 0.0f, 1.0f);
            const float stripe = 0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.05f +
                                                        static_cast<float>(y) * 0.013f);
            over(img.pixel(x, y), shade, shade * (0.6f + 0.3f * stripe),
                 std::clamp(shade * 0.7f + grain, 0.0f, 1.0f), cover);
        }
    }
    return img;
}

// Benchmark arguments: width, height, and what is in the picture.
enum Kind : int64_t {
    kShippedPicture,  // artPicture, stored as the art tools store it (decode only)
    kSavedCanvas,     // paintedCanvas, stored as we save it
    kPicture,         // artPicture in memory (encode only)
    kCanvas,          // paintedCanvas in memory (encode only)
};

Image contentFor(const benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto kind = static_cast<Kind>(state.range(2));
    return kind == kSavedCanvas || kind == kCanvas ? paintedCanvas(w, h) : artPicture(w, h);
}

void decode(benchmark::State& state, png::Decoder decoder) {
    const Image img = contentFor(state);
    const std::vector<uint8_t> file = state.range(2) == kShippedPicture
                                          ? png::encodeCompact(img)
                                          : png::encode(png::kEngineEncoder, img);
    for (auto _ : state) {
        auto out = png::decode(decoder, file, "bench");
        if (!out) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out->rgba.data());
    }
    state.counters["file_kB"] = static_cast<double>(file.size()) / 1024.0;
}

void encode(benchmark::State& state, png::Encoder encoder) {
    const Image img = contentFor(state);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> file = png::encode(encoder, img);
        if (file.empty()) {
            state.SkipWithError("encode failed");
            break;
        }
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_kB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_DecodePngSpng(benchmark::State& state) {
    decode(state, png::Decoder::Spng);
}
void BM_DecodePngLibpng(benchmark::State& state) {
    decode(state, png::Decoder::Libpng);
}
void BM_EncodePngSpng(benchmark::State& state) {
    encode(state, png::Encoder::Spng);
}
void BM_EncodePngLibpng(benchmark::State& state) {
    encode(state, png::Encoder::Libpng);
}
void BM_EncodePngBands(benchmark::State& state) {
    encode(state, png::Encoder::Bands);
}

void decodeSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "kind"})
        ->Args({16, 420, kShippedPicture})
        ->Args({768, 1024, kShippedPicture})
        ->Args({768, 871, kSavedCanvas})
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
}

void encodeSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "kind"})
        ->Args({16, 420, kPicture})
        ->Args({768, 1024, kPicture})
        ->Args({768, 871, kCanvas})
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_DecodePngSpng)->Apply(decodeSizes);
BENCHMARK(BM_DecodePngLibpng)->Apply(decodeSizes);
BENCHMARK(BM_EncodePngSpng)->Apply(encodeSizes);
BENCHMARK(BM_EncodePngLibpng)->Apply(encodeSizes);
BENCHMARK(BM_EncodePngBands)->Apply(encodeSizes);

// The save the game makes of a painted canvas: encode, write beside the old file, fsync,
// rename over it. The folder is in the temp folder ($TMPDIR, else /tmp), so the fsync costs
// what that disk's does.
void BM_SavePng768x871(benchmark::State& state) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/vm-png-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    const Image canvas = paintedCanvas(768, 871);
    const std::string path = folder + "/canvas.png";
    for (auto _ : state) {
        if (!eng::savePngFile(canvas, path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    std::error_code ec;
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1024.0;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SavePng768x871)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
