// What the bounds on a strand's inked pixels cost: per row (the test every fused row of a
// strand pays) and per quad (made once a frame for each strand). A fused eight-pixel step of
// the salon's frames costs about twenty nanoseconds, so a row's test pays when it spares a
// fraction of a step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/render/raster/InkHull.h"
#include "engine/render/raster/InkSpans.h"

namespace {

// A tapered band of ink in a 32 × 540 picture, as the salon's strands are.
eng::Image strandPicture() {
    eng::Image img(32, 540);
    for (int y = 0; y < 540; ++y) {
        const int half = 3 + 9 * y / 540;
        for (int x = 16 - half; x < 16 + half; ++x)
            img.pixel(x, y)[3] = 255;
    }
    return img;
}

// The strand turned by 25° and drawn at 0.6 pixels a texel, its pixel (k, j) sampling
// s0 + k·dCol + j·dRow.
eng::raster::InkQuad turnedStrand() {
    const double turn = 25 * M_PI / 180, texelsPerPixel = 1 / 0.6;
    eng::raster::InkQuad q;
    q.dColX = std::llround(std::cos(turn) * texelsPerPixel * 65536);
    q.dColY = std::llround(std::sin(turn) * texelsPerPixel * 65536);
    q.dRowX = -q.dColY;
    q.dRowY = q.dColX;
    q.s0x = -200 * q.dColX - 100 * q.dRowX;
    q.s0y = -200 * q.dColY - 100 * q.dRowY;
    // The device corners of the picture (texel edges at −0.5 and size − 0.5) and a little.
    const double u[4] = {-1, 32, 32, -1}, v[4] = {-1, -1, 540, 540};
    const double a = double(q.dColX) / 65536, b = double(q.dRowX) / 65536;
    const double c = double(q.dColY) / 65536, d = double(q.dRowY) / 65536;
    const double det = a * d - b * c;
    for (int i = 0; i < 4; ++i) {
        const double x = u[i] - double(q.s0x) / 65536, y = v[i] - double(q.s0y) / 65536;
        q.cornerX[i] = (d * x - b * y) / det + 0.5;
        q.cornerY[i] = (a * y - c * x) / det + 0.5;
    }
    q.hiX = 31;
    q.hiY = 539;
    q.col0 = static_cast<int>(
        std::floor(std::min({q.cornerX[0], q.cornerX[1], q.cornerX[2], q.cornerX[3]})));
    q.col1 = static_cast<int>(
        std::ceil(std::max({q.cornerX[0], q.cornerX[1], q.cornerX[2], q.cornerX[3]})));
    q.row0 = static_cast<int>(
        std::floor(std::min({q.cornerY[0], q.cornerY[1], q.cornerY[2], q.cornerY[3]})));
    q.row1 = static_cast<int>(
        std::ceil(std::max({q.cornerY[0], q.cornerY[1], q.cornerY[2], q.cornerY[3]})));
    return q;
}

void BM_InkSpanRow(benchmark::State& state) {
    eng::raster::InkHull hull;
    hull.build(strandPicture());
    const eng::raster::InkQuad quad = turnedStrand();
    eng::raster::InkSpans spans;
    if (eng::raster::inkSpansFor(hull, quad, spans) != eng::raster::InkTest::Rows) {
        state.SkipWithError("the strand's rows are not bounded");
        return;
    }
    int j = quad.row0;
    for (auto _ : state) {
        int l = quad.col0, r = quad.col1;
        benchmark::DoNotOptimize(eng::raster::inkSpan(spans, j, l, r));
        benchmark::DoNotOptimize(l);
        benchmark::DoNotOptimize(r);
        j = j + 1 < quad.row1 ? j + 1 : quad.row0;
    }
    state.counters["bounds"] = spans.lefts + spans.rights + spans.rows;
}
BENCHMARK(BM_InkSpanRow);

void BM_InkSpansForQuad(benchmark::State& state) {
    eng::raster::InkHull hull;
    hull.build(strandPicture());
    const eng::raster::InkQuad quad = turnedStrand();
    for (auto _ : state) {
        eng::raster::InkSpans spans;
        benchmark::DoNotOptimize(eng::raster::inkSpansFor(hull, quad, spans));
        benchmark::DoNotOptimize(spans);
    }
}
BENCHMARK(BM_InkSpansForQuad);

}  // namespace
