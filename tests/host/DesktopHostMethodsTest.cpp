/*
 * Tests the desktop side of the calls the game makes to its host. The fixture's tests register
 * handlers on an engine with registerDesktopHostMethods, call the game's static vm:: methods and
 * look for the effect in the log, the callbacks or the files on disk. Registering again on the
 * same engine replaces the earlier options, which some tests use to compare two setups. A share
 * starts from Image_Save.png in the writable folder and ends as a copy under a dated name. The
 * remaining tests call the helpers for locales, file names and the pictures folder directly.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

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

// The letters before the region or encoding are the code, in lower case. C, POSIX, an empty locale
// and one that starts with a digit give an empty code.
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
    // Declared before dir, which is initialised from its path, and before the engine, so the
    // folder is removed after the engine is gone.
    test::TempFolder folder;
    eng::Engine engine;
    std::filesystem::path dir;
};

TEST_F(DesktopMethods, TheRequestedLanguageIsTheDevicesLanguage) {
    registerDesktopHostMethods(engine, {.language = "ja"});
    EXPECT_EQ(vm::demoClass::currentLanguageCode(), "ja");
}

TEST_F(DesktopMethods, ShareSaysWhereThePictureIsOrThatThereIsNone) {
    registerDesktopHostMethods(engine, {.language = "en"});
    {
        // The braces end this capture before the second share, so the two shares are judged by
        // separate logs.
        eng::test::LogCapture log;
        vm::demoClass::Open_Share_Sheet();
        EXPECT_TRUE(log.contains("no picture \"Image_Save.png\""));
    }
    // The temporary stream closes at the end of this statement, so the picture is complete on disk
    // before the share reads it.
    std::ofstream(dir / "Image_Save.png") << "x";
    // The handler holds a reference to this vector, which must therefore live until the last
    // share.
    std::vector<std::string> posted;
    registerDesktopHostMethods(
        engine, {.language = "en", .postHostEvent = [&](const std::string& n, const std::string&) {
                     posted.push_back(n);
                 }});
    eng::test::LogCapture log;
    vm::demoClass::Open_Share_Sheet();
    // Headless, the kept copy lies in the run's own data folder.
    EXPECT_TRUE(log.contains("share: the picture is saved at " + dir.string() + "/Velvet Mirror "))
        << (log.lines.empty() ? "" : log.lines.back().message);
    EXPECT_EQ(posted, (std::vector<std::string>{"saveShareCallback"}))
        << "the share sheet reports back";
}

// "Velvet Mirror YYYY-MM-DD HH.MM.SS.png", or with " 2" before ".png".
bool isDatedPictureName(std::string name) {
    const std::string prefix = "Velvet Mirror ";
    if (name.rfind(prefix, 0) != 0) return false;
    name = name.substr(prefix.size());
    // "2026-03-04 05.06.07 2.png" loses its last six characters and gets ".png" back, which leaves
    // the 23 characters of the shape. No higher number is accepted, as the test that uses this
    // shares twice.
    if (name.size() > 6 && name.compare(name.size() - 6, 6, " 2.png") == 0)
        name = name.substr(0, name.size() - 6) + ".png";
    // A 0 stands for any digit and other characters for themselves. Ranges are not checked, so a
    // month of 99 would pass. The size test comes first to keep name[i] within the name.
    const std::string shape = "0000-00-00 00.00.00.png";
    if (name.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (shape[i] == '0' ? !digit : name[i] != shape[i]) return false;
    }
    return true;
}

// A folder that cannot be opened gives an empty list instead of an exception. The sort is needed
// because directory iteration has no set order.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DesktopMethods, EveryShareIsKeptInThePicturesFolderAndTheWindowSaysWhere) {
    const std::filesystem::path home = folder.path() + "/home";
    std::filesystem::create_directories(home / ".config");
    std::filesystem::create_directories(home / "Bilder");
    // A folder not called Pictures shows that the name comes from this file. HOME must point here
    // and XDG_CONFIG_HOME be unset, or the settings of the user running the test could be read
    // instead.
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("DISPLAY");  // no picture viewer opens in a test
    std::vector<std::string> shown;
    registerDesktopHostMethods(
        engine, {.language = "en", .windowed = true, .showNotice = [&](const std::string& t) {
                     shown.push_back(t);
                 }});
    std::ofstream(dir / "Image_Save.png") << "first";
    vm::demoClass::Open_Share_Sheet();
    // Overwrites the first picture, so its text survives only in the copy already kept. Both
    // shares may fall in the same second, and then the second copy needs the " 2" name.
    std::ofstream(dir / "Image_Save.png") << "second";
    vm::demoClass::Open_Share_Sheet();
    const auto kept = filesIn(home / "Bilder");
    ASSERT_EQ(kept.size(), 2u);
    // Compared as a set because the sorted names need not follow the order of sharing: a space
    // sorts before a dot, so "07 2.png" comes ahead of "07.png".
    std::set<std::string> contents;
    for (const auto& name : kept) {
        EXPECT_TRUE(isDatedPictureName(name)) << name;
        std::ifstream in(home / "Bilder" / name);
        std::string text;
        in >> text;
        contents.insert(text);
    }
    EXPECT_EQ(contents, (std::set<std::string>{"first", "second"}));
    ASSERT_EQ(shown.size(), 2u);
    // rfind with position 0 matches only at the start. The rest of the message depends on the
    // clock and is left out.
    EXPECT_EQ(shown[0].rfind("picture saved to " + (home / "Bilder").string() + "/", 0), 0u)
        << shown[0];
}

TEST_F(DesktopMethods, WithoutAPicturesFolderTheShareIsKeptInTheDataFolder) {
    test::TempFolder homes;  // apart from the data folder, whose files are counted
    const std::filesystem::path home = homes.path("bare-home");
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("DISPLAY");
    // This home has neither a user-dirs file nor a pictures folder, so the copy goes to the
    // writable folder even though the game is windowed.
    registerDesktopHostMethods(engine, {.language = "en", .windowed = true});
    std::ofstream(dir / "Image_Save.png") << "x";
    vm::demoClass::Open_Share_Sheet();
    const auto names = filesIn(dir);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Image_Save.png");
    EXPECT_EQ(names[1].rfind("Velvet Mirror ", 0), 0u) << names[1];
}

TEST(SharedPictureName, TheDateAndTimeThenANumberWhenTaken) {
    test::TempFolder folder;
    // 2026-03-04 05:06:07 in the local zone.
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 6;
    t.tm_sec = 7;
    // Lets mktime find out whether summer time applies. A fixed 0 could move the hour by one in
    // some zones and break the expected name.
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    EXPECT_EQ(sharedPictureName(folder.path(), when), "Velvet Mirror 2026-03-04 05.06.07.png");
    // A name is taken when a file in the folder has it: with the plain name there the next is "
    // 2", and with both there it is " 3".
    folder.write("Velvet Mirror 2026-03-04 05.06.07.png", "x");
    EXPECT_EQ(sharedPictureName(folder.path(), when), "Velvet Mirror 2026-03-04 05.06.07 2.png");
    folder.write("Velvet Mirror 2026-03-04 05.06.07 2.png", "x");
    EXPECT_EQ(sharedPictureName(folder.path(), when), "Velvet Mirror 2026-03-04 05.06.07 3.png");
}

TEST(PicturesFolderFromUserDirs, TheFilesOwnRules) {
    struct Case {
        const char* text;
        const char* folder;
    };
    // $HOME is replaced by the second argument, giving /home/p/Pictures. Leading spaces and a
    // closing \r are tolerated, while an unquoted value, a relative path or another key gives an
    // empty result.
    for (const Case& c : {
             Case{"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/p/Pictures"},
             Case{"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  "
                  "XDG_PICTURES_DIR=\"/data/pics\"\r\n",
                  "/data/pics"},
             Case{"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},  // quotes are required
             Case{"XDG_PICTURES_DIR=\"relative/pics\"\n", ""},
             Case{"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", ""},
             Case{"", ""},
         }) {
        EXPECT_EQ(picturesFolderFromUserDirs(c.text, "/home/p"), c.folder) << c.text;
    }
}

TEST(DesktopLanguage, LocaleFormsGiveTheTwoLettersAndOddCodesAreWarnedAbout) {
    struct Case {
        const char* requested;
        const char* code;
        const char* warning;  // a piece of it; empty: none
    };
    // The code ends at the first dash or underscore, so fil keeps its three letters. A warning
    // does not change the code: zu is warned about and still returned.
    for (const Case& c : {
             Case{"pt-BR", "pt", "does not take \"pt\""},
             Case{"pt_BR.UTF-8", "pt", "does not take \"pt\""},
             Case{"FR_fr", "fr", ""},
             Case{"ja", "ja", ""},
             Case{"zh_Hant", "zh", ""},
             Case{"sr_RS@latin", "sr", "does not take"},
             Case{"zu", "zu", "warning: --lang zu: \"zu\" is not a language a device reports"},
             Case{"fil", "fil", "warning"},
         }) {
        EXPECT_EQ(desktopLanguage(c.requested), c.code) << c.requested;
        const std::string warning = languageWarning(c.requested);
        // An empty text is found in any string, so the search below would pass whatever the
        // warning said. Cases without a warning need this exact comparison.
        if (std::string(c.warning).empty())
            EXPECT_EQ(warning, "") << c.requested;
        else
            EXPECT_NE(warning.find(c.warning), std::string::npos) << c.requested << ": " << warning;
    }
    EXPECT_EQ(languageWarning(""), "");  // no --lang: the locale, without a word
}

TEST_F(DesktopMethods, TheTitlesBackKeyLeavesAWindowedGameAndIsLoggedHeadless) {
    int quits = 0;
    registerDesktopHostMethods(engine,
                               {.language = "en", .windowed = true, .quit = [&] { ++quits; }});
    vm::demoClass::getInstance();
    EXPECT_EQ(quits, 1);
    // quit is given again, so only windowed = false can keep the count at 1.
    registerDesktopHostMethods(engine,
                               {.language = "en", .windowed = false, .quit = [&] { ++quits; }});
    eng::test::LogCapture log;
    vm::demoClass::getInstance();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(log.contains("getInstance (the title's back key)"));
}

TEST_F(DesktopMethods, NoticesReachTheWindowAndTheLog) {
    std::vector<std::string> shown;
    registerDesktopHostMethods(
        engine, {.language = "en", .windowed = true, .showNotice = [&](const std::string& t) {
                     shown.push_back(t);
                 }});
    eng::test::LogCapture log;
    // One call must reach both places: the callback gets the bare text, the log the same text
    // after "notice: ".
    vm::demoClass::MessageBox("AdColony ad Available", "AdColony ad Available");
    EXPECT_EQ(shown, (std::vector<std::string>{"AdColony ad Available"}));
    EXPECT_TRUE(log.contains("notice: AdColony ad Available"));
}

TEST_F(DesktopMethods, AnalyticsAndPromotionCallsAreLoggedWithTheirArgument) {
    registerDesktopHostMethods(engine, {.language = "en"});
    eng::test::LogCapture log;
    vm::GoogleAnalytics::sendScreen("velvetmirror_SpaView");
    vm::demoClass::LUMPromotion_ShowMoreButton();
    vm::demoClass::ShowFullScreenAd();
    // The log uses wording of its own: LUMPromotion_ShowMoreButton appears as showMore and
    // ShowFullScreenAd as interstitial.
    EXPECT_TRUE(log.contains("sendScreen velvetmirror_SpaView"));
    EXPECT_TRUE(log.contains("showMore"));
    EXPECT_TRUE(log.contains("interstitial"));
}

}  // namespace
}  // namespace host
