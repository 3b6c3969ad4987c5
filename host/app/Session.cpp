#include "host/app/Session.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/FileLookup.h"
#include "engine/scene/Director.h"
#include "engine/text/FontMap.h"
#include "host/app/Application.h"
#include "host/app/AssetCheck.h"
#include "host/app/AssetFolders.h"
#include "host/app/HostEvents.h"
#include "host/runner/HeadlessRunner.h"
#include "host/runner/Monkey.h"
#include "host/runner/MonkeyWatch.h"

namespace host {
namespace {

constexpr const char* kTag = "host";

// The font map that goes with the assets in use, unless the environment names another.
std::string fontMapPath(const eng::FileLookup& files) {
    if (const char* env = std::getenv("VM_FONT_MAP"); env && *env) return env;
    if (auto path = files.resolve("fonts.map")) return *path;
    return eng::locateFontMapFile();
}

// A headless run is the same on every run unless told otherwise; a played session differs
// from the last one unless a seed is given.
uint64_t chooseSeed(const Options& options) {
    if (options.seed) return *options.seed;
    if (options.headless) return 1;
    std::random_device device;
    return (uint64_t{device()} << 32) | device();
}

}  // namespace

void configureEngine(eng::Engine& engine, const Options& options) {
    auto& files = engine.files();
    files.setAssetFolders(assetSearchFolders(options.assetFolders));
    if (!options.dataFolder.empty()) files.setWritableFolder(options.dataFolder);
    for (const auto& folder : files.assetFolders())
        VM_LOGD(kTag, "asset folder %s", folder.c_str());
    VM_LOGD(kTag, "writable folder %s", files.writableFolder().c_str());

    const uint64_t seed = chooseSeed(options);
    engine.random().reseed(seed);
    VM_LOGD(kTag, "random seed %llu", static_cast<unsigned long long>(seed));

    // Text finds its font map through VM_FONT_MAP first; point it at the one among the
    // assets in use, so an installed copy draws with its own map from any working folder.
    const char* env = std::getenv("VM_FONT_MAP");
    if (!env || !*env) {
        if (auto map = files.resolve("fonts.map")) ::setenv("VM_FONT_MAP", map->c_str(), 1);
    }

    // A window shows the design size fitted with bars; a headless run given a window size
    // tells the game that size instead, so that its layout for other devices is played.
    auto& director = engine.director();
    if (options.headless && options.window)
        director.setWindowSize({static_cast<float>(options.window->width),
                                static_cast<float>(options.window->height)});
    else
        director.setWindowSize(director.designSize());
}

void startApplication(eng::Engine& engine, Application& app, HostEvents& events,
                      const Options& options) {
    app.registerHostEvents(events);
    app.launch(engine, LaunchInfo{options.language});
    for (const auto& request : options.hostEvents)
        events.post(engine.director(), request.name, request.arg);
}

int runAssetCheck(eng::Engine& engine, const std::string& requestedList) {
    std::string listFile = requestedList;
    if (listFile.empty()) {
        const auto manifest = engine.files().resolve(kAssetManifest);
        if (!manifest) {
            std::fprintf(stderr, "velvetmirror: no asset manifest \"%s\" in the asset folders\n",
                         kAssetManifest);
            return 1;
        }
        listFile = *manifest;
    }
    std::ifstream in(listFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "velvetmirror: cannot read the asset list \"%s\"\n", listFile.c_str());
        return 1;
    }
    std::fprintf(stderr, "velvetmirror: checking the assets listed in %s\n", listFile.c_str());
    std::ostringstream text;
    text << in.rdbuf();
    const auto entries = readAssetList(text.str(), gameWrittenFiles());
    eng::FontMap fonts;
    const std::string map = fontMapPath(engine.files());
    if (map.empty() || !fonts.loadFile(map))
        VM_LOGE(kTag, "no font map found; every font counts as missing");
    const auto problems = checkAssets(engine.files(), fonts, entries);
    for (const auto& p : problems)
        std::printf("%s\t%s\n", p.name.c_str(), p.reason.c_str());
    std::fprintf(stderr, "velvetmirror: %zu of %zu assets missing or broken\n", problems.size(),
                 entries.size());
    return problems.empty() ? 0 : 1;
}

