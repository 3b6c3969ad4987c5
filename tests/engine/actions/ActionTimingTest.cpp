/*
 * Pins down when actions step and finish, measured in ticks of 1/60 s. Each test runs an action on
 * the fixture's node, advances the clock with ticks() or director().tick(), and checks position
 * and the running count. An action run between ticks counts the next tick in full, while one run
 * inside a tick waits for the one after. The parameterized ZeroTime suite feeds one test body with
 * factories for actions whose duration is zero or unusable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include "tests/engine/actions/ActionTestSupport.h"

namespace eng {
namespace {

using test::ActionTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using ActionTiming = ActionTest;

TEST_F(ActionTiming, ActionRunDuringATickTakesItsFirstStepOnTheNext) {
    node->scheduleOnce("go", 0.0f, [&](float) { node->runAction(MoveBy::create(1.0, {60, 0})); });
    ticks(1);  // the one-shot runs the move inside this tick, before the actions' pass
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_EQ(node->position(), Vec2(0, 0));
    ticks(1);
    EXPECT_FLOAT_EQ(node->positionX(), 1.0f);  // one 1/60 s step of a 60-point, 1 s move
}

TEST_F(ActionTiming, OneSecondActionRunBetweenTicksCompletesOnTheSixtiethTick) {
    node->runAction(MoveBy::create(1.0, {120, 0}));
    // After 59 of 60 steps the node is at 120 · 59/60 = 118, and the action must still count as
    // running. The final position is compared exactly, because the last step has to land on the
    // target itself and not on a rounded sum of steps.
    ticks(59);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->positionX(), 118.0f);
    ticks(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->positionX(), 120.0f);
}

// Sixty steps of a rate written as a fraction of a second still end on the right tick.
TEST_F(ActionTiming, SequenceOfTickMultiplesEndsOnTheSumOfItsTicks) {
    // The parts last 6, 12 and 42 ticks, 60 in all. Values such as 0.1 and 0.2 have no exact
    // binary form, so a careless sum could fall just past 1.0 and push the end to tick 61.
    node->runAction(Sequence::create(DelayTime::create(0.1), MoveBy::create(0.2, {12, 0}),
                                     DelayTime::create(0.7), mark("end")));
    EXPECT_EQ(runToEnd(), 60);
    EXPECT_EQ(events, std::vector<std::string>{"end@60"});
    EXPECT_EQ(node->positionX(), 12.0f);
}

struct ZeroTimeCase {
    const char* name;
    std::function<Ptr<Action>()> make;
    // Must be false for the node as the test sets it up and true once the action is done, since
    // the test checks both.
    std::function<bool(const Node&)> applied;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ZeroTimeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ZeroTimeCase& c, std::ostream* os) {
    *os << c.name;
}

class ZeroTime : public ActionTest, public ::testing::WithParamInterface<ZeroTimeCase> {};

// Zero, negative and non-finite durations all mean "at once": the action completes in
// its first step, which is the next tick, never the current one.
TEST_P(ZeroTime, CompletesOnTheNextTickAndNotBefore) {
    // Starting away from the origin keeps the targets from being met by chance and shows whether a
    // relative move began from the right place.
    node->setPosition(5, 5);
    Ptr<Action> action = GetParam().make();
    ASSERT_TRUE(action);
    // Only a FiniteTimeAction has a duration to check. NaN, negative and infinite inputs must all
    // read back as exactly 0.
    if (auto* finite = dynamic_cast<FiniteTimeAction*>(action.get())) {
        EXPECT_EQ(finite->duration(), 0.0);
    }
    node->runAction(action);
    EXPECT_FALSE(GetParam().applied(*node));
    ticks(1);
    EXPECT_TRUE(GetParam().applied(*node));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

bool at100(const Node& n) {
    return n.position() == Vec2(100, 0);
}
bool scaled3(const Node& n) {
    return n.scaleX() == 3.0f && n.scaleY() == 3.0f;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ZeroTime,
    ::testing::Values(
        ZeroTimeCase{"MoveToZero",
                     [] {
                         return MoveTo::create(0, {100, 0});
                     },
                     at100},
        ZeroTimeCase{"MoveToNaN",
                     [] {
                         return MoveTo::create(kNaN, {100, 0});
                     },
                     at100},
        ZeroTimeCase{"MoveToNegative",
                     [] {
                         return MoveTo::create(-2, {100, 0});
                     },
                     at100},
        ZeroTimeCase{"MoveToInfinite",
                     [] {
                         return MoveTo::create(kInf, {100, 0});
                     },
                     at100},
        ZeroTimeCase{"ScaleByNaN", [] { return ScaleBy::create(kNaN, 3); }, scaled3},
        ZeroTimeCase{"ZeroSequence",
                     [] {
                         // The order shows in the result: Place puts the node back at the origin,
                         // then MoveBy adds 100. Had MoveBy taken its start before Place ran, it
                         // would end at x = 105 instead.
                         return Sequence::create(MoveTo::create(0, {50, 0}), Place::create({0, 0}),
                                                 MoveBy::create(-1, {100, 0}),
                                                 ScaleTo::create(kNaN, 3));
                     },
                     [](const Node& n) { return at100(n) && scaled3(n); }},
        ZeroTimeCase{"ZeroSpawn",
                     [] {
                         return Spawn::create(MoveTo::create(0, {100, 0}), ScaleTo::create(-1, 3));
                     },
                     [](const Node& n) { return at100(n) && scaled3(n); }},
        ZeroTimeCase{"ZeroRepeat",
                     [] {
                         // Five rounds of (20, -1) from (5, 5) give (105, 0), so a lost or extra
                         // round changes the result.
                         return Repeat::create(MoveBy::create(0, {20, -1}), 5);
                     },
                     [](const Node& n) { return n.position() == Vec2(105, 0); }},
        ZeroTimeCase{"EasedZero",
                     [] {
                         return EaseBackOut::create(MoveTo::create(kNaN, {100, 0}));
                     },
                     at100}),
    test::CaseName());

TEST_F(ActionTiming, NaNAndNegativeTicksDoNotAdvanceTime) {
    node->runAction(MoveBy::create(1.0, {60, 0}));
    // A NaN added to the elapsed time would stay there for good, and -1 would set the move back by
    // a second. The 30 normal ticks afterwards must still give 60 · 30/60 = 30.
    director().tick(kNaN);
    director().tick(-1);
    EXPECT_EQ(node->positionX(), 0.0f);
    ticks(30);
    EXPECT_FLOAT_EQ(node->positionX(), 30.0f);
}

TEST_F(ActionTiming, ActionsPauseWhileTheNodeIsOutOfTheScene) {
    node->runAction(MoveBy::create(1.0, {60, 0}));
    ticks(30);
    // The action survives this removal and keeps its elapsed time. The 30 ticks outside the scene
    // add nothing, so the node is still at 30, and the 30 after its return finish the move at 60.
    node->removeFromParent(false);
    ticks(30);
    EXPECT_FLOAT_EQ(node->positionX(), 30.0f);
    scene->addChild(node);
    ticks(30);
    EXPECT_EQ(node->positionX(), 60.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace eng
