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

TEST(CarryReachTest, ALookWithoutATouchTeachesNothing) {
    CarryReach reach;
    const Screen s = before();
    reach.looked(s.targets, s.kinds);
    reach.lifted();
    reach.looked(s.targets, s.kinds);
    EXPECT_EQ(reach.workFor("Spa", kStripTool), nullptr);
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

// A tool learned in hand (drawn 90 above the finger) that takes spots off the face 40 to
// the right of and 150 above the finger; the spots are of one kind, a blink elsewhere of
// another.
constexpr uint64_t kSpot = 55, kOpenEyes = 66;
const std::vector<eng::Vec2> kSpots{{380, 400}, {430, 420}, {300, 450}};

struct Working {
    CarryReach reach;
    eng::Vec2 finger{140, 860};
    eng::Vec2 eyes{380, 600};
    // The thing in hand, the spots not yet taken, the eyes when open.
    Screen shows(const std::vector<bool>& taken, bool eyesOpen = true) const {
        Screen s{{finger + eng::Vec2{0, -90}}, {kInHand}};
        for (size_t i = 0; i < kSpots.size(); ++i) {
            if (taken[i]) continue;
            s.targets.push_back(kSpots[i]);
            s.kinds.push_back(kSpot);
        }
        if (eyesOpen) {
            s.targets.push_back(eyes);
            s.kinds.push_back(kOpenEyes);
        }
        return s;
    }
    // Takes the tool and carries it far enough to learn it.
    void take() {
        Screen start{{{100, 900}}, {kStripTool}};
        for (eng::Vec2 spot : kSpots) {
            start.targets.push_back(spot);
            start.kinds.push_back(kSpot);
        }
        reach.down("Spa", {100, 900}, start.targets, start.kinds);
        moveTo({140, 860}, {false, false, false});
        moveTo({200, 780}, {false, false, false});
        ASSERT_TRUE(reach.offsetFor("Spa", kStripTool));
    }
    void moveTo(eng::Vec2 at, const std::vector<bool>& taken, bool eyesOpen = true) {
        finger = at;
        const Screen s = shows(taken, eyesOpen);
        reach.moved(at, s.targets, s.kinds);
    }
    void wait(const std::vector<bool>& taken, bool eyesOpen = true) {
        const Screen s = shows(taken, eyesOpen);
        reach.looked(s.targets, s.kinds);
    }
};

TEST(CarryReachTest, ThingsTakenAwayWhileTheToolIsCarriedTeachWhereItWorks) {
    Working w;
    w.take();
    EXPECT_EQ(w.reach.workFor("Spa", kStripTool), nullptr);
    // The finger comes to rest below and left of the second spot, which then goes while the
    // tool is held still there: one sighting.
    w.moveTo({390, 270}, {false, false, false});
    w.wait({false, true, false});
    EXPECT_EQ(w.reach.workFor("Spa", kStripTool), nullptr);
    // The first spot goes as the finger rests at the same offset from it: where it works.
    w.moveTo({340, 250}, {false, true, false});
    w.wait({true, true, false});
    const CarryReach::Work* work = w.reach.workFor("Spa", kStripTool);
    ASSERT_NE(work, nullptr);
    EXPECT_NEAR(work->reach.x, 40, 0.01);
    EXPECT_NEAR(work->reach.y, 150, 0.01);
    EXPECT_EQ(work->kinds, std::vector<uint64_t>{kSpot});
    // Only for the tool touched on that screen.
    EXPECT_EQ(w.reach.workFor("Makeup", kStripTool), nullptr);
    EXPECT_EQ(w.reach.workFor("Spa", kSpot), nullptr);
}

// Eyes that close wherever the finger rests go at another offset from each place; eyes
// that close twice while the finger rests in one place are not two places.
TEST(CarryReachTest, EyesThatBlinkTeachNothing) {
    Working w;
    w.take();
    for (eng::Vec2 rest : {eng::Vec2{390, 270}, eng::Vec2{300, 350}, eng::Vec2{450, 380}}) {
        w.moveTo(rest, {false, false, false});
        for (int blink = 0; blink < 2; ++blink) {
            w.wait({false, false, false}, false);
            w.wait({false, false, false}, true);
        }
    }
    EXPECT_EQ(w.reach.workFor("Spa", kStripTool), nullptr);
}

// A spot taken as the tool passes over it, seen after the move.
TEST(CarryReachTest, AThingTakenAsTheToolPassesTeachesToo) {
    Working w;
    w.take();
    w.moveTo({390, 270}, {false, true, false});
    w.moveTo({340, 250}, {true, true, false});
    const CarryReach::Work* work = w.reach.workFor("Spa", kStripTool);
    ASSERT_NE(work, nullptr);
    EXPECT_NEAR(work->reach.x, 40, 0.01);
    EXPECT_NEAR(work->reach.y, 150, 0.01);
}

struct NoWorkCase {
    const char* name;
    bool learnTool;  // the tool carried far enough to be known as in hand
    eng::Vec2 rest;  // where the finger rests before something goes
    std::vector<bool> taken;
    bool eyesClose;  // the eyes close (their picture goes) meanwhile
};
void PrintTo(const NoWorkCase& c, std::ostream* os) {
    *os << c.name;
}

class CarryReachNoWorkTest : public ::testing::TestWithParam<NoWorkCase> {};

TEST_P(CarryReachNoWorkTest, LearnsNoWorkFrom) {
    const NoWorkCase& c = GetParam();
    Working w;
    if (c.learnTool) {
        w.take();
    } else {
        Screen start{{{100, 900}}, {kStripTool}};
        for (eng::Vec2 spot : kSpots) {
            start.targets.push_back(spot);
            start.kinds.push_back(kSpot);
        }
        w.reach.down("Spa", {100, 900}, start.targets, start.kinds);
    }
    w.moveTo(c.rest, {false, false, false});
    w.wait(c.taken, !c.eyesClose);
    EXPECT_EQ(w.reach.workFor("Spa", kStripTool), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarryReachNoWorkTest,
    ::testing::Values(
        // Nothing is known to be in hand: a spot that goes is nobody's doing.
        NoWorkCase{"AToolNotKnownInHand", false, {390, 270}, {false, true, false}, false},
        // The tool moves on, nothing goes.
        NoWorkCase{"NothingGone", true, {390, 270}, {false, false, false}, false},
        // A spot goes while the finger is across the screen from it.
        NoWorkCase{"AThingOutOfReach", true, {740, 40}, {true, false, false}, false}));

TEST(CarryReachTest, OfTwoThingsThatGoTheOneWhereTheToolWorkedBeforeIsItsWork) {
    Working w;
    w.eyes = {330, 280};
    w.take();
    w.moveTo({390, 270}, {false, false, false});
    w.wait({false, true, false});
    // Next the first spot goes as the eyes close, nearer the finger than the spot: the spot
    // lies where the tool was seen working.
    w.moveTo({340, 250}, {false, true, false});
    w.wait({true, true, false}, false);
    const CarryReach::Work* work = w.reach.workFor("Spa", kStripTool);
    ASSERT_NE(work, nullptr);
    EXPECT_NEAR(work->reach.x, 40, 0.01);
    EXPECT_NEAR(work->reach.y, 150, 0.01);
}

}  // namespace
}  // namespace host::test
