#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

class SchedulerTest : public test::EngineFixture {
  protected:
    SchedulerTest() {
        node = Node::create();
        scene->addChild(node);
    }
    Ptr<Node> node;
    std::vector<std::string> calls;
};

TEST_F(SchedulerTest, ZeroDelayOneShotFiresOnTheNextTickNotThisOne) {
    // Scheduled from inside a tick: must wait for the next one.
    uint64_t firedAt = 0;
    node->scheduleOnce("outer", 0.0f, [&](float) {
        node->scheduleOnce("inner", 0.0f, [&](float) { firedAt = director().tickIndex(); });
    });
    ticks(1);
    const uint64_t outerTick = director().tickIndex();
    EXPECT_EQ(firedAt, 0u);
    ticks(1);
    EXPECT_EQ(firedAt, outerTick + 1);
}

TEST_F(SchedulerTest, ZeroDelayOneShotScheduledBetweenTicksFiresOnce) {
    int fired = 0;
    node->scheduleOnce("once", 0.0f, [&](float) { ++fired; });
    ticks(1);
    EXPECT_EQ(fired, 1);
    ticks(5);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("once"));
}

struct DueCase {
    float delay;
    int tickItFiresOn;
};

class SchedulerDue : public SchedulerTest, public ::testing::WithParamInterface<DueCase> {};

// N ticks of 1/60 s reach N/60 s exactly, whatever the rounding of the sum.
TEST_P(SchedulerDue, OneShotFiresOnTheTickItsDelayIsReached) {
    int firedOn = -1;
    int tick = 0;
    node->scheduleOnce("t", GetParam().delay, [&](float) { firedOn = tick; });
    for (tick = 1; tick <= 700 && firedOn < 0; ++tick)
        ticks(1);
    EXPECT_EQ(firedOn, GetParam().tickItFiresOn);
}

INSTANTIATE_TEST_SUITE_P(Delays, SchedulerDue,
                         ::testing::Values(DueCase{0.0f, 1}, DueCase{1.0f / 60, 1},
                                           DueCase{0.1f, 6}, DueCase{0.2f, 12}, DueCase{0.5f, 30},
                                           DueCase{1.0f, 60}, DueCase{2.0f, 120},
                                           DueCase{2.5f, 150}, DueCase{3.0f, 180},
                                           DueCase{4.0f, 240}, DueCase{6.0f, 360},
                                           DueCase{10.0f, 600}));

TEST_F(SchedulerTest, RepeatingTimerKeepsItsPace) {
    std::vector<uint64_t> at;
    node->schedule("every", 0.5f, [&](float) { at.push_back(director().tickIndex()); });
    const uint64_t start = director().tickIndex();
    seconds(2.0);
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_EQ(at[i] - start, 30 * (i + 1));
}

TEST_F(SchedulerTest, RepeatCountAndFirstDelay) {
    std::vector<uint64_t> at;
    const uint64_t start = director().tickIndex();
    node->schedule("r", 0.25f, 2, 1.0f,
                   [&](float) { at.push_back(director().tickIndex() - start); });
    seconds(5.0);
    EXPECT_EQ(at, (std::vector<uint64_t>{60, 75, 90}));
}

TEST_F(SchedulerTest, PerTickUpdateRunsEveryTick) {
    int n = 0;
    node->schedule("frame", 0.0f, [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 60);
        ++n;
    });
    ticks(10);
    EXPECT_EQ(n, 10);
}

