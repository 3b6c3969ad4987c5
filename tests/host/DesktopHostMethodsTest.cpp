#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/io/FileLookup.h"
#include "engine/platform/HostBridge.h"
#include "host/game/DesktopHostMethods.h"
#include "shell/HostCalls.h"
#include "tests/host/TempFolder.h"
#include "tests/support/EngineFixture.h"

namespace host {
namespace {

struct LocaleCase {
    const char* locale;
    const char* code;
};

class DesktopLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DesktopLocale, TwoLetterCodeOfTheLocale) {
    EXPECT_EQ(languageOfLocale(GetParam().locale), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Locales, DesktopLocale,
                         ::testing::Values(LocaleCase{"pt_BR.UTF-8", "pt"},
                                           LocaleCase{"de_DE", "de"}, LocaleCase{"JA", "ja"},
                                           LocaleCase{"fr", "fr"}, LocaleCase{"C", ""},
                                           LocaleCase{"C.UTF-8", ""}, LocaleCase{"POSIX", ""},
                                           LocaleCase{"", ""}, LocaleCase{"1x_YZ", ""}));

// Each case has a writable folder of its own: the cases run side by side as processes.
class DesktopMethods : public ::testing::Test {
  protected:
    DesktopMethods() : dir(folder.path()) { engine.files().setWritableFolder(dir.string()); }
    test::TempFolder folder;
    eng::Engine engine;
    std::filesystem::path dir;
};

TEST_F(DesktopMethods, TheRequestedLanguageIsTheDevicesLanguage) {
    registerDesktopHostMethods(engine, {"ja", false, {}, {}});
    EXPECT_EQ(vm::demoClass::currentLanguageCode(), "ja");
}

TEST_F(DesktopMethods, ShareSaysWhereThePictureIsOrThatThereIsNone) {
    registerDesktopHostMethods(engine, {"en", false, {}, {}});
    {
        eng::test::LogCapture log;
        vm::demoClass::Open_Share_Sheet();
        EXPECT_TRUE(log.contains("no picture \"Image_Save.png\""));
    }
    std::ofstream(dir / "Image_Save.png") << "x";
    std::vector<std::string> posted;
    registerDesktopHostMethods(
        engine,
        {"en", false, {}, [&](const std::string& n, const std::string&) { posted.push_back(n); }});
    eng::test::LogCapture log;
    vm::demoClass::Open_Share_Sheet();
    EXPECT_TRUE(log.contains((dir / "Image_Save.png").string()));
    EXPECT_EQ(posted, (std::vector<std::string>{"saveShareCallback"}))
        << "the share sheet reports back";
}

TEST_F(DesktopMethods, NoticesReachTheWindowAndTheLog) {
    std::vector<std::string> shown;
    registerDesktopHostMethods(engine,
                               {"en", true, [&](const std::string& t) { shown.push_back(t); }, {}});
    eng::test::LogCapture log;
    vm::demoClass::MessageBox("AdColony ad Available", "AdColony ad Available");
    EXPECT_EQ(shown, (std::vector<std::string>{"AdColony ad Available"}));
    EXPECT_TRUE(log.contains("notice: AdColony ad Available"));
}

TEST_F(DesktopMethods, AnalyticsAndPromotionCallsAreLoggedWithTheirArgument) {
    registerDesktopHostMethods(engine, {"en", false, {}, {}});
    eng::test::LogCapture log;
    vm::GoogleAnalytics::sendScreen("velvetmirror_SpaView");
    vm::demoClass::LUMPromotion_ShowMoreButton();
    vm::demoClass::ShowFullScreenAd();
    EXPECT_TRUE(log.contains("sendScreen velvetmirror_SpaView"));
    EXPECT_TRUE(log.contains("showMore"));
    EXPECT_TRUE(log.contains("interstitial"));
}

}  // namespace
}  // namespace host
