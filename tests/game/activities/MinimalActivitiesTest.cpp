#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hairsalon/HairSalon.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "spa/SpaView.h"
#include "tests/game/menus/MenuFixture.h"

namespace vm {
namespace {

struct Activity {
    Screen screen;
    const char* className;
    int level;
    const char* analytics;
    const char* background;
    bool clearsLook;
};

const Activity kActivities[] = {
    {Screen::HairSalon, "HairSalon", 1, "velvetmirror_HairSalon", "ph1_Background.png", true},
    {Screen::Spa, "SpaView", 2, "velvetmirror_SpaView", "spa_ipadBg.png", true},
    {Screen::Makeup, "makeup", 3, "velvetmirror_makeup", "makeup_I Pad Size.png", false},
};

class MinimalActivitiesTest : public test::MenuFixture {};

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
        EXPECT_EQ(bg->position(), (eng::Vec2{384, 512}));

        ticks(1);
        back();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].screen, Screen::Chooser);
        ticks(1);
        EXPECT_NEAR(finishTransition(), 1.5, 0.04);
        EXPECT_EQ(screenClass(), "Level_Screen");
    }
}

TEST_F(MinimalActivitiesTest, TheMakeupLookCaptureEmptiesTheTextureCache) {
    auto layer = makeup::create();
    picture("Image_Save.png", 8, 8);
    layer->saveImages(1);
    EXPECT_EQ(engine.textures().size(), 0u);
}

}  // namespace
}  // namespace vm
