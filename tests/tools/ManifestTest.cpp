// The asset manifest against what ships: the pictures the recipes draw and the files committed
// under assets/. The cases below are a small made-up game; the last test is the real one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Places.h"
#include "tools/assetgen/Recipes.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps carriage returns as they are in the file. A file that cannot be opened reads
// as an empty string, which parseManifest reports as having no header.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Made absolute first because __FILE__ may be relative, in which case it is resolved against the
// working folder. The three parent steps drop the file name, tools and tests.
fs::path repoRoot() {
    // <repo>/tests/tools/ManifestTest.cpp
    return fs::absolute(fs::path(__FILE__))
        .lexically_normal()
        .parent_path()
        .parent_path()
        .parent_path();
}

// Sets just the fields the manifest checks are tested with here: the picture's name and the recipe
// line quoted in messages.
art::Job job(const std::string& name, int line) {
    art::Job j;
    j.name = name;
    j.line = line;
    return j;
}

// The made-up game: three drawn pictures, four committed files.
const std::vector<art::Job> kDrawn = {job("bg.png", 3), job("icon_1.png", 4), job("icon_2.png", 4)};
// Paths are relative to assets/. A manifest row splits such a path in two: sounds/tap.mp3 is the
// name tap.mp3 with the source assets/sounds, and a file at the top has the source assets.
const std::vector<std::string> kCommitted = {"fonts.map", "particles/fire.plist",
                                             "sounds/GOOD JOB .mp3", "sounds/tap.mp3"};

const std::string kInStep =
    "# the made-up game\n"
    "name\tkind\tsource\n"
    "fonts.map\tfont map\tassets\n"
    "tap.mp3\tsound\tassets/sounds\n"
    "GOOD JOB .mp3\tvoice\tassets/sounds\n"
    "fire.plist\tparticles\tassets/particles\n"
    "Arial\tfont\tfont map\n"
    "Image_Save.png\timage\twritten at run time\n"
    "bg.png\timage\tdrawn\n"
    "icon_1.png\timage\tdrawn\n"
    "icon_2.png\timage\tdrawn\n";

// The line must occur in kInStep exactly, tabs included. It is taken out together with its
// newline, so an empty replacement removes the row without leaving a blank line, and the rows
// below move up by one.
std::string replacing(const std::string& line, const std::string& by) {
    std::string text = kInStep;
    const size_t at = text.find(line + "\n");
    EXPECT_NE(at, std::string::npos) << line;
    return text.replace(at, line.size() + 1, by.empty() ? "" : by + "\n");
}
std::string without(const std::string& line) {
    return replacing(line, "");
}
std::string adding(const std::string& line) {
    return kInStep + line + "\n";
}

// One manifest and the messages it should cause. The text in what also becomes the test's name, so
// it has to stay unique once its punctuation and spaces have turned into underscores.
struct StepCase {
    const char* what;
    std::string manifest;
    std::vector<std::string> problems;  // a part of each message, in order
    std::vector<std::string> alsoCommitted = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the short description; without it
// a failing case would be shown as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.what;
}

class ManifestStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ManifestStepTest, NamesEachMismatchAndWhatToDo) {
    const StepCase& c = GetParam();
    // A copy, so that the extra files of one case do not leak into the shared list.
    std::vector<std::string> committed = kCommitted;
    committed.insert(committed.end(), c.alsoCommitted.begin(), c.alsoCommitted.end());
    const auto problems = art::manifestProblems(art::parseManifest(c.manifest), kDrawn, committed);
    // Joined up front so that a wrong count shows the messages that did come.
    std::string all;
    for (const auto& p : problems)
        all += "  " + p + "\n";
    // Fatal because the loop indexes both lists with the same i. The order of the messages counts
    // too, while each expected text need only be a part of its message.
    ASSERT_EQ(problems.size(), c.problems.size()) << all;
    for (size_t i = 0; i < problems.size(); ++i)
        EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos)
            << "want \"" << c.problems[i] << "\" in:\n  " << problems[i];
}

