/*
 * Checks a typed key-value store that is kept in one text file: its getters and dirty flag, the
 * file format, and what is left on disk after failed saves, damage or a killed writer. Saved
 * values are mostly verified by flushing one store and constructing another on the same path,
 * since construction loads the file and so shows what really reached the disk. Fixture tests get
 * their own temporary folder, whose listing also reveals stray temp files and set-aside copies.
 * The round-trip tests share one table of awkward entries, and the last test compares loads with
 * progress that forked writers report over a pipe.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/io/FileLookup.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/render/PngCodec.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the test temp folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp fills in the X characters inside this buffer and creates the folder under a
        // unique name, so parallel runs don't share files.
        std::string pattern = (fs::path(testing::TempDir()) / "vm-settings-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        EXPECT_FALSE(path_.empty());
    }
    ~TempFolder() {
        // The overload that takes an error code doesn't report failures by throwing; an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (fs::path(path_) / name).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        // Directory iteration has no defined order, and the tests compare against exact lists, so
        // the names go through a set. Subfolders are listed but not entered.
        std::set<std::string> sorted;
        for (const auto& entry : fs::directory_iterator(path_)) {
            sorted.insert(entry.path().filename().string());
        }
        return {sorted.begin(), sorted.end()};
    }

  private:
    std::string path_;
};

// Binary mode keeps the bytes unchanged, which matters when damaged files are compared. A file
// that can't be opened reads as an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed before the function returns and a
    // store opened next sees the full text.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    std::string storePath() const { return folder.path("settings.txt"); }
    TempFolder folder;
};

TEST_F(SettingsStoreTest, MissingKeysAndOtherTypesReadAsDefaults) {
    // There is no file yet. That is a normal start and gives an empty store.
    SettingsStore store(storePath());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(store.getBool("nothing"));
    EXPECT_EQ(store.getInt("nothing"), 0);
    EXPECT_EQ(store.getFloat("nothing"), 0.0f);
    EXPECT_EQ(store.getString("nothing"), "");
    EXPECT_TRUE(store.getBool("nothing", true));
    EXPECT_EQ(store.getInt("nothing", 7), 7);
    EXPECT_EQ(store.getFloat("nothing", 0.5f), 0.5f);
    EXPECT_EQ(store.getString("nothing", "fallback"), "fallback");

    store.setInt("score", 1200);
    EXPECT_EQ(store.getInt("score"), 1200);
    // Unlike the plist getters, these don't convert between numbers: the int 1200 read as a float
    // gives the fallback 2.0.
    EXPECT_EQ(store.getString("score", "x"), "x");
    EXPECT_EQ(store.getFloat("score", 2.0f), 2.0f);
    EXPECT_TRUE(store.getBool("score", true));

    // Setting another type replaces the value and its type.
    store.setString("score", "high");
    EXPECT_EQ(store.getInt("score", -1), -1);
    EXPECT_EQ(store.getString("score"), "high");
    store.remove("score");
    EXPECT_FALSE(store.contains("score"));
}

TEST_F(SettingsStoreTest, DirtyUntilFlushedAndReloadDropsUnsavedChanges) {
    SettingsStore store(storePath());
    EXPECT_FALSE(store.dirty());
    store.setBool("music", true);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    // Setting compares with the stored value first, so repeating a setting doesn't cause another
    // write.
    store.setBool("music", true);
    EXPECT_FALSE(store.dirty()) << "the same value again is no change";
    store.setFloat("volume", 0.0f);
    ASSERT_TRUE(store.flush());
    // 0.0f == -0.0f is true in C++, so a store that compared floats with == would miss this change
    // and lose the sign.
    store.setFloat("volume", -0.0f);
    EXPECT_TRUE(store.dirty()) << "-0 is another float than 0";
    // The fallback is positive, so a set sign bit can only come from the stored value.
    EXPECT_TRUE(std::signbit(store.getFloat("volume", 1.0f)));
    store.setBool("music", false);
    store.setInt("unsaved", 1);
    // Goes back to the last flushed state: music was flushed as true, so the later false is
    // dropped along with the key that was never saved.
    store.reload();
    EXPECT_TRUE(store.getBool("music"));
    EXPECT_FALSE(store.contains("unsaved"));
}

TEST_F(SettingsStoreTest, FileIsReadableTypedText) {
    SettingsStore store(storePath());
    store.setInt("best score", 1200);
    store.setFloat("volume", 0.75f);
    store.setBool("music on", true);
    store.setString("player name", "Ana=Lu\nsecond line");
    ASSERT_TRUE(store.flush());
    // An entry is a type letter, a space, the key, an unescaped '=' and the value. Inside a value
    // '=' and line breaks are escaped, so an entry always fits on one line. The searches start
    // with \n to match whole lines, and they don't depend on the order of the entries.
    const std::string text = readText(storePath());
    EXPECT_TRUE(text.starts_with("# velvetmirror settings 1\n")) << text;
    EXPECT_NE(text.find("\nb music on=true\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nf volume=0.75\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ni best score=1200\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ns player name=Ana\\=Lu\\nsecond line\n"), std::string::npos) << text;
    // The closing line carries the number of entries, four here, and a checksum. The corruption
    // tests below rely on both.
    EXPECT_NE(text.find("\n# end 4 crc32="), std::string::npos) << text;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.txt"}) << "no temp file left";
}

using Stored = std::variant<bool, int, float, std::string>;

// The alternative held by the variant picks the setter in put() and the getter in expectHolds().
struct RoundTrip {
    std::string key;
    Stored value;
};

// get_if returns null unless that type is held, so exactly one of the four setters runs.
void put(SettingsStore& store, const RoundTrip& c) {
    if (const bool* b = std::get_if<bool>(&c.value)) store.setBool(c.key, *b);
    if (const int* i = std::get_if<int>(&c.value)) store.setInt(c.key, *i);
    if (const float* f = std::get_if<float>(&c.value)) store.setFloat(c.key, *f);
    if (const auto* s = std::get_if<std::string>(&c.value)) store.setString(c.key, *s);
}

// Compares with the type the value was stored as; floats bit for bit.
void expectHolds(const SettingsStore& store, const RoundTrip& c) {
    // The helper is called in loops, so the trace puts the key into a failure message. The ASSERT
    // below leaves only this helper; the calling test goes on with the next entry.
    SCOPED_TRACE("key \"" + c.key + "\"");
    ASSERT_TRUE(store.contains(c.key));
    if (const bool* b = std::get_if<bool>(&c.value)) {
        EXPECT_EQ(store.getBool(c.key, !*b), *b);
    } else if (const int* i = std::get_if<int>(&c.value)) {
        // Each fallback must differ from the expected value, or a lost entry would pass. Flipping
        // the lowest bit always gives another int and can't overflow, even for INT_MIN and
        // INT_MAX.
        EXPECT_EQ(store.getInt(c.key, *i ^ 1), *i);
    } else if (const float* f = std::get_if<float>(&c.value)) {
        const float got = store.getFloat(c.key, 12345.0f);
        // For NaN only the fact that it is one is checked, not its bit pattern. Other floats are
        // compared by bits, which keeps 0 and -0 apart.
        if (std::isnan(*f)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(*f)) << got;
        }
    } else {
        EXPECT_EQ(store.getString(c.key, "<fallback>"), std::get<std::string>(c.value));
    }
}

const std::vector<RoundTrip>& roundTripCases() {
    // Keys must stay distinct, because one test stores all entries together and expects as many as
    // there are cases. The "controls" value gives its length of 22 explicitly, since a plain
    // literal would stop at the NUL. Several entries imitate the file's own syntax: unless it is
    // escaped, the line break in "fake end" would place a false closing line in the middle of the
    // file.
    static const std::vector<RoundTrip> cases = {
        {"plain", std::string("value")},
        {"key with spaces", std::string(" leading and trailing spaces ")},
        {"a=b", std::string("c=d==")},
        {"line\nbreak", std::string("one\ntwo\r\nthree\n")},
        {"tab\there", std::string("\t")},
        {"back\\slash", std::string("C:\\new\\table \\n is not a newline")},
        {"", std::string("empty key")},
        {"empty value", std::string()},
        {"controls", std::string("\x01\x1f\x7f and a NUL \0 inside", 22)},
        {"utf-8 é 🎀", std::string("rouge à lèvres 💄")},
        {"fake end", std::string("\n# end 0 crc32=00000000\n")},
        {"# end 1 crc32=deadbeef", std::string("key looks like the end line")},
        {"s x", std::string("key looks like an entry")},
        {"bool true", true},
        {"bool false", false},
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"int zero", 0},
        {"float tenth", 0.1f},
        {"float negative zero", -0.0f},
        {"float smallest denormal", std::numeric_limits<float>::denorm_min()},
        {"float max", FLT_MAX},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
    };
    return cases;
}

class SettingsRoundTrip : public SettingsStoreTest,
                          public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SettingsRoundTrip, FlushAndReloadGiveBackTheSameTypedValue) {
    {
        // The inner scope destroys the writing store first, so the second one has nothing but the
        // file to go on.
        SettingsStore store(storePath());
        put(store, GetParam());
        ASSERT_TRUE(store.flush());
    }
    test::LogCapture log;
    SettingsStore reloaded(storePath());
    // A good file must load silently. The streamed message is evaluated only when the check fails,
    // so front() isn't called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().message;
    EXPECT_EQ(reloaded.size(), 1u);
    expectHolds(reloaded, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SettingsOddKeysAndValues, SettingsRoundTrip,
                         ::testing::ValuesIn(roundTripCases()));

// Shows that neighbouring entries don't run into each other, which the single-entry round trips
// can't reveal.
TEST_F(SettingsStoreTest, AllOddEntriesTogetherRoundTrip) {
    {
        SettingsStore store(storePath());
        for (const auto& c : roundTripCases())
            put(store, c);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore reloaded(storePath());
    EXPECT_EQ(reloaded.size(), roundTripCases().size());
    for (const auto& c : roundTripCases())
        expectHolds(reloaded, c);
}

TEST_F(SettingsStoreTest, LivesInTheWritableFolderWhichIsCreatedForIt) {
    FileLookup files;
    // Neither "user" nor "data" exists yet, so saving has to create both levels.
    files.setWritableFolder(folder.path("user/data"));
    {
        SettingsStore store(files);
        store.setInt("level", 3);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(store.path(), folder.path("user/data/settings.txt"));
    }
    // The temporary store reads from disk, so 3 proves that the constructor taking a FileLookup
    // uses the same file for loading and saving.
    EXPECT_EQ(SettingsStore(files).getInt("level"), 3);
    EXPECT_EQ(files.resolve("settings.txt"), folder.path("user/data/settings.txt"));
}

TEST_F(SettingsStoreTest, FailedFlushIsReportedAndLeavesNoTempFile) {
    // The store is constructed before the obstacle is put in place, so loading sees no file and
    // only saving meets the folder.
    SettingsStore store(storePath());
    store.setInt("level", 3);
    // A folder where the store should go makes the final rename fail.
    fs::create_directories(folder.path("settings.txt/occupied"));
    test::LogCapture log;
    EXPECT_FALSE(store.flush());
    // The values remain marked as unsaved, so a later flush can try again.
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(log.contains("cannot save settings"));
    // The one name left is the folder acting as the obstacle; the temp file was deleted after the
    // rename failed.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.txt"});

    FileLookup files;
    files.setWritableFolder(folder.path("settings.txt/occupied/x"));
    // Here the writable folder is itself a regular file, so no folder can be made at that path and
    // saving fails in a different place than above.
    writeText(folder.path("settings.txt/occupied/x"), "a file, not a folder");
    SettingsStore nowhere(files);
    nowhere.setInt("level", 3);
    EXPECT_FALSE(nowhere.flush());
}

TEST_F(SettingsStoreTest, LeftoverTempFilesOfDeadWritersAreSwept) {
    // A child that has exited and been reaped: its pid is surely dead.
    const pid_t child = ::fork();
    // _exit skips exit handlers and stdio flushing, so the child doesn't repeat output buffered by
    // the test program it was copied from.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // A temp file carries the pid of its writer as a suffix. That is how a leftover is told from a
    // file that another running process is still writing, which must stay.
    const std::string dead = "settings.txt.tmp-" + std::to_string(child);
    const std::string alive = "settings.txt.tmp-1";  // init never dies
    writeText(folder.path(dead), "half written");
    writeText(folder.path(alive), "someone else is writing");

    // Construction alone does the sweeping; no flush is needed.
    SettingsStore store(storePath());
    EXPECT_EQ(folder.names(), std::vector<std::string>{alive});
}

// Turns the text of a good file into a damaged one. It is a plain function pointer, so the lambdas
// in the table can't capture anything.
struct Corruption {
    const char* name;
    std::string (*damage)(const std::string& good);
};

class SettingsCorrupt : public SettingsStoreTest,
                        public ::testing::WithParamInterface<Corruption> {};

TEST_P(SettingsCorrupt, DamagedStoreIsSetAsideLoggedAndReadsAsEmpty) {
    {
        SettingsStore store(storePath());
        store.setInt("level", 12);
        store.setString("name", "Ana");
        store.setFloat("volume", 0.5f);
        ASSERT_TRUE(store.flush());
    }
    const std::string damaged = GetParam().damage(readText(storePath()));
    // Written after the first store has gone out of scope, so nothing overwrites the damage.
    writeText(storePath(), damaged);

    {
        test::LogCapture log;
        SettingsStore store(storePath());
        EXPECT_EQ(store.size(), 0u);
        EXPECT_EQ(store.getInt("level"), 0);
        // One entry at Error level per damaged load, and fatal because lines[0] is read next.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        EXPECT_TRUE(log.contains("set aside as")) << log.lines[0].message;

        // A single name means that the bad file was renamed and not copied: settings.txt itself is
        // gone until the next flush.
        const auto names = folder.names();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names[0].starts_with("settings.txt.corrupt-")) << names[0];
        EXPECT_EQ(readText(folder.path(names[0])), damaged) << "kept as it was, for rescue";

        // The store stays usable after the damage and saves to the original path. The load that
        // follows must be silent, so the set-aside copy beside it causes no further complaint.
        store.setInt("level", 1);
        ASSERT_TRUE(store.flush());
    }
    test::LogCapture log;
    EXPECT_EQ(SettingsStore(storePath()).getInt("level"), 1);
    EXPECT_TRUE(log.lines.empty());
}

// Turns "level=12" into "level=32". The line still parses as a valid entry and the count still
// matches, so only the checksum can expose it. The search takes the first match, and entries come
// before the closing line.
std::string flipDigit(const std::string& good) {
    std::string bad = good;
    bad[bad.find("=12") + 1] = '3';
    return bad;
}

// The cases range from no content at all to a single missing byte. EndLineMissing keeps every
// entry whole and removes only the closing line, and LineAfterTheEnd leaves the checked part
// untouched, so the loader has to insist that the closing line is present and last.
INSTANTIATE_TEST_SUITE_P(
    SettingsDamage, SettingsCorrupt,
    ::testing::Values(
        Corruption{"Empty", [](const std::string&) { return std::string(); }},
        Corruption{"Garbage",
                   [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0", 10); }},
        Corruption{"TruncatedInTheMiddle",
                   [](const std::string& g) { return g.substr(0, g.size() / 2); }},
        Corruption{"TruncatedBeforeLastNewline",
                   [](const std::string& g) { return g.substr(0, g.size() - 1); }},
        Corruption{"EndLineMissing",
                   [](const std::string& g) { return g.substr(0, g.find("# end")); }},
        Corruption{"ValueChanged", flipDigit},
        Corruption{"EntryCountChanged",
                   [](const std::string& g) {
                       std::string bad = g;
                       // The index 6 is the length of "# end ", so this changes the count from 3
                       // to 2 while the entries stay as they were.
                       bad[bad.find("# end 3") + 6] = '2';
                       return bad;
                   }},
        Corruption{"LineAfterTheEnd", [](const std::string& g) { return g + "i extra=1\n"; }},
        Corruption{"AWholePicture",
                   [](const std::string&) {
                       Image image(6, 4);
                       // Every fourth byte is 255 and the others vary with the index, which gives
                       // a genuine PNG with some content.
                       for (size_t i = 0; i < image.rgba.size(); ++i)
                           image.rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i * 5);
                       const std::vector<uint8_t> png = encodePng(image);
                       return std::string(png.begin(), png.end());
                   }},
        Corruption{"RandomBytes",
                   [](const std::string&) {
                       std::string bytes(5000, '\0');
                       // A fixed seed gives the same bytes on each run, so a failure can be
                       // repeated.
                       std::mt19937 random(7);
                       for (char& c : bytes)
                           c = static_cast<char>(random() & 0xff);
                       return bytes;
                   }},
        Corruption{"OtherFormatVersion",
                   [](const std::string& g) {
                       std::string bad = g;
                       // The last character of the header line is the format version, so the 1
                       // becomes a 2. A version other than its own is treated like damage.
                       bad[bad.find('\n') - 1] = '2';
                       return bad;
                   }}),
    [](const ::testing::TestParamInfo<Corruption>& param) {
        return std::string(param.param.name);
    });

// A child flushes generation after generation; the parent kills it at random moments and then
// checks that what is on disk is one whole generation, the last finished one or the one in
// flight, and never anything torn.
TEST_F(SettingsStoreTest, KillDuringFlushNeverLeavesATornStore) {
    constexpr int kKills = 200;
    constexpr int kKeys = 50;
    // The seed fixes the sequence of pauses, but scheduling still decides where in a flush a kill
    // lands.
    std::mt19937 random(20240131);
    std::uniform_int_distribution<int> pauseMicros(0, 3000);
    int lastFinished = 0;  // the newest generation a child reported as flushed
    int caughtInFlight = 0;
    int startedNothing = 0;
    std::set<int> generationsSeen;

    for (int attempt = 0; attempt < kKills; ++attempt) {
        // The child sends a generation number after each finished flush. Bytes already in the pipe
        // stay readable after the writer is killed, so its last report isn't lost.
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(reports[0]);
            SettingsStore store(storePath());
            // Continues from whatever is on disk, so generations grow across the kills. With no
            // file yet, getInt gives 0 and the first generation is 1.
            for (int generation = store.getInt("generation") + 1;; ++generation) {
                for (int k = 0; k < kKeys; ++k) {
                    const std::string key = "key " + std::to_string(k);
                    // Every value is derived from the generation, in three types, so a mixture of
                    // two generations would show up in at least one key.
                    switch (k % 3) {
                        case 0:
                            store.setInt(key, generation);
                            break;
                        case 1:
                            store.setFloat(key, static_cast<float>(generation));
                            break;
                        case 2:
                            store.setString(key, "gen=" + std::to_string(generation) + "\n");
                            break;
                    }
                }
                store.setInt("generation", generation);
                // The exit codes differ so that the status printed by the parent tells a failed
                // flush (2) from a failed report (3).
                if (!store.flush()) ::_exit(2);
                // The report must come after flush() returns: a number in the pipe then means that
                // this generation is already in place on disk. A write this small to a pipe isn't
                // split, so the parent reads whole ints.
                if (::write(reports[1], &generation, sizeof generation) != sizeof generation) {
                    ::_exit(3);
                }
            }
        }
        ::close(reports[1]);
        // Whatever assertion fails below, the writer must not outlive the test.
        test::ChildProcess reaper(child);
        const int before = lastFinished;
        if (attempt % 4 == 3) {
            // Now and then a flush is let through first, so generations advance even on a disk
            // whose fsync takes longer than the longest pause.
            int first = 0;
            // Blocks until the child has completed one flush, and the random pause then starts
            // from there.
            ASSERT_EQ(::read(reports[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
            lastFinished = first;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
        const int status = reaper.kill();
        ASSERT_GE(status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        int reported = 0;
        // Drains the reports up to end of file, keeping the newest. The loop ends only because no
        // write end is open any more: the parent closed its own copy and the child is dead. If the
        // parent kept it open, this read would block forever.
        while (::read(reports[0], &reported, sizeof reported) == sizeof reported) {
            lastFinished = reported;
        }
        ::close(reports[0]);

        test::LogCapture log;
        SettingsStore store(storePath());
        ASSERT_TRUE(log.lines.empty()) << "kill " << attempt << ": " << log.lines.front().message;
        const int generation = store.getInt("generation");
        // One ahead is legal: if 7 was reported and the kill came after 8 was in place but before
        // its report, the load finds a complete 8.
        ASSERT_TRUE(generation == lastFinished || generation == lastFinished + 1)
            << "kill " << attempt << ": found generation " << generation << ", last finished "
            << lastFinished;
        // Generation 0 means that no flush has finished in any attempt so far, so there must be no
        // entries at all.
        if (generation == 0) {
            ASSERT_EQ(store.size(), 0u);
        } else {
            // The 50 keys plus "generation" itself, 51 in all.
            ASSERT_EQ(store.size(), static_cast<size_t>(kKeys + 1));
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "key " + std::to_string(k);
                switch (k % 3) {
                    case 0:
                        ASSERT_EQ(store.getInt(key, -1), generation) << key;
                        break;
                    case 1:
                        ASSERT_EQ(store.getFloat(key, -1), static_cast<float>(generation)) << key;
                        break;
                    case 2:
                        ASSERT_EQ(store.getString(key), "gen=" + std::to_string(generation) + "\n");
                        break;
                }
            }
        }
        if (generation == lastFinished + 1) ++caughtInFlight;
        // Neither the reports nor the file moved on from where this attempt began, so the kill
        // came before a flush took effect.
        if (lastFinished == before && generation == before) ++startedNothing;
        // Takes what is on disk as the new baseline, since the next child starts from it. If 8 was
        // found after a report of 7 and 7 were kept, a next child killed with an unreported 9 in
        // place would fail the check against 7 + 1.
        lastFinished = generation;
        generationsSeen.insert(generation);
    }
    // Only the store itself may remain: no set-aside copies, and temp files of the killed
    // writers are swept by the next load.
    SettingsStore last(storePath());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.txt"});
    // Guards against a hollow pass: if no child ever saved anything, the checks above would hold
    // for an empty store.
    EXPECT_GT(generationsSeen.size(), 1u) << "the writer never got to flush";
    // Prints how often the kills hit the interesting moments. These counts depend on timing and
    // disk speed, so they are shown and not asserted.
    std::printf(
        "[ kill test ] %d kills, %zu distinct generations seen, last %d, %d loads found the "
        "generation in flight, %d kills came before any flush finished\n",
        kKills, generationsSeen.size(), lastFinished, caughtInFlight, startedNothing);
}

}  // namespace
}  // namespace eng
