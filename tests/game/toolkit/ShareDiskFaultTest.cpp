// The share on a misbehaving disk: "Image_Save.png" stays the earlier picture, whole, the host
// is asked for nothing, and the activity goes on as after any share, so that the next share on
// a well disk reaches the host.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/io/FileFaults.h"
#include "engine/render/PngCodec.h"
#include "tests/game/toolkit/SettingPanalFixture.h"
#include "tests/support/PrivateMounts.h"

namespace vm {
namespace {

using Item = SettingPanal::Item;
using eng::posix::FileCall;

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShareDiskFaultTest : public test::SettingPanalFixture {
  protected:
    ~ShareDiskFaultTest() override { eng::posix::disarmFaults(); }
    std::filesystem::path shareFile() const { return dataDir / SettingPanal::kShareFile; }
    // What the game wrote into its writable folder (the fixture keeps its assets there too).
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dataDir)) {
            if (e.path() != assets) out.insert(e.path().filename().string());
        }
        return out;
    }
    // A share of the spa with the column open, its lock run out afterwards.
    void shareAndWait() {
        press(Item::Share);
        seconds(3.1);
    }
    // The earlier share picture: a small one no capture would make.
    std::vector<uint8_t> writeEarlierPicture() {
        eng::Image earlier(3, 2);
        for (size_t i = 0; i < earlier.rgba.size(); ++i)
            earlier.rgba[i] = static_cast<uint8_t>(i * 20 + 15);
        for (size_t i = 3; i < earlier.rgba.size(); i += 4)
            earlier.rgba[i] = 255;
        EXPECT_TRUE(eng::savePngFile(earlier, shareFile().string()));
        return readBytes(shareFile());
    }
};

struct ShareFault {
    const char* name;
    eng::posix::FileFault fault;
};

TEST_F(ShareDiskFaultTest, AFailedSaveKeepsTheEarlierPictureAsksTheHostNothingAndPlayGoesOn) {
    const ShareFault cases[] = {
        {"the folder refuses new files", {FileCall::Create, 1, EACCES, 0, true}},
        {"the disk is full", {FileCall::Write, 1, ENOSPC, 0, true}},
        {"the disk fills part way through the picture", {FileCall::Write, 1, ENOSPC, 2000, true}},
        {"the sync fails", {FileCall::Sync, 1, EIO, 0, true}},
        {"the rename is refused", {FileCall::Rename, 1, EACCES, 0, true}},
    };
    for (const ShareFault& c : cases) {
        SCOPED_TRACE(c.name);
        build(2);
        seconds(2.05);
        openColumn();
        const std::vector<uint8_t> before = writeEarlierPicture();
        {
            eng::posix::ScopedFileFault disk(c.fault);
            eng::test::LogCapture log;
            shareAndWait();
            EXPECT_GE(eng::posix::faultCallsSeen(c.fault.call), 1);
            EXPECT_FALSE(log.contains("Image Captured Successfully"));
            EXPECT_TRUE(log.contains("not sharing"));
        }
        EXPECT_EQ(host.count("SaveImageAndroidJNI"), 0u);
        EXPECT_EQ(readBytes(shareFile()), before) << "the earlier picture, byte for byte";
        EXPECT_EQ(names(), std::set<std::string>{SettingPanal::kShareFile});
        // Play goes on: the panel answers again, and the next share reaches the host.
        EXPECT_EQ(screenClass(), "SpaView");
        EXPECT_TRUE(usable(Item::Share));
        EXPECT_TRUE(activity()->isBackKeyEnabled());
        shareAndWait();
        EXPECT_EQ(host.count("SaveImageAndroidJNI"), 1u);
        const std::optional<eng::Image> shared = eng::loadPngFile(shareFile().string());
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->width, 768);
        EXPECT_EQ(shared->height, 1024);
    }
}

// The same with a real read-only writable folder, where the machine allows the mount.
TEST_F(ShareDiskFaultTest, AReadOnlyWritableFolderAsksTheHostNothing) {
    build(2);
    seconds(2.05);
    openColumn();
    const std::vector<uint8_t> before = writeEarlierPicture();
    if (const std::string why = eng::test::mountReadOnly(dataDir.string()); !why.empty())
        GTEST_SKIP() << "no read-only mount (" << why << "); the seam cases cover it";
    shareAndWait();
    eng::test::unmount(dataDir.string());
    EXPECT_EQ(host.count("SaveImageAndroidJNI"), 0u);
    EXPECT_EQ(readBytes(shareFile()), before);
    EXPECT_EQ(names(), std::set<std::string>{SettingPanal::kShareFile});
    shareAndWait();
    EXPECT_EQ(host.count("SaveImageAndroidJNI"), 1u);
}

}  // namespace
}  // namespace vm
