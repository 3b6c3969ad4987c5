// Every writer of the engine against a misbehaving disk: a folder that refuses new files, a
// disk that fills up at the first write or part way through one, a sync that fails, a refused
// rename, a real tmpfs that runs out of room and a real read-only mount. Whatever happens, the
// file on disk is the earlier one, whole, or (when there was none) absent; the writer says it
// failed in one log line, leaves no temporary file behind, and the next save works.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/io/FileFaults.h"
#include "engine/io/PosixFile.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/render/PngCodec.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PrivateMounts.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using posix::FileCall;
using posix::FileFault;

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Noise does not compress, so a picture's file is about as large as its pixels.
Image noisePicture(int w, int h, uint32_t seed) {
    Image image(w, h);
    uint32_t s = seed * 2654435761u + 1;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        s = s * 1664525u + 1013904223u;
        image.rgba[i] = static_cast<uint8_t>(s >> 24);
        image.rgba[i + 1] = static_cast<uint8_t>(s >> 16);
        image.rgba[i + 2] = static_cast<uint8_t>(s >> 8);
        image.rgba[i + 3] = 255;  // opaque, so premultiplying changes nothing
    }
    return image;
}

// What a writer left on disk.
enum class Found { Absent, Old, New, Torn };

const char* foundName(Found f) {
    switch (f) {
        case Found::Absent:
            return "absent";
        case Found::Old:
            return "the earlier file";
        case Found::New:
            return "the new file";
        case Found::Torn:
            return "a torn file";
    }
    return "?";
}

// One of the engine's writers, saving an earlier and a newer version of its file.
struct Writer {
    const char* name;
    const char* fileName;
    // Saves version 1 (the earlier) or 2 (the newer, large enough to need several pages).
    std::function<bool(const std::string& path, int version)> save;
    // Which version the file holds, read as the game reads it.
    std::function<Found(const std::string& path)> inspect;
};

Writer settingsWriter() {
    return {"settings store", "settings.txt",
            [](const std::string& path, int version) {
                SettingsStore store(path);
                store.setInt("version", version);
                store.setString("player", version == 2 ? std::string(24 * 1024, 'n') : "Ana");
                return store.flush();
            },
            [](const std::string& path) {
                if (!fs::exists(path)) return Found::Absent;
                test::LogCapture log;  // a torn store would be set aside with a line
                SettingsStore store(path);
                if (!log.lines.empty()) return Found::Torn;
                if (store.getInt("version") == 1 && store.getString("player") == "Ana")
                    return Found::Old;
                if (store.getInt("version") == 2 && store.getString("player").size() == 24 * 1024)
                    return Found::New;
                return Found::Torn;
            }};
}

Writer pngWriter() {
    return {"PNG save", "imageBlushSet1.png",
            [](const std::string& path, int version) {
                return version == 1 ? savePngFile(noisePicture(8, 8, 1), path)
                                    : savePngFile(noisePicture(96, 96, 2), path);
            },
            [](const std::string& path) {
                if (!fs::exists(path)) return Found::Absent;
                test::LogCapture log;
                const std::optional<Image> back = loadPngFile(path);
                if (!back) return Found::Torn;
                if (back->rgba == noisePicture(8, 8, 1).rgba) return Found::Old;
                if (back->rgba == noisePicture(96, 96, 2).rgba) return Found::New;
                return Found::Torn;
            }};
}

std::vector<Writer> writers() {
    return {settingsWriter(), pngWriter()};
}

class DiskFaultTest : public ::testing::Test {
  protected:
    DiskFaultTest() {
        std::string pattern = (fs::path(testing::TempDir()) / "vm-disk-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        EXPECT_FALSE(folder_.empty());
    }
    ~DiskFaultTest() override {
        posix::disarmFaults();
        test::unmount(folder_);
        ::chmod(folder_.c_str(), 0700);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string path(const char* name) const { return (fs::path(folder_) / name).string(); }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(folder_))
            out.insert(e.path().filename().string());
        return out;
    }
    // Removes everything in the folder (not the folder, which may be a mount point).
    void empty() const {
        for (const auto& e : fs::directory_iterator(folder_))
            fs::remove_all(e.path());
    }

    std::string folder_;
};

struct Fault {
    const char* name;
    FileFault fault;
};

const Fault kFaults[] = {
    {"a folder that refuses new files", {FileCall::Create, 1, EACCES, 0, true}},
    {"a read-only file system", {FileCall::Create, 1, EROFS, 0, true}},
    {"a full disk at the first write", {FileCall::Write, 1, ENOSPC, 0, true}},
    {"a disk that fills after 100 bytes", {FileCall::Write, 1, ENOSPC, 100, true}},
    {"a disk that fills after 4000 bytes", {FileCall::Write, 1, ENOSPC, 4000, true}},
    {"a quota reached part way", {FileCall::Write, 1, EDQUOT, 1500, false}},
    {"a sync that reports an I/O error", {FileCall::Sync, 1, EIO, 0, true}},
    {"a refused rename", {FileCall::Rename, 1, EACCES, 0, true}},
    {"a rename on a disk gone read-only", {FileCall::Rename, 1, EROFS, 0, false}},
};

