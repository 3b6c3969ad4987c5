/*
 * Tests how a text list of assets is read and how the named assets are then checked. readAssetList
 * turns the text into entries with a name, a kind and a line number, and checkAssets looks them up
 * through a FileLookup and a FontMap and returns the problems. The list tests work on strings
 * alone, while the fixture first builds real folders, pictures, plists and a font map on disk. The
 * last test compares the shipped manifest with gameWrittenFiles().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/io/FileLookup.h"
#include "engine/render/PngCodec.h"
#include "engine/text/FontMap.h"
#include "host/app/AssetCheck.h"
#include "tests/host/TempFolder.h"
#include "tests/support/EngineFixture.h"

namespace host {
namespace {

std::vector<std::string> names(const std::vector<AssetEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.name);
    return out;
}

TEST(AssetListTest, PlainListSkipsCommentsBlanksDuplicatesAndGameWrittenFiles) {
    const auto entries = readAssetList(
        "# pictures\nbg.png\n\n  GOOD JOB .mp3\r\nbg.png\nImage_Save.png\nfx/fire.plist\n",
        gameWrittenFiles());
    EXPECT_EQ(names(entries),
              (std::vector<std::string>{"bg.png", "GOOD JOB .mp3", "fx/fire.plist"}));
    // Lines count from 1, and skipped ones count too: the comment is 1, bg.png 2, the blank 3, so
    // the mp3 is on 4.
    EXPECT_EQ(entries[1].line, 4);
}

TEST(AssetListTest, ManifestAfterCommentsIsATableWhoseSourceMarksTheFilesTheGameWrites) {
    // The second comment holds a tab and still must not be taken for the table's header. The skip
    // set is empty, so saved.png can drop out only through its source column.
    const auto entries = readAssetList(
        "# about the list\n#\tsee below\n\n"
        "name\tkind\tsource\n"
        "# pictures\n"
        "bg.png\timage\tdrawn\n"
        "saved.png\timage\twritten at run time\n"
        "GROBOLD\tfont\tfont map\n"
        "fonts.map\tfont map\tassets\n",
        {});
    EXPECT_EQ(names(entries), (std::vector<std::string>{"bg.png", "GROBOLD", "fonts.map"}));
    EXPECT_EQ(entries[0].kind, "image");
    EXPECT_EQ(entries[0].line, 6);
    EXPECT_EQ(entries[1].kind, "font");
}

TEST(AssetListTest, EdgesOfTheListShape) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // With no column called name the first column names the asset. A lone dash gives no entry, nor
    // does a line of spaces and a tab.
    for (const Case& c : {
             Case{"", {}},
             Case{"\n# only comments\n\n#\tand a tab\n", {}},
             Case{"# a table with no name column: the first one names\n"
                  "file\tkind\nbg.png\timage\nfonts.map\tfont map\n",
                  {"bg.png", "fonts.map"}},
             Case{"name\tkind\tsource\n", {}},
             Case{"-\n \t \n", {}},
         }) {
        EXPECT_EQ(names(readAssetList(c.text, {})), c.names) << c.text;
    }
}

TEST(AssetListTest, TableTakesTheNameColumnAndSkipsRowsWrittenAtRunTime) {
    // The run-time mark counts here inside a longer text and in a column called role. The tap.mp3
    // row ends before that column and is still kept.
    const auto entries = readAssetList(
        "kind\tname\trole\n"
        "image\tbg.png\tbackground\n"
        "image\timageMackUpLipstic2.png\tsaved look: written at run time by the game\n"
        "font\tGROBOLD\ttitle font\n"
        "-\t-\tnothing\n"
        "sound\ttap.mp3\n",  // a short row
        {});
    EXPECT_EQ(names(entries), (std::vector<std::string>{"bg.png", "GROBOLD", "tap.mp3"}));
    EXPECT_EQ(entries[1].kind, "font");
    EXPECT_EQ(entries[0].line, 2);
}

class AssetCheckTest : public ::testing::Test {
  protected:
    AssetCheckTest() {
        files.setAssetFolders({temp.path("hd"), temp.path("assets")});
        files.setWritableFolder(temp.path("data"));
        // Setting all the bytes to 255 makes an opaque white picture.
        eng::Image img(2, 2);
        img.rgba.assign(img.rgba.size(), 255);
        std::filesystem::create_directories(temp.path("assets"));
        EXPECT_TRUE(eng::savePngFile(img, temp.path("assets/good.png")));
        std::filesystem::create_directories(temp.path("hd"));
        // This one lies only in hd and good.png only in assets, so a lookup that stopped at one
        // folder would fail the tests.
        EXPECT_TRUE(eng::savePngFile(img, temp.path("hd/only hd.png")));
        temp.write("assets/broken.png", "not a png at all");
        temp.write("assets/fx/fire.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"
                   "<integer>1</integer></dict></plist>");
        // The dict is never closed, which makes the parse fail.
        temp.write("assets/bad.plist", "<plist><dict><key>a</key></plist>");
        temp.write("assets/VELVET MIRROR.mp3", "");  // sounds only need to exist
        std::filesystem::create_directories(temp.path("data"));
        EXPECT_TRUE(eng::savePngFile(img, temp.path("data/saved.png")));  // found like an asset
        // A font map naming a font whose file exists and one whose file does not.
        const std::string fontFile = temp.write("fonts/Fake.ttf", "");
        // Fake.ttf is empty and Real Font still passes, so the check does not depend on the font's
        // contents.
        fonts.parse("Real Font = " + fontFile + "\nGone Font = /nonexistent/Gone.ttf\n");
    }

    std::vector<AssetProblem> check(const std::string& list) {
        // The skip set is empty, so that saved.png is really looked up and found in the writable
        // folder.
        return checkAssets(files, fonts, readAssetList(list, {}));
    }

    // Declared first and so destroyed last, after the lookup and the font map that refer to paths
    // in it.
    test::TempFolder temp;
    eng::FileLookup files;
    eng::FontMap fonts;
    eng::test::LogCapture quiet;  // the broken files log their errors here
};

TEST_F(AssetCheckTest, ReportsMissingAndBrokenAssetsInListOrder) {
    // Twelve names, of which six pass. A plain list has no kinds, so names without an ending, such
    // as Gone Font, are looked up in the font map.
    const auto problems = check(
        "good.png\nonly hd.png\nmissing.png\nbroken.png\nfx/fire.plist\nbad.plist\n"
        "VELVET MIRROR.mp3\nGONE.mp3\nsaved.png\nReal Font\nGone Font\nUnknown Font\n");
    const std::vector<std::pair<std::string, std::string>> want = {
        {"missing.png", "not found"},
        {"broken.png", "not a picture that decodes"},
        {"bad.plist", "does not parse: "},
        {"GONE.mp3", "not found"},
        {"Gone Font", "none of the font's files is installed"},
        {"Unknown Font", "font not named in the font map"},
    };
    // ASSERT, because the loop below indexes problems by the size of want.
    ASSERT_EQ(problems.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(problems[i].name, want[i].first);
        // Only the start is compared, since the parser's own message follows "does not parse: ".
        EXPECT_TRUE(problems[i].reason.starts_with(want[i].second)) << problems[i].reason;
    }
}

TEST_F(AssetCheckTest, TableKindsDecideHowANameIsChecked) {
    // An image row must decode even without a .png ending; a font row is a font name.
    temp.write("assets/picture-without-ending", "junk");
    const auto problems = check(
        "name\tkind\trole\n"
        "picture-without-ending\timage\tx\n"
        "Real Font\tfont\tx\n");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].name, "picture-without-ending");
}

TEST_F(AssetCheckTest, NothingToReportForAGoodList) {
    EXPECT_TRUE(check("good.png\nfx/fire.plist\nReal Font\n").empty());
}

// The game's list of what it writes and the manifest's marks must agree: a saved look the
// manifest did not mark would be checked as a missing asset, and one the game forgot would
// be skipped by the check without being written by anyone.
TEST(AssetManifestTest, MarksAsWrittenAtRunTimeExactlyTheFilesTheGameWrites) {
    // Three steps up from this source file lead to the project's root, so the test needs the
    // source tree in place when it runs.
    const std::filesystem::path manifest =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" /
        kAssetManifest;
    std::ifstream in(manifest);
    ASSERT_TRUE(in) << manifest;
    // The comparator is part of a set's type, and the comparison at the end needs the same type on
    // both sides.
    std::set<std::string, std::less<>> marked;
    for (std::string line; std::getline(in, line);) {
        const size_t last = line.rfind('\t');
        if (line.starts_with("#") || last == std::string::npos) continue;
        // The last column must be exactly this text, which is stricter than the role column tested
        // above. The name is what stands before the first tab.
        if (line.substr(last + 1) == "written at run time")
            marked.insert(line.substr(0, line.find('\t')));
    }
    EXPECT_EQ(marked, gameWrittenFiles());
}

}  // namespace
}  // namespace host
