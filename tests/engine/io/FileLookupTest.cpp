/*
 * Exercises FileLookup against real files: which folder answers for a name, which names are
 * refused, and where the writable folder lies. The fixture points a lookup at two asset folders
 * and a data folder under one temporary root; a test writes files there, then asks through
 * resolve(), readFile() or writablePath() and compares paths, contents and captured log lines. The
 * parameterized listing cases change the disk behind a lookup that has already answered, so its
 * remembered listings must not give stale answers. The last tests leave the fixture aside and
 * derive the default writable folder from XDG_DATA_HOME and the home folder.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/FileLookup.h"
#include "engine/io/WritableFolder.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the test temp folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp writes the generated name over the X's, so the pattern has to be a mutable
        // string.
        std::string pattern = (fs::path(testing::TempDir()) / "vm-files-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        EXPECT_FALSE(path_.empty());
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor;
        // leftovers are tolerated.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would name the same folder, and whichever object died first would delete it under the
    // other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Joining an empty name would add a trailing slash, so the folder itself is returned as it
    // stands. The exact path comparisons in the tests rely on that.
    std::string path(const std::string& relative = {}) const {
        return relative.empty() ? path_ : (fs::path(path_) / relative).string();
    }
    // Makes missing parent folders and replaces an existing file. The stream is a temporary that
    // closes at the end of its statement, so the content is on disk before the path is returned.
    std::string write(const std::string& relative, const std::string& content) const {
        const fs::path file = fs::path(path_) / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }

  private:
    std::string path_;
};

class FileLookupTest : public ::testing::Test {
  protected:
    // Sets the search order: assets-hd before assets, with data as the writable folder. None of
    // the three is created here; they appear when a test writes into them, so a test can also run
    // with some missing.
    FileLookupTest() {
        files.setAssetFolders({root.path("assets-hd"), root.path("assets")});
        files.setWritableFolder(root.path("data"));
    }
    std::string contentOf(const std::string& name) {
        const auto bytes = files.readFile(name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }

    // Declared before the lookup, so the folder exists before the constructor body asks it for
    // paths and outlives the lookup.
    TempFolder root;
    FileLookup files;
};

TEST_F(FileLookupTest, AssetFoldersInOrderThenWritableFolder) {
    root.write("assets-hd/both.png", "hd");
    root.write("assets/both.png", "sd");
    root.write("assets/only-sd.png", "sd");
    // This copy stays hidden: the writable folder is searched after the asset folders, so a saved
    // file does not replace an asset of the same name.
    root.write("data/both.png", "saved");
    root.write("data/save.dat", "saved");

    EXPECT_EQ(files.resolve("both.png"), root.path("assets-hd/both.png"));
    EXPECT_EQ(files.resolve("only-sd.png"), root.path("assets/only-sd.png"));
    EXPECT_EQ(files.resolve("save.dat"), root.path("data/save.dat"));
    EXPECT_EQ(files.resolve("nowhere.png"), std::nullopt);
    EXPECT_EQ(contentOf("both.png"), "hd");
    EXPECT_EQ(contentOf("save.dat"), "saved");
    EXPECT_EQ(contentOf("nowhere.png"), "<none>");
}

TEST_F(FileLookupTest, SubfoldersResolveButFoldersAreNotFiles) {
    root.write("assets/fx/fire.plist", "<plist/>");
    EXPECT_EQ(files.resolve("fx/fire.plist"), root.path("assets/fx/fire.plist"));
    // assets/fx does exist on disk, so the empty answer comes from its being a folder, not from a
    // missing name.
    EXPECT_EQ(files.resolve("fx"), std::nullopt);
    EXPECT_EQ(files.readFile("fx"), std::nullopt);
}

TEST_F(FileLookupTest, FullPathIsUsedAsGiven) {
    // A second root, outside all the folders the lookup was given, so a hit can come from nothing
    // but the full path.
    TempFolder elsewhere;
    const std::string outside = elsewhere.write("deep/loose.txt", "loose");
    EXPECT_EQ(files.resolve(outside), outside);
    EXPECT_EQ(contentOf(outside), "loose");
    // Full paths come from the host, so even ".." in them is theirs to use.
    const std::string roundabout = elsewhere.path("deep/../deep/loose.txt");
    // The comparison is on text: the path must come back with its ".." still in it, not
    // normalized.
    EXPECT_EQ(files.resolve(roundabout), roundabout);
    EXPECT_EQ(files.resolve(elsewhere.path("missing.txt")), std::nullopt);
}

TEST_F(FileLookupTest, OddButHonestAssetNamesWork) {
    const std::vector<std::string> names = {
        "Splash_ipad_Potrait@Normal.png",
        "GOOD JOB .mp3",
        "button (pressed)@2x.png",
        " leading space.png",
        "...three dots.png",
        "..hidden-ish",
        "Noël étoile.png",
        "a=b,c;d'e#f%20.png",
        "back\\slash.png",
    };
    for (const auto& name : names) {
        // The content is the name itself, so reading it back proves that this very file was opened
        // and not one with a similar name.
        root.write("assets/" + name, name);
        test::LogCapture log;
        EXPECT_EQ(files.resolve(name), root.path("assets/" + name)) << name;
        EXPECT_EQ(contentOf(name), name);
        EXPECT_EQ(files.writablePath(name), root.path("data/" + name)) << name;
        // The streamed message is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(log.lines.empty()) << name << ": " << log.lines.front().message;
    }
}

// ---- folder listings: each folder is listed once and the answers stay those of the disk

// What happens to the folders after a first round of lookups, and what every later lookup
// must find (the content of the file it resolves to, or "<none>").
struct AfterListing {
    // Printed on failure and also turned into the test's name, so it must stay unique among the
    // cases even after punctuation becomes underscores.
    const char* what;
    std::function<void(TempFolder&)> change;
    const char* name;
    const char* expected;
};

// Takes WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class FileLookupListing : public FileLookupTest,
                          public ::testing::WithParamInterface<AfterListing> {};

TEST_P(FileLookupListing, ChangesAfterAListingAreSeen) {
    root.write("assets-hd/girl.png", "hd girl");
    root.write("assets/girl.png", "plain girl");
    root.write("assets/bag.png", "bag");
    root.write("assets/fx/fire.plist", "fire");
    root.write("data/look.png", "old look");
    // Every folder is listed by these, including a name no folder holds.
    for (const char* name :
         {"girl.png", "bag.png", "fx/fire.plist", "look.png", "hat.png", "fx/smoke.plist"})
        (void)files.resolve(name);
    // The change goes straight to the disk and the lookup is not told, so it has to notice by
    // itself that what it remembered no longer holds.
    GetParam().change(root);
    EXPECT_EQ(contentOf(GetParam().name), GetParam().expected) << GetParam().what;
    // And again, now that the lookup has met the change.
    EXPECT_EQ(contentOf(GetParam().name), GetParam().expected) << GetParam().what;
}

void removeFile(TempFolder& root, const char* relative) {
    fs::remove(root.path(relative));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileLookupListing,
    ::testing::Values(
        AfterListing{"nothing changed: the first folder holding it wins", [](TempFolder&) {},
                     "girl.png", "hd girl"},
        AfterListing{"removed from the first folder: the next one's",
                     [](TempFolder& r) { removeFile(r, "assets-hd/girl.png"); }, "girl.png",
                     "plain girl"},
        AfterListing{"removed from every folder",
                     [](TempFolder& r) {
                         // Both copies have to go: with the one in assets left, the answer would
                         // be "plain girl".
                         removeFile(r, "assets-hd/girl.png");
                         removeFile(r, "assets/girl.png");
                     },
                     "girl.png", "<none>"},
        AfterListing{"added to a folder that was listed without it",
                     [](TempFolder& r) { r.write("assets/hat.png", "hat"); }, "hat.png", "hat"},
        AfterListing{"added to a subfolder that was listed without it",
                     [](TempFolder& r) { r.write("assets/fx/smoke.plist", "smoke"); },
                     "fx/smoke.plist", "smoke"},
        AfterListing{"a subfolder made in the first folder after a lookup found none there",
                     [](TempFolder& r) { r.write("assets-hd/fx/fire.plist", "hd fire"); },
                     "fx/fire.plist", "hd fire"},
        AfterListing{"removed from a subfolder",
                     [](TempFolder& r) { removeFile(r, "assets/fx/fire.plist"); }, "fx/fire.plist",
                     "<none>"},
        AfterListing{"written by the game after the listings",
                     [](TempFolder& r) { r.write("data/saved.png", "saved"); }, "saved.png",
                     "saved"},
        AfterListing{"the game's file replaced",
                     [](TempFolder& r) { r.write("data/look.png", "new look"); }, "look.png",
                     "new look"},
        AfterListing{"a file turned into a folder of the same name",
                     [](TempFolder& r) {
                         // The file must be removed first, since a folder cannot be made where a
                         // regular file of that name stands.
                         removeFile(r, "assets/bag.png");
                         fs::create_directories(r.path("assets/bag.png"));
                     },
                     "bag.png", "<none>"}),
    [](const ::testing::TestParamInfo<AfterListing>& param) {
        // GoogleTest accepts letters, digits and underscores in these names, so "the game's file
        // replaced" becomes "the_game_s_file_replaced".
        std::string name;
        for (const char* c = param.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(FileLookupTest, EachFolderIsListedOnceWhileItsFilesAreFound) {
    root.write("assets/a.png", "a");
    root.write("assets/b.png", "b");
    root.write("assets/fx/c.plist", "c");
    // Nine lookups in all, and repeating them must not add listings. The data folder is not
    // reached, because assets holds all three files.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(contentOf("a.png"), "a");
        EXPECT_EQ(contentOf("b.png"), "b");
        EXPECT_EQ(contentOf("fx/c.plist"), "c");
    }
    // assets-hd (missing), assets, assets-hd/fx (missing) and assets/fx.
    EXPECT_EQ(files.listingsMade(), 4u);
    // New folders to search start from nothing.
    files.setAssetFolders({root.path("assets")});
    EXPECT_EQ(contentOf("a.png"), "a");
    // The count runs on across the change of folders: 4 before, plus one fresh listing of assets,
    // makes 5. A listing kept from before would leave it at 4.
    EXPECT_EQ(files.listingsMade(), 5u);
}

struct UnsafeName {
    // A std::string rather than a C string, so that a name can carry a NUL byte inside it; such a
    // case must give its length explicitly.
    std::string name;
    bool refusedAsAsset;  // by resolve(), where subfolders are allowed
};

class FileNameSafety : public FileLookupTest, public ::testing::WithParamInterface<UnsafeName> {};

// Each refused name is backed by a real file it would reach, so a refusal that silently
// degraded into "not found" elsewhere in the lookup still fails here.
TEST_P(FileNameSafety, UnsafeNamesAreRefusedAndLogged) {
    const UnsafeName& c = GetParam();
    // This file lies beside assets, so "../secret.txt" and "sub/../../secret.txt" would both reach
    // it from there. The file assets/x below is what "x\0y" would open if the name were cut at its
    // NUL.
    root.write("secret.txt", "secret");
    root.write("assets/sub/x.png", "x");
    root.write("assets/x", "x");

    {
        test::LogCapture log;
        EXPECT_EQ(files.writablePath(c.name), std::nullopt);
        // Asserted rather than expected, because the next checks index the first line.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        // NUL bytes are logged escaped; anything else appears as it is.
        const std::string shown = c.name.find('\0') == std::string::npos ? c.name : "x\\x00y";
        // The escaped text is fixed to the table's one name with a NUL, so another such name would
        // need its own. For the empty name this check passes trivially, since an empty string is
        // found in any message.
        EXPECT_NE(log.lines[0].message.find(shown), std::string::npos) << log.lines[0].message;
    }
    // Names marked false get no check here: they are refused as bare names for writing, while
    // resolve() may accept a subfolder or a full path. The new capture keeps the line logged by
    // writablePath() from satisfying these checks.
    if (c.refusedAsAsset) {
        test::LogCapture log;
        EXPECT_EQ(files.resolve(c.name), std::nullopt);
        EXPECT_EQ(files.readFile(c.name), std::nullopt);
        EXPECT_FALSE(log.lines.empty());
        EXPECT_TRUE(log.contains("refusing"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileNames, FileNameSafety,
    ::testing::Values(UnsafeName{"", true}, UnsafeName{"..", true}, UnsafeName{".", true},
                      UnsafeName{"../secret.txt", true}, UnsafeName{"sub/../../secret.txt", true},
                      UnsafeName{"sub/..", true}, UnsafeName{"sub//x.png", true},
                      UnsafeName{"sub/./x.png", true}, UnsafeName{"sub/", true},
                      UnsafeName{std::string("x\0y", 3), true},
                      // Fine for assets, but not where a bare name was asked for.
                      UnsafeName{"sub/x.png", false}, UnsafeName{"/etc/passwd", false}));

TEST_F(FileLookupTest, WritableFolderIsCreatedOnDemand) {
    files.setWritableFolder(root.path("not/yet/there"));
    EXPECT_FALSE(fs::exists(root.path("not")));
    EXPECT_EQ(files.resolve("save.dat"), std::nullopt);
    EXPECT_FALSE(fs::exists(root.path("not"))) << "looking up must not create anything";
    // Asking for a path to write to is what creates the folder, including its missing parents.
    EXPECT_EQ(files.writablePath("save.dat"), root.path("not/yet/there/save.dat"));
    EXPECT_TRUE(fs::is_directory(root.path("not/yet/there")));
}

TEST_F(FileLookupTest, WritableFolderThatCannotBeMadeIsReported) {
    // A regular file in the parent's place makes creating the folder fail even for root, which
    // permission bits would not.
    root.write("plain-file", "");
    files.setWritableFolder(root.path("plain-file/data"));
    test::LogCapture log;
    EXPECT_EQ(files.writablePath("save.dat"), std::nullopt);
    EXPECT_TRUE(log.contains("plain-file/data"));
}

// A null pointer stands for a variable that is not set and "" for one set to nothing; both fall
// back to the home folder. A trailing slash must not end up doubled in the result.
struct FolderRule {
    const char* xdgDataHome;
    const char* home;
    std::string expected;
};

class FileDefaultWritableFolder : public ::testing::TestWithParam<FolderRule> {};

TEST_P(FileDefaultWritableFolder, FollowsXdgRules) {
    EXPECT_EQ(writableFolderFrom(GetParam().xdgDataHome, GetParam().home), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FileXdgRules, FileDefaultWritableFolder,
    ::testing::Values(FolderRule{"/srv/data", "/home/ana", "/srv/data/velvetmirror"},
                      FolderRule{"/srv/data/", "/home/ana", "/srv/data/velvetmirror"},
                      FolderRule{nullptr, "/home/ana", "/home/ana/.local/share/velvetmirror"},
                      FolderRule{"", "/home/ana/", "/home/ana/.local/share/velvetmirror"},
                      // Relative values are invalid by the XDG rules and ignored.
                      FolderRule{"data", "/home/ana", "/home/ana/.local/share/velvetmirror"}));

TEST(FileLookupDefaults, WritableFolderComesFromTheEnvironment) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the text getenv returned. Afterwards the old
    // pointer is just tested for null.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/tmp/vm-xdg-probe", 1);
    // Built while the probe value is set; the environment is restored before the checks, so the
    // constructor must have read the variable.
    FileLookup files;
    // A variable that was not set is removed again instead of being left empty, so later tests see
    // the environment as it was.
    if (saved) {
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(files.writableFolder(), "/tmp/vm-xdg-probe/velvetmirror");
    EXPECT_TRUE(files.assetFolders().empty());
}

}  // namespace
}  // namespace eng