namespace {

RunnerSettings runnerSettings(Application& app, const Options& options) {
    RunnerSettings settings;
    settings.shotsFolder = options.shotsFolder;
    settings.enterBackground = [&app] { app.enterBackground(); };
    settings.enterForeground = [&app] { app.enterForeground(); };
    settings.checkRedraw = options.checkRedraw;
    return settings;
}

// With --check-redraw: a frame drawn in part that differed from its whole draw fails the run.
bool redrawFailed(const HeadlessRunner& runner) {
    const uint64_t n = runner.redrawMismatches();
    if (n == 0) return false;
    std::fprintf(stderr, "velvetmirror: %llu frames drawn in part differed from a whole draw\n",
                 static_cast<unsigned long long>(n));
    return true;
}

// The monkey draws a frame on every 30th tick and on scene changes: the game's logic is what
// it tests, and drawing every tick would make a long run several times slower.
constexpr int kMonkeyDrawEvery = 30;

int runMonkey(eng::Engine& engine, Application& app, HostEvents& events, const Options& options) {
    HeadlessRunner runner(engine, events, runnerSettings(app, options));
    startApplication(engine, app, events, options);
    MonkeySettings settings;
    settings.seed = options.seed.value_or(1);
    settings.events = *options.monkeyEvents;
    settings.logFile = options.monkeyLog;
    settings.drawEvery = kMonkeyDrawEvery;
    settings.progressEvery = settings.events >= 200000 ? 50000 : 0;
    // Ten points along the run, and no closer than every thousand events.
    settings.memoryEvery = std::max<uint64_t>(1000, settings.events / 10);
    settings.stateCheck = [&app](bool away) { return app.stateFault(away); };
    Monkey monkey(engine, events, runner, settings);
    std::printf("monkey memory at start: %s\n", memoryStatus().c_str());
    const MonkeyReport report = monkey.run();
    std::printf("%s\n", report.summary.c_str());
    std::printf("%s\n", monkey.watch().soundsByScreen().c_str());
    if (!report.memory.empty()) std::printf("%s\n", report.memory.c_str());
    std::printf("monkey memory at end: %s; %llu quit requests ignored\n", memoryStatus().c_str(),
                static_cast<unsigned long long>(monkey.quitRequestsIgnored()));
    std::fflush(stdout);
    if (!report.passed()) {
        std::fprintf(stderr, "velvetmirror: %s\n", report.failure.c_str());
        return 1;
    }
    return redrawFailed(runner) ? 1 : 0;
}

}  // namespace

int runHeadless(eng::Engine& engine, Application& app, HostEvents& events, const Options& options) {
    if (options.monkeyEvents) return runMonkey(engine, app, events, options);
    std::optional<Script> script;
    if (!options.scriptFile.empty()) {
        auto parsed = loadScript(options.scriptFile);
        if (!parsed.script) {
            std::fprintf(stderr, "velvetmirror: %s\n", parsed.error.describe().c_str());
            return 1;
        }
        script = std::move(parsed.script);
    }
    auto& director = engine.director();
    // The runner draws every tick; a run without a script has nothing to look at.
    std::optional<RunWatch> watch;  // outlives the runner, whose draw policy reads it
    std::optional<HeadlessRunner> runner;
    if (script) runner.emplace(engine, events, runnerSettings(app, options));
    // --summary counts as the monkey does and draws as sparsely, so a replayed monkey log
    // prints the monkey's summary line.
    startApplication(engine, app, events, options);
    // Made after the launch, as the monkey's is, so both see the first screen as it starts.
    if (runner && options.summary) {
        watch.emplace(engine);
        runner->setDrawPolicy([&watch](uint64_t tick) {
            const bool changed = watch->onTick();
            return changed || tick % kMonkeyDrawEvery == 0;
        });
    }
    if (!script) {
        director.advanceSeconds(options.seconds);
        std::printf("headless: %llu ticks, %.2f s of game time\n",
                    static_cast<unsigned long long>(director.tickIndex()), director.time());
        return 0;
    }
    const auto failure = runner->run(*script);
    if (watch) {
        std::printf("%s\n", watch->summary(script->commands.size()).c_str());
        std::printf("%s\n", watch->soundsByScreen().c_str());
    }
    if (failure) {
        std::fprintf(stderr, "velvetmirror: %s\n", failure->describe().c_str());
        return 1;
    }
    if (redrawFailed(*runner)) return 1;
    std::printf("script %s passed: %zu commands, %llu ticks\n", script->file.c_str(),
                script->commands.size(), static_cast<unsigned long long>(director.tickIndex()));
    return 0;
}

}  // namespace host
