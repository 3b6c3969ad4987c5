/*
 * Checks a queue of small steps run in order, either all at once or until a deadline. Steps may
 * change the queue while it runs, by adding to it or clearing it.
 */
#include "engine/base/SpareWork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

using Clock = SpareWork::Clock;

TEST(SpareWork, RunsStepsOldestFirstAndThoseTheyAddInTheSameCall) {
    SpareWork work;
    std::vector<std::string> ran;
    work.add([&] {
        ran.push_back("a");
        work.add([&] { ran.push_back("a's own"); });
    });
    work.add([&] { ran.push_back("b"); });
    work.add(nullptr);  // nothing to run: not queued
    EXPECT_EQ(work.pending(), 2u);
    // Two were queued, but the step added by the first counts as well.
    EXPECT_EQ(work.runAll(), 3);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "a's own"}));
    EXPECT_EQ(work.pending(), 0u);
}

TEST(SpareWork, BeginsNoStepOnceTheDeadlineHasPassed) {
    SpareWork work;
    int ran = 0;
    for (int i = 0; i < 3; ++i)
        work.add([&] { ++ran; });
    // A deadline already past must leave even the first step unrun.
    EXPECT_EQ(work.runUntil(Clock::now() - std::chrono::milliseconds(1)), 0);
    EXPECT_EQ(ran, 0);
    // A step that uses up the time is the last one begun; the rest wait for the next call.
    SpareWork slow;
    int after = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(5);
    // Spins until the very deadline given to runUntil, so no time is left when it returns.
    slow.add([&] {
        while (Clock::now() < deadline) {
        }
    });
    slow.add([&] { ++after; });
    EXPECT_EQ(slow.runUntil(deadline), 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(slow.pending(), 1u);
    EXPECT_EQ(slow.runAll(), 1);
    EXPECT_EQ(after, 1);
}

TEST(SpareWork, AStepMayClearTheQueue) {
    SpareWork work;
    int ran = 0;
    // Clears the queue from inside a running step, so the second step must never run or be
    // counted.
    work.add([&] {
        ++ran;
        work.clear();
    });
    work.add([&] { ++ran; });
    EXPECT_EQ(work.runAll(), 1);
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace eng