TEST_F(SchedulerTest, ReschedulingAKeyRestartsIt) {
    int fired = 0;
    node->scheduleOnce("k", 1.0f, [&](float) { ++fired; });
    seconds(0.5);
    node->scheduleOnce("k", 1.0f, [&](float) { ++fired; });
    seconds(0.75);
    EXPECT_EQ(fired, 0) << "the first timer was replaced, not kept";
    seconds(0.25);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, TimerThatUnschedulesItselfAndSchedulesAnother) {
    node->schedule("a", 0.0f, [&](float) {
        calls.push_back("a");
        node->unschedule("a");
        node->scheduleOnce("b", 0.0f, [&](float) { calls.push_back("b"); });
    });
    ticks(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SchedulerTest, TimerThatReschedulesItsOwnKey) {
    int n = 0;
    std::function<void(float)> again = [&](float) {
        ++n;
        if (n < 3) node->scheduleOnce("self", 0.0f, again);
    };
    node->scheduleOnce("self", 0.0f, again);
    ticks(10);
    EXPECT_EQ(n, 3);
}

TEST_F(SchedulerTest, NodeRemovedFromInsideItsOwnTimer) {
    Node* raw = node.get();
    int fired = 0;
    raw->schedule("t", 0.0f, [raw, &fired](float) {
        ++fired;
        raw->removeFromParent();  // the scene held the last other reference
    });
    node = nullptr;  // only the scene owns it now
    ticks(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(SchedulerTest, TimersPauseOutsideARunningSceneAndResume) {
    int fired = 0;
    node->schedule("t", 0.0f, [&](float) { ++fired; });
    ticks(2);
    node->removeFromParent(false);  // no cleanup: paused, not stopped
    ticks(5);
    EXPECT_EQ(fired, 2);
    scene->addChild(node);
    ticks(1);
    EXPECT_EQ(fired, 3);
    node->removeFromParent(true);
    scene->addChild(node);
    ticks(3);
    EXPECT_EQ(fired, 3) << "cleanup stops timers for good";
}

TEST_F(SchedulerTest, DestroyedNodeTimersNeverFire) {
    int fired = 0;
    auto other = Node::create();
    scene->addChild(other);
    other->scheduleOnce("late", 0.1f, [&](float) { ++fired; });
    // A timer of one node destroys another node that has a timer due in the same tick.
    node->scheduleOnce("killer", 0.1f, [&](float) {
        other->removeFromParent();
        other = nullptr;
    });
    seconds(1.0);
    EXPECT_LE(fired, 1);
    fired = 0;
    ticks(10);
    EXPECT_EQ(fired, 0);
}

TEST_F(SchedulerTest, NonFiniteDelaysCountAsZero) {
    int fired = 0;
    node->scheduleOnce("nan", std::nanf(""), [&](float) { ++fired; });
    node->scheduleOnce("neg", -5.0f, [&](float) { ++fired; });
    ticks(1);
    EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, ADestroyedNodeLeavesTheListAndTheOthersKeepTheirTimers) {
    std::vector<Ptr<Node>> nodes;
    std::vector<int> fired(3, 0);
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
        nodes.back()->schedule("tick", 0.0f, [&fired, i](float) { ++fired[i]; });
    }
    EXPECT_EQ(engine.scheduler().nodeCount(), 3u);
    ticks(2);
    EXPECT_EQ(fired, (std::vector<int>{2, 2, 2}));

    nodes[1]->removeFromParent();
    nodes[1] = nullptr;  // destroyed with its timer still scheduled
    EXPECT_EQ(engine.scheduler().nodeCount(), 2u);
    ticks(3);
    EXPECT_EQ(fired, (std::vector<int>{5, 2, 5}));

    // A node listed after the gap is still found and can be taken off by key.
    nodes[2]->unschedule("tick");
    EXPECT_EQ(engine.scheduler().nodeCount(), 1u);
    ticks(1);
    EXPECT_EQ(fired, (std::vector<int>{6, 2, 5}));
    // And the first of the list too, once its last timer goes.
    nodes[0]->unschedule("tick");
    EXPECT_EQ(engine.scheduler().nodeCount(), 0u);
    ticks(1);
    EXPECT_EQ(fired, (std::vector<int>{6, 2, 5}));
}

// A node can hold timers outside any scene (they wait for it to enter one); destroyed there, it
// still leaves the list.
TEST_F(SchedulerTest, ANodeDestroyedOutsideTheSceneWithTimersLeavesTheList) {
    Ptr<Node> first = Node::create(), outside = Node::create(), last = Node::create();
    int fired = 0;
    scene->addChild(first);
    first->schedule("tick", 0.0f, [&fired](float) { ++fired; });
    outside->schedule("later", 1.0f, [](float) {});
    scene->addChild(last);
    last->schedule("tick", 0.0f, [&fired](float) { ++fired; });
    EXPECT_EQ(engine.scheduler().nodeCount(), 3u);
    outside = nullptr;
    EXPECT_EQ(engine.scheduler().nodeCount(), 2u);
    ticks(2);
    EXPECT_EQ(fired, 4);
    last->unschedule("tick");
    EXPECT_EQ(engine.scheduler().nodeCount(), 1u);
}

TEST_F(SchedulerTest, ANodeWhoseLastTimerHasFiredLeavesTheList) {
    const size_t before = engine.scheduler().nodeCount();
    ASSERT_EQ(before, 0u) << "the node is first on the list";
    int fired = 0;
    node->scheduleOnce("once", 0.0f, [&fired](float) { ++fired; });
    ASSERT_EQ(engine.scheduler().nodeCount(), before + 1);
    ticks(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_EQ(engine.scheduler().nodeCount(), before) << "done with, it is off the list";
}

}  // namespace
}  // namespace eng
