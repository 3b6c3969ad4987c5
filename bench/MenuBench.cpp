// The title screen and the activity chooser from the real assets: building each screen with
// the texture cache warm and emptied, and one tick (with its frame) of the title mid-play.
// Beside them run the references the ratios are taken against: loading the background
// picture alone for the builds, and a plain clear and blit of the background frame (with
// the engine's rasteriser and with pixman) and the title's own draw list through pixman for
// the tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/support/MenuWorld.h"
#include "bench/support/PixmanReference.h"
#include "engine/render/TextureCache.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderVisitor.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "menus/Level_Screen.h"
#include "menus/Main_Screen.h"

namespace {

using bench::MenuWorld;

constexpr int kEnglish = 13;  // the title is a picture
constexpr int kItalian = 25;  // the title is the red text label
// Mid-play: every node has flown in, the buttons hop and the girls change expression.
constexpr double kMidPlaySeconds = 7.0;

bool ready(benchmark::State& state, const MenuWorld& world) {
    if (world.missing().empty()) return true;
    state.SkipWithError(world.missing().c_str());
    return false;
}

void reportErrors(benchmark::State& state, const MenuWorld& world) {
    // Anything but 0 means a build fell back to a placeholder or left a node out.
    state.counters["errors"] = static_cast<double>(world.errors());
}

// Builds a screen's scene once per iteration; the scene is destroyed outside the timing.
// Cold empties the texture cache before every build, as the first build after a launch or
// after the chooser has dropped every picture finds it.
template <class Build>
void runBuild(benchmark::State& state, MenuWorld& world, bool cold, Build build) {
    eng::TextureCache& textures = world.engine().textures();
    {
        auto first = build();  // warms the cache, the font faces and the glyphs
        if (!first) {
            state.SkipWithError("the screen cannot be built");
            return;
        }
    }
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            textures.removeAll();
            state.ResumeTiming();
        }
        auto scene = build();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene = nullptr;
        state.ResumeTiming();
    }
    state.counters["textures"] = static_cast<double>(textures.size());
    reportErrors(state, world);
}

