#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dressup/Dressup.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "spa/SpaView.h"
#include "tests/game/menus/MenuFixture.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

struct Activity {
    Screen screen;
    const char* className;
    int level;
    const char* analytics;
    const char* background;
    bool clearsLook;
    float backgroundY;  // where the framing leaves the background
    int panelZ;
};

const Activity kActivities[] = {
    {Screen::Spa, "SpaView", 2, "velvetmirror_SpaView", "spa_ipadBg.png", true, 582,
     SpaView::kPanelZ},
    {Screen::Makeup, "makeup", 3, "velvetmirror_makeup", "makeup_I Pad Size.png", false, 582,
     makeup::kPanelZ},
};

class MinimalActivitiesTest : public test::MenuFixture {
  protected:
    MinimalActivitiesTest() {
        for (const char* name : {"next.png", "pre.png", "setting1.png", "menu.png", "soundon.png",
                                 "micon.png", "share1.png"})
            sizes[name] = {90, 90};
    }
    static SettingPanal* panelOf(eng::Layer* layer) {
        for (const auto& child : layer->children()) {
            if (auto* p = dynamic_cast<SettingPanal*>(child.get())) return p;
        }
        return nullptr;
    }
};

TEST_F(MinimalActivitiesTest, EachSetsItsLevelReportsItselfAndGoesBackToTheChooser) {
    for (const Activity& a : kActivities) {
        SCOPED_TRACE(a.className);
        director().shutdown();
        host.calls.clear();
        asked.clear();
        whichLevel = 0;
        flgLips_type = 5;
        runFirstScreen(a.screen);
        asked.clear();
        ASSERT_EQ(screenClass(), a.className);
        EXPECT_EQ(whichLevel, a.level);
        EXPECT_EQ(host.argsOf("sendScreen"),
                  (std::vector<std::vector<std::string>>{{a.analytics}}));
        EXPECT_EQ(flgLips_type, a.clearsLook ? 0 : 5);

        eng::Layer* layer = screen<eng::Layer>();
        ASSERT_FALSE(layer->children().empty());
        auto* bg = dynamic_cast<eng::Sprite*>(layer->children().front().get());
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->fileName(), a.background);
        EXPECT_EQ(bg->position(), (eng::Vec2{384, a.backgroundY}));
        SettingPanal* panel = panelOf(layer);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->zOrder(), a.panelZ);

        ticks(1);
        back();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].screen, Screen::Chooser);
        ticks(1);
        EXPECT_NEAR(finishTransition(), 1.5, 0.04);
        EXPECT_EQ(screenClass(), "Level_Screen");
    }
}

TEST_F(MinimalActivitiesTest, TheSpaSqueezesItsWholeLayer) {
    runFirstScreen(Screen::Spa);
    auto* spa = screen<SpaView>();
    ASSERT_TRUE(spa);
    EXPECT_FLOAT_EQ(spa->scaleY(), 0.7f);
    EXPECT_FLOAT_EQ(spa->positionY(), -70.0f);
    EXPECT_FLOAT_EQ(spa->background()->scaleY(), 1.5f);
    EXPECT_FLOAT_EQ(spa->settingPanal()->positionY(), 250.0f);
    EXPECT_FLOAT_EQ(spa->settingPanal()->scaleY(), 1.1f);
}

TEST_F(MinimalActivitiesTest, TheMakeupLookCaptureEmptiesTheTextureCache) {
    auto layer = makeup::create();
    picture("Image_Save.png", 8, 8);
    layer->saveImages(1);
    EXPECT_EQ(engine.textures().size(), 0u);
}

}  // namespace
}  // namespace vm
