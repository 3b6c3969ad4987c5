/*
 * Sets up and tears down the surroundings in which menu screens are timed. The constructor diverts
 * the log, points the engine at the asset folders and a scratch folder, swaps in silent audio and
 * a host that answers almost nothing, then fills the shared game state and checks for needed
 * files. The destructor puts the shared parts back. Log sink, game state, error count and scratch
 * folder belong to the process, so worlds must live one after another, not overlap.
 */
#include "bench/support/MenuWorld.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/audio/AudioPlayer.h"
#include "engine/io/FileLookup.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/Director.h"
#include "engine/text/FontLibrary.h"
#include "shell/GameState.h"
#include "shell/HostClasses.h"

#ifndef VM_SOURCE_ASSET_DIR
#error "the menu benchmarks need VM_SOURCE_ASSET_DIR"
#endif
#ifndef VM_BUILD_ASSET_DIR
#error "the menu benchmarks need VM_BUILD_ASSET_DIR"
#endif

namespace bench {
namespace {

namespace fs = std::filesystem;

// Error lines of the whole run; each world reports those that came after it was made.
std::atomic<size_t> g_errors{0};

// What a build of a screen would otherwise spend recording sounds nobody hears.
class SilentAudio : public eng::AudioPlayer {
  public:
    // Playing state and volumes are remembered so that a screen reading them back gets what it
    // set, even though nothing sounds.
    void playBackgroundMusic(std::string_view, bool) override { playing_ = true; }
    void stopBackgroundMusic() override { playing_ = false; }
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void setBackgroundMusicVolume(float v) override { music_ = std::clamp(v, 0.0f, 1.0f); }
    float backgroundMusicVolume() const override { return music_; }
    // Counts up from 1, so effects get distinct ids and 0 is not handed out short of the counter
    // wrapping.
    unsigned playEffect(std::string_view, bool) override { return ++lastId_; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float v) override { effects_ = std::clamp(v, 0.0f, 1.0f); }
    float effectsVolume() const override { return effects_; }

  private:
    bool playing_ = false;
    float music_ = 1, effects_ = 1;
    unsigned lastId_ = 0;
};

// Goes one level deep. A root that does not exist adds nothing and raises no error.
void addRootAndKinds(const fs::path& root, std::vector<std::string>& folders) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    folders.push_back(root.string());
    std::vector<std::string> kinds;
    // The error_code forms end the loop on an unreadable folder instead of throwing.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (fs::is_directory(it->path(), ec)) kinds.push_back(it->path().string());
    }
    // Directory iteration has no defined order; sorting gives the same search list on every
    // machine.
    std::sort(kinds.begin(), kinds.end());
    folders.insert(folders.end(), kinds.begin(), kinds.end());
}

// Every host method the title and the chooser call, answering nothing.
void registerQuietHost(eng::HostBridge& bridge) {
    using namespace vm::hostclass;
    const auto nothing = [](const std::vector<std::string>&) -> std::optional<std::string> {
        return std::nullopt;
    };
    bridge.registerMethod(kMainActivity, kCallMultilang, kStringArgVoid, nothing);
    for (const char* m : {kShowMore, kHideMore, kMainScreenTrue, kMainScreenFalse, kGetInstance})
        bridge.registerMethod(kMainActivity, m, kPromotionSignature, nothing);
    bridge.registerMethod(kHostActivity, kShowInterstitialAd, kNoArgVoid, nothing);
    bridge.registerMethod(kBridge, kSaveImage, kStringArgVoid, nothing);
    bridge.registerMethod(kAnalytics, kSetTracker, kStringArgVoid, nothing);
    bridge.registerMethod(kAnalytics, kSendScreen, kStringArgVoid, nothing);
    bridge.registerMethod(kEngineApplication, kMessageBox, kTwoStringsVoid, nothing);
    // The one method with an answer: the language is read as a string, so it gets a fixed "en".
    bridge.registerMethod(
        kUtility, kGetCurrentLanguage, kNoArgString,
        [](const std::vector<std::string>&) -> std::optional<std::string> { return "en"; });
}

// The files without which the menus would draw placeholders or leave nodes out.
constexpr const char* kNeeded[] = {
    "main_Bgipad.png",    "panel.png",
    "play.png",           "title.png",
    "final.json",         "final.atlas",
    "final.png",          "Doll_2.json",
    "Front_Doll.json",    "Pink_Star_Particle.plist",
    "particle_star.png",  "lvl_bg.png",
    "popup.png",          "Level_0.png",
    "Level_3.png",        "MultiLanguage.plist",
    "LanguageName.plist",
};

}  // namespace

std::vector<std::string> gameAssetFolders() {
    std::vector<std::string> folders;
    addRootAndKinds(VM_SOURCE_ASSET_DIR, folders);
    addRootAndKinds(VM_BUILD_ASSET_DIR, folders);
    return folders;
}

// engine_ is built before this body runs, so anything its constructor logs still goes to the
// earlier sink.
MenuWorld::MenuWorld(int languageId) : errorsBefore_(g_errors.load()) {
    previousSink_ =
        eng::setLogSink([](eng::LogLevel level, std::string_view tag, std::string_view message) {
            // fetch_add returns the count before adding, so errors 1 to 10 of the whole run are
            // printed and later ones are just counted.
            if (level != eng::LogLevel::Error) return;
            // The first few say what is wrong; thousands of repeats would bury the figures.
            if (g_errors.fetch_add(1) < 10)
                std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                             static_cast<int>(message.size()), message.data());
        });

    // Must precede the resolve() calls below, which search these folders for the font map and the
    // needed files.
    engine_.files().setAssetFolders(gameAssetFolders());
    // The process id keeps benchmark processes running side by side out of each other's files.
    dataDir_ = fs::temp_directory_path() / ("vm_bench_" + std::to_string(::getpid()));
    engine_.files().setWritableFolder(dataDir_.string());
    engine_.setAudio(std::make_unique<SilentAudio>());
    registerQuietHost(engine_.hostBridge());
    engine_.director().setWindowSize(engine_.director().designSize());

    // Faces stay open across map loads; loading the same map again only drops the chains.
    eng::FontLibrary& fonts = eng::FontLibrary::shared();
    if (auto map = engine_.files().resolve("fonts.map"); map && fonts.map().source() != *map)
        fonts.loadMap(*map);

    // The reset comes first, or it would wipe the layout and language set next.
    vm::resetGameState();
    vm::My_ScreenSize = {768, 1024};
    vm::GlobalSizeX = 768;
    vm::GlobalSizeY = 1024;
    vm::Btn_Scale_Y = 0.75f;
    vm::LanguageID = languageId;

    // Names are joined as found: with two absent, "play.png" and then ", title.png". Nothing is
    // thrown; the caller has to look at missing().
    for (const char* name : kNeeded) {
        if (!engine_.files().resolve(name))
            missing_ += (missing_.empty() ? "" : ", ") + std::string(name);
    }
    if (!missing_.empty()) missing_ = "missing assets (build the pictures first): " + missing_;
}

// The sink goes back last, so errors logged during shutdown still count. Settings are closed
// before their folder is removed, and a failed removal is ignored.
MenuWorld::~MenuWorld() {
    engine_.director().shutdown();
    engine_.closeSettings();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
    vm::resetGameState();
    eng::setLogSink(std::move(previousSink_));
}

// The shared count only grows, so the difference cannot go below zero.
size_t MenuWorld::errors() const {
    return g_errors.load() - errorsBefore_;
}

}  // namespace bench
