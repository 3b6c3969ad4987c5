/*
 * Checks a store of things loaded before they are needed, each handed over once by key and type.
 * Keeping under a key again replaces what was there and counts as newly kept, and the store holds
 * at most kMaxKept things, letting the oldest go.
 */
#include "engine/base/LoadedAhead.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace eng {
namespace {

TEST(LoadedAhead, AThingIsTakenOnceUnderItsKeyAndType) {
    LoadedAhead ahead;
    ahead.keep("list", std::make_shared<const int>(7));
    EXPECT_TRUE(ahead.holds("list"));
    // A take with the wrong type must also leave the thing in place, since the take<int> below
    // still finds it.
    EXPECT_EQ(ahead.take<std::string>("list"), nullptr);  // another type: not handed over
    EXPECT_EQ(ahead.take<int>("other"), nullptr);
    const auto taken = ahead.take<int>("list");
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, 7);
    EXPECT_EQ(ahead.take<int>("list"), nullptr);
    EXPECT_EQ(ahead.size(), 0u);
}

TEST(LoadedAhead, AKeyLoadedAgainHoldsTheNewThing) {
    LoadedAhead ahead;
    ahead.keep("list", std::make_shared<const int>(1));
    ahead.keep("list", std::make_shared<const int>(2));
    ahead.keep("list", std::shared_ptr<const int>());  // nothing: ignored
    EXPECT_EQ(ahead.size(), 1u);
    EXPECT_EQ(*ahead.take<int>("list"), 2);
}

TEST(LoadedAhead, KeepsOnlyTheLatestAndLetsGoOfTheRest) {
    LoadedAhead ahead;
    std::weak_ptr<const int> first;
    // The <= keeps one thing more than the limit, so exactly the first has to go.
    for (size_t i = 0; i <= LoadedAhead::kMaxKept; ++i) {
        auto thing = std::make_shared<const int>(static_cast<int>(i));
        // The weak pointer does not own the thing, and the shared one is moved into the store, so
        // expiry proves the store released it.
        if (i == 0) first = thing;
        ahead.keep("thing " + std::to_string(i), std::move(thing));
    }
    EXPECT_EQ(ahead.size(), LoadedAhead::kMaxKept);
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(ahead.holds("thing 0"));
    EXPECT_TRUE(ahead.holds("thing 1"));
    ahead.clear();
    EXPECT_EQ(ahead.size(), 0u);
}

TEST(LoadedAhead, DropsWhatWasKeptBeforeAMark) {
    LoadedAhead ahead;
    ahead.keep("before", std::make_shared<const int>(1));
    ahead.keep("again", std::make_shared<const int>(2));
    const uint64_t mark = ahead.mark();
    ahead.keep("again", std::make_shared<const int>(3));  // kept anew: after the mark
    ahead.keep("after", std::make_shared<const int>(4));
    ahead.dropKeptBefore(mark);
    EXPECT_FALSE(ahead.holds("before"));
    EXPECT_EQ(*ahead.take<int>("again"), 3);
    EXPECT_TRUE(ahead.holds("after"));
}

}  // namespace
}  // namespace eng
