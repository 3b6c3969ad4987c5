/*
 * Lets a game test run the real engine against a host that records what it is asked. The fixture
 * builds the engine first and hands its bridge to FakeHost, whose handlers append each incoming
 * call to one shared list; a test moves time with ticks or seconds and then reads that list
 * through argsOf or count. Process-wide game state is reset on the way in and again on the way
 * out, so tests run in one process do not inherit each other's values.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/io/FileLookup.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "shell/GameState.h"
#include "shell/HostClasses.h"
#include "tests/support/EngineFixture.h"

namespace vm::test {

// One call the game made into the host.
struct HostCall {
    std::string method;
    std::vector<std::string> args;
    bool operator==(const HostCall&) const = default;
};

// A fake host: every method of the game's host classes, recording the calls it gets.
class FakeHost {
  public:
    // The registered handlers capture this, so the fake must stay where it was built for as long
    // as the bridge may call it.
    explicit FakeHost(eng::HostBridge& bridge) : bridge_(bridge) {
        using namespace hostclass;
        add(kMainActivity, kCallMultilang, kStringArgVoid);
        for (const char* m :
             {kShowMore, kHideMore, kMainScreenTrue, kMainScreenFalse, kGetInstance})
            add(kMainActivity, m, kPromotionSignature);
        add(kHostActivity, kShowInterstitialAd, kNoArgVoid);
        add(kBridge, kSaveImage, kStringArgVoid);
        add(kAnalytics, kSetTracker, kStringArgVoid);
        add(kAnalytics, kSendScreen, kStringArgVoid);
        add(kEngineApplication, kMessageBox, kTwoStringsVoid);
        // This handler answers with a value, read from deviceLanguage at the moment of the call,
        // so a test can change the language right up to when the game asks.
        bridge_.registerMethod(
            kUtility, kGetCurrentLanguage, kNoArgString,
            [this](const std::vector<std::string>&) -> std::optional<std::string> {
                calls.push_back({kGetCurrentLanguage, {}});
                return deviceLanguage;
            });
    }

    // The calls of one method, in order.
    std::vector<std::vector<std::string>> argsOf(const std::string& method) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : calls) {
            if (c.method == method) out.push_back(c.args);
        }
        return out;
    }
    size_t count(const std::string& method) const { return argsOf(method).size(); }

    std::string deviceLanguage = "en";
    std::vector<HostCall> calls;

  private:
    // The handler keeps the pointer name rather than a copy of its text, so callers must pass
    // strings that outlive the bridge's use of them, such as the constants above.
    void add(const char* cls, const char* name, const char* sig) {
        bridge_.registerMethod(
            cls, name, sig,
            [this, name](const std::vector<std::string>& args) -> std::optional<std::string> {
                calls.push_back({name, args});
                return std::nullopt;
            });
    }
    eng::HostBridge& bridge_;
};

// A fresh engine and process state, a writable folder of its own and a fake host.
class GameFixture : public ::testing::Test {
  protected:
    GameFixture() : host(engine.hostBridge()), engineLoader(engine.textures().loader()) {
        resetGameState();
        // The process id keeps parallel test processes apart and the counter keeps tests within
        // one process apart. A reused process id could meet an old folder, hence the removal
        // before it is created.
        dataDir = std::filesystem::path(::testing::TempDir()) /
                  ("vm_game_" + std::to_string(::getpid()) + "_" + std::to_string(++counter()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine.files().setWritableFolder(dataDir.string());
    }
    // The scenes are ended and the settings closed before their folder is deleted. The error_code
    // overload keeps a failed deletion from throwing out of a destructor.
    ~GameFixture() override {
        engine.director().shutdown();
        engine.closeSettings();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        resetGameState();
    }

    eng::Director& director() { return engine.director(); }
    eng::SettingsStore& settings() { return engine.settings(); }
    eng::RecordingAudioPlayer& audio() {
        // A cast to a reference throws std::bad_cast if the engine's player is not the recording
        // one, which fails the test at once.
        return dynamic_cast<eng::RecordingAudioPlayer&>(engine.audio());
    }
    void ticks(int n) { director().advanceTicks(n); }
    void seconds(double s) { director().advanceSeconds(s); }
    void picture(const std::string& name, int w, int h) {
        engine.textures().add(name, eng::Texture::create(w, h, name));
    }

    // Declared before host and engineLoader because both are initialised from it; members are
    // built in this order and destroyed in reverse.
    eng::Engine engine;
    FakeHost host;
    // The engine's own picture loader, kept before a fixture puts one of its own in its place.
    eng::TextureCache::Loader engineLoader;
    std::filesystem::path dataDir;

  private:
    static int& counter() {
        static int c = 0;
        return c;
    }
};

}  // namespace vm::test
