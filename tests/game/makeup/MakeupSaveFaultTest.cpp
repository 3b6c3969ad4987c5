// Leaving the makeup table on a misbehaving disk: for each of the four look pictures and each
// way the disk can fail it, that picture stays the earlier file byte for byte, its written flag
// stays clear and one line says why, while the other three are written whole; the table then
// goes on playing, and the next leave on a well disk writes the picture that failed.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/FileFaults.h"
#include "engine/render/PngCodec.h"
#include "makeup/MakeupPlaces.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "tests/game/makeup/MakeupFixture.h"
#include "tests/support/EngineFixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using eng::posix::FileCall;
using eng::posix::FileFault;

constexpr test::Rgba kSkin{250, 210, 180, 255}, kBrow{90, 60, 40, 255}, kLips{230, 120, 140, 255},
    kEarlier{0, 0, 255, 255};

struct LookFile {
    const char* name;
    int width, height;  // on a 768 × 1024 screen
    bool* written;
    // A pixel of the bare part (top row first) and the colour the fixture gives it there.
    int x, y;
    test::Rgba colour;
};

// The probes: the brow's middle, a cheek, the middle of the lips, the skin above the
// left eye; each from the region table (file row = top of region − design y).
std::vector<LookFile> lookFiles() {
    return {
        {"imageMackUpEyebarw.png", 374, 59, &EyeBraw_okok12, 187, 29, kBrow},
        {"imageMackUpEyeShadow.png", 399, 220, &EyeShadow_okok12, 40, 20, kSkin},
        {"imageMackUpLipstic.png", 156, 68, &saveLips, 78, 34, kLips},
        {"imageBlushSet1.png", 768, 871, &Blush_okok12, 270, 871 - 452, kSkin},
    };
}

struct DiskFault {
    const char* name;
    FileFault fault;
};

