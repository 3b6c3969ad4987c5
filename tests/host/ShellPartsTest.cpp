// The small pure parts of the shell: window geometry, asset folders and the view filter.
#include <gtest/gtest.h>

#include "host/app/AssetFolders.h"
#include "host/app/WindowGeometry.h"
#include "host/runner/FrameView.h"
#include "tests/host/TempFolder.h"

namespace host {
namespace {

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

TEST(WindowGeometryTest, WindowPixelsStretchOntoDesignPointsWithYUp) {
    const eng::Size design{768, 1024};
    const WindowSize window{576, 1024};
    EXPECT_EQ(windowToDesign({0, 0}, window, design), eng::Vec2(0, 1024));
    EXPECT_EQ(windowToDesign({576, 1024}, window, design), eng::Vec2(768, 0));
    EXPECT_EQ(windowToDesign({288, 256}, window, design), eng::Vec2(384, 768));
    // A resized window: each axis scales on its own.
    EXPECT_EQ(windowToDesign({100, 100}, {200, 400}, design), eng::Vec2(384, 768));
    EXPECT_EQ(fractionToDesign({0.25f, 0.75f}, design), eng::Vec2(192, 256));
}

TEST(AssetFoldersTest, InstalledCopyUsesTheShareFolderBesideIt) {
    test::TempFolder root;
    root.write("prefix/share/velvetmirror/assets/fonts.map", "");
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
    EXPECT_EQ(folders,
              (std::vector<std::string>{root.path("src/assets"), root.path("src/assets/i18n"),
                                        root.path("src/assets/sounds")}));
}

TEST(AssetFoldersTest, RequestedFoldersComeFirst) {
    const auto folders = assetSearchFolders({"/first", "/second"});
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
    EXPECT_EQ(out.pixel(0, 0)[0], 23);   // (0 * 1 + 90 * 1/3) * 3/4 = 22.5
    EXPECT_EQ(out.pixel(1, 0)[0], 135);  // (90 * 2/3 + 180 * 2/3) * 3/4
    EXPECT_EQ(out.pixel(2, 0)[0], 236);  // (180 * 1/3 + 255 * 1) * 3/4 = 236.25
    EXPECT_EQ(out.pixel(1, 0)[3], 255);
    EXPECT_TRUE(resampleBox(eng::Image(), 3, 1).empty());
}

}  // namespace
}  // namespace host
