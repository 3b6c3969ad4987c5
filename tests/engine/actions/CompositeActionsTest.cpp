/*
 * Tests the actions that hold other actions: Sequence, Spawn, Repeat and RepeatForever. Two
 * records show what happened: mark() adds an entry with its tick number to events, and Probe
 * writes its start, its update at time 1 and its stop to lifecycle, while keeping all update times
 * in updates. The tests compare these with exact lists, so order, count and timing are checked
 * together. Stops, very large counts and very short rounds are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/actions/ActionTestSupport.h"

namespace eng {
namespace {

using test::ActionTest;
using test::Probe;
using Strings = std::vector<std::string>;

using SequenceAction = ActionTest;

TEST_F(SequenceAction, NestedInstantsFireOnceEachInOrderIncludingManyInOneTick) {
    // Instant children take no time, so a to d share the first tick and the first delay still ends
    // at tick 6, not 7. There e, f and g fire together, across the zero delay, and the second
    // delay puts h at tick 12.
    node->runAction(Sequence::create(
        mark("a"), Sequence::create(mark("b"), Sequence::create(mark("c")), mark("d")),
        DelayTime::create(0.1), Sequence::create(mark("e"), DelayTime::create(0), mark("f")),
        mark("g"), DelayTime::create(0.1), Sequence::create(Sequence::create(mark("h")))));
    runToEnd();
    ticks(10);
    EXPECT_EQ(events, (Strings{"a@1", "b@1", "c@1", "d@1", "e@6", "f@6", "g@6", "h@12"}));
}

// The children's whole life, start, update(1) and stop, in order and once each, whether
// the sequence walks through them tick by tick or passes them all in one long tick.
TEST_F(SequenceAction, EveryChildIsStartedFinishedAndStoppedOnceInOrder) {
    const Strings expected{"a:start", "a:1", "a:stop", "b:start", "b:1", "b:stop",
                           "c:start", "c:1", "c:stop", "d:start", "d:1", "d:stop",
                           "e:start", "e:1", "e:stop", "f:start", "f:1", "f:stop"};
    // The children add up to 0.4 s: 24 ticks at the normal length, or a single tick of 10 s. Both
    // must leave the same record, so the loop runs until the action is done and not for a fixed
    // number of ticks.
    for (const double tickLength : {1.0 / 60, 10.0}) {
        SCOPED_TRACE(tickLength);
        lifecycle.clear();
        node->runAction(Sequence::create(
            Probe::create("a", 0.1, &lifecycle), Probe::create("b", 0, &lifecycle),
            Sequence::create(Probe::create("c", 0, &lifecycle),
                             Probe::create("d", 0.2, &lifecycle)),
            Probe::create("e", 0, &lifecycle), Probe::create("f", 0.1, &lifecycle)));
        while (node->numberOfRunningActions() > 0)
            director().tick(tickLength);
        EXPECT_EQ(lifecycle, expected);
    }
}

TEST_F(SequenceAction, ChildrenGetTheirShareOfTheTime) {
    // Keeping pointers to the probes lets the test read their updates while the sequence drives
    // them. The whole lasts 2 s, or 120 ticks, and each child sees its own time from 0 to 1.
    Ptr<Probe> a = Probe::create("a", 0.5, &lifecycle);
    Ptr<Probe> b = Probe::create("b", 1.0, &lifecycle);
    Ptr<Probe> c = Probe::create("c", 0.5, &lifecycle);
    node->runAction(Sequence::create(a, b, c));
    ticks(15);
    ASSERT_FALSE(a->updates.empty());
    EXPECT_NEAR(a->updates.back(), 0.5, 1e-9);
    ticks(15);
    EXPECT_EQ(lifecycle,
              (Strings{"a:start", "a:1", "a:stop", "b:start"}));  // b starts on a's last tick
    // Tick 75 is 1.25 s, which is 0.75 s into b's one second.
    ticks(45);
    EXPECT_NEAR(b->updates.back(), 0.75, 1e-9);
    // Tick 90 is 1.5 s, exactly where b ends. The same tick starts c and gives it time 0.
    ticks(15);
    EXPECT_EQ(lifecycle.back(), "c:start");
    EXPECT_NEAR(c->updates.back(), 0.0, 1e-9);
    ticks(30);
    EXPECT_EQ(lifecycle.back(), "c:stop");
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(SequenceAction, ReverseRunsTheReversedChildrenBackwards) {
    // Reversing swaps the order and reverses each child, so b fires first, the move goes to -10,
    // and a fires when the move ends at tick 6.
    Ptr<Sequence> seq = Sequence::create(mark("a"), MoveBy::create(0.1, {10, 0}), mark("b"));
    Ptr<Action> back = seq->reverse();
    ASSERT_TRUE(back);
    node->runAction(back);
    runToEnd();
    EXPECT_EQ(events, (Strings{"b@1", "a@6"}));
    EXPECT_EQ(node->position(), Vec2(-10, 0));
}

TEST_F(SequenceAction, StoppedMidwayStopsOnlyTheCurrentChild) {
    Action* seq = node->runAction(Sequence::create(Probe::create("a", 0.1, &lifecycle),
                                                   Probe::create("b", 0.1, &lifecycle),
                                                   Probe::create("c", 0.1, &lifecycle)));
    // The first child ended at tick 6, so b is two ticks in. Stopping gives b a stop without an
    // update at 1, leaves the finished a alone, and never starts c.
    ticks(8);
    node->stopAction(seq);
    ticks(20);
    EXPECT_EQ(lifecycle, (Strings{"a:start", "a:1", "a:stop", "b:start", "b:stop"}));
}

using SpawnAction = ActionTest;

TEST_F(SpawnAction, ChildrenRunTogetherAndShorterOnesStopAtTheirOwnEnd) {
    Ptr<Spawn> spawn =
        Spawn::create(Probe::create("long", 0.5, &lifecycle),
                      Probe::create("short", 0.2, &lifecycle), Probe::create("now", 0, &lifecycle));
    EXPECT_DOUBLE_EQ(spawn->duration(), 0.5);
    node->runAction(spawn);
    // The children are started inside runAction, before any tick, in the order they were given.
    // Even the one with no duration gets its first update only on the next tick.
    EXPECT_EQ(lifecycle, (Strings{"long:start", "short:start", "now:start"}));
    ticks(1);
    EXPECT_EQ(lifecycle, (Strings{"long:start", "short:start", "now:start", "now:1", "now:stop"}));
    // This makes 12 ticks, or 0.2 s, the end of the short child. It is stopped there and gets
    // nothing more, so the last entry is unchanged at tick 29, just before the long child ends at
    // tick 30.
    ticks(11);
    EXPECT_EQ(lifecycle.back(), "short:stop");
    ticks(17);
    EXPECT_EQ(lifecycle.back(), "short:stop");
    ticks(1);
    EXPECT_EQ(lifecycle, (Strings{"long:start", "short:start", "now:start", "now:1", "now:stop",
                                  "short:1", "short:stop", "long:1", "long:stop"}));
}

using RepeatAction = ActionTest;

TEST_F(RepeatAction, RunsTheCountAndEndsInTheEndState) {
    int rounds = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1, {10, 0}), CallFunc::create([&] { ++rounds; })), 3));
    // Three rounds of six ticks. MoveBy starts again from where the last round left the node,
    // which gives 3 · 10 = 30.
    EXPECT_EQ(runToEnd(), 18);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->position(), Vec2(30, 0));
    ticks(30);
    EXPECT_EQ(rounds, 3);
}

TEST_F(RepeatAction, RoundsGoOnWithoutAGap) {
    Ptr<Probe> p = Probe::create("p", 0.25, &lifecycle);
    node->runAction(Repeat::create(p, 4));
    ticks(20);  // 1/3 s: a tick into the second round, 1/12 s further on
    EXPECT_EQ(lifecycle, (Strings{"p:start", "p:1", "p:stop", "p:start"}));
    // The second round has used 1/12 s of its 0.25 s, so its time is 1/3. If the inner action
    // restarted from 0 without the leftover, this would be smaller.
    EXPECT_NEAR(p->updates.back(), (1.0 / 3 - 0.25) / 0.25, 1e-9);
}

TEST_F(RepeatAction, InstantInnerRunsEveryRoundInOneStep) {
    int calls = 0;
    // With a fixed count, all instant rounds run in the one step that ends the action.
    // RepeatForever has no end to reach and does a single such round per tick.
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    EXPECT_EQ(calls, 0);
    ticks(1);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(RepeatAction, ZeroTimesDoesNothingAndIsDone) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 0));
    ticks(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(RepeatAction, LargestSignedCountKeepsExactTime) {
    // The largest 32-bit signed value. One round is such a small share of the whole duration that
    // a position kept as a coarse fraction would lose or repeat rounds. Here 3000 ticks are 50 s,
    // exactly 1000 rounds of 0.05 s.
    constexpr unsigned kTimes = 2147483647u;
    int rounds = 0;
    Ptr<Repeat> repeat = Repeat::create(
        Sequence::create(MoveBy::create(0.05, {1, 0}), CallFunc::create([&] { ++rounds; })),
        kTimes);
    EXPECT_EQ(repeat->times(), kTimes);
    EXPECT_DOUBLE_EQ(repeat->duration(), 0.05 * kTimes);
    node->runAction(repeat);
    ticks(3000);
    EXPECT_EQ(rounds, 1000);
    EXPECT_EQ(node->position(), Vec2(1000, 0));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(RepeatAction, UnsignedMaximumCountIsNotZero) {
    int calls = 0;
    // This count becomes -1 if it is ever converted to a signed int, and the action would then end
    // at once. A round is one tick long, so ten ticks give ten calls.
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(1.0 / 60), CallFunc::create([&] { ++calls; })),
        0xFFFFFFFFu));
    ticks(10);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

using RepeatForeverAction = ActionTest;

TEST_F(RepeatForeverAction, CarriesLeftoverTimeIntoTheNextRound) {
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.1, {10, 0}), CallFunc::create([&] { ++rounds; }))));
    // A quarter second is two rounds and half of the third, hence x = 25. The long tick brings the
    // total to 0.6 s, which is six rounds and x = 60; dropping the leftover half round would leave
    // the node short.
    ticks(15);
    EXPECT_EQ(rounds, 2);
    EXPECT_FLOAT_EQ(node->positionX(), 25);
    director().tick(0.35);  // several rounds in one long tick
    EXPECT_EQ(rounds, 6);
    EXPECT_FLOAT_EQ(node->positionX(), 60);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(RepeatForeverAction, StoppedItNeverStepsAgain) {
    Ptr<Probe> p = Probe::create("p", 0.1, &lifecycle);
    Action* forever = node->runAction(RepeatForever::create(p));
    ticks(15);
    EXPECT_EQ(lifecycle,
              (Strings{"p:start", "p:1", "p:stop", "p:start", "p:1", "p:stop", "p:start"}));
    node->stopAction(forever);
    // Taken after the stop, so the comparison catches updates that come later. The third round was
    // under way, and stopping it adds the eighth and last lifecycle entry.
    const size_t updates = p->updates.size();
    ticks(60);
    EXPECT_EQ(p->updates.size(), updates);
    EXPECT_EQ(lifecycle.back(), "p:stop");
    EXPECT_EQ(lifecycle.size(), 8u);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(RepeatForeverAction, StoppedFromItsOwnCallbackNeverStepsAgain) {
    int calls = 0;
    // The callback captures this variable by reference, since the pointer is known only once
    // runAction returns. That is early enough, as the first call comes at tick 3.
    Action* forever = nullptr;
    forever = node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.05), CallFunc::create([&] {
                                                   // The action stops itself while it is being stepped,
                                                   // so the step must not go on to another round.
                                                   // Without the stop, 60 ticks would give 20 calls.
                                                   if (++calls == 3) node->stopAction(forever);
                                               }))));
    ticks(60);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(RepeatForeverAction, ZeroDurationInnerRunsOncePerTick) {
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }), mark("x"))));
    // A round without duration uses up no time, so looping until the time is spent would never
    // end. One round per tick keeps it going without blocking.
    ticks(1);
    EXPECT_EQ(calls, 1);
    ticks(4);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(events, (Strings{"x@1", "x@2", "x@3", "x@4", "x@5"}));
}

TEST_F(RepeatForeverAction, TinyInnerCannotStallATick) {
    node->runAction(RepeatForever::create(Probe::create("p", 1e-6, &lifecycle)));
    director().tick(1.0);  // a million rounds' worth
    // Counts the rounds that reached time 1 since lifecycle was last cleared.
    const auto finished = [&] { return std::count(lifecycle.begin(), lifecycle.end(), "p:1"); };
    EXPECT_EQ(finished(), RepeatForever::kMaxRoundsPerStep);
    lifecycle.clear();
    // Rounds beyond the limit are dropped, not saved up. If they were carried over, this short
    // tick would run up to the limit again instead of about 1e-5 / 1e-6 = 10 rounds.
    director().tick(1e-5);  // back to normal pace: the next ten rounds, give or take the carry
    EXPECT_GE(finished(), 9);
    EXPECT_LE(finished(), 11);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

}  // namespace
}  // namespace eng