TEST_F(DiskFaultTest, EachFaultLeavesTheEarlierFileOrNoneAndTheNextSaveWorks) {
    for (const Writer& w : writers()) {
        for (const Fault& f : kFaults) {
            for (const bool earlier : {true, false}) {
                SCOPED_TRACE(std::string(w.name) + ", " + f.name +
                             (earlier ? ", over an earlier file" : ", first save"));
                empty();
                const std::string file = path(w.fileName);
                if (earlier) {
                    ASSERT_TRUE(w.save(file, 1));
                }
                const std::vector<uint8_t> before = readBytes(file);
                {
                    posix::ScopedFileFault disk(f.fault);
                    test::LogCapture log;
                    EXPECT_FALSE(w.save(file, 2));
                    EXPECT_GE(posix::faultCallsSeen(f.fault.call), f.fault.nth)
                        << "the fault was never reached";
                    size_t errors = 0;
                    for (const auto& line : log.lines)
                        errors += line.level == LogLevel::Error ? 1 : 0;
                    EXPECT_EQ(errors, 1u);
                    EXPECT_TRUE(log.contains(file)) << "the line names the file";
                }
                const Found found = w.inspect(file);
                EXPECT_EQ(found, earlier ? Found::Old : Found::Absent) << foundName(found);
                if (earlier) {
                    EXPECT_EQ(readBytes(file), before);
                }
                EXPECT_EQ(names(),
                          earlier ? std::set<std::string>{w.fileName} : std::set<std::string>{})
                    << "no temporary file is left";
                // The disk is well again: the game's next save goes through.
                ASSERT_TRUE(w.save(file, 2));
                EXPECT_EQ(w.inspect(file), Found::New);
                EXPECT_EQ(names(), std::set<std::string>{w.fileName});
            }
        }
    }
}

// The seam counts calls from its arming, so the nth of several saves can be made to fail
// while the ones before it go through.
TEST_F(DiskFaultTest, TheNthCallFailsAndTheOnesBeforeItGoThrough) {
    const std::string file = path("imageMackUpLipstic.png");
    posix::ScopedFileFault disk({FileCall::Rename, 3, EACCES, 0, false});
    EXPECT_TRUE(savePngFile(noisePicture(4, 4, 1), file));
    EXPECT_TRUE(savePngFile(noisePicture(4, 4, 2), file));
    {
        test::LogCapture quiet;
        EXPECT_FALSE(savePngFile(noisePicture(4, 4, 3), file));
    }
    EXPECT_EQ(loadPngFile(file)->rgba, noisePicture(4, 4, 2).rgba);
    EXPECT_TRUE(savePngFile(noisePicture(4, 4, 4), file)) << "not sticky: only the third";
    EXPECT_EQ(posix::faultCallsSeen(FileCall::Rename), 4);
}

// A fault aimed at one file counts and fails only the calls on it (and on the temporary file
// named after it), so one of several files saved at the same time can be made to fail.
TEST_F(DiskFaultTest, AFaultAimedAtOneFileLeavesTheOthersAlone) {
    FileFault fault{FileCall::Sync, 1, EIO, 0, true};
    fault.file = "imageMackUpLipstic.png";
    posix::ScopedFileFault disk(fault);
    EXPECT_TRUE(savePngFile(noisePicture(4, 4, 1), path("imageBlushSet1.png")));
    EXPECT_EQ(posix::writeAndSync(path("notes-imageMackUpLipstic.png"), "x"), 0)
        << "the name must start with it";
    EXPECT_EQ(posix::faultCallsSeen(FileCall::Sync), 0);
    {
        test::LogCapture quiet;
        EXPECT_FALSE(savePngFile(noisePicture(4, 4, 2), path("imageMackUpLipstic.png")));
    }
    EXPECT_EQ(posix::writeAndSync(path("imageMackUpLipstic.png.saving-1-1"), "x"), EIO);
    EXPECT_EQ(posix::faultCallsSeen(FileCall::Sync), 2);
    EXPECT_TRUE(savePngFile(noisePicture(4, 4, 3), path("imageMackUpEyebarw.png")));
    EXPECT_EQ(names(), (std::set<std::string>{"imageBlushSet1.png", "imageMackUpEyebarw.png",
                                              "imageMackUpLipstic.png.saving-1-1",
                                              "notes-imageMackUpLipstic.png"}));
}

// A short write stores what the disk took, as a nearly full disk does, before the next write
// fails; the writers above then remove that part-written file.
TEST_F(DiskFaultTest, AShortWriteStoresItsPartBeforeTheDiskIsFull) {
    const std::string file = path("part");
    posix::ScopedFileFault disk({FileCall::Write, 1, ENOSPC, 7, true});
    EXPECT_EQ(posix::writeAndSync(file, "0123456789abcdef"), ENOSPC);
    EXPECT_EQ(posix::faultCallsSeen(FileCall::Write), 2) << "the short write, then the full one";
    const std::vector<uint8_t> kept = readBytes(file);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "0123456");
}

