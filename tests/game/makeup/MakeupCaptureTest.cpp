#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/PngCodec.h"
#include "engine/render/TextureCache.h"
#include "makeup/MakeupPlaces.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "tests/game/makeup/MakeupFixture.h"
#include "tests/support/EngineFixture.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

using Part = makeup::Part;
using Tool = makeup::Tool;
using Mode = makeup::Mode;

namespace fs = std::filesystem;

constexpr test::Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kSkin{250, 210, 180, 255};

struct LookFile {
    const char* name;
    int width, height;  // on a 768 × 1024 screen
    Part part;
    float x, y;  // the point that puts it back where it was captured
};
const LookFile kFiles[] = {
    // Centres of the regions x 194..568, y 604..663; x 189..588, y 430..650; x 309..465,
    // y 362..430; x 0..768, y 0..871.
    {"imageMackUpEyebarw.png", 374, 59, Part::Eyebrow, 381, 633.5f},
    {"imageMackUpEyeShadow.png", 399, 220, Part::EyeShadow, 388.5f, 540},
    {"imageMackUpLipstic.png", 156, 68, Part::Lips, 387, 396},
    {"imageBlushSet1.png", 768, 871, Part::Blush, 384, 435.5f},
};

class MakeupCaptureTest : public test::MakeupFixture {
  protected:
    MakeupCaptureTest() {
        colours["makeup_Character_Dummy.png"] = kSkin;
        colours["makeup_Character_EyeBrawDummy.png"] = kSkin;
        colours["makeup_Character_EyeShadowDummy.png"] = kSkin;
        colours["makeup_Default-Eye-Brow.png"] = {90, 60, 40, 255};
        colours["makeup_Default-Lips.png"] = {230, 120, 140, 255};
        colours["Makeup_Blusher_1.png"] = kRed;
        colours["CHAR_Lips_OnChar_1.png"] = kRed;
        colours["MV_Eye_Brow_Use_1_1.png"] = kGreen;
        colours["MV_Eye_Shadow_1.png"] = kGreen;
    }
    fs::path file(const char* name) const { return dataDir / name; }
    std::vector<std::string> written() const {
        std::vector<std::string> out;
        for (const LookFile& f : kFiles) {
            if (fs::exists(file(f.name))) out.push_back(f.name);
        }
        return out;
    }
    void removeFiles() {
        for (const LookFile& f : kFiles)
            fs::remove(file(f.name));
    }
    // The panel's next button, as a player leaves: the save, then the painted flags cleared.
    void leaveByNext() {
        table().saveLook();
        Blush_okok = EyeShadow_okok = EyeBraw_okok = false;
    }
    void paintSome(Tool t, Mode m, std::vector<eng::Vec2> points) {
        const eng::Vec2 at = onScreen(table().toolButton(t));
        down(at);
        for (eng::Vec2 p : points)
            moveTo(faceToScreen(p - makeup_table::modeSpec(m).stampOffset));
        up(at);
    }
};

TEST_F(MakeupCaptureTest, TheFirstSaveWritesAllFourAtTheirSizesShowingTheBareParts) {
    makeup& m = openReady();
    eng::test::LogCapture log;
    m.saveLook();
    for (const LookFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        std::optional<eng::Image> image = eng::loadPngFile(file(f.name).string());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, f.width);
        EXPECT_EQ(image->height, f.height);
        EXPECT_TRUE(log.contains("Image Captured Successfully " + file(f.name).string()));
    }
    // The bare parts: skin where the blush would be, the default brows and lips.
    std::optional<eng::Image> blush = eng::loadPngFile(file("imageBlushSet1.png").string());
    const uint8_t* cheek = blush->pixel(270, 871 - 452);
    EXPECT_EQ(cheek[0], 250);
    EXPECT_EQ(cheek[1], 210);
    std::optional<eng::Image> lips = eng::loadPngFile(file("imageMackUpLipstic.png").string());
    EXPECT_EQ(lips->pixel(78, 34)[0], 230);
    EXPECT_EQ(lips->pixel(78, 34)[1], 120);
    std::optional<eng::Image> brows = eng::loadPngFile(file("imageMackUpEyebarw.png").string());
    EXPECT_EQ(brows->pixel(187, 29)[0], 90);
    EXPECT_TRUE(EyeBraw_okok12 && EyeShadow_okok12 && Blush_okok12 && saveLips);
    EXPECT_EQ(engine.textures().find("makeup_Character.png"), nullptr);
}

