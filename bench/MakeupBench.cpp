// The makeup table from the real assets: building it with the texture cache emptied (as the
// chooser leaves it) and warm; one 60-point stroke of the blush with its stamps and marker
// tests (compare BM_EraseStroke60Pixman, 60 stamps through pixman, in the same run); leaving
// the table with its four bakes, captures and saves (beside the same saves one by one); one tick
// with its frame mid-stroke.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ActivityWorld.h"
#include "engine/Engine.h"
#include "engine/io/FileLookup.h"
#include "engine/render/TextureCache.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"

namespace {

void BM_MakeupBuild(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    bench::ActivityWorld world{"makeup_Character.png"};
    if (!world.ready(state)) return;
    eng::TextureCache& textures = world.engine().textures();
    vm::makeup::create();  // warms the cache
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            textures.removeAll();
            state.ResumeTiming();
        }
        eng::Ptr<vm::makeup> layer = vm::makeup::create();
        benchmark::DoNotOptimize(layer.get());
        state.PauseTiming();
        layer = nullptr;
        state.ResumeTiming();
    }
    state.counters["pictures"] = static_cast<double>(textures.size());
    world.report(state);
}
BENCHMARK(BM_MakeupBuild)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The table on page 5 with the blush applier in the finger.
struct PaintingTable {
    bench::ActivityWorld world{"makeup_Character.png"};
    vm::makeup* table = nullptr;
    eng::Director* director = nullptr;

    PaintingTable() {
        if (!world.engine().files().resolve("makeup_Character.png")) return;
        director = &world.engine().director();
        auto scene = vm::makeup::scene();
        if (!scene) return;
        table = dynamic_cast<vm::makeup*>(scene->children().front().get());
        director->runWithScene(scene);
        director->advanceSeconds(2.0);
        for (int page = 0; page < 5; ++page) {
            tap(table->characterLayer()->convertToWorldSpace({725, 75}));
            director->advanceSeconds(1.05);
        }
        const eng::Node* palette = table->toolButton(vm::makeup::Tool::BlushPalette);
        hold = palette->parent()->convertToWorldSpace(palette->position());
        director->queueTouch(eng::TouchPhase::Began, 1, hold);
        director->advanceTicks(1);
    }
    void tap(eng::Vec2 at) {
        director->queueTouch(eng::TouchPhase::Began, 1, at);
        director->advanceTicks(1);
        director->queueTouch(eng::TouchPhase::Ended, 1, at);
        director->advanceTicks(1);
    }
    // A screen point for a design point of the face.
    eng::Vec2 face(float x, float y) const {
        return table->characterLayer()->convertToWorldSpace({x, y});
    }
    eng::Vec2 hold;
};

// One movement of 60 points over the forehead: 60 stamps into the blush cover and the 87
// marker tests; the cover is made whole again outside the timing.
void BM_MakeupStroke60(benchmark::State& state) {
    PaintingTable p;
    if (!p.world.ready(state) || !p.table) {
        state.SkipWithError("no makeup table");
        return;
    }
    eng::RenderTexture* cover = p.table->paint(vm::makeup::Part::Blush).cover;
    eng::Touch touch;
    touch.id = 1;
    touch.previousLocation = p.face(330, 560);
    touch.location = p.face(390, 560);
    const std::vector<eng::Touch> touches{touch};
    for (auto _ : state) {
        state.PauseTiming();
        cover->clear({250, 214, 190, 255});
        state.ResumeTiming();
        p.table->onTouchesMoved(touches);
        benchmark::DoNotOptimize(cover->texture());
    }
    state.counters["mode"] = static_cast<double>(p.table->mode());
    p.world.report(state);
}
BENCHMARK(BM_MakeupStroke60)->Unit(benchmark::kMicrosecond);

// Leaving by the panel: the four parts baked, captured and written.
void BM_MakeupLeave(benchmark::State& state) {
    PaintingTable p;
    if (!p.world.ready(state) || !p.table) {
        state.SkipWithError("no makeup table");
        return;
    }
    for (auto _ : state) {
        vm::EyeBraw_okok = vm::EyeShadow_okok = vm::Blush_okok = true;
        p.table->saveLook();
    }
    p.world.report(state);
}
BENCHMARK(BM_MakeupLeave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference for BM_MakeupLeave: the same four parts saved one after the other, each
// write waiting for its disk before the next part is drawn.
void BM_MakeupLeaveOneByOne(benchmark::State& state) {
    PaintingTable p;
    if (!p.world.ready(state) || !p.table) {
        state.SkipWithError("no makeup table");
        return;
    }
    for (auto _ : state) {
        vm::EyeBraw_okok = vm::EyeShadow_okok = vm::Blush_okok = true;
        for (int part : {1, 2, 3, 4})
            p.table->saveImages(part);
    }
    p.world.report(state);
}
BENCHMARK(BM_MakeupLeaveOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tick with its frame while the blush is being painted, on one thread.
void BM_MakeupTickDrawMidStroke(benchmark::State& state) {
    PaintingTable p;
    if (!p.world.ready(state) || !p.table) {
        state.SkipWithError("no makeup table");
        return;
    }
    eng::Rasterizer::Options options;
    options.threads = 1;
    eng::Rasterizer raster(options);
    eng::SoftwareFrameRenderer renderer({768, 1024}, &raster);
    p.director->setFrameRenderer(&renderer);
    p.director->tick(eng::Director::kFixedDt);
    bool there = false;
    for (auto _ : state) {
        // Back and forth over the forehead, 12 points a tick.
        p.director->queueTouch(eng::TouchPhase::Moved, 1,
                               there ? p.face(330, 560) : p.face(342, 560));
        there = !there;
        p.director->tick(eng::Director::kFixedDt);
        benchmark::DoNotOptimize(renderer.frame().rgba.data());
    }
    p.director->setFrameRenderer(nullptr);
    state.counters["quads"] = static_cast<double>(renderer.lastDrawList().quads.size());
    // Rows the last frame drew again; the others showed what the frame before showed.
    state.counters["rows"] = static_cast<double>(renderer.lastRowsDrawn());
    p.world.report(state);
}
BENCHMARK(BM_MakeupTickDrawMidStroke)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
