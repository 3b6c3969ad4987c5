/*
 * Checks the lookup that turns a text key into the string for the current LanguageID, read from
 * MultiLanguage.plist. The fixture writes a list of arrays with different lengths and contents
 * into its own asset folder, and the tests set LanguageID and the stored settings before they call
 * the lookup. A table of cases covers the fallback from the wanted entry to entry 13 and then to
 * the key itself. Further tests cover logging, rereading the list and a list that is gone.
 */
#include "menus/LumMultiLanguageString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "shell/SettingsKeys.h"
#include "tests/game/support/GameFixture.h"

namespace vm {
namespace {

// "<key>-<id>" for ids 0 … count − 1.
std::string texts(const std::string& key, int count) {
    std::string out = "<key>" + key + "</key><array>";
    for (int i = 0; i < count; ++i)
        out += "<string>" + key + "-" + std::to_string(i) + "</string>";
    return out + "</array>";
}

std::string list(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

class LumMultiLanguageStringTest : public test::GameFixture {
  protected:
    LumMultiLanguageStringTest() {
        assets = dataDir / "assets";
        std::filesystem::create_directories(assets);
        engine.files().setAssetFolders({assets.string()});
        // Entry 25 is an integer amid strings, so the index exists but its type is wrong. The
        // entries after it keep their own index, and entry 13 stays a usable fallback.
        std::string mixed = "<key>Mixed</key><array>";
        for (int i = 0; i < 55; ++i)
            mixed += i == 25 ? "<integer>7</integer>"
                             : "<string>Mixed-" + std::to_string(i) + "</string>";
        mixed += "</array>";
        write(list(texts("Full", 55) + texts("Short", 20) + texts("Tiny", 3) + mixed +
                   "<key>Plain</key><string>not an array</string>"));
    }
    // Replaces the whole list, so a test that writes again loses the constructor's keys. The
    // temporary stream closes at the end of the statement, so the file is complete before the next
    // lookup.
    void write(const std::string& text) {
        std::ofstream(assets / "MultiLanguage.plist", std::ios::trunc) << text;
    }
    std::filesystem::path assets;
};

// The lookup can change LanguageID itself by taking over the stored id, hence a value for before
// and one for after.
struct LookupCase {
    const char* name;
    const char* key;
    int languageId;
    bool storedChoice;  // "IsLocalAppLanguage"
    int storedId;       // "MyMultiLanguageID"
    std::string expected;
    int languageAfter;
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class Lookup : public LumMultiLanguageStringTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, FallsBackToEnglishThenToTheKey) {
    const LookupCase& c = GetParam();
    LanguageID = c.languageId;
    settings().setBool(keys::kIsLocalAppLanguage, c.storedChoice);
    settings().setInt(keys::kMyMultiLanguageID, c.storedId);
    EXPECT_EQ(LumMultiLanguageString(c.key), c.expected);
    EXPECT_EQ(LanguageID, c.languageAfter);
}

// With 55 entries the valid ids are 0 to 54. "Short" has 20, so id 25 misses and entry 13 answers;
// "Tiny" has 3, so entry 13 misses too and the key comes back.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lookup,
    testing::Values(LookupCase{"Present", "Full", 25, false, 0, "Full-25", 25},
                    LookupCase{"FirstAndLast", "Full", 54, false, 0, "Full-54", 54},
                    LookupCase{"ShortArray", "Short", 25, false, 0, "Short-13", 25},
                    LookupCase{"ShortArrayWithoutEnglish", "Tiny", 25, false, 0, "Tiny", 25},
                    LookupCase{"MissingKey", "View_9", 25, false, 0, "View_9", 25},
                    LookupCase{"NotAnArray", "Plain", 25, false, 0, "Plain", 25},
                    LookupCase{"NotAString", "Mixed", 25, false, 0, "Mixed-13", 25},
                    LookupCase{"IdTooLarge", "Full", 55, false, 0, "Full-13", 55},
                    LookupCase{"IdNegative", "Full", -1, false, 0, "Full-13", -1},
                    LookupCase{"StoredChoiceWins", "Full", 13, true, 26, "Full-26", 26},
                    LookupCase{"StoredIdWithoutChoiceIgnored", "Full", 13, false, 26, "Full-13",
                               13},
                    LookupCase{"StoredIdOutOfRangeIgnored", "Full", 19, true, 70, "Full-19", 19}),
    [](const testing::TestParamInfo<LookupCase>& i) { return std::string(i.param.name); });

TEST_F(LumMultiLanguageStringTest, EachFallbackKeyIsLoggedOnce) {
    // Keys of their own: the log remembers keys for the whole process.
    static int run = 0;
    // The counter gives fresh keys when the test is repeated within one process.
    const std::string missingKey = "Missing " + std::to_string(++run);
    const std::string shortKey = "Short " + std::to_string(run);
    write(list(texts(shortKey, 20)));
    eng::test::LogCapture log;
    LanguageID = 25;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LumMultiLanguageString(missingKey), missingKey);
        EXPECT_EQ(LumMultiLanguageString(shortKey), shortKey + "-13");
    }
    // The quotes are part of the search, so "Missing 1" is not also found in a line about "Missing
    // 10".
    const auto linesNaming = [&](const std::string& key) {
        size_t n = 0;
        for (const auto& l : log.lines)
            n += l.message.find("\"" + key + "\"") != std::string::npos;
        return n;
    };
    EXPECT_EQ(linesNaming(missingKey), 1u);
    EXPECT_EQ(linesNaming(shortKey), 1u);
}

TEST_F(LumMultiLanguageStringTest, TheListIsReadOnEveryCall) {
    LanguageID = 2;
    EXPECT_EQ(LumMultiLanguageString("Full"), "Full-2");
    write(
        list("<key>Full</key><array><string>a</string><string>b</string>"
             "<string>changed</string></array>"));
    EXPECT_EQ(LumMultiLanguageString("Full"), "changed");
}

TEST_F(LumMultiLanguageStringTest, WithoutTheListTheKeyIsShown) {
    std::filesystem::remove(assets / "MultiLanguage.plist");
    EXPECT_EQ(LumMultiLanguageString("Velvet Mirror"), "Velvet Mirror");
}

}  // namespace
}  // namespace vm
