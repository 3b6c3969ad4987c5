// Whole frames through the rasteriser, each beside pixman drawing the same list in the same
// process. The "Without" variants switch one fast path off (or drop to a lower SIMD level)
// on one thread, to show what that path is worth.
#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>

#include "bench/support/PixmanReference.h"
#include "bench/support/Scenes.h"
#include "engine/render/raster/Rasterizer.h"

namespace {

using bench::Frame;
using eng::Rasterizer;

// Built on the first call and then shared by every benchmark that draws this frame. It is const,
// so each run draws into its own copy of the target.
const Frame& salon() {
    static const Frame f = bench::salonFrame();
    return f;
}
const Frame& paint() {
    static const Frame f = bench::paintFrame();
    return f;
}
const Frame& erase() {
    static const Frame f = bench::eraseStroke();
    return f;
}

// Puts the machine's hardware thread count beside the timings, so that a two-thread figure can be
// judged; the standard lets the count be 0 when it is unknown.
void context(benchmark::State& state) {
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

// The salon and paint frames start with an opaque full-screen background, so drawing them
// over the last frame's pixels is the same work every time.
void runFrame(benchmark::State& state, const Frame& f, Rasterizer::Options o) {
    Rasterizer r(o);
    eng::Image target = f.target;
    r.draw(f.list, target);  // texture summaries are made once, not per frame
    for (auto _ : state) {
        r.draw(f.list, target);
        benchmark::DoNotOptimize(target.rgba.data());
        // Makes the compiler treat the pixels as read, so the drawing cannot be dropped as work
        // without a result.
        benchmark::ClobberMemory();
    }
    context(state);
}

void runFramePixman(benchmark::State& state, const Frame& f) {
    // The reference is prepared once from the list and the target's size, so the loop times only
    // its draw.
    const bench::PixmanReference ref(f.list, f.target.width, f.target.height);
    eng::Image target = f.target;
    for (auto _ : state) {
        ref.draw(target);
        benchmark::DoNotOptimize(target.rgba.data());
        benchmark::ClobberMemory();
    }
    context(state);
}

// The eraser changes its canvas, so the canvas is put back outside the timed region.
template <class Draw>
void runStroke(benchmark::State& state, const Frame& f, Draw draw) {
    eng::Image target = f.target;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, every pass after the first would work on a canvas that is already erased.
        // The target began as a copy of f.target, so both buffers have the same size and a plain
        // copy needs no allocation.
        std::memcpy(target.rgba.data(), f.target.rgba.data(), target.rgba.size());
        state.ResumeTiming();
        draw(target);
        benchmark::DoNotOptimize(target.rgba.data());
        benchmark::ClobberMemory();
    }
    context(state);
}

Rasterizer::Options withThreads(int threads) {
    Rasterizer::Options o;
    o.threads = threads;
    return o;
}

// What each "Without" argument switches off.
Rasterizer::Options without(benchmark::State& state) {
    // One thread for each variant, so the figure to compare with is the same benchmark's threads:1
    // run. Cases 5 and 6 lower the SIMD level and the others clear one flag; what isn't set here
    // keeps its default.
    Rasterizer::Options o;
    o.threads = 1;
    switch (state.range(0)) {
        case 0:
            o.blits = false;
            state.SetLabel("no blits");
            break;
        case 1:
            o.skipTiles = false;
            state.SetLabel("no tile skipping");
            break;
        case 2:
            o.opaqueCopy = false;
            state.SetLabel("no opaque copy");
            break;
        case 3:
            o.spanWalk = false;
            state.SetLabel("bounding box walk");
            break;
        case 4:
            o.matchEdges = false;
            state.SetLabel("no edge matching");
            break;
        case 5:
            // The smaller of the two levels, so the benchmark never asks for more than the best
            // level reported for this machine.
            o.simd = std::min(eng::SimdLevel::Sse41, Rasterizer::bestSimdLevel());
            state.SetLabel("sse4.1");
            break;
        case 6:
            o.simd = eng::SimdLevel::Scalar;
            state.SetLabel("portable");
            break;
        // Argument 7, the last of the registered range, lands here.
        default:
            o.skipEmptyTexels = false;
            state.SetLabel("no empty-texel skipping");
            break;
    }
    return o;
}

void BM_SalonFrame(benchmark::State& state) {
    runFrame(state, salon(), withThreads(static_cast<int>(state.range(0))));
}
void BM_SalonFramePixman(benchmark::State& state) {
    runFramePixman(state, salon());
}
void BM_SalonFrameWithout(benchmark::State& state) {
    runFrame(state, salon(), without(state));
}

void BM_PaintFrame(benchmark::State& state) {
    runFrame(state, paint(), withThreads(static_cast<int>(state.range(0))));
}
void BM_PaintFramePixman(benchmark::State& state) {
    runFramePixman(state, paint());
}
void BM_PaintFrameWithout(benchmark::State& state) {
    runFrame(state, paint(), without(state));
}

void strokeWith(benchmark::State& state, Rasterizer::Options o) {
    Rasterizer r(o);
    // A scratch canvas takes one untimed stroke, which leaves the first-use work, including the
    // building of the shared frame, outside the loop. The same rasteriser then draws every timed
    // stroke.
    eng::Image warm = erase().target;
    r.draw(erase().list, warm);
    runStroke(state, erase(), [&](eng::Image& t) { r.draw(erase().list, t); });
}

void BM_EraseStroke60(benchmark::State& state) {
    strokeWith(state, withThreads(static_cast<int>(state.range(0))));
}
void BM_EraseStroke60Pixman(benchmark::State& state) {
    const bench::PixmanReference ref(erase().list, erase().target.width, erase().target.height);
    runStroke(state, erase(), [&](eng::Image& t) { ref.draw(t); });
}
void BM_EraseStroke60Without(benchmark::State& state) {
    strokeWith(state, without(state));
}

}  // namespace

// Wall time, because the default CPU time covers only the main thread and would leave out what a
// second thread does.
BENCHMARK(BM_SalonFrame)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SalonFramePixman)->Unit(benchmark::kMillisecond);
// DenseRange includes both ends, so 0 to 7 gives eight runs, one for each branch of without(). A
// new branch needs a wider range here and in the other two "Without" registrations.
BENCHMARK(BM_SalonFrameWithout)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFrame)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PaintFramePixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFrameWithout)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseStroke60)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_EraseStroke60Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EraseStroke60Without)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
