/*
 * Checks what actions do to a node's position, scale, rotation, opacity and visibility: at the
 * end, midway, reversed, and with several running at once. Two tables pair a start state with a
 * factory for the action, and one test body runs each row: the first compares with a stated end,
 * the second runs the action and then its reverse and expects the start again. The other tests
 * advance the scene by ticks, 60 to the second, and compare with values worked by hand. Exact
 * comparison is kept for values an action must land on, and a tolerance is used where float
 * rounding may accumulate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "tests/engine/actions/ActionTestSupport.h"

namespace eng {
namespace {

using test::ActionTest;

// Everything an action may change on a node, so that a case also catches side effects.
struct NodeState {
    Vec2 position;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    // Wider than the uint8_t it is narrowed to in applyTo, so keep table values within 0-255: 256
    // would reach the node as 0.
    int opacity = 255;
    bool visible = true;

    // Sets every field, defaults included, so a case does not depend on what the node held before.
    void applyTo(Node& n) const {
        n.setPosition(position);
        n.setScale(scaleX, scaleY);
        n.setRotation(rotation);
        n.setOpacity(static_cast<uint8_t>(opacity));
        n.setVisible(visible);
    }
};

// The end states are exact: every action lands on its end value, not just near it.
void expectState(const Node& n, const NodeState& want, const std::string& where) {
    // The original and the clone go through these same checks, so the trace is what tells their
    // failures apart.
    SCOPED_TRACE(where);
    EXPECT_EQ(n.position(), want.position);
    EXPECT_EQ(n.scaleX(), want.scaleX);
    EXPECT_EQ(n.scaleY(), want.scaleY);
    EXPECT_EQ(n.rotation(), want.rotation);
    EXPECT_EQ(n.opacity(), want.opacity);
    EXPECT_EQ(n.isVisible(), want.visible);
}

// A reverse may be off by rounding: the inverse of a scale factor, say.
void expectNearState(const Node& n, const NodeState& want, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(n.positionX(), want.position.x, 1e-4);
    EXPECT_NEAR(n.positionY(), want.position.y, 1e-4);
    EXPECT_NEAR(n.scaleX(), want.scaleX, 1e-6);
    EXPECT_NEAR(n.scaleY(), want.scaleY, 1e-6);
    EXPECT_NEAR(n.rotation(), want.rotation, 1e-4);
    // Opacity and visibility get no tolerance: a reverse has to bring back the same whole step and
    // the same flag.
    EXPECT_EQ(n.opacity(), want.opacity);
    EXPECT_EQ(n.isVisible(), want.visible);
}

// Each maker sets one aspect and leaves the others at their defaults, so an expected state built
// with it also demands that the action left those others alone.
NodeState at(float x, float y) {
    NodeState s;
    s.position = {x, y};
    return s;
}
NodeState scaled(float sx, float sy) {
    NodeState s;
    s.scaleX = sx;
    s.scaleY = sy;
    return s;
}
NodeState turned(float deg) {
    NodeState s;
    s.rotation = deg;
    return s;
}
NodeState opaque(int o) {
    NodeState s;
    s.opacity = o;
    return s;
}
NodeState shown(bool v) {
    NodeState s;
    s.visible = v;
    return s;
}

struct EndCase {
    const char* name;
    NodeState start;
    // A factory rather than a ready action: GoogleTest builds the table while registering tests,
    // before a fixture exists, and this runs inside the test body.
    std::function<Ptr<Action>()> make;
    NodeState end;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class EndState : public ActionTest, public ::testing::WithParamInterface<EndCase> {};

// The action and a clone of it, run on two nodes, the clone started halfway through the
// original's run: each must reach the end state on its own.
TEST_P(EndState, ActionAndItsCloneEachReachTheEndState) {
    const EndCase& c = GetParam();
    Ptr<Node> other = Node::create();
    scene->addChild(other);
    c.start.applyTo(*node);
    c.start.applyTo(*other);
    Ptr<Action> action = c.make();
    ASSERT_TRUE(action);
    node->runAction(action);
    // 7/60 s is about 0.117 s: a half-second action is under way and the Repeat of 0.1 s moves is
    // in its second round, so a clone that copied progress or a recorded start would end in the
    // wrong place.
    ticks(7);
    Ptr<Action> copy = action->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), action.get());
    other->runAction(copy);
    runToEnd(*node);
    runToEnd(*other);
    expectState(*node, c.end, "original");
    expectState(*other, c.end, "clone");
}

// By cases end at the start combined with the argument, To cases at the argument itself. ScaleBy
// multiplies, 2·1.5 = 3 and 3·-2 = -6, and RotateBy adds without wrapping, 30 - 400 = -370.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EndState,
    ::testing::Values(
        EndCase{"MoveBy", at(10, 20),
                [] {
                    return MoveBy::create(0.5, {30, -5});
                },
                at(40, 15)},
        EndCase{"MoveTo", at(10, 20),
                [] {
                    // Adding a rounded difference to 10 and 20 need not give exactly these floats,
                    // so the exact comparison catches an end that was only summed up to.
                    return MoveTo::create(0.5, {-7.3f, 99.1f});
                },
                at(-7.3f, 99.1f)},
        EndCase{"JumpBy", at(10, 20),
                [] {
                    // Whole hops finish on the ground, so the height of 50 leaves no trace and
                    // only the 30 in x is added.
                    return JumpBy::create(0.5, {30, 0}, 50, 3);
                },
                at(40, 20)},
        EndCase{"JumpTo", at(10, 20),
                [] {
                    return JumpTo::create(0.5, {0, 0}, 50, 2);
                },
                at(0, 0)},
        EndCase{"ScaleToUniform", scaled(2, 3), [] { return ScaleTo::create(0.5, 0.25f); },
                scaled(0.25f, 0.25f)},
        EndCase{"ScaleToXY", scaled(2, 3), [] { return ScaleTo::create(0.5, -1, 4); },
                scaled(-1, 4)},
        EndCase{"ScaleBy", scaled(2, 3), [] { return ScaleBy::create(0.5, 1.5f, -2); },
                scaled(3, -6)},
        EndCase{"RotateToShortWayUp", turned(350), [] { return RotateTo::create(0.5, 10); },
                turned(10)},
        EndCase{"RotateToShortWayDown", turned(10), [] { return RotateTo::create(0.5, 350); },
                turned(350)},
        EndCase{"RotateToFromManyTurns", turned(725), [] { return RotateTo::create(0.5, 0); },
                turned(0)},
        EndCase{"RotateBy", turned(30), [] { return RotateBy::create(0.5, -400); }, turned(-370)},
        EndCase{"FadeIn", opaque(0), [] { return FadeIn::create(0.5); }, opaque(255)},
        EndCase{"FadeOut", opaque(200), [] { return FadeOut::create(0.5); }, opaque(0)},
        EndCase{"FadeTo", opaque(10), [] { return FadeTo::create(0.5, 128); }, opaque(128)},
        EndCase{"BlinkRestoresShown", shown(true), [] { return Blink::create(0.5, 3); },
                shown(true)},
        EndCase{"BlinkRestoresHidden", shown(false), [] { return Blink::create(0.5, 3); },
                shown(false)},
        EndCase{"DelayTimeChangesNothing", at(3, 4), [] { return DelayTime::create(0.5); },
                at(3, 4)},
        EndCase{"Show", shown(false), [] { return Show::create(); }, shown(true)},
        EndCase{"Hide", shown(true), [] { return Hide::create(); }, shown(false)},
        EndCase{"Place", at(1, 1),
                [] {
                    return Place::create({-40, 8});
                },
                at(-40, 8)},
        EndCase{
            "Sequence", at(0, 0),
            [] {
                // The second move is absolute, so the 10 gained in x by the first must be gone at
                // the end.
                return Sequence::create(MoveBy::create(0.2, {10, 0}), MoveTo::create(0.3, {0, 50}));
            },
            at(0, 50)},
        EndCase{"Spawn", at(0, 0),
                [] {
                    // The lengths differ on purpose: the spawn has to last the full 0.4 s and keep
                    // the 10 from the move that was over at 0.2 s.
                    return Spawn::create(MoveBy::create(0.2, {10, 0}), MoveBy::create(0.4, {0, 5}));
                },
                at(10, 5)},
        EndCase{"Repeat", at(0, 0),
                [] {
                    // Each round must start where the last one ended: four times (10, 1) is (40,
                    // 4).
                    return Repeat::create(MoveBy::create(0.1, {10, 1}), 4);
                },
                at(40, 4)},
        EndCase{"EasedOvershootEndsOnTarget", at(0, 0),
                [] {
                    // Elastic easing swings past the target on its way, so the last step has to
                    // land on it exactly.
                    return EaseElasticOut::create(MoveTo::create(0.5, {100, 0}));
                },
                at(100, 0)}),
    test::CaseName());

using IntervalActions = ActionTest;

TEST_F(IntervalActions, MoveAndJumpFollowTheirCurvesMidway) {
    Ptr<Node> jumper = Node::create();
    scene->addChild(jumper);
    node->runAction(MoveBy::create(1.0, {60, -30}));
    jumper->runAction(JumpBy::create(1.0, {60, 0}, 40, 2));
    ticks(15);  // t = 1/4: the top of the first of two hops
    // A quarter of {60, -30}.
    EXPECT_FLOAT_EQ(node->positionX(), 15);
    EXPECT_FLOAT_EQ(node->positionY(), -7.5f);
    EXPECT_FLOAT_EQ(jumper->positionX(), 15);
    // Two hops in one second take half a second each, so a quarter second is f = 1/2 of the first:
    // 4·40·½·½ = 40, the full height.
    EXPECT_FLOAT_EQ(jumper->positionY(), 40);
    ticks(15);  // t = 1/2: back on the ground between hops
    EXPECT_NEAR(jumper->positionY(), 0, 1e-4);
    ticks(9);  // t = 0.65: 4·40·f(1−f) with f = 0.3
    // 39 of 60 ticks is 0.65; times 2 hops is 1.3, whose fraction 0.3 is the place within the
    // second hop, giving 33.6.
    EXPECT_NEAR(jumper->positionY(), 4 * 40 * 0.3 * 0.7, 1e-3);
}

// Halfway through one second, each worked by hand from the action's rule.
struct Midway {
    const char* name;
    std::function<Ptr<FiniteTimeAction>()> make;
    Vec2 position, scale;
    float rotation;
};

TEST_F(IntervalActions, EachActionIsWhereItsRuleSaysHalfway) {
    const Midway cases[] = {
        // Rising 100 with one hop of 40: 50 along the line plus 4·40·½·½ of lift.
        {"JumpBy rising",
         [] {
             return JumpBy::create(1.0, {20, 100}, 40, 1);
         },
         {10, 90},
         {1, 1},
         0},
        // No hops at all is a plain move.
        {"JumpBy without hops",
         [] {
             return JumpBy::create(1.0, {60, 20}, 40, 0);
         },
         {30, 10},
         {1, 1},
         0},
        {"ScaleTo", [] { return ScaleTo::create(1.0, 2, 3); }, {0, 0}, {1.5f, 2}, 0},
        // Exactly half a circle turns the way the plain difference points: 180 down to 0.
        {"RotateTo half a circle back",
         [] { return RotateTo::create(1.0, 0); },
         {0, 0},
         {1, 1},
         90},
    };
    for (const Midway& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Node> n = Node::create();
        // Only the half-circle case needs a start angle, and it is picked by the start of its
        // name. Renamed, it would turn from a new node's angle instead of 180 and miss the
        // expected 90.
        if (std::string(c.name).rfind("RotateTo", 0) == 0) n->setRotation(180);
        scene->addChild(n);
        Ptr<FiniteTimeAction> action = c.make();
        ASSERT_TRUE(action);
        n->runAction(action);
        ticks(30);
        // At 30 of 60 ticks ScaleTo has gone from 1 to 1.5 on the way to 2, and from 1 to 2 on the
        // way to 3.
        EXPECT_NEAR(n->positionX(), c.position.x, 1e-3);
        EXPECT_NEAR(n->positionY(), c.position.y, 1e-3);
        EXPECT_NEAR(n->scaleX(), c.scale.x, 1e-4);
        EXPECT_NEAR(n->scaleY(), c.scale.y, 1e-4);
        EXPECT_NEAR(n->rotation(), c.rotation, 1e-3);
        // The action is only half done, so its node leaves the scene before the next case.
        n->removeFromParent();
    }
}

// The angle between two headings, 0-180.
double headingGap(double a, double b) {
    // The remainder drops whole turns, so 725 against 0 gives 5. Above 180 the other way round is
    // shorter: 350 against 10 differs by 340, which gives 20.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

TEST_F(IntervalActions, RotateToTurnsTheShortWayRound) {
    struct Turn {
        float from, to;
        double arc;  // the short way's length
    };
    // From -90 to 170 the plain difference is 260, so the short way is 100 backwards. From 0 to
    // 180 both ways are equally long and no heading can exceed the arc, so that case really tests
    // only the end value.
    for (const Turn& c : {Turn{350, 10, 20}, Turn{10, 350, 20}, Turn{725, 0, 5},
                          Turn{-90, 170, 100}, Turn{170, -170, 20}, Turn{0, 180, 180}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1.0, c.to));
        for (int i = 0; i < 60; ++i) {
            ticks(1);
            // On the short arc every heading is within its length of both ends.
            EXPECT_LE(headingGap(node->rotation(), c.from), c.arc + 1e-3) << "tick " << i + 1;
            // The long way from 350 to 10 would pass 180, which is 170 from both ends and far over
            // the allowed 20.
            EXPECT_LE(headingGap(node->rotation(), c.to), c.arc + 1e-3) << "tick " << i + 1;
        }
        // The node must read the angle asked for, not an equal heading: a turn down from 10 to 350
        // may pass through -10 but has to finish as 350.
        EXPECT_EQ(node->rotation(), c.to);
    }
}

TEST_F(IntervalActions, FadeRoundsToTheNearestStepAndClampsOvershoot) {
    node->setOpacity(0);
    node->runAction(FadeTo::create(1.0, 100));
    ticks(1);  // 100 / 60 = 1.67
    EXPECT_EQ(node->opacity(), 2);
    ticks(19);  // 100 / 3 = 33.3
    // Together with the 2 above this pins down the rounding: truncating would have given 1 there,
    // and rounding up would give 34 here.
    EXPECT_EQ(node->opacity(), 33);
    // The first fade is only a third done and would go on changing the opacity alongside the next
    // one.
    node->stopAllActions();
    node->setOpacity(240);
    node->runAction(EaseBackOut::create(FadeIn::create(1.0)));  // overshoots to about 256.5
    for (int i = 0; i < 60; ++i) {
        ticks(1);
        // An overshoot that wrapped in eight bits would turn 256 into 0, so a drop below the start
        // gives it away.
        EXPECT_GE(node->opacity(), 240);
    }
    EXPECT_EQ(node->opacity(), 255);
}

TEST_F(IntervalActions, BlinkHidesTheFirstHalfOfEachBlink) {
    node->runAction(Blink::create(1.0, 2));
    std::string seen;
    // One tick short of the full second, so that every recorded tick falls while the blink is
    // still running.
    for (int i = 0; i < 59; ++i) {
        ticks(1);
        seen += node->isVisible() ? '#' : '.';
    }
    // Four 15-tick halves: hidden, shown, hidden, shown (the boundary ticks fall either way).
    EXPECT_EQ(seen.substr(0, 13), std::string(13, '.'));
    // Index i holds tick i + 1, so this covers ticks 17-29 and stays clear of the changes at 15
    // and 30.
    EXPECT_EQ(seen.substr(16, 13), std::string(13, '#'));
    EXPECT_EQ(seen.substr(31, 13), std::string(13, '.'));
    EXPECT_EQ(seen.substr(46, 13), std::string(13, '#'));
}

TEST_F(IntervalActions, BlinkStoppedEarlyRestoresVisibility) {
    Action* blink = node->runAction(Blink::create(1.0, 2));
    ticks(5);
    // Tick 5 lies in the first hidden stretch of 15. Without this check the test could pass with
    // nothing to restore.
    ASSERT_FALSE(node->isVisible());
    node->stopAction(blink);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(IntervalActions, ConcurrentMovesAddUp) {
    node->runAction(MoveBy::create(1.0, {60, 0}));
    node->runAction(MoveBy::create(0.5, {0, 30}));
    node->runAction(JumpBy::create(1.0, {-30, 0}, 10, 1));
    ticks(30);
    // Halfway the long move has given 30 and the jump -15 in x. In y the half-second move has
    // finished with 30 and the jump is at the top of its only hop, 10.
    EXPECT_NEAR(node->positionX(), 30 - 15, 1e-3);
    EXPECT_NEAR(node->positionY(), 30 + 10, 1e-3);
    runToEnd();
    // Each move's rounding to float becomes the others' drift, so allow a few ulps.
    EXPECT_NEAR(node->positionX(), 30, 1e-4);
    EXPECT_NEAR(node->positionY(), 30, 1e-4);
}

TEST_F(IntervalActions, MoveByKeepsGoingFromWhereTheGamePutsTheNode) {
    node->runAction(MoveBy::create(1.0, {60, 0}));
    ticks(30);
    node->setPosition(1000, 500);  // the game moves it mid-way
    ticks(15);
    // Fifteen more ticks at one unit each are added to the new place. A move worked out from its
    // original start would pull the node back to 45.
    EXPECT_FLOAT_EQ(node->positionX(), 1015);
    runToEnd();
    EXPECT_EQ(node->position(), Vec2(1030, 500));
}

TEST_F(IntervalActions, MoveToAndMoveByRunTogether) {
    // Both run over the same second, so neither may write an absolute position that wipes out the
    // other's share, not even the one with a fixed target.
    node->runAction(MoveTo::create(1.0, {100, 0}));
    node->runAction(MoveBy::create(1.0, {0, 50}));
    runToEnd();
    EXPECT_EQ(node->position(), Vec2(100, 50));
}

// There is no end field, because the start is also the expected end.
struct ReverseCase {
    const char* name;
    NodeState start;
    std::function<Ptr<Action>()> make;
};

void PrintTo(const ReverseCase& c, std::ostream* os) {
    *os << c.name;
}

class ReverseReturns : public ActionTest, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(ReverseReturns, ActionThenItsReverseEndsWhereItStarted) {
    const ReverseCase& c = GetParam();
    c.start.applyTo(*node);
    Ptr<Action> action = c.make();
    ASSERT_TRUE(action);
    // Asked for before the action has run, so the reverse has to come from the action's own
    // arguments and not from anything learned from a node.
    Ptr<Action> back = action->reverse();
    ASSERT_TRUE(back);
    node->runAction(action);
    runToEnd();
    node->runAction(back);
    runToEnd();
    expectNearState(*node, c.start, c.name);
}

// Scale, rotation and opacity differ from the defaults, so a reverse that merely resets the node
// is caught. Opacity is 0 because a reversed FadeIn ends clear, which matches only a clear start.
NodeState mixed() {
    NodeState s;
    s.position = {12, -7};
    s.scaleX = 2;
    s.scaleY = 0.5f;
    s.rotation = 45;
    s.opacity = 0;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReverseReturns,
    ::testing::Values(
        ReverseCase{"MoveBy", mixed(),
                    [] {
                        return MoveBy::create(0.3, {50, 25});
                    }},
        ReverseCase{"JumpBy", mixed(),
                    [] {
                        return JumpBy::create(0.3, {50, 25}, 20, 2);
                    }},
        ReverseCase{"ScaleBy", mixed(), [] { return ScaleBy::create(0.3, 3, -0.25f); }},
        ReverseCase{"RotateBy", mixed(), [] { return RotateBy::create(0.3, 270); }},
        ReverseCase{"FadeInFromClear", mixed(), [] { return FadeIn::create(0.3); }},
        ReverseCase{"Sequence", mixed(),
                    [] {
                        // The reverse has to play the parts last to first, inside the nested
                        // sequence too: its Hide and Show must again finish on the visible side.
                        return Sequence::create(MoveBy::create(0.2, {10, 0}),
                                                ScaleBy::create(0.1, 4),
                                                Sequence::create(RotateBy::create(0.1, 90),
                                                                 Hide::create(), Show::create()),
                                                JumpBy::create(0.2, {0, 10}, 5, 1));
                    }},
        ReverseCase{
            "Spawn", mixed(),
            [] {
                return Spawn::create(MoveBy::create(0.2, {10, 0}), ScaleBy::create(0.4, 2, 3));
            }},
        ReverseCase{"Repeat", mixed(),
                    [] {
                        // Three rounds add (21, 9), and the reverse must take off all three, not
                        // just one.
                        return Repeat::create(MoveBy::create(0.1, {7, 3}), 3);
                    }},
        ReverseCase{"Eased", mixed(),
                    [] {
                        return EaseBounceIn::create(MoveBy::create(0.3, {-20, 5}));
                    }}),
    test::CaseName());

TEST(IntervalActionReverse, ToActionsAndUnreversibleContentHaveNone) {
    // A plain TEST has no fixture to supply an engine, so one is made before the actions.
    Engine engine;
    // A To action holds its target but not where it will start, so before a run there is nothing
    // to go back to.
    EXPECT_FALSE(MoveTo::create(1, {1, 1})->reverse());
    EXPECT_FALSE(JumpTo::create(1, {1, 1}, 5, 1)->reverse());
    EXPECT_FALSE(ScaleTo::create(1, 2)->reverse());
    EXPECT_FALSE(RotateTo::create(1, 90)->reverse());
    EXPECT_FALSE(FadeTo::create(1, 9)->reverse());
    EXPECT_FALSE(ScaleBy::create(1, 0, 1)->reverse());  // a zero scale cannot be undone
    // One part without a reverse is enough to leave the whole without one, although the MoveBy
    // alone could be undone.
    EXPECT_FALSE(Sequence::create(MoveBy::create(1, {1, 0}), MoveTo::create(1, {0, 0}))->reverse());
    EXPECT_FALSE(Spawn::create(MoveBy::create(1, {1, 0}), FadeTo::create(1, 0))->reverse());
    EXPECT_FALSE(Repeat::create(ScaleTo::create(1, 2), 2)->reverse());
    EXPECT_FALSE(RepeatForever::create(RotateTo::create(1, 2))->reverse());
    EXPECT_FALSE(EaseSineIn::create(MoveTo::create(1, {1, 0}))->reverse());
}

}  // namespace
}  // namespace eng
