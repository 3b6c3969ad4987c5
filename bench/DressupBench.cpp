// The dress-up from the real assets: building the screen with the texture cache emptied (as
// the chooser leaves it) and warm, and one director tick with its frame mid-play, half the
// wardrobe on the girl and a burst going, beside the same tick without its frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "dressup/Dressup.h"
#include "engine/Engine.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/TextureCache.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "shell/GameState.h"
#include "shell/HostClasses.h"

#ifndef VM_SOURCE_ASSET_DIR
#error "the dress-up benchmarks need VM_SOURCE_ASSET_DIR"
#endif
#ifndef VM_BUILD_ASSET_DIR
#error "the dress-up benchmarks need VM_BUILD_ASSET_DIR"
#endif

namespace {

namespace fs = std::filesystem;

// Sounds nobody hears, without a record growing over millions of ticks.
class SilentAudio : public eng::AudioPlayer {
  public:
    void playBackgroundMusic(std::string_view, bool) override {}
    void stopBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float) override {}
    float backgroundMusicVolume() const override { return 1; }
    unsigned playEffect(std::string_view, bool) override { return ++id_; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
    float effectsVolume() const override { return 1; }

  private:
    unsigned id_ = 0;
};

void addRootAndKinds(const fs::path& root, std::vector<std::string>& folders) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    folders.push_back(root.string());
    std::vector<std::string> kinds;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (fs::is_directory(it->path(), ec)) kinds.push_back(it->path().string());
    }
    std::sort(kinds.begin(), kinds.end());
    folders.insert(folders.end(), kinds.begin(), kinds.end());
}

// An engine searching the program's folders, a quiet host and the launch's layout. Errors
// are counted (a missing picture makes a figure meaningless) and the first few printed.
class DressupWorld {
  public:
    DressupWorld() {
        previous_ = eng::setLogSink(
            [this](eng::LogLevel level, std::string_view tag, std::string_view message) {
                if (level != eng::LogLevel::Error) return;
                if (errors_++ < 5)
                    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                                 static_cast<int>(message.size()), message.data());
            });
        std::vector<std::string> folders;
        addRootAndKinds(VM_SOURCE_ASSET_DIR, folders);
        addRootAndKinds(VM_BUILD_ASSET_DIR, folders);
        engine_.files().setAssetFolders(folders);
        dataDir_ = fs::temp_directory_path() / ("vm_dressup_bench_" + std::to_string(::getpid()));
        engine_.files().setWritableFolder(dataDir_.string());
        engine_.setAudio(std::make_unique<SilentAudio>());
        const auto nothing = [](const std::vector<std::string>&) -> std::optional<std::string> {
            return std::nullopt;
        };
        engine_.hostBridge().registerMethod(vm::hostclass::kAnalytics, vm::hostclass::kSendScreen,
                                            vm::hostclass::kStringArgVoid, nothing);
        vm::resetGameState();
        vm::My_ScreenSize = {768, 1024};
        vm::Btn_Scale_Y = 0.75f;
        if (!engine_.files().resolve("Dressup_Character.png"))
            missing_ = "no dress-up pictures: build the assets first";
    }
    ~DressupWorld() {
        engine_.director().shutdown();
        engine_.closeSettings();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
        vm::resetGameState();
        eng::setLogSink(std::move(previous_));
    }
    DressupWorld(const DressupWorld&) = delete;
    DressupWorld& operator=(const DressupWorld&) = delete;

    eng::Engine& engine() { return engine_; }
    bool ready(benchmark::State& state) const {
        if (missing_.empty()) return true;
        state.SkipWithError(missing_.c_str());
        return false;
    }
    void report(benchmark::State& state) const {
        state.counters["errors"] = static_cast<double>(errors_);
    }

  private:
    eng::Engine engine_;
    eng::LogSink previous_;
    fs::path dataDir_;
    std::string missing_;
    size_t errors_ = 0;
};

void BM_DressupBuild(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    DressupWorld world;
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
    DressupWorld world;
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