// Every kind of call the seam can fail, a short write among them. The pictures of solid
// colours here are small files written in one call, so the short write keeps 30 bytes.
const DiskFault kFaults[] = {
    {"a folder that refuses new files", {FileCall::Create, 1, EACCES, 0, true}},
    {"a read-only file system", {FileCall::Create, 1, EROFS, 0, false}},
    {"a full disk at the first write", {FileCall::Write, 1, ENOSPC, 0, true}},
    {"a disk that fills after 30 bytes", {FileCall::Write, 1, ENOSPC, 30, true}},
    {"a quota reached part way", {FileCall::Write, 1, EDQUOT, 30, false}},
    {"a sync that reports an I/O error", {FileCall::Sync, 1, EIO, 0, true}},
    {"a refused rename", {FileCall::Rename, 1, EACCES, 0, true}},
    {"a rename on a disk gone read-only", {FileCall::Rename, 1, EROFS, 0, false}},
};

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MakeupSaveFaultTest : public test::MakeupFixture {
  protected:
    MakeupSaveFaultTest() {
        colours["makeup_Character_Dummy.png"] = kSkin;
        colours["makeup_Character_EyeBrawDummy.png"] = kSkin;
        colours["makeup_Character_EyeShadowDummy.png"] = kSkin;
        colours["makeup_Default-Eye-Brow.png"] = kBrow;
        colours["makeup_Default-Lips.png"] = kLips;
        colours["Makeup_Blusher_1.png"] = {255, 0, 0, 255};
        colours["MV_Eye_Shadow_1.png"] = {0, 255, 0, 255};
    }
    ~MakeupSaveFaultTest() override { eng::posix::disarmFaults(); }

    fs::path file(const LookFile& f) const { return dataDir / f.name; }
    // Temporary files a save left beside its picture.
    int leftovers(const LookFile& f) const {
        int n = 0;
        const std::string prefix = std::string(f.name) + ".saving-";
        for (const auto& e : fs::directory_iterator(dataDir))
            n += e.path().filename().string().rfind(prefix, 0) == 0;
        return n;
    }
    // Whether the file holds the new picture, whole (of the bare part, when probed).
    ::testing::AssertionResult holdsNewPicture(const LookFile& f, bool bare = true) {
        eng::test::LogCapture quiet;
        const std::optional<eng::Image> image = eng::loadPngFile(file(f).string());
        if (!image) return ::testing::AssertionFailure() << f.name << " does not load";
        if (image->width != f.width || image->height != f.height)
            return ::testing::AssertionFailure()
                   << f.name << " is " << image->width << "x" << image->height;
        if (!bare) return ::testing::AssertionSuccess();
        const uint8_t* p = image->pixel(f.x, f.y);
        for (size_t k = 0; k < 4; ++k) {
            if (p[k] != f.colour[k])
                return ::testing::AssertionFailure() << f.name << " channel " << k << " is "
                                                     << int{p[k]} << ", not " << int{f.colour[k]};
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(MakeupSaveFaultTest,
       AFailedPictureKeepsItsEarlierFileAndFlagTheOthersAreWrittenAndPlayGoesOn) {
    const std::vector<LookFile> files = lookFiles();
    for (const LookFile& failing : files) {
        for (const DiskFault& d : kFaults) {
            SCOPED_TRACE(std::string(failing.name) + ", " + d.name);
            // A fresh start over the pictures of an earlier run: nothing written yet, and no
            // saved part to be shown (the last case's blush stroke chose one).
            EyeBraw_okok12 = EyeShadow_okok12 = Blush_okok12 = saveLips = false;
            EyeBraw_okok = EyeShadow_okok = Blush_okok = false;
            flgEyeBraw_type = flgEyeShadow_type = flgLips_type = flgBlush_type = 0;
            std::vector<std::vector<uint8_t>> earlier;
            for (const LookFile& f : files) {
                saveLook(f.name, 12, 9, kEarlier);
                earlier.push_back(readBytes(file(f)));
            }
            makeup& m = openReady();

            FileFault fault = d.fault;
            fault.file = failing.name;
            {
                eng::posix::ScopedFileFault disk(fault);
                eng::test::LogCapture log;
                m.saveLook();
                EXPECT_GE(eng::posix::faultCallsSeen(fault.call), 1) << "the fault was not reached";
                std::vector<std::string> errors;
                for (const auto& line : log.lines) {
                    if (line.level == eng::LogLevel::Error) errors.push_back(line.message);
                }
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].rfind("Image Capture failed " + file(failing).string(), 0), 0u)
                    << errors[0];
                EXPECT_NE(errors[0].find("the earlier picture is kept"), std::string::npos);
                for (const LookFile& f : files) {
                    EXPECT_EQ(log.contains("Image Captured Successfully " + file(f).string()),
                              f.name != failing.name)
                        << f.name;
                }
            }
            for (size_t i = 0; i < files.size(); ++i) {
                const LookFile& f = files[i];
                SCOPED_TRACE(f.name);
                EXPECT_EQ(leftovers(f), 0) << "no temporary file is left";
                if (f.name == failing.name) {
                    EXPECT_EQ(readBytes(file(f)), earlier[i]) << "the earlier file, byte for byte";
                    EXPECT_FALSE(*f.written);
                } else {
                    EXPECT_TRUE(holdsNewPicture(f));
                    EXPECT_TRUE(*f.written);
                }
            }

            // Play goes on: a blush stroke still paints, ...
            toPage(5);
            const eng::Vec2 at = onScreen(m.toolButton(Tool::BlushPalette));
            const eng::Vec2 offset = makeup_table::modeSpec(Mode::Blush).stampOffset;
            down(at);
            for (float x : {250.0f, 265.0f, 280.0f, 295.0f})
                moveTo(faceToScreen(eng::Vec2{x, 435} - offset));
            up(at);
            EXPECT_TRUE(Blush_okok);
            const eng::Vec2 stroked = faceToScreen({265, 435});
            EXPECT_LT(
                m.paint(Part::Blush)
                    .cover->image()
                    .pixel(static_cast<int>(stroked.x), 1024 - static_cast<int>(stroked.y))[3],
                255)
                << "the cover is rubbed away under the stroke";
            // ... and leaving again on a well disk writes the picture that failed.
            eng::test::LogCapture log;
            m.saveLook();
            EXPECT_TRUE(log.contains("Image Captured Successfully " + file(failing).string()));
            EXPECT_FALSE(log.contains("Image Capture failed"));
            EXPECT_TRUE(*failing.written);
            // The blush picture now has the stroke in it.
            EXPECT_TRUE(holdsNewPicture(failing, failing.written != &Blush_okok12));
            EXPECT_EQ(leftovers(failing), 0);
        }
    }
}

// The seam aims at one file: the three saves beside it reach the disk in whatever order, and
// only the named picture's calls are counted and failed.
TEST_F(MakeupSaveFaultTest, AFaultAimedAtOnePictureCountsOnlyItsCalls) {
    makeup& m = openReady();
    FileFault fault{FileCall::Rename, 2, EACCES, 0, false};
    fault.file = "imageMackUpLipstic.png";
    eng::posix::ScopedFileFault disk(fault);
    eng::test::LogCapture log;
    Blush_okok = EyeShadow_okok = EyeBraw_okok = true;
    m.saveLook();  // the lips' first rename goes through
    EXPECT_EQ(eng::posix::faultCallsSeen(FileCall::Rename), 1);
    EXPECT_TRUE(saveLips);
    saveLips = false;
    m.saveLook();  // the second is refused; the other three are not counted
    EXPECT_EQ(eng::posix::faultCallsSeen(FileCall::Rename), 2);
    EXPECT_FALSE(saveLips);
    EXPECT_TRUE(log.contains("Image Capture failed " + (dataDir / fault.file).string()));
}

}  // namespace
}  // namespace vm
