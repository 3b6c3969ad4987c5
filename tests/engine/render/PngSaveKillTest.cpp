// A child saves pictures the way the game saves its look, through a render texture's
// saveToFile, four files in turn with a new version each round; the parent kills it at 200
// random moments. Each time, every file must read back as one whole picture of some version
// (the one before or the one in flight), never a torn one; and the temporary files the killed
// saves leave behind are swept by the next save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/PngCodec.h"
#include "engine/scene/RenderTexture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct LookFile {
    const char* name;
    int width, height;
};
// The sizes the look files have on a 768 × 1024 screen.
constexpr LookFile kFiles[] = {{"imageMackUpEyebarw.png", 374, 59},
                               {"imageMackUpEyeShadow.png", 399, 220},
                               {"imageMackUpLipstic.png", 156, 68},
                               {"imageBlushSet1.png", 768, 871}};

// Version v of file f: noise from (f, v), opaque so premultiplying changes nothing, with v
// written into the first pixel so a reader can tell which version it holds.
void paint(Image& image, int file, uint32_t version) {
    uint32_t s = version * 2654435761u + static_cast<uint32_t>(file) * 40503u + 7;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        s = s * 1664525u + 1013904223u;
        image.rgba[i] = static_cast<uint8_t>(s >> 24);
        image.rgba[i + 1] = static_cast<uint8_t>(s >> 16);
        image.rgba[i + 2] = static_cast<uint8_t>(s >> 8);
        image.rgba[i + 3] = 255;
    }
    image.rgba[0] = static_cast<uint8_t>(version >> 16);
    image.rgba[1] = static_cast<uint8_t>(version >> 8);
    image.rgba[2] = static_cast<uint8_t>(version);
}

class PngSaveKillTest : public test::EngineFixture {
  protected:
    PngSaveKillTest() {
        std::string pattern = (fs::path(testing::TempDir()) / "vm-pngkill-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        EXPECT_FALSE(folder.empty());
    }
    ~PngSaveKillTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string path(int f) const { return (fs::path(folder) / kFiles[f].name).string(); }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.insert(e.path().filename().string());
        return out;
    }
    // Saves version v of file f through a render texture, as the look capture does.
    bool save(int f, uint32_t version) {
        Ptr<RenderTexture> canvas = RenderTexture::create(kFiles[f].width, kFiles[f].height);
        if (!canvas) return false;
        paint(canvas->texture()->mutableImage(), f, version);
        return canvas->saveToFile(path(f));
    }
    // The version file f holds, or nothing (with the reason) when it is not a whole picture
    // of any version.
    std::optional<uint32_t> versionIn(int f, std::string& why) {
        test::LogCapture log;
        const std::optional<Image> back = loadPngFile(path(f));
        if (!back) {
            why = log.lines.empty() ? "does not load" : log.lines.front().message;
            return std::nullopt;
        }
        if (back->width != kFiles[f].width || back->height != kFiles[f].height) {
            why = "wrong size";
            return std::nullopt;
        }
        const uint32_t v =
            (uint32_t{back->rgba[0]} << 16) | (uint32_t{back->rgba[1]} << 8) | back->rgba[2];
        Image expected(kFiles[f].width, kFiles[f].height);
        paint(expected, f, v);
        if (expected.rgba != back->rgba) {
            why = "pixels of no version";
            return std::nullopt;
        }
        return v;
    }

    std::string folder;
};

// Only the leftovers of savers that are gone are swept: a live writer's file is its own.
TEST_F(PngSaveKillTest, ASaveSweepsDeadSaversFilesAndLeavesLiveOnes) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // reaped: surely dead
    const std::string name = kFiles[2].name;
    const std::string dead = name + ".saving-" + std::to_string(child) + "-4";
    const std::string alive = name + ".saving-1-0";  // init never dies
    const std::string other =
        std::string(kFiles[3].name) + ".saving-" + std::to_string(child) + "-2";
    const std::string unlike = name + ".saving-x";
    for (const std::string& n : {dead, alive, other, unlike})
        std::ofstream(fs::path(folder) / n) << "half written";
    ASSERT_TRUE(save(2, 5));
    EXPECT_EQ(names(), (std::set<std::string>{name, alive, other, unlike}))
        << "only this picture's dead leftovers go";
}

TEST_F(PngSaveKillTest, KilledSavesLeaveEveryFileAWholeOldOrNewPicture) {
    constexpr int kKills = 200;
    constexpr int kFileCount = static_cast<int>(std::size(kFiles));
    for (int f = 0; f < kFileCount; ++f)
        ASSERT_TRUE(save(f, 1));
    // How long one round of four saves takes here, so the kills spread over whole rounds.
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFileCount; ++f)
        ASSERT_TRUE(save(f, 2));
    const auto round = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::mt19937 random(20261225);
    std::uniform_int_distribution<long> pause(0, std::max<long>(round.count() * 2, 2000));

    uint32_t last[kFileCount] = {2, 2, 2, 2};  // the version each file held after the last kill
    uint32_t nextVersion = 3;
    int changed = 0, leftovers = 0;
    for (int attempt = 0; attempt < kKills; ++attempt) {
        const uint32_t first = nextVersion;
        nextVersion += 1000;  // each child counts up from a range of its own
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (uint32_t v = first;; ++v) {
                for (int f = 0; f < kFileCount; ++f) {
                    if (!save(f, v)) ::_exit(2);
                }
            }
        }
        test::ChildProcess reaper(child);
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        const int status = reaper.kill();
        ASSERT_GE(status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << status;

        for (int f = 0; f < kFileCount; ++f) {
            std::string why;
            const std::optional<uint32_t> v = versionIn(f, why);
            ASSERT_TRUE(v) << "kill " << attempt << ": " << kFiles[f].name << " is torn: " << why;
            // Either untouched, or one of this child's versions.
            ASSERT_TRUE(*v == last[f] || (*v >= first && *v < first + 1000))
                << "kill " << attempt << ": " << kFiles[f].name << " holds version " << *v;
            if (*v != last[f]) ++changed;
            last[f] = *v;
        }
        leftovers += static_cast<int>(names().size()) - kFileCount;
    }
    // The killed savers' temporary files are swept when a file is next saved.
    for (int f = 0; f < kFileCount; ++f)
        ASSERT_TRUE(save(f, nextVersion));
    std::set<std::string> expected;
    for (const LookFile& file : kFiles)
        expected.insert(file.name);
    EXPECT_EQ(names(), expected);
    EXPECT_GT(changed, kKills / 4) << "the kills came before most saves finished";
    std::printf(
        "[ kill test ] %d kills, %d file versions changed, %d temporary files seen "
        "after kills, round of four saves %lld us\n",
        kKills, changed, leftovers, static_cast<long long>(round.count()));
}

}  // namespace
}  // namespace eng