// One mistake can cause two messages. Listing tap.mp3 under assets/particles is reported once
// because the file ships from assets/sounds and once because nothing ships it from the listed
// folder. A row with two cells is dropped, so its file is then reported as unlisted as well. A row
// with an unknown kind still counts as listing its file, so that case expects a single message.
INSTANTIATE_TEST_SUITE_P(
    Manifest, ManifestStepTest,
    ::testing::Values(
        StepCase{"in step", kInStep, {}},
        StepCase{"a drawn picture missing",
                 without("icon_2.png\timage\tdrawn"),
                 {"assets/art/pictures.tsv line 4 draws \"icon_2.png\", but the manifest does not "
                  "list it: add the row \"icon_2.png\", \"image\", \"drawn\" (tab-separated), or "
                  "run: cmake --build build --target update_manifest"}},
        StepCase{
            "a row whose file nothing ships",
            adding("gone.mp3\tsound\tassets/sounds"),
            {"line 12: \"gone.mp3\" is listed in assets/sounds, but nothing ships it: there is "
             "no file assets/sounds/gone.mp3"}},
        StepCase{"a drawn row no recipe draws",
                 adding("old.png\timage\tdrawn"),
                 {"line 12: \"old.png\" is listed as drawn, but no recipe in "
                  "assets/art/pictures.tsv draws it, so nothing ships it"}},
        StepCase{"a committed file not listed",
                 without("tap.mp3\tsound\tassets/sounds"),
                 {"assets/sounds/tap.mp3 ships, but the manifest does not list it: add the row "
                  "\"tap.mp3\", \"KIND\", \"assets/sounds\""}},
        StepCase{"a file listed in the wrong folder",
                 replacing("tap.mp3\tsound\tassets/sounds", "tap.mp3\tsound\tassets/particles"),
                 {"line 4: \"tap.mp3\" is listed as from \"assets/particles\", but "
                  "assets/sounds/tap.mp3 ships",
                  "line 4: \"tap.mp3\" is listed in assets/particles, but nothing ships it"}},
        StepCase{"a name listed twice",
                 adding("bg.png\timage\tdrawn"),
                 {"line 12: \"bg.png\" is listed again (first at line 9)"}},
        StepCase{"a file the game writes, yet a recipe draws it",
                 replacing("bg.png\timage\tdrawn", "bg.png\timage\twritten at run time"),
                 {"line 9: \"bg.png\" is listed as from \"written at run time\", but "
                  "assets/art/pictures.tsv line 3 draws \"bg.png\""}},
        StepCase{"a file the game writes, yet it is committed",
                 kInStep,
                 {"line 8: \"Image_Save.png\" is listed as from \"written at run time\", but "
                  "assets/Image_Save.png ships"},
                 {"Image_Save.png"}},
        StepCase{"an unknown kind",
                 replacing("tap.mp3\tsound\tassets/sounds", "tap.mp3\tsond\tassets/sounds"),
                 {"line 4: unknown kind \"sond\""}},
        StepCase{"an unknown source",
                 replacing("Arial\tfont\tfont map", "Arial\tfont\tfonts"),
                 {"line 7: unknown source \"fonts\""}},
        StepCase{"a source two folders deep",
                 adding("x.mp3\tsound\tassets/sounds/old"),
                 {"line 12: unknown source \"assets/sounds/old\""}},
        StepCase{"a drawn sound",
                 replacing("bg.png\timage\tdrawn", "bg.png\tsound\tdrawn"),
                 {"line 9: a \"sound\" cannot come from \"drawn\""}},
        StepCase{"a font from a folder",
                 replacing("Arial\tfont\tfont map", "Arial\tfont\tassets"),
                 {"line 7: a \"font\" cannot come from \"assets\"",
                  "line 7: \"Arial\" is listed in assets, but nothing ships it"}},
        StepCase{
            "a picture from the font map",
            replacing("bg.png\timage\tdrawn", "bg.png\timage\tfont map"),
            {"line 9: a \"image\" cannot come from \"font map\"",
             "line 9: \"bg.png\" is listed as from \"font map\", but assets/art/pictures.tsv"}},
        StepCase{"a row of two cells",
                 replacing("tap.mp3\tsound\tassets/sounds", "tap.mp3\tsound"),
                 {"line 4: want a name, a kind and a source separated by tabs",
                  "assets/sounds/tap.mp3 ships, but the manifest does not list it"}},
        StepCase{"a file too deep for the game to find",
                 kInStep,
                 {"assets/sounds/old/x.mp3 ships where the game does not look"},
                 {"sounds/old/x.mp3"}},
        StepCase{"a file committed under one name in two folders",
                 kInStep,
                 {"line 4: \"tap.mp3\" is listed as from \"assets/sounds\", but "
                  "assets/particles/tap.mp3 ships"},
                 {"particles/tap.mp3"}}),
    [](const ::testing::TestParamInfo<StepCase>& p) {
        // GoogleTest accepts just letters, digits and underscores in these names, so "in step"
        // becomes in_step. The cast matters because isalnum is undefined for a negative char.
        std::string n;
        for (const char* c = p.param.what; *c; ++c)
            n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST(ManifestParse, KeepsNamesExactlyAndSkipsCommentsAndBlankLines) {
    const auto m = art::parseManifest(
        "\n# about\nname\tkind\tsource\r\n\n# a section\nAHA .mp3\tvoice\tassets/sounds\r\n"
        "  Lip Cololr 1.png\timage\tdrawn\n");
    EXPECT_TRUE(m.errors.empty());
    ASSERT_EQ(m.rows.size(), 2u);
    EXPECT_EQ(m.rows[0].name, "AHA .mp3");
    EXPECT_EQ(m.rows[0].kind, "voice");
    EXPECT_EQ(m.rows[0].source, "assets/sounds");
    EXPECT_EQ(m.rows[0].line, 6);
    EXPECT_EQ(m.rows[1].name, "  Lip Cololr 1.png");
    EXPECT_EQ(m.rows[1].line, 7);
}

TEST(ManifestParse, WantsTheHeaderBeforeAnyRow) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"bg.png\timage\tdrawn\n", "line 1: want the header"},
             Case{"# only a comment\n", "no header"},
             Case{"name\tkind\n", "line 1: want the header"},
             Case{"", "no header"},
         }) {
        const auto m = art::parseManifest(c.text);
        EXPECT_TRUE(m.rows.empty()) << c.text;
        ASSERT_EQ(m.errors.size(), 1u) << c.text;
        EXPECT_NE(m.errors[0].find(c.error), std::string::npos) << m.errors[0];
    }
}

