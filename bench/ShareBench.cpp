// The settings panel's share from the real assets: the whole capture of an activity frame
// (hiding the buttons, drawing the activity into a 768 × 1024 picture, putting everything
// back) with the PNG save of "Image_Save.png". Beside it runs the save of the same picture
// alone, so the figure splits into drawing and writing.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/support/MenuWorld.h"
#include "engine/io/FileLookup.h"
#include "engine/render/PngCodec.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "hairsalon/HairSalon.h"
#include "spa/SpaView.h"
#include "toolkit/SettingPanal.h"

namespace {

using bench::MenuWorld;
using Item = vm::SettingPanal::Item;

// The pictures the captured activities show; without them the figure would be of
// placeholders.
constexpr const char* kNeeded[] = {"spa_ipadBg.png", "ph1_Background.png", "next.png",
                                   "pre.png",        "setting1.png",       "share1.png"};

bool ready(benchmark::State& state, MenuWorld& world) {
    std::string missing;
    for (const char* name : kNeeded) {
        if (!world.engine().files().resolve(name)) missing += std::string(" ") + name;
    }
    if (missing.empty()) return true;
    state.SkipWithError(("missing assets (build the pictures first):" + missing).c_str());
    return false;
}

// The panel of an activity built as the running scene, its buttons unlocked.
vm::SettingPanal* runActivity(MenuWorld& world, eng::Ptr<eng::Scene> scene) {
    eng::Director& director = world.engine().director();
    director.runWithScene(scene);
    director.advanceSeconds(2.1);
    for (const auto& child : scene->children().front()->children()) {
        if (auto* panel = dynamic_cast<vm::SettingPanal*>(child.get())) return panel;
    }
    return nullptr;
}

template <class Build>
void runShare(benchmark::State& state, Build build) {
    MenuWorld world;
    if (!ready(state, world)) return;
    vm::SettingPanal* panel = runActivity(world, build());
    if (!panel) {
        state.SkipWithError("the activity carries no settings panel");
        return;
    }
    for (auto _ : state) {
        panel->Share();
        // A share squashes its button and ignores presses until that ends; settle it off the
        // clock so that every round captures.
        state.PauseTiming();
        panel->item(Item::Share)->stopAllActions();
        state.ResumeTiming();
    }
    state.counters["errors"] = static_cast<double>(world.errors());
}

void BM_ShareSpa(benchmark::State& state) {
    runShare(state, [] { return vm::SpaView::scene(); });
}
BENCHMARK(BM_ShareSpa)->Unit(benchmark::kMillisecond);

void BM_ShareHairSalon(benchmark::State& state) {
    runShare(state, [] { return vm::HairSalon::scene(); });
}
BENCHMARK(BM_ShareHairSalon)->Unit(benchmark::kMillisecond);

// The reference: the spa's share picture saved again, with no drawing.
void BM_ShareSaveOnly(benchmark::State& state) {
    MenuWorld world;
    if (!ready(state, world)) return;
    vm::SettingPanal* panel = runActivity(world, vm::SpaView::scene());
    if (!panel) {
        state.SkipWithError("the activity carries no settings panel");
        return;
    }
    panel->Share();
    const std::optional<std::string> path =
        world.engine().files().writablePath(vm::SettingPanal::kShareFile);
    std::optional<eng::Image> picture = path ? eng::loadPngFile(*path) : std::nullopt;
    if (!picture) {
        state.SkipWithError("the share picture was not written");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::savePngFile(*picture, *path));
}
BENCHMARK(BM_ShareSaveOnly)->Unit(benchmark::kMillisecond);

}  // namespace