// On a screen half the size every size and place scales by 0.5: the files are half as large
// (truncated) and still show the bare parts at their middles.
TEST_F(MakeupCaptureTest, OnAHalfSizeScreenTheFilesAreHalfAsLargeAndShowTheSameParts) {
    My_ScreenSize = {384, 512};
    openReady().saveLook();
    struct Half {
        const char* name;
        int width, height;  // int(size × 0.5)
        int x, y;           // the middle
        test::Rgba colour;
    };
    const Half halves[] = {
        {"imageMackUpEyebarw.png", 187, 29, 93, 14, {90, 60, 40, 255}},
        {"imageMackUpEyeShadow.png", 199, 110, 20, 10, kSkin},
        {"imageMackUpLipstic.png", 78, 34, 39, 17, {230, 120, 140, 255}},
        {"imageBlushSet1.png", 384, 435, 135, 435 - 226, kSkin},
    };
    for (const Half& h : halves) {
        SCOPED_TRACE(h.name);
        std::optional<eng::Image> image = eng::loadPngFile(file(h.name).string());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, h.width);
        EXPECT_EQ(image->height, h.height);
        const uint8_t* p = image->pixel(h.x, h.y);
        EXPECT_EQ((test::Rgba{p[0], p[1], p[2], p[3]}), h.colour);
    }
}

TEST_F(MakeupCaptureTest, ASecondLeaveWithoutPaintingWritesOnlyTheLips) {
    openReady();
    leaveByNext();
    removeFiles();
    openReady();
    leaveByNext();
    EXPECT_EQ(written(), std::vector<std::string>{"imageMackUpLipstic.png"});
}

TEST_F(MakeupCaptureTest, HomeKeepsThePaintedFlagsSoTheNextSaveWritesTheThreeAgain) {
    openReady();
    leaveByNext();
    removeFiles();
    Blush_okok = EyeShadow_okok = EyeBraw_okok = true;  // painted in this visit
    makeup& m = openReady();
    m.saveLook();  // home: nothing cleared
    EXPECT_EQ(written().size(), 4u);
    removeFiles();
    openReady().saveLook();
    EXPECT_EQ(written(),
              (std::vector<std::string>{"imageMackUpEyebarw.png", "imageMackUpEyeShadow.png",
                                        "imageMackUpLipstic.png", "imageBlushSet1.png"}));
}

TEST_F(MakeupCaptureTest, PaintingSetsThePaintedFlagOfItsPart) {
    struct Case {
        int page;
        Tool tool;
        Mode mode;
        eng::Vec2 at;
        bool* flag;
    };
    const Case cases[] = {
        {1, Tool::Eyebrow1, Mode::Eyebrow1, {296, 638}, &EyeBraw_okok},
        {3, Tool::EyeShadowPalette, Mode::EyeShadow, {281, 562}, &EyeShadow_okok},
        {5, Tool::BlushPalette, Mode::Blush, {268, 433}, &Blush_okok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Blush_okok = EyeShadow_okok = EyeBraw_okok = false;
        openReady();
        toPage(c.page);
        paintSome(c.tool, c.mode, {c.at + eng::Vec2{-10, 0}, c.at + eng::Vec2{10, 0}});
        EXPECT_TRUE(*c.flag);
        EXPECT_EQ(int{Blush_okok} + int{EyeShadow_okok} + int{EyeBraw_okok}, 1);
    }
}

TEST_F(MakeupCaptureTest, PartFiveWritesNothingAndEmptiesTheCache) {
    makeup& m = openReady();
    ASSERT_GT(engine.textures().size(), 0u);
    m.saveImages(5);
    m.saveImages(0);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(engine.textures().size(), 0u);
    EXPECT_FALSE(EyeBraw_okok12 || EyeShadow_okok12 || Blush_okok12 || saveLips);
}

TEST_F(MakeupCaptureTest, AFailedWriteKeepsTheEarlierFileLeavesTheFlagClearAndSaysSo) {
    saveLook("imageMackUpEyebarw.png", 10, 10, kGreen);
    const auto before = fs::file_size(file("imageMackUpEyebarw.png"));
    makeup& m = openReady();
    // Files may not grow past 64 bytes: the new picture cannot be written.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    eng::test::LogCapture log;
    m.saveImages(1);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(EyeBraw_okok12);
    EXPECT_TRUE(log.contains("Image Capture failed"));
    EXPECT_FALSE(log.contains("Image Captured Successfully"));
    ASSERT_TRUE(fs::exists(file("imageMackUpEyebarw.png")));
    EXPECT_EQ(fs::file_size(file("imageMackUpEyebarw.png")), before);
    std::optional<eng::Image> kept = eng::loadPngFile(file("imageMackUpEyebarw.png").string());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 10);
    // Nothing half-written is left beside it.
    int others = 0;
    for (const auto& entry : fs::directory_iterator(dataDir))
        others += entry.path().filename().string().rfind("imageMackUpEyebarw.png", 0) == 0;
    EXPECT_EQ(others, 1);
    // With the flag clear, the next save tries again and writes.
    m.saveImages(1);
    EXPECT_TRUE(EyeBraw_okok12);
    EXPECT_EQ(eng::loadPngFile(file("imageMackUpEyebarw.png").string())->width, 374);
}

