// The launch writes its keys into the settings store and flushes after each one. On a disk
// that refuses them the launch still runs the splash with the stored language, the keys hold
// in memory for this run, and the store on disk stays the player's earlier one, whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/FileFaults.h"
#include "engine/io/SettingsStore.h"
#include "shell/AppDelegate.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"
#include "shell/SettingsKeys.h"
#include "tests/game/support/GameFixture.h"

namespace vm {
namespace {

using eng::posix::FileCall;

class LaunchDiskFaultTest : public test::GameFixture {
  protected:
    LaunchDiskFaultTest() {
        setScreenFactory([this](Screen s) {
            built.push_back(s);
            return eng::Scene::create();
        });
    }
    ~LaunchDiskFaultTest() override {
        eng::posix::disarmFaults();
        setScreenFactory(nullptr);
    }
    std::vector<Screen> built;
};

struct LaunchFault {
    const char* name;
    eng::posix::FileFault fault;
};

TEST_F(LaunchDiskFaultTest, TheLaunchGoesOnAndTheEarlierStoreStaysWhole) {
    const LaunchFault cases[] = {
        {"a folder that refuses new files", {FileCall::Create, 1, EACCES, 0, true}},
        {"a full disk", {FileCall::Write, 1, ENOSPC, 0, true}},
        {"a disk that fills part way", {FileCall::Write, 1, ENOSPC, 40, true}},
        {"a failing sync", {FileCall::Sync, 1, EIO, 0, true}},
        {"a refused rename", {FileCall::Rename, 1, EACCES, 0, true}},
    };
    const std::string storePath = (dataDir / eng::SettingsStore::kDefaultFileName).string();
    for (const LaunchFault& c : cases) {
        SCOPED_TRACE(c.name);
        engine.closeSettings();
        std::filesystem::remove(storePath);
        {
            // The player chose Spanish (id 4) on an earlier run.
            eng::SettingsStore earlier(storePath);
            earlier.setBool(keys::kIsLocalAppLanguage, true);
            earlier.setInt(keys::kMyMultiLanguageID, 4);
            ASSERT_TRUE(earlier.flush());
        }
        built.clear();
        {
            eng::posix::ScopedFileFault disk(c.fault);
            eng::test::LogCapture log;
            ASSERT_TRUE(AppDelegate().applicationDidFinishLaunching());
            EXPECT_TRUE(log.contains("cannot save settings"));
        }
        EXPECT_EQ(built, (std::vector<Screen>{Screen::Splash}));
        EXPECT_EQ(LanguageID, 4);
        EXPECT_EQ(settings().getInt(keys::kSpineResetData), 1000) << "held for this run";
        // On disk: the earlier store, not a torn one and not the launch's.
        eng::test::LogCapture log;
        eng::SettingsStore onDisk(storePath);
        EXPECT_TRUE(log.lines.empty()) << "not set aside";
        EXPECT_EQ(onDisk.getInt(keys::kMyMultiLanguageID), 4);
        EXPECT_EQ(onDisk.getInt(keys::kSpineResetData), 0);
        EXPECT_EQ(onDisk.size(), 2u);
        // The disk is well again: the next flush writes what this run holds.
        EXPECT_TRUE(settings().flush());
        EXPECT_EQ(eng::SettingsStore(storePath).getInt(keys::kSpineResetData), 1000);
        director().shutdown();
    }
}

}  // namespace
}  // namespace vm
