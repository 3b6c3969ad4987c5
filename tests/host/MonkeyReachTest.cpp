#include <gtest/gtest.h>

#include <vector>

#include "host/runner/MonkeyReach.h"

namespace host::test {
namespace {

constexpr uint64_t kStripTool = 11, kInHand = 22, kFace = 33, kShadow = 44;

// A strip tool at (100, 900), the face at (380, 400); once the tool is taken, its picture in
// hand is drawn 90 points above the finger.
struct Screen {
    std::vector<eng::Vec2> targets;
    std::vector<uint64_t> kinds;
};

Screen before() {
    return {{{100, 900}, {380, 400}, {380, 420}}, {kStripTool, kFace, 0}};
}

Screen holding(eng::Vec2 finger, eng::Vec2 offset = {0, -90}) {
    return {{finger + offset, {380, 400}}, {kInHand, kFace}};
}

TEST(CarryReachTest, LearnsWhatMovesWithTheFingerAndItsOffset) {
    CarryReach reach;
    const Screen start = before();
    reach.down("Spa", {100, 900}, start.targets, start.kinds);
    // The first move shows the tool in hand: nothing to follow yet.
    Screen s = holding({140, 860});
    reach.moved({140, 860}, s.targets, s.kinds);
    EXPECT_FALSE(reach.offsetFor("Spa", kStripTool));
    s = holding({200, 780});
    reach.moved({200, 780}, s.targets, s.kinds);
    const auto offset = reach.offsetFor("Spa", kStripTool);
    ASSERT_TRUE(offset);
    EXPECT_NEAR(offset->x, 0, 0.01);
    EXPECT_NEAR(offset->y, -90, 0.01);
    // Per screen and per thing touched.
    EXPECT_FALSE(reach.offsetFor("Makeup", kStripTool));
    EXPECT_FALSE(reach.offsetFor("Spa", kFace));
}

struct NoLearnCase {
    const char* name;
    eng::Vec2 down;        // where the finger goes down
    eng::Vec2 secondMove;  // the finger after the first move to (140, 860)
    eng::Vec2 drawnAt;     // the thing in hand at the second move
};
void PrintTo(const NoLearnCase& c, std::ostream* os) {
    *os << c.name;
}

class CarryReachNoLearnTest : public ::testing::TestWithParam<NoLearnCase> {};

TEST_P(CarryReachNoLearnTest, LearnsNothingFrom) {
    CarryReach reach;
    const Screen start = before();
    reach.down("Spa", GetParam().down, start.targets, start.kinds);
    Screen s = holding({140, 860});
    reach.moved({140, 860}, s.targets, s.kinds);
    s = {{GetParam().drawnAt, {380, 400}}, {kInHand, kFace}};
    reach.moved(GetParam().secondMove, s.targets, s.kinds);
    EXPECT_FALSE(reach.offsetFor("Spa", kStripTool));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarryReachNoLearnTest,
    ::testing::Values(
        // The touch began on nothing: there is no thing to key what it carries by.
        NoLearnCase{"ATouchOnNothing", {300, 700}, {200, 780}, {200, 690}},
        // The thing in hand lagged behind: it does not move with the finger.
        NoLearnCase{"AThingThatMovesOtherwise", {100, 900}, {200, 780}, {170, 730}},
        // Five points: a thing standing still is within the tolerance of so short a move.
        NoLearnCase{"AMoveTooShort", {100, 900}, {145, 855}, {145, 765}},
        // On the face (a thing without a picture, kind 0, lies there too, see below).
        NoLearnCase{"ATouchOnAThingWithoutAPicture", {380, 420}, {200, 780}, {200, 690}}));

TEST(CarryReachTest, TheNearestOfTwoFollowersIsTheThingInHand) {
    CarryReach reach;
    const Screen start = before();
    reach.down("Spa", {100, 900}, start.targets, start.kinds);
    const auto both = [](eng::Vec2 f) {
        return Screen{{f + eng::Vec2{0, -90}, f + eng::Vec2{30, -200}, {380, 400}},
                      {kInHand, kShadow, kFace}};
    };
    Screen s = both({140, 860});
    reach.moved({140, 860}, s.targets, s.kinds);
    s = both({200, 780});
    reach.moved({200, 780}, s.targets, s.kinds);
    const auto offset = reach.offsetFor("Spa", kStripTool);
    ASSERT_TRUE(offset);
    EXPECT_NEAR(offset->y, -90, 0.01);
}

TEST(CarryReachTest, ALiftEndsTheCarry) {
    CarryReach reach;
    const Screen start = before();
    reach.down("Spa", {100, 900}, start.targets, start.kinds);
    Screen s = holding({140, 860});
    reach.moved({140, 860}, s.targets, s.kinds);
    reach.lifted();
    s = holding({200, 780});
    reach.moved({200, 780}, s.targets, s.kinds);
    EXPECT_FALSE(reach.offsetFor("Spa", kStripTool));
}

}  // namespace
}  // namespace host::test
