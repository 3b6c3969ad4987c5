// The hair salon from the real assets: building the screen cold (the texture cache emptied,
// as the chooser leaves it) and warm; one director tick with its frame at rest and right
// after a dryer move; and the strand work of single tool moves over all 301 strands. Run
// them beside BM_SalonFrame/threads:1 (the rasteriser's synthetic salon frame) to read the
// frame figures as ratios on a shared machine.
#include <benchmark/benchmark.h>

#include <thread>

#include "bench/support/MenuWorld.h"
#include "engine/io/FileLookup.h"
#include "engine/render/TextureCache.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "hairsalon/HairSalon.h"

namespace {

void context(benchmark::State& state, const bench::MenuWorld& world) {
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["errors"] = static_cast<double>(world.errors());
}

bool ready(benchmark::State& state, bench::MenuWorld& world) {
    if (!world.engine().files().resolve("Straight_Hair_1.png")) {
        state.SkipWithError("no salon pictures: build the assets first");
        return false;
    }
    return true;
}

void BM_HairSalonBuild(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    bench::MenuWorld world;
    if (!ready(state, world)) return;
    eng::TextureCache& textures = world.engine().textures();
    vm::HairSalon::create();  // warms the cache
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            textures.removeAll();
            state.ResumeTiming();
        }
        eng::Ptr<vm::HairSalon> layer = vm::HairSalon::create();
        benchmark::DoNotOptimize(layer.get());
        state.PauseTiming();
        layer = nullptr;
        state.ResumeTiming();
    }
    state.counters["pictures"] = static_cast<double>(textures.size());
    context(state, world);
}
BENCHMARK(BM_HairSalonBuild)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The salon running in its own scene, past its opening (the hint has glided and gone).
struct RunningSalon {
    bench::MenuWorld world;
    vm::HairSalon* salon = nullptr;

    RunningSalon() {
        if (!world.engine().files().resolve("Straight_Hair_1.png")) return;
        auto scene = vm::HairSalon::scene();
        if (!scene) return;
        salon = dynamic_cast<vm::HairSalon*>(scene->children().front().get());
        world.engine().director().runWithScene(scene);
        world.engine().director().advanceSeconds(2.0);
    }
    bool ready(benchmark::State& state) {
        if (salon) return true;
        state.SkipWithError("no salon: build the assets first");
        return false;
    }
};

void tickAndDraw(benchmark::State& state, bool blowFirst, eng::Rasterizer::Options options) {
    RunningSalon r;
    if (!r.ready(state)) return;
    eng::Rasterizer raster(options);
    eng::SoftwareFrameRenderer renderer({768, 1024}, &raster);
    eng::Director& director = r.world.engine().director();
    director.setFrameRenderer(&renderer);
    director.tick(eng::Director::kFixedDt);  // texture summaries are made once, not per frame
    // Two dryer places a little apart, so each move turns and reorders the strands.
    const eng::Vec2 dryer[] = {{300, 960}, {460, 940}};
    size_t k = 0;
    for (auto _ : state) {
        if (blowFirst) r.salon->BlowerMethod(dryer[k++ % 2]);
        director.tick(eng::Director::kFixedDt);
        benchmark::DoNotOptimize(renderer.frame().rgba.data());
    }
    director.setFrameRenderer(nullptr);
    state.counters["quads"] = static_cast<double>(renderer.lastDrawList().quads.size());
    // Rows the last frame drew again; the others showed what the frame before showed.
    state.counters["rows"] = static_cast<double>(renderer.lastRowsDrawn());
    context(state, r.world);
}

eng::Rasterizer::Options withThreads(int threads) {
    eng::Rasterizer::Options o;
    o.threads = threads;
    return o;
}

void BM_HairSalonTickDraw(benchmark::State& state) {
    tickAndDraw(state, false, withThreads(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_HairSalonTickDraw)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_HairSalonFrameAfterDryerMove(benchmark::State& state) {
    tickAndDraw(state, true, withThreads(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_HairSalonFrameAfterDryerMove)
    ->ArgName("threads")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The frame at rest on one thread with the strands' empty texels walked like any others, to
// read what skipping them is worth.
void BM_HairSalonTickDrawWithout(benchmark::State& state) {
    eng::Rasterizer::Options o = withThreads(1);
    o.skipEmptyTexels = false;
    state.SetLabel("no empty-texel skipping");
    tickAndDraw(state, false, o);
}
BENCHMARK(BM_HairSalonTickDrawWithout)->Unit(benchmark::kMillisecond)->UseRealTime();

// A dryer move redraws most rows, so this is the one to read the skip's worth from.
void BM_HairSalonFrameAfterDryerMoveWithout(benchmark::State& state) {
    eng::Rasterizer::Options o = withThreads(1);
    o.skipEmptyTexels = false;
    state.SetLabel("no empty-texel skipping");
    tickAndDraw(state, true, o);
}
BENCHMARK(BM_HairSalonFrameAfterDryerMoveWithout)->Unit(benchmark::kMillisecond)->UseRealTime();

// One dryer move: every strand turned away from the dryer and the front ones reordered.
void BM_HairSalonDryerMove(benchmark::State& state) {
    RunningSalon r;
    if (!r.ready(state)) return;
    const eng::Vec2 dryer[] = {{283, 1003}, {470, 930}};
    size_t k = 0;
    for (auto _ : state)
        r.salon->BlowerMethod(dryer[k++ % 2]);
    context(state, r.world);
}
BENCHMARK(BM_HairSalonDryerMove)->Unit(benchmark::kMicrosecond);

// One scissors move: all 301 strands hit-tested in their own space (after the first
// iteration the strands under the blade are already short, so nothing more is cut).
void BM_HairSalonScissorsMove(benchmark::State& state) {
    RunningSalon r;
    if (!r.ready(state)) return;
    for (auto _ : state)
        r.salon->SccisorMethod({250, 520});
    context(state, r.world);
}
BENCHMARK(BM_HairSalonScissorsMove)->Unit(benchmark::kMicrosecond);

// One comb move across the left side of the hair, back and forth.
void BM_HairSalonCombMove(benchmark::State& state) {
    RunningSalon r;
    if (!r.ready(state)) return;
    const eng::Vec2 comb[] = {{230, 520}, {250, 470}};
    size_t k = 0;
    for (auto _ : state)
        r.salon->CombMethod(comb[k++ % 2]);
    context(state, r.world);
}
BENCHMARK(BM_HairSalonCombMove)->Unit(benchmark::kMicrosecond);

}  // namespace
