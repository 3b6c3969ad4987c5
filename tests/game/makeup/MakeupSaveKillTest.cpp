// A child process leaves the makeup table over and over, each time with other paint on the four
// parts, and the parent kills it at 200 random moments. After each kill, every look picture must
// read back as one whole picture the table wrote, never a torn one; the temporary files the
// killed saves leave behind are gone once the table saves again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/PngCodec.h"
#include "engine/render/raster/Rasterizer.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "tests/game/makeup/MakeupFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFiles[] = {"imageMackUpEyebarw.png", "imageMackUpEyeShadow.png",
                                  "imageMackUpLipstic.png", "imageBlushSet1.png"};
constexpr int kFileCount = 4;
constexpr makeup::Part kParts[] = {makeup::Part::Eyebrow, makeup::Part::EyeShadow,
                                   makeup::Part::Lips, makeup::Part::Blush};
// Versions of the paint the child cycles through.
constexpr int kVersions = 3;

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opaque, one colour from a seed with every eighth row noise: noise does not compress, so
// each file takes many pages to write and a kill can land part way through one, while the
// solid rows keep a leave quick enough for 200 of them.
eng::Image noise(int w, int h, uint32_t seed) {
    eng::Image image(w, h);
    uint32_t s = seed * 2654435761u + 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (y % 8 == 0) s = s * 1664525u + 1013904223u;
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(s >> 24);
            p[1] = static_cast<uint8_t>(s >> 16);
            p[2] = static_cast<uint8_t>(s >> 8);
            p[3] = 255;
        }
    }
    return image;
}

class MakeupSaveKillTest : public test::MakeupFixture {
  protected:
    MakeupSaveKillTest() {
        // A forked child has only the thread that forked; a drawing pool's workers would not
        // be there to finish its draws.
        engine.rasterizer().setThreadCount(1);
    }

    // Paints version v over every part's cover canvas and leaves as the home button does,
    // all four parts painted. True when every picture was written.
    bool leaveWith(makeup& m, int v) {
        for (size_t p = 0; p < std::size(kParts); ++p) {
            eng::RenderTexture* cover = m.paint(kParts[p]).cover;
            eng::Image& pixels = cover->texture()->mutableImage();
            const eng::Image& paint = paints[static_cast<size_t>(v)][p];
            std::copy(paint.rgba.begin(), paint.rgba.end(), pixels.rgba.begin());
        }
        EyeBraw_okok = EyeShadow_okok = Blush_okok = true;
        EyeBraw_okok12 = EyeShadow_okok12 = Blush_okok12 = saveLips = false;
        m.saveLook();
        return EyeBraw_okok12 && EyeShadow_okok12 && Blush_okok12 && saveLips;
    }
    // The version file f holds, or -1 when it is not a whole picture of any.
    int versionIn(int f, std::string& why) const {
        const std::vector<uint8_t> bytes = readBytes(dataDir / kFiles[f]);
        for (int v = 0; v < kVersions; ++v) {
            if (bytes == files[static_cast<size_t>(v)][static_cast<size_t>(f)]) return v;
        }
        eng::test::LogCapture quiet;
        why = eng::decodePng(bytes, kFiles[f]) ? "a picture of no version" : "not a whole picture";
        return -1;
    }
    // Forks a child that leaves the table again and again and says so through a pipe after
    // each leave; the time to its first, or zero when it never came.
    std::chrono::microseconds firstLeaveInAChild(makeup& m) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return {};
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            for (int v = 0;; v = (v + 1) % kVersions) {
                if (!leaveWith(m, v) || ::write(pipeEnds[1], "L", 1) != 1) ::_exit(2);
            }
        }
        ::close(pipeEnds[1]);
        char said = 0;
        const bool left = child > 0 && ::read(pipeEnds[0], &said, 1) == 1;
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        ::close(pipeEnds[0]);
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        return left ? took : std::chrono::microseconds{};
    }
    int temporaries() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dataDir))
            n += e.path().filename().string().find(".saving-") != std::string::npos;
        return n;
    }

    // The paint of each version for each part's cover, and the files that leaving with it
    // writes, read back from a save that was not interrupted.
    std::array<std::array<eng::Image, kFileCount>, kVersions> paints;
    std::array<std::array<std::vector<uint8_t>, kFileCount>, kVersions> files;
};

