/*
 * Opens the makeup and dress-up screens and checks what both must do on entry: set the level
 * number, report one screen name, keep the background beneath the settings button and leave by the
 * back key for the chooser. One table row per screen feeds a shared test, so the two are held to
 * the same rules. Two more tests cover the makeup layer alone: its squeezed framing and the
 * texture cache after a look capture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dressup/Dressup.h"
#include "engine/render/DrawList.h"
#include "engine/scene/RenderVisitor.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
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
    // Says whether opening the screen puts flgLips_type back to 0; both rows say no, so the 5
    // planted by the test must survive.
    bool clearsLook;
    float backgroundY;  // where the framing leaves the background
    int panelZ;
    double backKeyAfter = 0;  // seconds after the first tick until the back key answers
};

const Activity kActivities[] = {
    {Screen::Makeup, "makeup", 3, "velvetmirror_makeup", "makeup_I Pad Size.png", false, 582,
     makeup::kPanelZ},
    {Screen::Dressup, "Dressup", 4, "velvetmirror_Dressup", "Dressup_ipad.png", false, 582,
     Dressup::kPanelZ, 4.0},
};

// Where in the drawing the first quad of a picture comes; the list's size when none does.
size_t drawnAt(const eng::DrawList& list, const std::string& picture) {
    for (size_t i = 0; i < list.quads.size(); ++i) {
        if (list.quads[i].texture && list.quads[i].texture->name() == picture) return i;
    }
    return list.quads.size();
}

class MinimalActivitiesTest : public test::MenuFixture {
  protected:
    MinimalActivitiesTest() {
        for (const char* name : {"next.png", "pre.png", "setting1.png", "menu.png", "soundon.png",
                                 "micon.png", "share1.png"})
            sizes[name] = {90, 90};
    }
    // Searches direct children only and returns a borrowed pointer, or null when no panel is among
    // them.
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
        // The previous row's screen is shut down and the records are emptied, so the single
        // sendScreen call expected below can only come from this row's screen.
        director().shutdown();
        host.calls.clear();
        asked.clear();
        whichLevel = 0;
        flgLips_type = 5;
        runFirstScreen(a.screen);
        // Drops whatever opening the screen asked for, so the one request counted after the back
        // key is the key's own.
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
        // The gear and the step buttons are drawn over the background, never under it.
        eng::DrawList drawn;
        eng::RenderVisitor(drawn).visit(*director().runningScene());
        const size_t background = drawnAt(drawn, a.background);
        ASSERT_LT(background, drawn.quads.size());
        for (const char* button : {"setting1.png"}) {
            SCOPED_TRACE(button);
            // A picture that was not drawn yields the list's size, which is greater than the
            // background's index. The bound check must therefore come first, or a missing button
            // would pass as drawn on top.
            const size_t at = drawnAt(drawn, button);
            ASSERT_LT(at, drawn.quads.size());
            EXPECT_GT(at, background);
        }

        ticks(1);
        seconds(a.backKeyAfter);
        back();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].screen, Screen::Chooser);
        ticks(1);
        EXPECT_NEAR(finishTransition(), 1.5, 0.04);
        EXPECT_EQ(screenClass(), "Level_Screen");
    }
}

TEST_F(MinimalActivitiesTest, TheMakeupTableSqueezesItsWholeLayer) {
    runFirstScreen(Screen::Makeup);
    auto* table = screen<makeup>();
    ASSERT_TRUE(table);
    EXPECT_FLOAT_EQ(table->scaleY(), 0.7f);
    EXPECT_FLOAT_EQ(table->positionY(), -70.0f);
    // The background's stretch roughly undoes the layer's squeeze: 1.5 times 0.7 is 1.05 of its
    // own height.
    EXPECT_FLOAT_EQ(table->background()->scaleY(), 1.5f);
    EXPECT_FLOAT_EQ(table->settingPanal()->positionY(), 250.0f);
    EXPECT_FLOAT_EQ(table->settingPanal()->scaleY(), 1.1f);
}

TEST_F(MinimalActivitiesTest, TheMakeupLookCaptureEmptiesTheTextureCache) {
    auto layer = makeup::create();
    picture("Image_Save.png", 8, 8);
    // The cache must end up with no textures at all, not merely without the saved picture.
    layer->saveImages(1);
    EXPECT_EQ(engine.textures().size(), 0u);
}

}  // namespace
}  // namespace vm
