// The dress-up from the real assets: building the screen with the texture cache emptied (as
// the chooser leaves it) and warm, and one director tick with its frame mid-play, half the
// wardrobe on the girl and a burst going, beside the same tick without its frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ActivityWorld.h"
#include "dressup/Dressup.h"
#include "engine/Engine.h"
#include "engine/io/FileLookup.h"
#include "engine/render/TextureCache.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "shell/GameState.h"

namespace {

void BM_DressupBuild(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    bench::ActivityWorld world{"Dressup_Character.png"};
    if (!world.ready(state)) return;
    eng::TextureCache& textures = world.engine().textures();
    vm::Dressup::create();  // warms the cache
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            textures.removeAll();
            state.ResumeTiming();
        }
        eng::Ptr<vm::Dressup> layer = vm::Dressup::create();
        benchmark::DoNotOptimize(layer.get());
        state.PauseTiming();
        layer = nullptr;
        state.ResumeTiming();
    }
    state.counters["pictures"] = static_cast<double>(textures.size());
    world.report(state);
}
BENCHMARK(BM_DressupBuild)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The dress-up running for a while: dress, hair and earrings on, the hair's burst in the air.
struct PlayingDressup {
    bench::ActivityWorld world{"Dressup_Character.png"};
    vm::Dressup* dressup = nullptr;

    PlayingDressup() {
        if (!world.engine().files().resolve("Dressup_Character.png")) return;
        eng::Director& director = world.engine().director();
        auto scene = vm::Dressup::scene();
        if (!scene) return;
        dressup = dynamic_cast<vm::Dressup*>(scene->children().front().get());
        director.runWithScene(scene);
        director.advanceSeconds(2.0);
        // Screen points of the wardrobe after the layer's squeeze.
        const auto tap = [&](eng::Vec2 at, double thenWait) {
            director.queueTouch(eng::TouchPhase::Began, 1, at);
            director.advanceTicks(1);
            director.queueTouch(eng::TouchPhase::Ended, 1, at);
            director.advanceSeconds(thenWait);
        };
        tap({704, 435}, 1.1);  // dress 3
        tap({254, 129}, 1.2);  // earrings
        tap({704, 699}, 1.1);
        tap({514, 129}, 1.2);  // hair
        tap({704, 571}, 0.6);  // the burst is on
    }
};

void BM_DressupTickDraw(benchmark::State& state) {
    PlayingDressup p;
    if (!p.world.ready(state) || !p.dressup) {
        state.SkipWithError("no dress-up");
        return;
    }
    eng::Rasterizer::Options options;
    options.threads = static_cast<int>(state.range(0));
    eng::Rasterizer raster(options);
    eng::SoftwareFrameRenderer renderer({768, 1024}, &raster);
    eng::Director& director = p.world.engine().director();
    director.setFrameRenderer(&renderer);
    director.tick(eng::Director::kFixedDt);  // texture summaries are made once, not per frame
    for (auto _ : state) {
        director.tick(eng::Director::kFixedDt);
        benchmark::DoNotOptimize(renderer.frame().rgba.data());
    }
    director.setFrameRenderer(nullptr);
    state.counters["quads"] = static_cast<double>(renderer.lastDrawList().quads.size());
    // Rows the last frame drew again; the others showed what the frame before showed.
    state.counters["rows"] = static_cast<double>(renderer.lastRowsDrawn());
    p.world.report(state);
}
BENCHMARK(BM_DressupTickDraw)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same tick without its frame, to tell update from drawing.
void BM_DressupTickOnly(benchmark::State& state) {
    PlayingDressup p;
    if (!p.world.ready(state) || !p.dressup) {
        state.SkipWithError("no dress-up");
        return;
    }
    eng::Director& director = p.world.engine().director();
    for (auto _ : state)
        director.tick(eng::Director::kFixedDt);
    p.world.report(state);
}
BENCHMARK(BM_DressupTickOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