// The drawn block is rebuilt from the jobs, not merged: old.png disappears because no job draws
// it, and bg.png and icon_1.png appear although they were not listed. In the scattered case the
// block goes where z.png stood, above tap.mp3, and the later a.png row is removed. Other lines
// keep their text and order.
TEST(ManifestRewrite, PutsTheDrawnPicturesSortedWhereTheFirstDrawnRowStood) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const std::string head = "# about\nname\tkind\tsource\ntap.mp3\tsound\tassets/sounds\n";
    const std::string drawn =
        "bg.png\timage\tdrawn\nicon_1.png\timage\tdrawn\nicon_2.png\timage\tdrawn\n";
    // The last case ends without a newline; the rewritten block must still end with one, or a row
    // appended later would run into it.
    for (const Case& c : {
             Case{"in place, old ones dropped",
                  head + "# drawn\nold.png\timage\tdrawn\nicon_2.png\timage\tdrawn\n# end\n",
                  head + "# drawn\n" + drawn + "# end\n"},
             Case{"scattered rows gathered at the first",
                  "name\tkind\tsource\nz.png\timage\tdrawn\ntap.mp3\tsound\tassets/sounds\n"
                  "a.png\timage\tdrawn\n",
                  "name\tkind\tsource\n" + drawn + "tap.mp3\tsound\tassets/sounds\n"},
             Case{"appended when there were none", head, head + drawn},
             Case{"a comment that looks like a row is kept", head + "#x.png\timage\tdrawn\n",
                  head + "#x.png\timage\tdrawn\n" + drawn},
             Case{"blank lines and a missing last newline",
                  "name\tkind\tsource\n\nbg.png\timage\tdrawn", "name\tkind\tsource\n\n" + drawn},
         }) {
        SCOPED_TRACE(c.what);
        // The jobs are passed out of order so that the sorted result cannot come from the input
        // order.
        const std::string once = art::withDrawnRows(c.before, {kDrawn[2], kDrawn[0], kDrawn[1]});
        EXPECT_EQ(once, c.after);
        // Feeding the result back in must give the same text, this time with the jobs in another
        // order, so repeated updates leave the manifest unchanged.
        EXPECT_EQ(art::withDrawnRows(once, kDrawn), once) << "a second run changes nothing";
    }
}

