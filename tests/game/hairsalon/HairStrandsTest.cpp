/*
 * Checks how the salon lays out its strands and how they respond to the dryer and to touch tests.
 * Most tests open the salon with the default hairstyle, read the sprites in FrontHair and BackHair
 * along with the style codes and rotation records kept under the same index, then act and read
 * again. One test builds its own salon from a layout of four strands. Roots are given in the
 * girl's layer, so points worked out from them pass through onSalon before a tool or strandHit
 * gets them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "hairsalon/HairLayout.h"
#include "hairsalon/HairSalon.h"
#include "tests/game/hairsalon/HairSalonFixture.h"

namespace vm {
namespace {

class HairStrandsTest : public test::HairSalonFixture {};

struct TellingRow {
    bool front;
    size_t index;
    // Rotation in degrees as the sprite reports it: 0 points up from the root, 90 right and 180
    // down, so negative values here hang to the left.
    float angle;
    float length;
    // Style code as kept in isFrontHairStraight and isBackHairStraight: 1 is straight, 2 curl, 3
    // soft curl.
    int style;
};

// The telling rows of the default hairstyle, as the design lays them down.
const TellingRow kTelling[] = {
    {true, 0, -142.751f, 1.00886f, 1},   {true, 1, -142.751f, 1.05596f, 1},
    {true, 6, -137.008f, 1.0f, 1},       {true, 21, -127.584f, 1.0f, 1},
    {true, 22, 138.636f, 1.0f, 1},       {true, 32, 142.503f, 0.922438f, 1},
    {true, 39, 144.895f, 0.634349f, 1},  {true, 199, -146.335f, 1.0f, 1},
    {true, 209, 144.895f, 0.941828f, 1}, {false, 0, -142.751f, 1.0144f, 1},
    {false, 43, -146.335f, 1.07285f, 1}, {false, 50, -153.143f, 0.639889f, 2},
    {false, 57, -157.13f, 0.612188f, 2}, {false, 64, 182.165f, 1.0f, 1},
    {false, 67, 178.435f, 1.0f, 1},      {false, 70, 174.724f, 1.0f, 2},
    {false, 82, 151.502f, 0.800554f, 2}, {false, 89, 151.502f, 0.728532f, 3},
    {false, 90, 151.502f, 0.772853f, 1},
};

// The set sizes are asserted first because the rows index up to front 209 and back 90. The file
// name is the straight one for every row, even where the style code is 2 or 3.
TEST_F(HairStrandsTest, TheTellingRowsOfTheDefaultHairstyleHangAsDesigned) {
    HairSalon& s = open();
    ASSERT_EQ(s.PositionsFrontHair.size(), 210u);
    ASSERT_EQ(s.PositionsBackHair.size(), 91u);
    for (const TellingRow& row : kTelling) {
        SCOPED_TRACE((row.front ? "front " : "back ") + std::to_string(row.index));
        const eng::Sprite* strand = (row.front ? s.FrontHair : s.BackHair)[row.index];
        ASSERT_TRUE(strand);
        EXPECT_NEAR(strand->rotation(), row.angle, 1e-3f);
        EXPECT_NEAR(strand->scaleY(), row.length, 1e-5f);
        EXPECT_EQ((row.front ? s.isFrontHairStraight : s.isBackHairStraight)[row.index], row.style);
        EXPECT_EQ(strand->fileName(), "Straight_Hair_1.png");
        EXPECT_FLOAT_EQ(strand->scaleX(), 1.0f);
    }
    const eng::Sprite* first = s.FrontHair[0];
    EXPECT_NEAR(first->positionX(), 188.35f, 1e-3f);
    EXPECT_NEAR(first->positionY(), 619.85f, 1e-3f);
    EXPECT_EQ(first->parent(), s.characterLayer());
    EXPECT_EQ(first->anchorPoint(), (eng::Vec2{0.5f, 0.05f}));
    EXPECT_EQ(s.BackHair[0]->anchorPoint(), (eng::Vec2{0.5f, 0.04f}));
    EXPECT_EQ(first->color(), (eng::Color3{236, 188, 147}));
    EXPECT_EQ(s.BackHair[0]->zOrder(), 0);
    // Crown, innermost arc and chin roots.
    EXPECT_NEAR(s.FrontHair[21]->positionY(), 853.48f, 1e-3f);
    EXPECT_NEAR(s.FrontHair[183]->positionX(), 297.17f, 1e-3f);
    EXPECT_NEAR(s.BackHair[67]->positionY(), 307.33f, 1e-3f);
    EXPECT_NEAR(s.BackHair[90]->positionX(), 562.79f, 1e-3f);
}

TEST_F(HairStrandsTest, CurlCodesWaitForTheDryerToShow) {
    HairSalon& s = open();
    for (size_t i = 50; i <= 63; ++i) {
        EXPECT_EQ(s.isBackHairStraight[i], 2) << i;
        EXPECT_EQ(s.BackHair[i]->fileName(), "Straight_Hair_1.png") << i;
    }
    // These neighbours pin where the codes change: 49 and 64 lie on either side of the run from 50
    // to 63, 69 comes just before 70, and 89 and 90 follow 88.
    for (size_t i : {49u, 64u, 69u, 90u})
        EXPECT_EQ(s.isBackHairStraight[i], 1) << i;
    for (size_t i : {70u, 88u})
        EXPECT_EQ(s.isBackHairStraight[i], 2) << i;
    EXPECT_EQ(s.isBackHairStraight[89], 3);
    for (size_t i = 0; i < 210; ++i)
        ASSERT_EQ(s.isFrontHairStraight[i], 1) << i;
}

TEST_F(HairStrandsTest, TheDefaultHairLeavesTheEyesAndMouthClear) {
    HairSalon& s = open();
    // Eye and mouth centres, in the character layer, as points no strand's picture covers.
    const eng::Vec2 clear[] = {{275.24f, 559.98f}, {493.85f, 558.9f}, {389.02f, 387.3f}};
    for (const eng::Vec2 p : clear) {
        for (size_t i = 0; i < s.PositionsFrontHair.size(); ++i)
            EXPECT_FALSE(s.strandHit(s.FrontHair[i], onSalon(p))) << "front " << i;
    }
    // The left half hangs left, the right half right.
    for (size_t i = 0; i < 210; ++i) {
        const float x = s.PositionsFrontHair[i].x;
        if (x < 370) {
            EXPECT_LT(s.FrontHair[i]->rotation(), 0) << i;
        }
        if (x > 390) {
            EXPECT_GT(s.FrontHair[i]->rotation(), 0) << i;
        }
    }
}

struct PresenceCase {
    float scaleX;
    bool present;
};

// The limit is a scaleX of 0.05 and is exclusive: 0.05 itself counts as absent, 0.0501 as present.
// A strand the trimmer removes is left at 0.04, so it falls below the limit though its sprite
// stays visible.
TEST_F(HairStrandsTest, AStrandIsPresentOnlyAboveAFiftiethOfItsWidth) {
    HairSalon& s = open();
    const PresenceCase cases[] = {
        {0.05f, false}, {0.04f, false}, {0.0501f, true}, {1.0f, true}, {0.0f, false}};
    for (const PresenceCase& c : cases) {
        s.FrontHair[5]->setScaleX(c.scaleX);
        EXPECT_EQ(HairSalon::isPresent(s.FrontHair[5]), c.present) << c.scaleX;
    }
}

TEST_F(HairStrandsTest, RotationRecordsStartAtNothingAndTakeTheDefaultsWhenAsked) {
    HairSalon& s = open();
    // The records are longer than the hair sets, so the whole capacity is read here, and the slot
    // just past each set is read again after the copy.
    for (size_t i = 0; i < HairSalon::kRecordCapacity; ++i) {
        ASSERT_EQ(s.previousFrontRotation[i], 0.0f) << i;
        ASSERT_EQ(s.previousBackRotation[i], 0.0f) << i;
    }
    s.SetPreviousRotation();
    EXPECT_NEAR(s.previousFrontRotation[0], -142.751f, 1e-3f);
    EXPECT_NEAR(s.previousFrontRotation[22], 138.636f, 1e-3f);
    EXPECT_NEAR(s.previousBackRotation[64], 182.165f, 1e-3f);
    EXPECT_NEAR(s.previousBackRotation[90], 151.502f, 1e-3f);
    // Beyond the sets nothing is written.
    EXPECT_EQ(s.previousFrontRotation[210], 0.0f);
    EXPECT_EQ(s.previousBackRotation[91], 0.0f);
}

// The result is angle + 270 and is not wrapped: 90 gives 360 rather than 0, and -270 gives 0. The
// points differ between the first three cases while the answer stays 180.
TEST_F(HairStrandsTest, TheCoordinateTurnAddsThreeQuartersOfATurnWhateverThePoints) {
    struct Case {
        eng::Vec2 from, to;
        float angle, rotation;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, -90, 180},       {{100, 5}, {-40, 900}, -90, 180},
        {{1e4f, 1e4f}, {3, 4}, -90, 180}, {{0, 0}, {1, 1}, 0, 270},
        {{5, 5}, {5, 5}, 90, 360},        {{0, 0}, {0, 0}, -270, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(HairSalon::changingAngleAccordingToCoordinateSystem(c.from, c.to, c.angle),
                        c.rotation);
}

TEST_F(HairStrandsTest, AShorterLayoutBuildsStylesAndDraws) {
    // Each row reads root x, root y, rotation, length and style code; the checks on strands 1 and
    // 2 below show the last three arriving.
    const StrandRow front[] = {
        {300, 700, -140, 0.8f, 1}, {460, 700, 140, 0.9f, 1}, {380, 800, 10, 1.0f, 3}};
    const StrandRow back[] = {{250, 500, -150, 0.7f, 2}};
    director().shutdown();
    auto layer = HairSalon::create(HairLayout{front, back});
    ASSERT_TRUE(layer);
    HairSalon& s = *layer;
    EXPECT_EQ(s.PositionsFrontHair.size(), 3u);
    EXPECT_EQ(s.PositionsBackHair.size(), 1u);
    // Slots past the layout's last strand hold null, so loops have to stop at the Positions sizes
    // and not at the end of the array.
    EXPECT_EQ(s.FrontHair[3], nullptr);
    EXPECT_EQ(s.BackHair[1], nullptr);
    EXPECT_NEAR(s.FrontHair[2]->rotation(), 10, 1e-4f);
    EXPECT_NEAR(s.FrontHair[1]->scaleY(), 0.9f, 1e-6f);
    EXPECT_EQ(s.isFrontHairStraight[2], 3);
    EXPECT_EQ(s.isBackHairStraight[0], 2);
    s.SetPreviousRotation();
    EXPECT_NEAR(s.previousBackRotation[0], -150, 1e-4f);

    director().runWithScene(eng::Scene::holding(layer));
    eng::Rasterizer raster;
    eng::SoftwareFrameRenderer renderer({768, 1024}, &raster);
    director().setFrameRenderer(&renderer);
    // A blow, a comb stroke and a cut over the few strands, then frames.
    s.BlowerMethod({380, 900});
    drag({300, 560}, {300, 480}, 8);
    ticks(3);
    // The renderer and its raster live on this function's stack, so the director is made to let go
    // of them before they are destroyed.
    director().setFrameRenderer(nullptr);
    EXPECT_GT(renderer.lastDrawList().quads.size(), 4u);
}

// A front strand's z-order after a blow is 1800 minus the distance from dryer to root, with the
// fraction dropped: 300.5 away gives 1499.5, hence 1499. The nearer the dryer, the higher the
// order. The half units in the distances keep rounding error from tipping a result over to the
// next whole number.
TEST_F(HairStrandsTest, TheDryerTurnsStrandsAwayAndDrawsTheNearerOverTheFarther) {
    HairSalon& s = open();
    // 300 units straight above front root 0, in the girl's own layer.
    const eng::Vec2 root{188.35f, 619.85f};
    s.BlowerMethod(onSalon(root + eng::Vec2{0, 300.5f}));
    EXPECT_NEAR(s.FrontHair[0]->rotation(), 180, 1e-3f);
    EXPECT_EQ(s.FrontHair[0]->zOrder(), 1499);
    // Straight to the right of back root 0 the strand points left.
    s.BlowerMethod(onSalon(eng::Vec2{192.35f + 200.5f, 619.85f}));
    EXPECT_NEAR(std::fmod(s.BackHair[0]->rotation() + 360, 360), 270, 1e-3f);
    EXPECT_EQ(s.FrontHair[0]->zOrder(), 1595);  // 204.5 away
    // Back strands keep their order under the face.
    EXPECT_EQ(s.BackHair[0]->zOrder(), 0);
    // A removed or hidden strand is neither turned; all front strands are still reordered.
    s.FrontHair[3]->setScale(0.04f);
    s.FrontHair[4]->setVisible(false);
    const float turned3 = s.FrontHair[3]->rotation(), turned4 = s.FrontHair[4]->rotation();
    s.BlowerMethod(onSalon(root + eng::Vec2{0, -100.5f}));
    EXPECT_FLOAT_EQ(s.FrontHair[3]->rotation(), turned3);
    EXPECT_FLOAT_EQ(s.FrontHair[4]->rotation(), turned4);
    EXPECT_NEAR(std::fmod(s.FrontHair[0]->rotation() + 360, 360), 0, 1e-3f);
    EXPECT_EQ(s.FrontHair[0]->zOrder(), 1699);
    // Far away (1800 and more) the order stays as it was.
    s.BlowerMethod(onSalon(root + eng::Vec2{0, -1900}));
    // At 1900 away the subtraction would give -100; the order from the previous blow, 1699, is
    // kept instead.
    EXPECT_EQ(s.FrontHair[0]->zOrder(), 1699);
}

TEST_F(HairStrandsTest, TheStrandHitTestFollowsTheStrandsTurnAndLength) {
    HairSalon& s = open();
    eng::Sprite* strand = s.FrontHair[21];  // the crown
    strand->setRotation(180);               // straight down from (377.14, 853.48)
    strand->setScaleY(0.5f);                // 270 long: 13.5 above the root, 256.5 below
    strand->setScaleX(1);
    struct Case {
        eng::Vec2 hair;
        bool hit;
    };
    // The points step across the strand and then past both ends: 15 to the side hits and 17
    // misses, 250 below hits and 260 misses, 12 above hits and 15 misses. At a rotation of 180 the
    // short end behind the root points up.
    const Case cases[] = {
        {{377.14f, 853.48f - 100}, true},       {{377.14f + 15, 853.48f - 100}, true},
        {{377.14f + 17, 853.48f - 100}, false}, {{377.14f, 853.48f - 250}, true},
        {{377.14f, 853.48f - 260}, false},      {{377.14f, 853.48f + 12}, true},
        {{377.14f, 853.48f + 15}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.strandHit(strand, onSalon(c.hair)), c.hit) << c.hair.x << ", " << c.hair.y;
}

}  // namespace
}  // namespace vm
