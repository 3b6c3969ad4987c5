#include <gtest/gtest.h>

#include <vector>

#include "host/runner/MonkeyPages.h"

namespace host::test {
namespace {

// A strip of tools in pages of five kinds each: page p shows kinds 100p+1 .. 100p+5, beside
// the arrows (kind 1 and 2) that stay.
std::vector<uint64_t> page(int p) {
    std::vector<uint64_t> kinds{1, 2};
    for (uint64_t k = 1; k <= 5; ++k)
        kinds.push_back(100 * static_cast<uint64_t>(p) + k);
    return kinds;
}

constexpr eng::Vec2 kNext{725, 136}, kBack{41, 136}, kTool{300, 900};

PagePacer::Settings settings() {
    PagePacer::Settings s;
    s.dwellEvents = 100;
    s.longestDwellEvents = 400;
    s.triedKinds = 4;
    return s;
}

// Drives the pacer as the monkey does: a look before each gesture, taps in between.
struct Pages {
    PagePacer pacer{settings()};
    uint64_t event = 1;
    void look(const std::vector<uint64_t>& kinds, uint64_t events = 10) {
        pacer.look("Spa", event, kinds);
        shown = kinds;
        event += events;
    }
    // A tap, and what the screen shows after it.
    void tap(eng::Vec2 at, const std::vector<uint64_t>& kinds) {
        pacer.tapped(at);
        look(kinds);
    }
    // The page on show worked for a dwell, each thing on it touched.
    void work() {
        for (uint64_t k : shown)
            pacer.touched(k);
        idle();
    }
    // A dwell without a touch on the page's things.
    void idle() {
        event += 100;
        look(shown);
    }
    std::vector<uint64_t> shown;
};

TEST(PagePacerTest, ATapThatChangesTheKindsShownTurnsAPageWorkedForADwell) {
    Pages p;
    p.pacer.arrived();
    p.look(page(0));
    // A tool tapped: nothing of its kinds changes. Not a page button.
    p.tap(kTool, page(0));
    EXPECT_TRUE(p.pacer.keepOff("Spa").empty());
    p.tap(kNext, page(1));
    // The next button is kept off while the new page is worked, then offered.
    ASSERT_EQ(p.pacer.keepOff("Spa").size(), 1u);
    EXPECT_FALSE(p.pacer.turner());
    p.work();
    EXPECT_TRUE(p.pacer.keepOff("Spa").empty());
    ASSERT_TRUE(p.pacer.turner());
    EXPECT_FLOAT_EQ(p.pacer.turner()->x, kNext.x);
}

// A page of a few tools is worked until each was touched, or for the longest dwell; a page
// of many (a palette) for the dwell alone.
TEST(PagePacerTest, APageOfAFewToolsIsWorkedUntilEachWasTried) {
    const std::vector<uint64_t> few{1, 2, 901, 902, 903};
    Pages p;
    p.pacer.arrived();
    p.look(page(0));
    p.tap(kNext, few);
    p.idle();
    EXPECT_FALSE(p.pacer.turner()) << "the page's three tools were never touched";
    for (uint64_t k : {901, 902})
        p.pacer.touched(k);
    p.look(few);
    EXPECT_FALSE(p.pacer.turner());
    p.pacer.touched(903);
    p.look(few);
    ASSERT_TRUE(p.pacer.turner());
    // The next page's five tools are left alone: it is turned after the dwell all the same.
    p.tap(*p.pacer.turner(), page(2));
    EXPECT_FALSE(p.pacer.turner());
    p.idle();
    EXPECT_TRUE(p.pacer.turner());
    // Another page of a few (four), left alone: turned at the longest dwell.
    const std::vector<uint64_t> four{1, 2, 911, 912, 913, 914};
    p.tap(*p.pacer.turner(), four);
    for (int i = 0; i < 3; ++i)
        p.idle();
    EXPECT_FALSE(p.pacer.turner());
    p.idle();
    EXPECT_TRUE(p.pacer.turner());
    // What was left untried on one visit does not hold the next one's first page.
    p.tap(*p.pacer.turner(), few);
    p.pacer.arrived();
    p.look(page(0));
    EXPECT_FALSE(p.pacer.keepOff("Spa").empty());
    p.idle();
    EXPECT_TRUE(p.pacer.keepOff("Spa").empty());
}

TEST(PagePacerTest, ThePagerThatBringsNewPagesMostOftenLeadsOverAOneTimeOpener) {
    Pages p;
    p.pacer.arrived();
    p.look(page(0));
    p.tap(kNext, page(1));
    p.tap(kNext, page(2));
    // A button that opens a column: new kinds, once.
    const eng::Vec2 opener{541, 148};
    p.tap(opener, {1, 2, 201, 202, 901, 902, 903, 904, 905});
    p.work();
    ASSERT_TRUE(p.pacer.turner());
    EXPECT_FLOAT_EQ(p.pacer.turner()->x, kNext.x);
}

// Going back and forth over known pages brings nothing new: the back button, pressed more
// often, does not become the pager.
TEST(PagePacerTest, TurnsBackToPagesSeenDoNotMakeAPager) {
    Pages p;
    p.pacer.arrived();
    p.look(page(0));
    p.tap(kNext, page(1));
    // Back and forth over the two pages seen: back turns three times, next twice more, and
    // neither brings anything new.
    for (int i = 0; i < 3; ++i) {
        p.tap(kBack, page(0));
        if (i == 2) break;
        p.tap(kNext, page(1));
    }
    p.work();
    ASSERT_TRUE(p.pacer.turner());
    EXPECT_FLOAT_EQ(p.pacer.turner()->x, kNext.x);
}

TEST(PagePacerTest, AtTheLastPageTheOtherButtonTakesOverAndTwoMissesRestTheButtons) {
    Pages p;
    p.pacer.arrived();
    p.look(page(0));
    p.tap(kNext, page(1));
    p.tap(kBack, page(0));  // back: kinds change, nothing new
    p.tap(kNext, page(1));
    p.work();
    ASSERT_TRUE(p.pacer.turner());
    // The last page: next changes nothing; back takes over.
    p.tap(kNext, page(1));
    ASSERT_TRUE(p.pacer.turner());
    EXPECT_FLOAT_EQ(p.pacer.turner()->x, kBack.x);
    // Back locked too (the page is still sliding): the page is worked again, no turner.
    p.tap(kBack, page(1));
    EXPECT_FALSE(p.pacer.turner());
    EXPECT_FALSE(p.pacer.dwelt());
}

TEST(PagePacerTest, AScreenChangeStartsOnItsFirstPage) {
    Pages p;
    p.pacer.arrived();
    p.look(page(0));
    p.tap(kNext, page(1));
    p.work();
    ASSERT_TRUE(p.pacer.turner());
    // The next visit: what it shows first is no tap's doing, and no turner is known yet on
    // it, though the buttons learned before are kept off while its first page is worked.
    p.pacer.tapped(kNext);
    p.pacer.arrived();
    p.look(page(0));
    EXPECT_FALSE(p.pacer.turner());
    EXPECT_EQ(p.pacer.keepOff("Spa").size(), 1u);
}

}  // namespace
}  // namespace host::test
