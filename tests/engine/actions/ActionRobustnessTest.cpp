/*
 * Puts running actions under stress: nodes destroyed or taken out of the scene in mid-action,
 * callbacks that stop the very action they belong to, and factory arguments that must be refused.
 * The tests hang actions on the fixture's scene or node, advance time with ticks() and read the
 * outcome mainly from two logs: events, where mark() notes a label with its tick, and lifecycle,
 * where Probe notes start, end and stop. The logs are compared entry by entry, so order and
 * repetition matter as well as content. The two parameterised suites run one test body over a
 * table of containers and another over a table of bad arguments.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace eng {
namespace {

using test::ActionTest;
using test::Probe;
using Strings = std::vector<std::string>;

// NaN compares false with any number, so a range check written as x < lo || x > hi would let it
// through.
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

// Counts its own destruction, so a test can tell the node really went.
class WatchedNode : public Node {
  public:
    // The flag must outlive the node, because the destructor writes through the pointer.
    static Ptr<WatchedNode> create(bool* destroyed) {
        Ptr<WatchedNode> n(new WatchedNode());
        n->destroyed_ = destroyed;
        return n;
    }
    ~WatchedNode() override { *destroyed_ = true; }

  private:
    // Private, so nodes come from create(), which sets destroyed_ before the destructor can write
    // through it.
    WatchedNode() = default;
    bool* destroyed_ = nullptr;
};

using ActionRobustness = ActionTest;

// With cleanup the actions are stopped first; without it they die with the node.
TEST_F(ActionRobustness, NodeRemovedAndDestroyedWhileItsActionsRun) {
    for (const bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup);
        bool destroyed = false;
        Ptr<WatchedNode> n = WatchedNode::create(&destroyed);
        scene->addChild(n);
        // The mark falls due when the half-second move ends, so the removal ten ticks later has to
        // come before that.
        n->runAction(Sequence::create(MoveBy::create(0.5, {10, 0}), mark("never")));
        n->runAction(RepeatForever::create(RotateBy::create(0.1, 10)));
        ticks(10);
        n->removeFromParent(cleanup);
        // The scene gave up its reference on removal and this was the test's own; the node dies
        // here only if its actions do not keep it alive.
        n = nullptr;
        EXPECT_TRUE(destroyed);
        // Gives an action left behind time to run against the dead node; the mark would have come
        // due within these ticks.
        ticks(60);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(engine.actions().nodeCount(), 0u);
    }
}

// A callback of one node destroys another while the actions are being stepped: the victim
// may come before or after the killer in the manager's list, and may go with or without
// cleanup.
TEST_F(ActionRobustness, NodeDestroyedByAnotherNodesCallbackDuringTheActionPass) {
    for (const bool victimFirst : {true, false}) {
        for (const bool cleanup : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "victim first " << victimFirst << ", cleanup " << cleanup);
            bool destroyed = false;
            Ptr<Node> killer = Node::create();
            Ptr<WatchedNode> victim = WatchedNode::create(&destroyed);
            scene->addChild(killer);
            scene->addChild(victim);
            // The moment of this call, before or after the killer's runAction, sets the order of
            // the two nodes in the manager's list.
            auto victimMoves = [&] {
                victim->runAction(RepeatForever::create(MoveBy::create(0.1, {1, 0})));
            };
            if (victimFirst) victimMoves();
            // The callback gets a raw pointer because a Ptr captured in it would keep the victim
            // alive and destroyed would stay false.
            Node* raw = victim.get();
            killer->runAction(Sequence::create(
                DelayTime::create(0.05),
                CallFunc::create([raw, cleanup] { raw->removeFromParent(cleanup); })));
            if (!victimFirst) victimMoves();
            victim = nullptr;  // the scene holds the only reference now
            ticks(10);
            EXPECT_TRUE(destroyed);
            // The scene would otherwise carry this round's killer over into the next round.
            killer->removeFromParent();
        }
    }
}

// The scene holds the last reference when the ticks start, so the callback destroys the node while
// its own sequence is being stepped. The mark right behind it is due in the same tick and must
// still not run, nor may the second move touch the dead node.
TEST_F(ActionRobustness, NodeRemovingItselfFromInsideItsSequence) {
    bool destroyed = false;
    Ptr<WatchedNode> n = WatchedNode::create(&destroyed);
    scene->addChild(n);
    n->runAction(Sequence::create(mark("before"),
                                  CallFunc::create([](Node* self) { self->removeFromParent(); }),
                                  mark("after"), MoveBy::create(0.1, {5, 0}), mark("end")));
    n->runAction(MoveBy::create(1.0, {0, 5}));
    n = nullptr;
    ticks(1);
    EXPECT_TRUE(destroyed);
    ticks(20);
    EXPECT_EQ(events, Strings{"before@1"});
}

// Taken out without cleanup the node only pauses: the rest of its sequence, even the
// part due in the very tick it left, runs once it is back.
TEST_F(ActionRobustness, NodeLeavingWithoutCleanupResumesWhereItLeftOff) {
    // The fixture's own reference keeps the node alive while it is out of the scene.
    node->runAction(Sequence::create(
        mark("a"), CallFunc::create([](Node* self) { self->removeFromParent(false); }), mark("b"),
        DelayTime::create(0.05), mark("c")));
    ticks(2);
    EXPECT_EQ(events, Strings{"a@1"});
    scene->addChild(node);
    ticks(3);
    // Tick 1 runs a and the removal, tick 2 passes without the node, tick 3 delivers the b that
    // was held back, and c follows when the delay is used up.
    EXPECT_EQ(events, (Strings{"a@1", "b@3", "c@4"}));  // it was away for one tick
}

// p has ended and been stopped by the time the callback runs, so it must not be stopped a second
// time. other is cut short without reaching its end, and q, due at once after the callback, must
// not even start.
TEST_F(ActionRobustness, StopAllActionsFromInsideACallback) {
    Ptr<Probe> other = Probe::create("other", 1.0, &lifecycle);
    node->runAction(other);
    node->runAction(Sequence::create(Probe::create("p", 0.05, &lifecycle),
                                     CallFunc::create([](Node* self) { self->stopAllActions(); }),
                                     Probe::create("q", 0, &lifecycle), mark("never")));
    ticks(30);
    EXPECT_EQ(lifecycle, (Strings{"other:start", "p:start", "p:1", "p:stop", "other:stop"}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// An action added during the pass waits for the next one: fresh is logged at tick 2, not 1. The
// zero-length move behind it completes in that same tick, which the position shows.
TEST_F(ActionRobustness, CallbackThatStopsEverythingAndStartsAnewRunsTheNewActionNextTick) {
    node->runAction(Sequence::create(
        mark("a"), CallFunc::create([this](Node* self) {
            self->stopAllActions();
            self->runAction(Sequence::create(mark("fresh"), MoveBy::create(0, {3, 0})));
        }),
        mark("never")));
    ticks(1);
    EXPECT_EQ(events, Strings{"a@1"});
    ticks(1);
    EXPECT_EQ(events, (Strings{"a@1", "fresh@2"}));
    EXPECT_EQ(node->position(), Vec2(3, 0));
}

TEST_F(ActionRobustness, StoppingASpawnFromItsChildStopsTheRest) {
    Action* spawn = nullptr;
    // The callback captures spawn by reference, since the pointer is known only after runAction
    // returns; the callback first runs in a later tick.
    spawn = node->runAction(
        Spawn::create(Probe::create("a", 0.5, &lifecycle),
                      CallFunc::create([&](Node* self) { self->stopAction(spawn); }),
                      Probe::create("b", 0.5, &lifecycle)));
    ticks(3);
    // b is started before the callback runs, so it has to be stopped too. Neither probe logs an
    // end, as three ticks fall short of 0.5 s.
    EXPECT_EQ(lifecycle, (Strings{"a:start", "b:start", "a:stop", "b:stop"}));
}

// wrap builds the container inside the test, around a Probe that writes to that test's own log.
struct ContainerCase {
    const char* name;
    std::function<Ptr<Action>(Ptr<FiniteTimeAction>)> wrap;
};

// Without this, gtest would print the parameter as raw bytes.
void PrintTo(const ContainerCase& c, std::ostream* os) {
    *os << c.name;
}

class ChildStopsItsContainer : public ActionTest,
                               public ::testing::WithParamInterface<ContainerCase> {};

// The child ends by stopping everything on the node from inside its own update(1): it is
// still stopped exactly once, and nothing after it runs.
TEST_P(ChildStopsItsContainer, ChildIsStoppedOnceAndNothingRunsAfter) {
    Ptr<Probe> stopper = Probe::create("stopper", 0.05, &lifecycle);
    // Probe calls this hook from update(1), so stop() reaches the child while its container is
    // still inside the child's update. A container that stops its finished child on return without
    // checking would log a second stop.
    stopper->onEnd = [](Node* self) { self->stopAllActions(); };
    node->runAction(GetParam().wrap(stopper));
    ticks(30);
    EXPECT_EQ(lifecycle, (Strings{"stopper:start", "stopper:1", "stopper:stop"}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// A Repeat or RepeatForever that carried on after the stop would show up as a second stopper:start
// in the log.
INSTANTIATE_TEST_SUITE_P(
    Actions, ChildStopsItsContainer,
    ::testing::Values(
        ContainerCase{"Sequence",
                      [](Ptr<FiniteTimeAction> a) -> Ptr<Action> {
                          // The delay takes no time, so the callback is due as soon as the child
                          // ends, and FAIL() reports it if it runs.
                          return Sequence::create(a, DelayTime::create(0),
                                                  CallFunc::create([] { FAIL(); }));
                      }},
        ContainerCase{"NestedSequence",
                      [](Ptr<FiniteTimeAction> a) -> Ptr<Action> {
                          // The stop has to hold at each level: both the inner and the outer
                          // sequence have a follower that must not run.
                          return Sequence::create(
                              Sequence::create(Sequence::create(a),
                                               CallFunc::create([] { FAIL(); })),
                              CallFunc::create([] { FAIL(); }));
                      }},
        ContainerCase{"Spawn",
                      [](Ptr<FiniteTimeAction> a) -> Ptr<Action> {
                          // The 0.1 s delay outlasts the child's 0.05 s, so the spawn is still
                          // under way when the child stops it. The callback runs beside the child,
                          // not after it, and may therefore run.
                          return Spawn::create(a, DelayTime::create(0.1), CallFunc::create([] {}));
                      }},
        ContainerCase{"Repeat",
                      [](Ptr<FiniteTimeAction> a) -> Ptr<Action> { return Repeat::create(a, 3); }},
        ContainerCase{
            "RepeatForever",
            [](Ptr<FiniteTimeAction> a) -> Ptr<Action> { return RepeatForever::create(a); }},
        ContainerCase{
            "Eased",
            [](Ptr<FiniteTimeAction> a) -> Ptr<Action> { return EaseSineOut::create(a); }}),
    test::CaseName());

struct BadInput {
    const char* name;
    std::function<Ptr<Action>()> make;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BadInput.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class RefusedInput : public ActionTest, public ::testing::WithParamInterface<BadInput> {};

// make() runs twice: once for the null result and the log line, once to hand that null to
// runAction, which must return null as well. The tick then shows that the engine still steps
// afterwards.
TEST_P(RefusedInput, BuildsNothingAndSaysWhy) {
    test::LogCapture log;
    EXPECT_FALSE(GetParam().make());
    EXPECT_FALSE(log.lines.empty());
    EXPECT_EQ(node->runAction(GetParam().make()), nullptr);
    ticks(1);
}

// The FadeTo cases lie one step outside 0 to 255 on either side, and the null child comes last in
// the sequence but first in the spawn.
INSTANTIATE_TEST_SUITE_P(
    ActionFactories, RefusedInput,
    ::testing::Values(
        BadInput{"MoveByNaN",
                 [] {
                     // One bad component is enough for a refusal: y is a plain 0.
                     return MoveBy::create(1, {kNaNf, 0});
                 }},
        BadInput{"MoveToInfinite",
                 [] {
                     return MoveTo::create(1, {0, kInff});
                 }},
        BadInput{"JumpByNegativeJumps",
                 [] {
                     return JumpBy::create(1, {1, 1}, 10, -1);
                 }},
        BadInput{"JumpToNaNHeight",
                 [] {
                     // Target and jump count are usable here, so the refusal rests on the height
                     // alone.
                     return JumpTo::create(1, {1, 1}, kNaNf, 1);
                 }},
        BadInput{"ScaleToNaN", [] { return ScaleTo::create(1, kNaNf); }},
        BadInput{"ScaleByInfinite", [] { return ScaleBy::create(1, 1, kInff); }},
        BadInput{"RotateToNaN", [] { return RotateTo::create(1, kNaNf); }},
        BadInput{"RotateByInfinite", [] { return RotateBy::create(1, -kInff); }},
        BadInput{"FadeToAboveByte", [] { return FadeTo::create(1, 256); }},
        BadInput{"FadeToNegative", [] { return FadeTo::create(1, -1); }},
        BadInput{"BlinkNegative", [] { return Blink::create(1, -3); }},
        BadInput{"PlaceNaN",
                 [] {
                     return Place::create({kNaNf, kNaNf});
                 }},
        BadInput{"CallFuncEmpty", [] { return CallFunc::create(std::function<void()>()); }},
        BadInput{"CallFuncWithNodeEmpty",
                 [] { return CallFunc::create(std::function<void(Node*)>()); }},
        BadInput{"SequenceEmpty",
                 [] { return Sequence::create(std::vector<Ptr<FiniteTimeAction>>{}); }},
        BadInput{"SequenceWithNull",
                 [] { return Sequence::create(DelayTime::create(1), nullptr); }},
        BadInput{"SpawnWithNull", [] { return Spawn::create(nullptr, DelayTime::create(1)); }},
        BadInput{"RepeatNull", [] { return Repeat::create(nullptr, 3); }},
        BadInput{"RepeatForeverNull", [] { return RepeatForever::create(nullptr); }},
        BadInput{"EaseNull", [] { return EaseBounceOut::create(nullptr); }},
        BadInput{"AnimateNull", [] { return Animate::create(nullptr); }}),
    test::CaseName());

}  // namespace
}  // namespace eng