TEST_F(MakeupCaptureTest, EachSavedFilePutBackAtItsPointMatchesThePartItWasCapturedFrom) {
    makeup& m = openReady();
    // Some paint in every part, so the files are more than one colour.
    toPage(1);
    paintSome(Tool::Eyebrow1, Mode::Eyebrow1, {{300, 638}, {330, 632}});
    toPage(3);
    paintSome(Tool::EyeShadowPalette, Mode::EyeShadow, {{262, 562}, {300, 575}});
    toPage(5);
    paintSome(Tool::BlushPalette, Mode::Blush, {{260, 430}, {300, 440}});
    toPage(6);
    paintSome(Tool::Lipstick, Mode::Lipstick, {{340, 400}, {360, 400}});

    m.saveLook();
    for (const LookFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        // The part's canvas holds the part as it was captured (the save bakes it there).
        const eng::Image part = m.paint(f.part).cover->image();
        engine.textures().removeAll();
        auto back = eng::Sprite::create(file(f.name).string());
        ASSERT_FALSE(back->texture()->isPlaceholder());
        back->setPosition(f.x, f.y);
        auto frame = eng::RenderTexture::create(768, 1024);
        frame->clear({0, 0, 0, 0});
        frame->drawNode(*back);
        const eng::Image put = frame->image();
        // Compare over the whole of the picture's area.
        const int x0 = static_cast<int>(f.x - f.width / 2.0f);
        const int x1 = static_cast<int>(f.x + f.width / 2.0f);
        const int y0 = static_cast<int>(1024 - (f.y + f.height / 2.0f));
        const int y1 = static_cast<int>(1024 - (f.y - f.height / 2.0f));
        int worst = 0, opaque = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, 1024); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, 768); ++x) {
                for (int k = 0; k < 4; ++k)
                    worst = std::max(worst,
                                     std::abs(int{put.pixel(x, y)[k]} - int{part.pixel(x, y)[k]}));
                opaque += part.pixel(x, y)[3] == 255;
            }
        }
        EXPECT_LE(worst, 1);
        EXPECT_GT(opaque, 100);
    }
    // The painted colours are in the files: the lipstick at (350, 400), the blush at
    // (280, 435); outside the face the blush file is clear.
    const auto lips = eng::loadPngFile(file("imageMackUpLipstic.png").string());
    const uint8_t* lip = lips->pixel(350 - 309, 430 - 400);
    EXPECT_EQ(lip[0], 255);
    EXPECT_EQ(lip[1], 0);
    const auto blush = eng::loadPngFile(file("imageBlushSet1.png").string());
    const uint8_t* cheek = blush->pixel(280, 871 - 435);
    EXPECT_EQ(cheek[0], 255);
    EXPECT_EQ(cheek[1], 0);
    EXPECT_EQ(blush->pixel(5, 871 - 400)[3], 0);
    const auto shadow = eng::loadPngFile(file("imageMackUpEyeShadow.png").string());
    const uint8_t* lid = shadow->pixel(281 - 189, 650 - 568);
    EXPECT_EQ(lid[0], 0);
    EXPECT_EQ(lid[1], 255);
}

}  // namespace
}  // namespace vm
