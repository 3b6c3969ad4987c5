/*
 * Builds the hair salon under changed screen globals or authoring switches and checks what the
 * built scene then holds and logs. Globals such as My_ScreenSize and isIphone5 are set before the
 * salon is opened, while switches go through run(), which replaces the running scene. The tests
 * then read strands straight from the salon's arrays, call its tool methods with points in salon
 * coordinates, or queue touches and look through a captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "hairsalon/HairSalon.h"
#include "shell/GameState.h"
#include "tests/game/hairsalon/HairSalonFixture.h"
#include "tests/support/EngineFixture.h"

namespace vm {
namespace {

class HairAuthoringTest : public test::HairSalonFixture {
  protected:
    // The director is shut down first, so the new salon does not start beside an older one. The
    // returned reference points into the layer that the running scene holds, so it is good only
    // until the next run(), open() or shutdown. EXPECT_TRUE is used because the ASSERT macros
    // cannot return from a function with a result.
    HairSalon& run(HairAuthoringSwitches switches) {
        director().shutdown();
        auto layer = HairSalon::create(HairLayout::standard(), switches);
        EXPECT_TRUE(layer);
        director().runWithScene(eng::Scene::holding(layer));
        ticks(1);
        return *layer;
    }
};

TEST_F(HairAuthoringTest, OnATwiceAsLargeScreenEveryPlaceAndScaleDoubles) {
    // Twice 768 × 1024 on both axes, so POSX and POSY are both 2. It has to be set before open(),
    // which builds the scene from it.
    My_ScreenSize = {1536, 2048};
    HairSalon& s = open();
    const eng::Sprite* first = s.FrontHair[0];
    EXPECT_NEAR(first->positionX(), 2 * 188.35f, 1e-3f);
    EXPECT_NEAR(first->positionY(), 2 * 619.85f, 1e-3f);
    EXPECT_FLOAT_EQ(first->scaleX(), 2);
    EXPECT_NEAR(first->scaleY(), 2 * 1.00886f, 1e-5f);
    EXPECT_FLOAT_EQ(s.BackHair[90]->scaleX(), 2);
    // The girl's layer keeps its 0.7 squeeze on top of the screen scale: 0.7 × 2 = 1.4.
    EXPECT_FLOAT_EQ(s.characterLayer()->scaleY(), 1.4f);
    EXPECT_FLOAT_EQ(s.rightArrow()->scaleY(), 2);
    EXPECT_FLOAT_EQ(s.face(FacePart::Face)->scaleX(), 2);
    ticks(2);
    bool burst = false;
    for (const auto& child : s.children()) {
        // Order 6011 is shared with the hint hand, so the class name is needed to pick out the
        // burst.
        if (child->className() == "ParticleSystem" && child->zOrder() == 6011)
            burst = burst || child->scaleX() == 2;
    }
    EXPECT_TRUE(burst) << "the hint's burst at the layout's scale";
    EXPECT_EQ(s.tool(2)->position(), (eng::Vec2{794, 280}));
    EXPECT_FLOAT_EQ(s.tool(2)->scaleY(), 2 * 0.75f);
    EXPECT_EQ(s.bottleLiquid(2)->position(), (eng::Vec2{416, 380}));
    // The minimum cuttable length is 0.2 × POSY, and a falling piece leaves length × 2.
    eng::Sprite* crown = s.FrontHair[21];
    // The strand is put exactly at the minimum, 0.2 × 2 = 0.4, so a cut close to its root must
    // leave the length as it was.
    crown->setRotation(180);
    crown->setScale(2, 0.4f);
    const eng::Vec2 near = crown->position() - eng::Vec2{0, 10};
    // onSalon() would squeeze by 0.7, but this layer is scaled by 1.4, so the conversion is
    // written out here and again for the dryer below.
    s.SccisorMethod({near.x, 512 + (near.y - 512) * 1.4f});
    EXPECT_FLOAT_EQ(crown->scaleY(), 0.4f);
    crown->setScaleY(2);
    const size_t before = s.childCount();
    s.ParticleGenerator(crown, {300, 400}, 0.25f);
    ASSERT_EQ(s.childCount(), before + 1);
    for (const auto& child : s.children()) {
        // The falling piece is recognised by the point it was spawned at. Its length is 2 − 0.25 ×
        // 2 = 1.5.
        if (child->position() == eng::Vec2{300, 400}) {
            EXPECT_FLOAT_EQ(child->scaleY(), 2 - 0.25f * 2);
        }
    }
    // 300.5 above the root, in the girl's own layer: the order is 1800 × 2 − 300.5.
    const eng::Vec2 above = first->position() + eng::Vec2{0, 300.5f};
    s.BlowerMethod({above.x, 512 + (above.y - 512) * 1.4f});
    // 3600 − 300.5 is 3299.5, and the integer order drops the half.
    EXPECT_EQ(first->zOrder(), 3299);
}

TEST_F(HairAuthoringTest, ASmallPhoneShowerSpraysAFifthWider) {
    for (bool small : {false, true}) {
        // Set before open(), so each turn of the loop builds a new salon for its own kind of
        // phone.
        isIphone5 = small;
        HairSalon& s = open();
        EXPECT_FLOAT_EQ(s.showerSpray()->scaleX(), small ? 1.2f : 1.0f);
    }
}

TEST_F(HairAuthoringTest, TheDryerReordersDownToOrderOne) {
    HairSalon& s = open();
    const eng::Vec2 root = s.FrontHair[0]->position();
    // The finger is below the root here and above it in the large-screen test, and both lower the
    // order: it is the distance that counts, not the side.
    s.BlowerMethod(onSalon(root - eng::Vec2{0, 1798.5f}));  // 1800 - 1798.5 = 1.5
    EXPECT_EQ(s.FrontHair[0]->zOrder(), 1);
    s.BlowerMethod(onSalon(root - eng::Vec2{0, 1799.5f}));  // 0.5: left as it is
    EXPECT_EQ(s.FrontHair[0]->zOrder(), 1);
}

TEST_F(HairAuthoringTest, HiddenHairIsBuiltAndLeftAlone) {
    // The switch hides the strands but still creates them, so code that indexes 210 front and 91
    // back strands keeps working. They hold plain starting values instead of the default
    // hairstyle's.
    HairSalon& s = run({.hideHair = true});
    for (size_t i = 0; i < 210; ++i) {
        ASSERT_FALSE(s.FrontHair[i]->isVisible()) << i;
        ASSERT_FLOAT_EQ(s.FrontHair[i]->rotation(), 300) << i;
        ASSERT_EQ(s.FrontHair[i]->zOrder(), 2) << i;
        ASSERT_EQ(s.isFrontHairStraight[i], 1) << i;
    }
    for (size_t i = 0; i < 91; ++i) {
        ASSERT_FALSE(s.BackHair[i]->isVisible()) << i;
        ASSERT_FLOAT_EQ(s.BackHair[i]->rotation(), 0) << i;
        ASSERT_EQ(s.isBackHairStraight[i], 1) << i;
    }
    EXPECT_FALSE(s.anyToolFlag());
    EXPECT_FALSE(s.hintHand()->isVisible());
    EXPECT_EQ(s.tool(2)->position(), (eng::Vec2{397, 140}));
    EXPECT_FALSE(s.isScheduled("ShowHint"));
    EXPECT_FALSE(s.isScheduled("Random_Animation"));
}

TEST_F(HairAuthoringTest, TheStyleDumpSkipsTheDefaultAndLogsEveryStrandAtATouchEnd) {
    HairSalon& s = run({.dumpStyle = true});
    // The default hairstyle gives this strand a length of 1.00886, so exactly 1 shows that the
    // style was not applied.
    EXPECT_FLOAT_EQ(s.FrontHair[0]->scaleY(), 1);
    EXPECT_EQ(s.isBackHairStraight[50], 1);
    // Values no strand starts with, so the log lines below can only come from the live state at
    // the touch end.
    s.FrontHair[0]->setRotation(-12.5f);
    s.BackHair[90]->setScaleY(0.25f);
    s.isBackHairStraight[89] = 3;
    eng::test::LogCapture log;
    tap({30, 900});
    EXPECT_TRUE(log.contains("FrontHair[0]->setRotation(-12.500000);"));
    EXPECT_TRUE(log.contains("FrontHair[0]->setScaleY(1.000000*POSY);"));
    EXPECT_TRUE(log.contains("isFrontHairStraight[0]=1;"));
    EXPECT_TRUE(log.contains("FrontHair[209]->setRotation("));
    EXPECT_TRUE(log.contains("BackHair[0]->setRotation("));
    EXPECT_TRUE(log.contains("BackHair[90]->setScaleY(0.250000*POSY);"));
    EXPECT_TRUE(log.contains("isBackHairStraight[89]=3;"));
    EXPECT_FALSE(log.contains("FrontHair[210]"));
    // The dump takes the place of the line that ordinary play logs at a touch end.
    EXPECT_FALSE(log.contains("touch ended at"));
}

TEST_F(HairAuthoringTest, PlacingAStrandMovesItWithTheFingerAndLogsItsRoot) {
    struct Case {
        HairAuthoringSwitches switches;
        const char* line;
        bool back;
    };
    // With both switches on, the back strands win. The logged y undoes the layer's squeeze: 512 +
    // (600 − 512) / 0.7 = 637.71.
    const Case cases[] = {
        {{.placeFrontStrands = true},
         "PositionsFrontHair.push_back(Vec2(300.00*POSX, 637.71*POSY));",
         false},
        {{.placeFrontStrands = true, .placeBackStrands = true},
         "PositionsBackHair.push_back(Vec2(300.00*POSX, 637.71*POSY));",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        HairSalon& s = run(c.switches);
        // temp is the index of the strand being placed. A release logs that strand and moves on to
        // the next, so it must read 3 afterwards.
        temp = 2;
        eng::test::LogCapture log;
        down({250, 560});
        move({300, 600});
        const eng::Sprite* strand = (c.back ? s.BackHair : s.FrontHair)[2];
        EXPECT_NEAR(strand->positionX(), 300, 1e-3f);
        EXPECT_NEAR(strand->positionY(), 512 + (600 - 512) / 0.7f, 1e-2f);
        up({300, 600});
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_EQ(temp, 3);
    }
}

TEST_F(HairAuthoringTest, InPlayEveryTouchEndLogsItsPoint) {
    open();
    eng::test::LogCapture log;
    tap({123.456f, 654.321f});
    // Coordinates are rounded to two decimals, and neither the placing lines nor the style dump
    // may appear without their switches.
    EXPECT_TRUE(log.contains("touch ended at (123.46, 654.32)"));
    EXPECT_FALSE(log.contains("push_back"));
    EXPECT_FALSE(log.contains("setRotation"));
}

}  // namespace
}  // namespace vm
