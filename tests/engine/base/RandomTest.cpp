#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace eng {
namespace {

// The expected numbers come from a separate Python rendering of xoshiro128** seeded by two
// splitmix64 outputs (low word first). Its splitmix64 gives 0xE220A8397B1DCDAF for state 0,
// the published first output, and its xoshiro step is the authors' reference one. Every
// replay log, monkey seed and pinned frame depends on these staying the same.
struct KnownSeed {
    uint64_t seed;
    std::array<uint32_t, 6> first;
};

TEST(RandomKnownAnswers, TheFirstNumbersOfASeedNeverChange) {
    const KnownSeed cases[] = {
        {1, {1695105466u, 1423115009u, 634581793u, 1068227753u, 716759206u, 4186505319u}},
        {7, {1801096769u, 1554325924u, 2992800842u, 3588980540u, 2077056966u, 1036808551u}},
        {0, {3737715805u, 2584255861u, 2876756834u, 3286328325u, 1553311962u, 1625202774u}},
        {12345, {2314518269u, 2498321016u, 2055377852u, 4042509560u, 1267802836u, 503974162u}},
        // Seeds whose first or second splitmix64 word is zero, so half the state starts at
        // zero (the whole state never can): the first with a first number of 0.
        {0x61C8864680B583EBull,
         {0u, 513008459u, 3737715805u, 4261807464u, 2253506913u, 912961522u}},
        {0xC3910C8D016B07D6ull,
         {1624565504u, 2560428604u, 1769332997u, 2639121581u, 3248576236u, 2514755260u}},
    };
    for (const KnownSeed& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        Random random(c.seed);
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(random.next(), c.first[i]) << "value " << i;
    }
}

TEST(RandomKnownAnswers, ReseedingStartsTheSequenceAgainAndForgetsTheQueue) {
    Random random(7);
    random.next();
    random.next();
    random.queue(99);
    random.reseed(1);
    EXPECT_EQ(random.next(), 1695105466u);
    EXPECT_EQ(random.next(), 1423115009u);
}

TEST(RandomKnownAnswers, TheGamesDrawsFromSeedOne) {
    // Seed 1 gives 1695105466, 1423115009, 634581793, 1068227753.
    struct Draw {
        uint32_t n;
        std::array<uint32_t, 4> below;
    };
    for (const Draw& d : {Draw{3, {1, 2, 1, 2}}, Draw{10, {6, 9, 3, 3}}, Draw{1, {0, 0, 0, 0}},
                          Draw{0, {0, 0, 0, 0}}}) {
        SCOPED_TRACE("among " + std::to_string(d.n));
        Random random(1);
        for (uint32_t expected : d.below)
            EXPECT_EQ(random.below(d.n), expected);
        // A choice among none still uses a number, so the draws after it stay in step.
        EXPECT_EQ(random.next(), 716759206u);
    }
    Random random(1);
    const double fractions[] = {0.39467249680186445, 0.3313447836160997, 0.14775008734961742,
                                0.2487161553578256};
    for (double f : fractions)
        EXPECT_DOUBLE_EQ(random.fraction(), f);
}

TEST(RandomKnownAnswers, TheFractionReachesBothEnds) {
    Random random;
    random.queue(0);
    random.queue(4294967295u);
    random.queue(2147483648u);
    EXPECT_EQ(random.fraction(), 0.0);
    EXPECT_EQ(random.fraction(), 1.0);
    EXPECT_DOUBLE_EQ(random.fraction(), 2147483648.0 / 4294967295.0);
}

TEST(RandomQueue, QueuedValuesComeFirstInOrderThenTheSequenceGoesOnWhereItWas) {
    Random random(1);
    EXPECT_EQ(random.next(), 1695105466u);
    random.queue(5);
    random.queue(6);
    EXPECT_EQ(random.next(), 5u);
    EXPECT_EQ(random.next(), 6u);
    EXPECT_EQ(random.next(), 1423115009u);
    random.queue(25);
    EXPECT_EQ(random.below(10), 5u);
    EXPECT_EQ(random.next(), 634581793u);
}

}  // namespace
}  // namespace eng
