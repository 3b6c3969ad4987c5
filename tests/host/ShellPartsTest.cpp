// The small pure parts of the shell: window geometry, asset folders and the view filter.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host/app/AssetFolders.h"
#include "host/app/ScratchFolder.h"
#include "host/app/WindowGeometry.h"
#include "host/runner/FrameView.h"
#include "tests/host/TempFolder.h"

namespace host {
namespace {

// The height is 90% of the screen's and the width is 9/16 of that: 1080 x 1920 gives 1728 high and
// 972 wide. On 1920 x 1080 the width comes to 546.75 and rounds to 547. On 400 x 1920 it would be
// 972, so 90% of the screen's width, 360, is taken and the height follows as 360 * 16/9 = 640.
TEST(WindowGeometryTest, DefaultWindowIsAPhoneShapeFittedToTheScreen) {
    struct Case {
        WindowSize screen, window;
    };
    for (const Case& c : {Case{{1080, 1920}, {972, 1728}}, Case{{1920, 1080}, {547, 972}},
                          // Too narrow for 90% of the height: the width decides instead.
                          Case{{400, 1920}, {360, 640}}}) {
        EXPECT_EQ(defaultWindowSize(c.screen), c.window)
            << c.screen.width << "x" << c.screen.height;
    }
}

// The shape is width over height. The picture size rounds to the nearest pixel and the bar offset
// rounds down: 1000 high at 9:16 is 562.5, so 563 wide, and (768 - 563) / 2 = 102.5 leaves 102 on
// the left. A 0 x 0 window still yields a 1 x 1 picture, which keeps a division by its size
// defined.
TEST(WindowGeometryTest, TheFrameKeepsItsShapeWithBarsWhereTheWindowDiffers) {
    struct Case {
        WindowSize window;
        double shape;
        FrameFit fit;
    };
    constexpr double kPhone = 9.0 / 16.0;
    for (const Case& c : {
             Case{{576, 1024}, kPhone, {0, 0, 576, 1024}},    // the shape it opened with
             Case{{768, 1000}, kPhone, {102, 0, 563, 1000}},  // wider: bars left and right
             Case{{1000, 500}, kPhone, {359, 0, 281, 500}},
             Case{{400, 1000}, kPhone, {0, 144, 400, 711}},  // taller: bars above and below
             Case{{768, 1024}, 0.75, {0, 0, 768, 1024}},
             Case{{300, 200}, 0.0, {0, 0, 300, 200}},  // no shape: the whole window
             Case{{0, 0}, kPhone, {0, 0, 1, 1}},
         }) {
        EXPECT_EQ(fitFrame(c.window, c.shape), c.fit)
            << c.window.width << "x" << c.window.height << " shape " << c.shape;
    }
}

// Window y grows downwards and design y upwards, so the top edge maps to 1024 and a point 256 of
// 1024 down maps to 768. In the barred fit 383.5 is 102 + 563 / 2, the middle of the picture. The
// far edge still belongs to the picture: 102 + 563 = 665 maps to 768.
TEST(WindowGeometryTest, WindowPixelsMapThroughTheFitWithYUpAndNothingOnTheBars) {
    const eng::Size design{768, 1024};
    struct Case {
        FrameFit fit;
        eng::Vec2 point;
        std::optional<eng::Vec2> design;
    };
    const FrameFit whole{0, 0, 576, 1024};
    const FrameFit barred{102, 0, 563, 1000};  // 768 x 1000 around a 9:16 picture
    for (const Case& c : {
             Case{whole, {0, 0}, eng::Vec2(0, 1024)},
             Case{whole, {576, 1024}, eng::Vec2(768, 0)},
             Case{whole, {288, 256}, eng::Vec2(384, 768)},
             Case{barred, {102, 0}, eng::Vec2(0, 1024)},
             Case{barred, {665, 1000}, eng::Vec2(768, 0)},
             Case{barred, {383.5f, 500}, eng::Vec2(384, 512)},
             Case{barred, {50, 500}, std::nullopt},               // the left bar
             Case{barred, {101, 500}, std::nullopt},              // just left of the picture
             Case{barred, {700, 500}, std::nullopt},              // the right bar
             Case{{0, 144, 400, 711}, {200, 100}, std::nullopt},  // the bar above
             Case{barred, {NAN, 500}, std::nullopt},
         }) {
        // NaN compares false with everything, so the bounds test has to accept what lies inside;
        // one that rejects what lies outside would let NaN through.
        const auto got = windowToDesign(c.point, c.fit, design);
        // Fatal on a mismatch, because the block below dereferences c.design whenever got holds a
        // value.
        ASSERT_EQ(got.has_value(), c.design.has_value()) << c.point.x << ", " << c.point.y;
        if (got) {
            EXPECT_NEAR(got->x, c.design->x, 1e-3) << c.point.x << ", " << c.point.y;
            EXPECT_NEAR(got->y, c.design->y, 1e-3) << c.point.x << ", " << c.point.y;
        }
    }
}

TEST(AssetFoldersTest, InstalledCopyUsesTheShareFolderBesideIt) {
    test::TempFolder root;
    root.write("prefix/share/velvetmirror/assets/fonts.map", "");
    // The source folder exists too, so the result shows that the share folder replaces the baked
    // ones instead of joining them.
    root.write("src/assets/a.png", "");
    const auto folders =
        builtInAssetFolders(root.path("prefix/bin/velvetmirror"), {root.path("src/assets")});
    EXPECT_EQ(folders, std::vector<std::string>{root.path("prefix/share/velvetmirror/assets")});
}

TEST(AssetFoldersTest, BuildTreeCopyUsesTheBakedFoldersThatExist) {
    test::TempFolder root;
    root.write("src/assets/a.png", "");
    root.write("src/assets/sounds/b.mp3", "");
    root.write("src/assets/i18n/c.plist", "");
    const auto folders =
        builtInAssetFolders(root.path("build/host/velvetmirror"),
                            {root.path("src/assets"), root.path("build/assets"), ""});
    // build/assets was not created, so it drops out. The subfolders follow their parent in name
    // order, i18n before sounds, although sounds was written first.
    EXPECT_EQ(folders,
              (std::vector<std::string>{root.path("src/assets"), root.path("src/assets/i18n"),
                                        root.path("src/assets/sounds")}));
}

TEST(AssetFoldersTest, RequestedFoldersComeFirst) {
    const auto folders = assetSearchFolders({"/first", "/second"});
    // Other folders may follow the requested ones, so the size has just a lower bound; it is fatal
    // because the next lines index the result.
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], "/first");
    EXPECT_EQ(folders[1], "/second");
}