TEST_F(MakeupSaveKillTest, KilledLeavesLeaveEveryLookFileAWholePictureOfSomeVersion) {
    constexpr int kKills = 200;
    makeup& m = openReady();
    for (int v = 0; v < kVersions; ++v) {
        for (size_t p = 0; p < std::size(kParts); ++p) {
            const eng::Image& cover = m.paint(kParts[p]).cover->image();
            paints[static_cast<size_t>(v)][p] =
                noise(cover.width, cover.height, static_cast<uint32_t>(v * 10 + p));
        }
    }
    // The first leave changes the eye shadow's and the lips' bare pictures; from then on the
    // same paint gives the same files.
    ASSERT_TRUE(leaveWith(m, 0));
    for (int v = 0; v < kVersions; ++v) {
        ASSERT_TRUE(leaveWith(m, v));
        for (int f = 0; f < kFileCount; ++f)
            files[static_cast<size_t>(v)][static_cast<size_t>(f)] = readBytes(dataDir / kFiles[f]);
    }
    for (int f = 0; f < kFileCount; ++f) {
        ASSERT_NE(files[0][static_cast<size_t>(f)], files[1][static_cast<size_t>(f)]) << kFiles[f];
        ASSERT_GT(files[0][static_cast<size_t>(f)].size(), 4096u) << "more than a page";
    }
    std::string why;
    ASSERT_TRUE(leaveWith(m, 0));
    for (int f = 0; f < kFileCount; ++f)
        ASSERT_EQ(versionIn(f, why), 0) << kFiles[f] << " the same paint gives the same file";
    // How long a fresh child takes to finish its first leave (its copy of this process is
    // made as it goes), so that the kills spread over the whole of it.
    const std::chrono::microseconds round = firstLeaveInAChild(m);
    ASSERT_GT(round.count(), 0) << "the child did not leave the table";

    std::mt19937 random(20261225);
    std::uniform_int_distribution<long> pause(0, std::max<long>(round.count(), 2000));
    std::array<int, kFileCount> last{};  // the version each file held after the last kill
    int changed = 0, leftovers = 0;
    for (int attempt = 0; attempt < kKills; ++attempt) {
        const int first = attempt % kVersions;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int v = first;; v = (v + 1) % kVersions) {
                if (!leaveWith(m, v)) ::_exit(2);
            }
        }
        eng::test::ChildProcess reaper(child);
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        const int status = reaper.kill();
        ASSERT_GE(status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

        for (int f = 0; f < kFileCount; ++f) {
            const int v = versionIn(f, why);
            ASSERT_GE(v, 0) << "kill " << attempt << ": " << kFiles[f] << " is " << why;
            if (v != last[static_cast<size_t>(f)]) ++changed;
            last[static_cast<size_t>(f)] = v;
        }
        leftovers += temporaries();
    }
    // The next leave sweeps what the killed saves left and writes all four.
    ASSERT_TRUE(leaveWith(m, 1));
    EXPECT_EQ(temporaries(), 0);
    for (int f = 0; f < kFileCount; ++f)
        EXPECT_EQ(versionIn(f, why), 1) << kFiles[f];
    EXPECT_GT(changed, kKills / 4) << "the kills came before most saves finished";
    std::printf(
        "[ kill test ] %d kills, %d file versions changed, %d temporary files seen after kills, "
        "a child's first leave %lld us\n",
        kKills, changed, leftovers, static_cast<long long>(round.count()));
}

}  // namespace
}  // namespace vm
