/*
 * Runs the launch through AppDelegate with a factory that records each requested screen and
 * returns an empty scene, so the checks are about the state a launch leaves behind. Device
 * language, stored settings and window size are inputs and have to be set before launch() is
 * called. Afterwards the tests read globals such as LanguageID and My_ScreenSize, the calls the
 * host received and the settings store. The last group needs no launch: it sends the app to the
 * background and brings it back.
 */
#include <gtest/gtest.h>

#include "shell/AppDelegate.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "shell/SettingsKeys.h"
#include "tests/game/support/GameFixture.h"

namespace vm {
namespace {

class LaunchTest : public test::GameFixture {
  protected:
    LaunchTest() {
        // The lambda holds a pointer to this fixture, so the destructor withdraws the factory
        // before the list it writes to is gone.
        setScreenFactory([this](Screen s) {
            built.push_back(s);
            return eng::Scene::create();
        });
    }
    ~LaunchTest() override { setScreenFactory(nullptr); }
    // A failed ASSERT_TRUE returns only from this helper; the calling test goes on to its own
    // checks.
    void launch() { ASSERT_TRUE(AppDelegate().applicationDidFinishLaunching()); }
    std::vector<std::string> languageCalls() const {
        std::vector<std::string> out;
        // at(0) throws when a recorded call has no argument, so such a call makes the test fail
        // instead of reading past the end of the list.
        for (const auto& args : host.argsOf(hostclass::kCallMultilang))
            out.push_back(args.at(0));
        return out;
    }
    std::vector<Screen> built;
};

struct LanguageCase {
    const char* name;
    const char* device;
    int storedChoice;  // -1: none stored
    int expectedId;
    std::vector<std::string> hostTold;
};

class LaunchLanguage : public LaunchTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LaunchLanguage, ChoosesTheLanguageAndTellsTheHost) {
    const LanguageCase& c = GetParam();
    host.deviceLanguage = c.device;
    // The flag and the id go in together, one saying that a choice exists and the other which it
    // is. Because -1 means that nothing is stored, the negative id is tested with -7.
    if (c.storedChoice != -1) {
        settings().setBool(keys::kIsLocalAppLanguage, true);
        settings().setInt(keys::kMyMultiLanguageID, c.storedChoice);
    }
    launch();
    EXPECT_EQ(LanguageID, c.expectedId);
    EXPECT_EQ(languageCalls(), c.hostTold);
}

// In the stored rows the device is set to "de", whose id is 10. A result of 26 or 0 therefore
// shows that the stored choice won, and a result of 10 that the stored id was dropped. The row
// with 0 guards against taking a valid first entry for an empty setting.
INSTANTIATE_TEST_SUITE_P(
    Launch, LaunchLanguage,
    ::testing::Values(
        // A device in Italian: the game shows English, the host hears the raw device id.
        LanguageCase{"italian_device", "it", -1, 13, {"25"}},
        LanguageCase{"french_device", "fr", -1, 19, {"19"}},
        LanguageCase{"unknown_code", "zu", -1, 13, {"13"}},
        LanguageCase{"region_code_is_not_matched", "fr-FR", -1, 13, {"13"}},
        // A stored choice wins over the device and is told twice.
        LanguageCase{"stored_japanese", "de", 26, 26, {"26", "26"}},
        LanguageCase{"stored_first_entry", "de", 0, 0, {"0", "0"}},
        // A stored id that is no language counts as no choice.
        LanguageCase{"stored_out_of_range", "de", 99, 10, {"10"}},
        LanguageCase{"stored_negative", "de", -7, 10, {"10"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LaunchTest, HostThatCannotTellTheLanguageGivesEnglish) {
    engine.hostBridge().unregisterMethod(hostclass::kUtility, hostclass::kGetCurrentLanguage,
                                         hostclass::kNoArgString);
    launch();
    EXPECT_EQ(LanguageID, 13);
}

struct WindowCase {
    const char* name;
    eng::Size window;
    bool iphone5, iphone6;
    int i5Width;
    eng::Size screen;
    float posx, posy;
};

class LaunchDeviceClass : public LaunchTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(LaunchDeviceClass, SetsFlagsAndReferenceSize) {
    const WindowCase& c = GetParam();
    director().setWindowSize(c.window);
    launch();
    EXPECT_EQ(isIphone5, c.iphone5);
    EXPECT_EQ(isIphone6, c.iphone6);
    EXPECT_EQ(I5_Width, c.i5Width);
    EXPECT_EQ(My_ScreenSize, c.screen);
    EXPECT_FLOAT_EQ(POSX(), c.posx);
    EXPECT_FLOAT_EQ(POSY(), c.posy);
    // The scale is the mean of both factors: an upright phone has 320 / 768 = 0.4167 and 480 /
    // 1024 = 0.4688, which gives about 0.443.
    EXPECT_FLOAT_EQ(ViewScale(), (c.posx + c.posy) * 0.5f);
    // These two keep the real window size: a 640 x 1136 window gives 640 and 1136 here, although
    // My_ScreenSize is then 320 x 480.
    EXPECT_EQ(GlobalSizeX, c.window.width);
    EXPECT_EQ(GlobalSizeY, c.window.height);
}

// Phone sizes have to match exactly, so a window one point off, such as 640 x 1137 or 751 x 1334,
// gets the tablet values with both flags false. Landscape phones use the same reference size
// turned round, and 320 x 568 sets the first flag without the second in either orientation.
INSTANTIATE_TEST_SUITE_P(
    Launch, LaunchDeviceClass,
    ::testing::Values(
        WindowCase{"tablet", {768, 1024}, false, false, 0, {768, 1024}, 1, 1},
        WindowCase{"square_is_landscape", {1024, 1024}, false, false, 0, {1024, 768}, 1, 1},
        WindowCase{"wide", {1024, 768}, false, false, 0, {1024, 768}, 1, 1},
        WindowCase{
            "phone_640x1136", {640, 1136}, true, true, 44, {320, 480}, 320.0f / 768, 480.0f / 1024},
        WindowCase{
            "phone_320x568", {320, 568}, true, false, 44, {320, 480}, 320.0f / 768, 480.0f / 1024},
        WindowCase{"phone_1242x2208",
                   {1242, 2208},
                   true,
                   true,
                   44,
                   {320, 480},
                   320.0f / 768,
                   480.0f / 1024},
        WindowCase{"landscape_1136x640",
                   {1136, 640},
                   true,
                   true,
                   44,
                   {480, 320},
                   480.0f / 1024,
                   320.0f / 768},
        WindowCase{"landscape_568x320",
                   {568, 320},
                   true,
                   false,
                   44,
                   {480, 320},
                   480.0f / 1024,
                   320.0f / 768},
        WindowCase{
            "phone_750x1334", {750, 1334}, true, true, 44, {320, 480}, 320.0f / 768, 480.0f / 1024},
        WindowCase{
            "phone_960x1704", {960, 1704}, true, true, 44, {320, 480}, 320.0f / 768, 480.0f / 1024},
        WindowCase{"landscape_2208x1242",
                   {2208, 1242},
                   true,
                   true,
                   44,
                   {480, 320},
                   480.0f / 1024,
                   320.0f / 768},
        WindowCase{"landscape_1334x750",
                   {1334, 750},
                   true,
                   true,
                   44,
                   {480, 320},
                   480.0f / 1024,
                   320.0f / 768},
        WindowCase{"landscape_1704x960",
                   {1704, 960},
                   true,
                   true,
                   44,
                   {480, 320},
                   480.0f / 1024,
                   320.0f / 768},
        WindowCase{"near_miss", {640, 1137}, false, false, 0, {768, 1024}, 1, 1},
        WindowCase{"near_miss_750", {751, 1334}, false, false, 0, {768, 1024}, 1, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LaunchTest, WritesItsKeysAndRunsTheSplash) {
    launch();
    EXPECT_FLOAT_EQ(Btn_Scale_Y, 0.75f);
    EXPECT_FLOAT_EQ(settings().getFloat(keys::kScaleRatio), 1.0f);
    EXPECT_TRUE(settings().getBool(keys::kAdGravityBottom));
    EXPECT_EQ(settings().getInt(keys::kSpineIndex), 1);
    // Read with a default of true, so that a key the launch failed to write cannot pass for false.
    EXPECT_FALSE(settings().getBool(keys::kIsAppOpenFirstTimeSpine, true));
    EXPECT_EQ(settings().getInt(keys::kSpineResetData), 1000);
    EXPECT_EQ(built, (std::vector<Screen>{Screen::Splash}));
    EXPECT_TRUE(director().runningScene());
    EXPECT_EQ(host.count(hostclass::kSetTracker), 1u);
    // Written through to disk: a new store reads the same.
    engine.closeSettings();
    EXPECT_EQ(settings().getInt(keys::kSpineResetData), 1000);
}

struct ResetCase {
    const char* name;
    int resetData;
    int expectedRuns;
};

class LaunchBookkeeping : public LaunchTest, public ::testing::WithParamInterface<ResetCase> {};

// The count is the last entry to clear, and clearing starts at 1000: a value of 1002 covers 1000,
// 1001 and 1002, a value of 1000 covers one entry, and 0 lies below the start, so nothing runs.
TEST_P(LaunchBookkeeping, ResetLoopRunsOncePerEntry) {
    settings().setInt(keys::kSpineResetData, GetParam().resetData);
    // An entry is found in two steps: the key "1000" holds the name "promo1000", and that name
    // completes the flag key "SpineDataFlag_promo1000".
    for (int i = 1000; i < 1003; ++i)
        settings().setString(std::to_string(i), "promo" + std::to_string(i));
    for (int i = 1000; i < 1003; ++i)
        settings().setBool("SpineDataFlag_promo" + std::to_string(i), true);
    settings().flush();
    launch();
    int cleared = 0;
    for (int i = 1000; i < 1003; ++i)
        cleared += settings().getBool("SpineDataFlag_promo" + std::to_string(i), true) ? 0 : 1;
    EXPECT_EQ(cleared, GetParam().expectedRuns);
    // The count ends at 1000 whatever it was before, which is the starting value of the
    // previous_run case.
    EXPECT_EQ(settings().getInt(keys::kSpineResetData), 1000);
}

INSTANTIATE_TEST_SUITE_P(Launch, LaunchBookkeeping,
                         ::testing::Values(ResetCase{"fresh_store", 0, 0},
                                           ResetCase{"previous_run", 1000, 1},
                                           ResetCase{"three_entries", 1002, 3}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LaunchTest, DamagedBookkeepingCountDoesNotHangTheLaunch) {
    eng::test::LogCapture log;
    // This is the largest 32-bit int, so a loop running up to and including it could never step
    // past its end. The launch has to notice the value, log it and put the count back.
    settings().setInt(keys::kSpineResetData, 2147483647);
    launch();
    EXPECT_TRUE(log.contains("more than"));
    EXPECT_EQ(settings().getInt(keys::kSpineResetData), 1000);
}

struct VolumeCase {
    int music, effects;
    float musicVolume, effectsVolume;
};

class LaunchVolumes : public LaunchTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(LaunchVolumes, BackgroundSilencesForegroundRestoresBySwitches) {
    AppDelegate app;
    // The switches are globals set before the app leaves the foreground. Both volumes drop to 0 in
    // the background whatever the switches say, so on return the levels have to come from the
    // switches and not from the current volumes.
    music = GetParam().music;
    effects = GetParam().effects;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating()) << "the animation loop stops in the background";
    EXPECT_EQ(audio().backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio().effectsVolume(), 0.0f);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(audio().backgroundMusicVolume(), GetParam().musicVolume);
    EXPECT_EQ(audio().effectsVolume(), GetParam().effectsVolume);
}

// The two mixed rows show that each switch governs its own volume alone.
INSTANTIATE_TEST_SUITE_P(Launch, LaunchVolumes,
                         ::testing::Values(VolumeCase{1, 1, 1.0f, 1.0f},
                                           VolumeCase{0, 1, 0.0f, 1.0f},
                                           VolumeCase{1, 0, 1.0f, 0.0f},
                                           VolumeCase{0, 0, 0.0f, 0.0f}));

}  // namespace
}  // namespace vm