void BM_MainScreenBuild(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    MenuWorld world(state.range(1) != 0 ? kItalian : kEnglish);
    if (!ready(state, world)) return;
    state.SetLabel(std::string(cold ? "cold" : "warm") +
                   (state.range(1) != 0 ? ", text title" : ", picture title"));
    runBuild(state, world, cold, [] { return vm::Main_Screen::scene(); });
}
BENCHMARK(BM_MainScreenBuild)
    ->ArgNames({"cold", "label"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The chooser drops every cached picture itself when it is built, so warm and cold differ
// only by what the removal has to free.
void BM_LevelScreenBuild(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    MenuWorld world;
    if (!ready(state, world)) return;
    state.SetLabel(cold ? "cold" : "warm");
    runBuild(state, world, cold, [] { return vm::Level_Screen::scene(); });
}
BENCHMARK(BM_LevelScreenBuild)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference for the builds: the background picture alone read and decoded through the
// cache, the largest single piece of a cold build.
void BM_LoadBackgroundPicture(benchmark::State& state) {
    MenuWorld world;
    if (!ready(state, world)) return;
    eng::TextureCache& textures = world.engine().textures();
    for (auto _ : state) {
        state.PauseTiming();
        textures.removeAll();
        state.ResumeTiming();
        auto t = textures.load("main_Bgipad.png");
        benchmark::DoNotOptimize(t.get());
    }
    reportErrors(state, world);
}
BENCHMARK(BM_LoadBackgroundPicture)->Unit(benchmark::kMillisecond);

// --- the title mid-play --------------------------------------------------------------------

// A title that has played for kMidPlaySeconds, optionally with its play-button stars
// emitting without end (the burst's fullest moment, held), drawn by `renderer`.
struct PlayingTitle {
    explicit PlayingTitle(bool stars) {
        if (!world.missing().empty()) return;
        eng::Director& director = world.engine().director();
        director.runWithScene(vm::Main_Screen::scene());
        director.advanceSeconds(kMidPlaySeconds);
        title = dynamic_cast<vm::Main_Screen*>(director.runningScene()->children().front().get());
        if (stars && title && title->stars()) {
            title->stars()->setDuration(-1);
            title->stars()->resetSystem();
            director.advanceSeconds(1.0);  // live particles up to their limit
        }
    }
    // The draw list the running scene makes now.
    eng::DrawList drawList() {
        eng::DrawList list;
        eng::RenderVisitor(list).visit(*world.engine().director().runningScene());
        return list;
    }

    MenuWorld world;
    vm::Main_Screen* title = nullptr;
};

eng::Rasterizer::Options rasterOptions(int threads) {
    eng::Rasterizer::Options o;
    o.threads = threads;
    return o;
}

void titleCounters(benchmark::State& state, const PlayingTitle& t, const eng::DrawList& list) {
    state.counters["quads"] = static_cast<double>(list.quads.size());
    state.counters["stars"] =
        t.title && t.title->stars() ? static_cast<double>(t.title->stars()->particleCount()) : 0;
    reportErrors(state, t.world);
}

// One director tick: input, timers and actions, the girls' skeletons, the stars, and the
// frame drawn by the software renderer.
void BM_TitleTickDraw(benchmark::State& state) {
    PlayingTitle t(state.range(0) != 0);
    if (!ready(state, t.world) || !t.title) {
        state.SkipWithError("no title screen");
        return;
    }
    eng::Rasterizer raster(rasterOptions(static_cast<int>(state.range(1))));
    eng::SoftwareFrameRenderer renderer({768, 1024}, &raster);
    eng::Director& director = t.world.engine().director();
    director.setFrameRenderer(&renderer);
    director.tick(eng::Director::kFixedDt);  // texture summaries are made once, not per frame
    for (auto _ : state) {
        director.tick(eng::Director::kFixedDt);
        benchmark::DoNotOptimize(renderer.frame().rgba.data());
    }
    director.setFrameRenderer(nullptr);
    titleCounters(state, t, renderer.lastDrawList());
}
// threads 0 is the engine's own choice, what the game draws with.
BENCHMARK(BM_TitleTickDraw)
    ->ArgNames({"stars", "threads"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The tick without its frame, to tell update from drawing.
void BM_TitleTickOnly(benchmark::State& state) {
    PlayingTitle t(state.range(0) != 0);
    if (!ready(state, t.world) || !t.title) {
        state.SkipWithError("no title screen");
        return;
    }
    eng::Director& director = t.world.engine().director();
    for (auto _ : state)
        director.tick(eng::Director::kFixedDt);
    titleCounters(state, t, t.drawList());
}
BENCHMARK(BM_TitleTickOnly)->ArgName("stars")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The title's frame at one moment through pixman: the same list, the reference rasteriser.
void BM_TitleFramePixman(benchmark::State& state) {
    PlayingTitle t(state.range(0) != 0);
    if (!ready(state, t.world) || !t.title) {
        state.SkipWithError("no title screen");
        return;
    }
    const eng::DrawList list = t.drawList();
    const bench::PixmanReference ref(list, 768, 1024);
    eng::Image frame(768, 1024);
    for (auto _ : state) {
        eng::fillImage(frame, {0, 0, 0, 255});
        ref.draw(frame);
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
    titleCounters(state, t, list);
}
BENCHMARK(BM_TitleFramePixman)->ArgName("stars")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor of any frame: clear the frame buffer, then draw the title's background picture
// over all of it, with the engine's rasteriser (one thread) and with pixman.
eng::DrawList backgroundOnly(MenuWorld& world, eng::Ptr<eng::Texture>& keep) {
    keep = world.engine().textures().load("main_Bgipad.png");
    eng::DrawQuad q;
    q.texture = keep.get();
    q.texRect = {0, 0, keep->size().width, keep->size().height};
    // The picture's own size stretched over the frame, as the title's background sprite is
    // (an identity when the picture is frame-sized, which makes the quad a plain copy).
    q.size = keep->size();
    q.transform = eng::Affine::scaling(768 / keep->size().width, 1024 / keep->size().height);
    eng::DrawList list;
    list.quads.push_back(q);
    return list;
}

void BM_BackgroundClearBlit(benchmark::State& state) {
    MenuWorld world;
    if (!ready(state, world)) return;
    eng::Ptr<eng::Texture> keep;
    const eng::DrawList list = backgroundOnly(world, keep);
    eng::Rasterizer raster(rasterOptions(1));
    eng::Image frame(768, 1024);
    raster.draw(list, frame);
    for (auto _ : state) {
        eng::fillImage(frame, {0, 0, 0, 255});
        raster.draw(list, frame);
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
    reportErrors(state, world);
}
BENCHMARK(BM_BackgroundClearBlit)->Unit(benchmark::kMillisecond);

void BM_BackgroundClearBlitPixman(benchmark::State& state) {
    MenuWorld world;
    if (!ready(state, world)) return;
    eng::Ptr<eng::Texture> keep;
    const eng::DrawList list = backgroundOnly(world, keep);
    const bench::PixmanReference ref(list, 768, 1024);
    eng::Image frame(768, 1024);
    for (auto _ : state) {
        eng::fillImage(frame, {0, 0, 0, 255});
        ref.draw(frame);
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
    reportErrors(state, world);
}
BENCHMARK(BM_BackgroundClearBlitPixman)->Unit(benchmark::kMillisecond);

}  // namespace