// Reading refuses a file longer than its limit without reading it, and takes one that is
// exactly as long.
TEST_F(DiskFaultTest, ReadingStopsAtTheLimit) {
    const std::string file = path("ten");
    std::ofstream(file) << "0123456789";
    int error = 0;
    EXPECT_EQ(posix::readAll(file, &error, 10).value_or(std::vector<uint8_t>{}).size(), 10u);
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(posix::readAll(file, &error, 9));
    EXPECT_EQ(error, EFBIG);
}

// A full disk stays full: a sticky fault lets the calls before the nth through, then fails
// that one and every later one.
TEST_F(DiskFaultTest, AStickyFaultFailsFromTheNthCallOn) {
    const std::string file = path("settings.txt");
    posix::ScopedFileFault disk({FileCall::Sync, 2, ENOSPC, 0, true});
    auto save = [&](int v) {
        test::LogCapture quiet;
        SettingsStore store(file);
        store.setInt("v", v);
        return store.flush();
    };
    EXPECT_TRUE(save(1));
    EXPECT_FALSE(save(2));
    EXPECT_FALSE(save(3));
    EXPECT_EQ(SettingsStore(file).getInt("v"), 1);
    EXPECT_EQ(posix::faultCallsSeen(FileCall::Sync), 3);
}

// A real disk that fills up: a tmpfs of 64 KiB with all but a few KiB taken by another file.
// The new file cannot fit, and the write fails part way through it.
TEST_F(DiskFaultTest, ATmpfsThatFillsUpPartWayKeepsTheEarlierFile) {
    if (const std::string why = test::mountSmallTmpfs(folder_, 64 * 1024); !why.empty())
        GTEST_SKIP() << "no tmpfs of our own (" << why << "); the seam cases cover a full disk";
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        empty();
        const std::string file = path(w.fileName);
        ASSERT_TRUE(w.save(file, 1));
        const std::vector<uint8_t> before = readBytes(file);
        struct statvfs room {};
        ASSERT_EQ(::statvfs(folder_.c_str(), &room), 0);
        const uint64_t free = uint64_t{room.f_bavail} * room.f_bsize;
        ASSERT_GT(free, 12u * 1024);
        {
            std::ofstream filler(path("filler"), std::ios::binary);
            filler << std::string(free - 8 * 1024, 'f');
        }
        {
            test::LogCapture log;
            EXPECT_FALSE(w.save(file, 2));
            EXPECT_TRUE(log.contains("No space left on device")) << "a real full disk";
        }
        EXPECT_EQ(w.inspect(file), Found::Old);
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(names(), (std::set<std::string>{"filler", w.fileName}));
        fs::remove(path("filler"));
        ASSERT_TRUE(w.save(file, 2));
        EXPECT_EQ(w.inspect(file), Found::New);
    }
}

// A real read-only folder: the writable folder bound onto itself read-only.
TEST_F(DiskFaultTest, AReadOnlyMountKeepsTheEarlierFile) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        test::unmount(folder_);
        empty();
        const std::string file = path(w.fileName);
        ASSERT_TRUE(w.save(file, 1));
        const std::vector<uint8_t> before = readBytes(file);
        if (const std::string why = test::mountReadOnly(folder_); !why.empty())
            GTEST_SKIP() << "no read-only mount (" << why << "); the seam cases cover it";
        {
            test::LogCapture log;
            EXPECT_FALSE(w.save(file, 2));
            EXPECT_TRUE(log.contains("Read-only file system"));
        }
        EXPECT_EQ(w.inspect(file), Found::Old);
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(names(), std::set<std::string>{w.fileName});
        test::unmount(folder_);
        ASSERT_TRUE(w.save(file, 2));
        EXPECT_EQ(w.inspect(file), Found::New);
    }
}

// A folder without write permission. As root the permission is not checked, so there the
// read-only mount and the seam stand in.
TEST_F(DiskFaultTest, AFolderWithoutWritePermissionKeepsTheEarlierFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, where chmod does not stop writes; "
                        "AReadOnlyMountKeepsTheEarlierFile and the seam cases cover it";
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        empty();
        const std::string file = path(w.fileName);
        ASSERT_TRUE(w.save(file, 1));
        const std::vector<uint8_t> before = readBytes(file);
        ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);
        {
            test::LogCapture log;
            EXPECT_FALSE(w.save(file, 2));
        }
        ASSERT_EQ(::chmod(folder_.c_str(), 0700), 0);
        EXPECT_EQ(w.inspect(file), Found::Old);
        EXPECT_EQ(readBytes(file), before);
        ASSERT_TRUE(w.save(file, 2));
    }
}

}  // namespace
}  // namespace eng