// A fresh folder under the test temp folder, removed with everything in it.
class AssetsFolder : public ::testing::Test {
  protected:
    AssetsFolder() {
        std::string pattern = (fs::path(::testing::TempDir()) / "vm-manifest-XXXXXX").string();
        // mkdtemp writes the real name into pattern, so it needs the string's own buffer, and the
        // copy is taken after the call.
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        EXPECT_FALSE(root_.empty());
    }
    ~AssetsFolder() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Creates the parent folders first, since ofstream does not. The content is a dummy because
    // the test compares paths alone.
    void write(const std::string& relative) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << "x";
    }
    fs::path root_;
};

// The exclusions depend on the place, not just the name. The top-level art folder, the top-level
// manifest.tsv and particles/TEXTURES.txt are left out, while sounds/art/y.mp3,
// sounds/manifest.tsv and a TEXTURES.txt at the top stay in. sounds/old/x.mp3 is listed as well,
// which lets manifestProblems report it as too deep.
TEST_F(AssetsFolder, CommittedFilesLeaveOutTheRecipesTheManifestAndTheNotes) {
    for (const char* f :
         {"art/pictures.tsv", "art/more/x.tsv", "manifest.tsv", "particles/TEXTURES.txt",
          "particles/fire.plist", "fonts.map", "sounds/GOOD JOB .mp3", "sounds/old/x.mp3",
          "sounds/art/y.mp3", "sounds/manifest.tsv", "TEXTURES.txt"})
        write(f);
    // A folder with no files must add nothing to the list.
    fs::create_directories(root_ / "empty");
    // The order is by character code, so capitals come first: TEXTURES.txt before fonts.map, and
    // GOOD JOB before art.
    EXPECT_EQ(art::committedAssetFiles(root_),
              (std::vector<std::string>{"TEXTURES.txt", "fonts.map", "particles/fire.plist",
                                        "sounds/GOOD JOB .mp3", "sounds/art/y.mp3",
                                        "sounds/manifest.tsv", "sounds/old/x.mp3"}));
}

// The real thing: assets/manifest.tsv lists exactly what the recipes draw and what assets/
// holds. A failure names each row to add or remove.
TEST(Manifest, TheGamesManifestIsInStepWithTheRecipesAndTheDataFolders) {
    const fs::path assets = repoRoot() / "assets";
    std::string error;
    // Loaded before the recipes, whose rows name places and are refused when a place is unknown.
    art::PlaceTable places;
    ASSERT_TRUE(places.load((assets / "art" / "places.tsv").string(), error)) << error;
    art::RecipeTable recipes;
    ASSERT_TRUE(recipes.load((assets / "art" / "pictures.tsv").string(), places, error)) << error;
    // Stops here if no recipe was expanded, since comparing against an empty list would bury the
    // cause under a message for each drawn row.
    ASSERT_FALSE(recipes.jobs().empty());
    // Parse errors are not checked separately: manifestProblems passes them on with its own
    // findings, so a missing manifest also fails the loop below.
    const auto manifest = art::parseManifest(readFile(assets / "manifest.tsv"));
    const auto committed = art::committedAssetFiles(assets);
    ASSERT_FALSE(committed.empty());
    const auto problems = art::manifestProblems(manifest, recipes.jobs(), committed);
    // ADD_FAILURE does not end the test, so one run shows the whole list of mismatches.
    for (const auto& p : problems)
        ADD_FAILURE() << p;
}

}  // namespace