TEST(FrameViewTest, BoxFilterAveragesTheCoveredArea) {
    // Four columns 0, 90, 180, 255 squeezed to three: each output covers 4/3 of a column.
    eng::Image in(4, 1);
    const uint8_t values[4] = {0, 90, 180, 255};
    for (int x = 0; x < 4; ++x) {
        uint8_t* p = in.pixel(x, 0);
        p[0] = p[1] = p[2] = values[x];
        p[3] = 255;
    }
    const eng::Image out = resampleBox(in, 3, 1);
    ASSERT_EQ(out.width, 3);
    // A half rounds up: 22.5 is stored as 23.
    EXPECT_EQ(out.pixel(0, 0)[0], 23);   // (0 * 1 + 90 * 1/3) * 3/4 = 22.5
    EXPECT_EQ(out.pixel(1, 0)[0], 135);  // (90 * 2/3 + 180 * 2/3) * 3/4
    EXPECT_EQ(out.pixel(2, 0)[0], 236);  // (180 * 1/3 + 255 * 1) * 3/4 = 236.25
    EXPECT_EQ(out.pixel(1, 0)[3], 255);
    EXPECT_TRUE(resampleBox(eng::Image(), 3, 1).empty());
}

TEST(ScratchFolderTest, AFreshFolderEachTimeRemovedWithItsFilesUnlessKept) {
    std::string error;
    std::string removed, kept;
    {
        // Both handles die at the end of this inner block, so the checks after it see what their
        // destructors left behind.
        auto a = ScratchFolder::make(&error);
        auto b = ScratchFolder::make(&error);
        ASSERT_TRUE(a && b) << error;
        EXPECT_NE(a->path(), b->path());
        EXPECT_TRUE(std::filesystem::is_directory(a->path()));
        EXPECT_NE(a->path().find("velvetmirror-"), std::string::npos);
        // A file inside a subfolder makes the removal recursive; deleting an empty folder would
        // not be enough.
        std::filesystem::create_directories(a->path() + "/inner");
        std::ofstream(a->path() + "/inner/settings") << "x";
        removed = a->path();
        kept = b->path();
        b->keep();
    }
    EXPECT_FALSE(std::filesystem::exists(removed));
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    // After keep() nobody else removes this folder, so the test does.
    std::filesystem::remove_all(kept);
}

}  // namespace
}  // namespace host
