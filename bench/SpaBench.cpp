// The spa from the real assets: building the screen cold (the texture cache emptied, as the
// chooser leaves it) and warm; one soap move of 60 points with its stamps into the cover
// canvas and its rub-spot tests, to set beside BM_EraseStroke60Pixman (60 eraser stamps
// through pixman); one tick with its frame mid-rub and one with the pimple hints and the dot
// cleaner running, on one thread, to set beside BM_PaintFramePixman.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "bench/support/MenuWorld.h"
#include "engine/render/TextureCache.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "spa/SpaView.h"

namespace {

using bench::MenuWorld;

bool ready(benchmark::State& state, const MenuWorld& world) {
    if (world.missing().empty()) return true;
    state.SkipWithError(world.missing().c_str());
    return false;
}

void report(benchmark::State& state, const MenuWorld& world) {
    state.counters["errors"] = static_cast<double>(world.errors());
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

void BM_SpaBuild(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    MenuWorld world;
    if (!ready(state, world)) return;
    eng::TextureCache& textures = world.engine().textures();
    vm::SpaView::create();  // warms the cache and the particle lists' pictures
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            textures.removeAll();
            state.ResumeTiming();
        }
        eng::Ptr<vm::SpaView> layer = vm::SpaView::create();
        benchmark::DoNotOptimize(layer.get());
        state.PauseTiming();
        layer = nullptr;
        state.ResumeTiming();
    }
    state.counters["pictures"] = static_cast<double>(textures.size());
    report(state, world);
}
BENCHMARK(BM_SpaBuild)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The spa running with a finger on the screen; screen points of the squeezed layer.
struct PlayingSpa {
    MenuWorld world;
    vm::SpaView* spa = nullptr;

    PlayingSpa() {
        if (!world.missing().empty()) return;
        auto scene = vm::SpaView::scene();
        if (!scene) return;
        spa = dynamic_cast<vm::SpaView*>(scene->children().front().get());
        director().runWithScene(scene);
        director().advanceSeconds(3.2);
    }
    eng::Director& director() { return world.engine().director(); }
    static eng::Vec2 screen(eng::Vec2 layer) { return {layer.x, layer.y * 0.7f + 83.6f}; }
    void down(eng::Vec2 layer) {
        director().queueTouch(eng::TouchPhase::Began, 1, screen(layer));
        director().advanceTicks(1);
    }
    void move(eng::Vec2 layer) {
        director().queueTouch(eng::TouchPhase::Moved, 1, screen(layer));
        director().advanceTicks(1);
    }
};

// Back and forth over the same 60 points of the cheek: the few spots it meets are counted
// once, so the soap never completes and every move does the whole work.
constexpr eng::Vec2 kStrokeA{300, 380};
constexpr eng::Vec2 kStrokeB{360, 380};

void BM_SpaSoapMove60(benchmark::State& state) {
    PlayingSpa p;
    if (!p.spa) {
        state.SkipWithError("no spa");
        return;
    }
    p.down({170, 80});  // the soap's dish
    p.move(kStrokeA);
    if (!p.spa->inHand(vm::SpaView::Soap)) {
        state.SkipWithError("the soap was not taken");
        return;
    }
    eng::Touch touch;
    touch.id = 1;
    bool forth = true;
    for (auto _ : state) {
        touch.previousLocation = PlayingSpa::screen(forth ? kStrokeA : kStrokeB);
        touch.location = PlayingSpa::screen(forth ? kStrokeB : kStrokeA);
        forth = !forth;
        p.spa->onTouchesMoved({touch});
    }
    if (!p.spa->inHand(vm::SpaView::Soap)) state.SkipWithError("the soap completed mid-run");
    state.counters["spots"] = p.spa->rubbingCount();
    report(state, p.world);
}
BENCHMARK(BM_SpaSoapMove60)->Unit(benchmark::kMicrosecond);

// One director tick with its frame on one thread, the finger moving every tick.
template <class Setup>
void runTickDraw(benchmark::State& state, Setup setup, std::vector<eng::Vec2> path) {
    PlayingSpa p;
    if (!p.spa) {
        state.SkipWithError("no spa");
        return;
    }
    if (!setup(p)) {
        state.SkipWithError("the tool was not taken");
        return;
    }
    eng::Rasterizer::Options options;
    options.threads = 1;
    eng::Rasterizer raster(options);
    eng::SoftwareFrameRenderer renderer({768, 1024}, &raster);
    eng::Director& director = p.director();
    director.setFrameRenderer(&renderer);
    director.tick(eng::Director::kFixedDt);  // texture summaries are made once, not per frame
    size_t i = 0;
    for (auto _ : state) {
        director.queueTouch(eng::TouchPhase::Moved, 1, PlayingSpa::screen(path[i++ % path.size()]));
        director.tick(eng::Director::kFixedDt);
        benchmark::DoNotOptimize(renderer.frame().rgba.data());
    }
    director.setFrameRenderer(nullptr);
    state.counters["quads"] = static_cast<double>(renderer.lastDrawList().quads.size());
    // Rows the last frame drew again; the others showed what the frame before showed.
    state.counters["rows"] = static_cast<double>(renderer.lastRowsDrawn());
    report(state, p.world);
}

void BM_SpaRubTickDraw(benchmark::State& state) {
    runTickDraw(state,
                [](PlayingSpa& p) {
                    p.down({170, 80});
                    // Half the cheek rubbed: foam showing through the canvas, the bubbles going.
                    for (float x = 260; x <= 420; x += 8)
                        p.move({x, 330 + (x - 260) * 0.5f});
                    return p.spa->inHand(vm::SpaView::Soap);
                },
                {kStrokeA, {310, 382}, {320, 384}, {330, 386}, {340, 384}, {350, 382}, kStrokeB});
}
BENCHMARK(BM_SpaRubTickDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpaDetailTickDraw(benchmark::State& state) {
    runTickDraw(
        state,
        [](PlayingSpa& p) {
            // Page 3: the pimple remover taken, its seven hints pulsing; then page 6's dot
            // cleaner working on the left dots with a second finger's worth of hints.
            for (int page = 0; page < 3; ++page) {
                p.down({725, 75});
                p.director().queueTouch(eng::TouchPhase::Ended, 1, PlayingSpa::screen({725, 75}));
                p.director().advanceSeconds(0.8);
            }
            p.down({260, 65});
            p.move({150, 200});
            if (!p.spa->inHand(vm::SpaView::PimpleRemover)) return false;
            p.director().advanceSeconds(0.3);
            // The dot cleaner's check runs as it does on page 6, over the left dots.
            p.spa->inHandDotCleaner()->setVisible(true);
            p.spa->inHandDotCleaner()->setPosition(
                p.spa->dotTarget(vm::SpaView::kLeft)->position());
            p.spa->schedule("DotsRemoveMeth", 0.25f, [s = p.spa](float) { s->DotsRemoveMeth(); });
            return true;
        },
        {{150, 200}, {152, 202}, {154, 204}, {152, 202}});
}
BENCHMARK(BM_SpaDetailTickDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
