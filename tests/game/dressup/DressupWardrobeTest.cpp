/*
 * Plays the dress-up screen through taps, queued random draws and simulated time, then checks what
 * is worn, shown, moved and played. A typical test opens the screen past its opening with an
 * emptied sound record, queues the draws the next tap will use up, taps, and waits past a lock or
 * an animation before looking. The order matters: draws are handed out first in, first out, and a
 * tap made while touches are locked is dropped. What is worn sits in preValue, indexed by category
 * with 0 for nothing, and it changes at the tap, before the item's picture lands. Parameterised
 * suites cover the rules that differ by category or by draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dressup/Dressup.h"
#include "engine/base/Random.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "shell/GameState.h"
#include "tests/game/dressup/DressupFixture.h"
#include "tests/support/CaseNames.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

using Call = eng::RecordingAudioPlayer::Call;
using Lines = std::vector<std::string>;

// The space before the extension is part of the file name. These strings are compared with the
// recorded sound names as they are, so trimming it would make the closing tests fail.
constexpr const char* kPretty = "I LOOK VERY PRETTY AND GORGEOUS .mp3";
constexpr const char* kReady = "HEY I AM COMPLETELY READY NOW .mp3";

class DressupWardrobeTest : public test::DressupFixture {
  protected:
    // Puts numbers in line for the engine's random source, which returns them in the order given.
    // A tap that puts an item on may take two: the first for a special line, the second for a
    // compliment, so a list such as {3, 1} reads in that order.
    void queue(std::initializer_list<uint32_t> draws) {
        for (uint32_t r : draws)
            engine.random().queue(r);
    }
    // Draws that pick no line at all: no special line (4 mod 5 matches no rule), then a
    // compliment draw of 13.
    void queueSilence() { queue({4, 13}); }
    // Counts the children of the effects node. A burst that has burnt out still counts: the
    // fixture's list gives 0.2 s of emission and 0.4 s of particle life, yet a test below expects
    // the same 1 more than two seconds later.
    size_t bursts() { return dressup().completionEffects()->childCount(); }
};

// --- putting on and taking off --------------------------------------------------------------

// A copy that has landed and hidden itself keeps its place in the tree but not the picture.
TEST_F(DressupWardrobeTest, LandedCopiesKeepTheirPlaceButNotTheirPictures) {
    // Three dresses go on in turn, so by the end the first one is neither worn nor flying and its
    // texture should have lost every holder on the screen.
    Dressup& d = openReady();
    // Holding the texture adds one reference of the test's own, which is one of the two counted at
    // the end.
    eng::Ptr<eng::Texture> first;
    for (int item : {3, 4, 2}) {
        queueSilence();
        tapOn(d.thumbnail(1, item));
        if (item == 3) {
            // The cache has the picture only once something has loaded it, so the look-up comes
            // after the tap.
            first = engine.textures().find("Dressup_1_3.png");
            ASSERT_TRUE(first);
            seconds(0.3);
            EXPECT_EQ(d.flyingItem()->texture(), first.get()) << "in flight it shows the item";
        }
        // Longer than the half-second flight and the one-second touch lock, so the copy has landed
        // and the next thumbnail tap will be accepted.
        seconds(1.2);
        EXPECT_TRUE(d.flyingItem()->texture()->isBlank());
        // The sprite keeps the item's file name after landing, so the name alone can't tell
        // whether the picture was let go. Comparing with the cache's entry for that name does.
        EXPECT_NE(d.flyingItem()->texture(), engine.textures().find(d.flyingItem()->fileName()));
        EXPECT_EQ(d.flyingItem()->fileName(), "Dressup_1_" + std::to_string(item) + ".png");
    }
    EXPECT_EQ(d.wearer(Dressup::Dress)->fileName(), "Dressup_1_2.png");
    // A third reference would mean that a sprite, the landed copy for one, still keeps the picture
    // of item 3 alive.
    EXPECT_EQ(first->refCount(), 2) << "held by this test and the cache only";
}

// Follows one item on and off again. The choice and the tap sound come at once, the dress picture
// and the burst only when the copy lands at half a second, and taking off changes the picture with
// no flight, burst or line.
TEST_F(DressupWardrobeTest, Dress3GoesOnAfterHalfASecondWithABurstAndComesOffQuietly) {
    Dressup& d = openReady();
    eng::Sprite* dress = d.wearer(Dressup::Dress);
    queueSilence();
    tapOn(d.thumbnail(1, 3));
    EXPECT_TRUE(d.itemChosen());
    EXPECT_EQ(preValue[Dressup::Dress], 3);
    EXPECT_EQ(audio().startCount("Tap button.mp3"), 1u);

    // The copy flies from the thumbnail to the dress, growing to the panel scale.
    eng::Sprite* flying = d.flyingItem();
    EXPECT_EQ(flying->fileName(), "Dressup_1_3.png");
    EXPECT_EQ(flying->zOrder(), 200);
    EXPECT_EQ(flying->parent(), &d);
    // Just short of the landing: the dress must still show its default. The next wait brings the
    // total to 0.55 s, just past it.
    seconds(0.4);
    EXPECT_EQ(dress->fileName(), "Dressup_1_Def.png");
    EXPECT_EQ(bursts(), 0u);
    seconds(0.15);
    EXPECT_EQ(dress->fileName(), "Dressup_1_3.png");
    EXPECT_TRUE(dress->isVisible());
    EXPECT_EQ(flying->position(), dress->position());
    EXPECT_FALSE(flying->isVisible());
    EXPECT_EQ(bursts(), 1u);
    EXPECT_EQ(d.completionEffects()->burstPoint(), dress->position());
    EXPECT_FALSE(d.completionEffects()->phaseFlag());
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);
    EXPECT_TRUE(d.categoryDone(Dressup::Dress));

    // Brings the time since the tap to 1.15 s, past the one-second lock; otherwise the next tap
    // would be ignored and the item would stay on.
    seconds(0.6);
    audio().clearEvents();
    // Draw 2 on a dress would play LOVELY DRESS, so silence after this tap can't be down to an
    // unlucky number.
    queue({2, 0});  // a special line, were a draw made
    tapOn(d.thumbnail(1, 3));
    EXPECT_FALSE(d.itemChosen());
    EXPECT_EQ(dress->fileName(), "Dressup_1_Def.png");
    EXPECT_EQ(preValue[Dressup::Dress], 0);
    seconds(2.0);
    EXPECT_EQ(bursts(), 1u);
    EXPECT_EQ(audio().started(), Lines{"Tap button.mp3"});
    EXPECT_EQ(dress->fileName(), "Dressup_1_Def.png");
    // Taking an item off doesn't undo the category's mark: having been dressed once is enough for
    // the complete look.
    EXPECT_TRUE(d.categoryDone(Dressup::Dress));
    // The draws were not used: the next special-line rule still finds them.
    EXPECT_EQ(engine.random().next(), 2u);
}

// One category and what its sprite should look like after its item has been taken off again.
struct TakeOff {
    const char* what;
    int category;
    const char* after;  // the picture left behind, or null when the sprite hides
};

// Built on the plain fixture, not on the wardrobe test class, so the queue helpers above aren't
// available and the tests of this suite queue their draws directly.
class DressupTakeOffTest : public test::DressupFixture,
                           public ::testing::WithParamInterface<TakeOff> {};

// Taps the same thumbnail twice. The helper's 1.05 s wait covers both the flight and the touch
// lock, so the first tap's picture is in place when checked and the second tap is accepted.
TEST_P(DressupTakeOffTest, ASecondTapTakesTheItemOff) {
    const TakeOff& c = GetParam();
    Dressup& d = openReady();
    chooseCategory(c.category);
    ASSERT_EQ(d.currentCategory(), c.category);
    eng::Sprite* w = d.wearer(c.category);

    // 4 and then 13 keep the first tap silent. None are queued for the second, since taking off
    // makes no draw.
    engine.random().queue(4);
    engine.random().queue(13);
    tapThumbnail(2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->fileName(), "Dressup_" + std::to_string(c.category) + "_2.png");
    EXPECT_EQ(preValue[c.category], 2);

    tapThumbnail(2);
    EXPECT_EQ(preValue[c.category], 0);
    if (c.after) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->fileName(), c.after);
    } else {
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_TRUE(d.categoryDone(c.category));
}

// Dress and hair have a default picture to fall back on; the other five categories have none, so
// their sprite is hidden.
INSTANTIATE_TEST_SUITE_P(Categories, DressupTakeOffTest,
                         ::testing::Values(TakeOff{"dress", Dressup::Dress, "Dressup_1_Def.png"},
                                           TakeOff{"earrings", Dressup::Earrings, nullptr},
                                           TakeOff{"third", Dressup::Third, nullptr},
                                           TakeOff{"hair", Dressup::Hair, "Dressup_4_Def.png"},
                                           TakeOff{"necklace", Dressup::Necklace, nullptr},
                                           TakeOff{"sixth", Dressup::Sixth, nullptr},
                                           TakeOff{"footwear", Dressup::Footwear, nullptr}),
                         eng::test::caseName<TakeOff>);

// The second tap comes at 0.5 s and must be dropped whole: no change of item and no tap sound.
// After another half second the same tap works.
TEST_F(DressupWardrobeTest, ASecondThumbnailTapWithinASecondIsIgnored) {
    Dressup& d = openReady();
    queueSilence();
    tapOn(d.thumbnail(1, 1));
    seconds(0.5);
    tapOn(d.thumbnail(1, 2));
    EXPECT_EQ(preValue[Dressup::Dress], 1);
    EXPECT_EQ(audio().startCount("Tap button.mp3"), 1u);
    seconds(0.5);
    queueSilence();
    tapOn(d.thumbnail(1, 2));
    EXPECT_EQ(preValue[Dressup::Dress], 2);
}

// --- compliments ----------------------------------------------------------------------------

struct Compliment {
    const char* what;
    int category;
    std::vector<uint32_t> draws;
    Lines lines;  // voice lines within 0.6 s of the tap
};

class DressupComplimentTest : public test::DressupFixture,
                              public ::testing::WithParamInterface<Compliment> {};

// Choosing the category makes button sounds of its own, so the record is emptied before the
// thumbnail tap. Item 1 isn't worn yet, so the tap puts it on and the draws are made.
TEST_P(DressupComplimentTest, TheDrawsPickTheLine) {
    const Compliment& c = GetParam();
    Dressup& d = openReady();
    chooseCategory(c.category);
    audio().clearEvents();
    for (uint32_t r : c.draws)
        engine.random().queue(r);
    tapOn(d.thumbnail(c.category, 1));
    seconds(0.6);
    EXPECT_EQ(voices(), c.lines);
}

// Earrings draw 8 is 8 mod 5 = 3 and footwear draw 6 is 6 mod 5 = 1, which match their special
// lines. Categories without a line still spend the first draw: for the third, {1, 11} gives AHA
// LOVELY from the 11, where using the 1 would give GORGEOUS. Compliment draw 26 is 26 mod 15 = 11,
// and 15 wraps to 0, SO STYLISH.
INSTANTIATE_TEST_SUITE_P(
    Rules, DressupComplimentTest,
    ::testing::Values(
        Compliment{"dress draw 2 praises the dress", Dressup::Dress, {2}, {"LOVELY DRESS .mp3"}},
        Compliment{"dress draw 3 falls to a compliment", Dressup::Dress, {3, 1}, {"GORGEOUS .mp3"}},
        Compliment{"earrings draw 8", Dressup::Earrings, {8}, {"GREAT EAR RINGS.mp3"}},
        Compliment{"earrings draw 2", Dressup::Earrings, {2, 15}, {"SO STYLISH .mp3"}},
        Compliment{"hair draw 1", Dressup::Hair, {1}, {"GOOD HAIR STYLE .mp3"}},
        Compliment{"hair draw 2", Dressup::Hair, {2, 6}, {"TOO GOOD.mp3"}},
        Compliment{"footwear draw 6", Dressup::Footwear, {6}, {"STYLISH FOOT WARE .mp3"}},
        Compliment{"footwear draw 2", Dressup::Footwear, {2, 7}, {"VERY BEAUTIFUL .mp3"}},
        Compliment{"third has no line of its own", Dressup::Third, {1, 11}, {"AHA LOVELY .mp3"}},
        Compliment{"necklace has none either", Dressup::Necklace, {3, 10}, {"I LOVE IT .mp3"}},
        Compliment{"sixth draw 12 is silent", Dressup::Sixth, {1, 12}, {}},
        Compliment{"draw 14 is silent", Dressup::Dress, {0, 14}, {}},
        Compliment{"draw 26 wraps to 11", Dressup::Dress, {0, 26}, {"AHA LOVELY .mp3"}}),
    eng::test::caseName<Compliment>);

// The taps fall at 0, 1.05 and 2.1 s against a lock of 1.5 s. The third one speaks only 1.05 s
// after the second, so a silenced tap doesn't start the lock again. Each tap uses another item,
// because repeating one would take it off and draw nothing.
TEST_F(DressupWardrobeTest, AComplimentKeepsTheNextOneQuietForASecondAndAHalf) {
    Dressup& d = openReady();
    queue({2});
    tapThumbnail(1);  // 1.05 s
    EXPECT_EQ(voices(), Lines{"LOVELY DRESS .mp3"});
    EXPECT_FALSE(d.appreciationAllowed());
    // A silenced tap still spends its draw. Were this 2 left in the queue, the later {0, 5} would
    // not be next in line and LOVELY DRESS would be heard in place of VERY CUTE.
    queue({2});
    tapThumbnail(2);  // 1.05 s in, still locked
    EXPECT_EQ(voices(), Lines{"LOVELY DRESS .mp3"});
    queue({2});
    tapThumbnail(3);  // 2.1 s in
    EXPECT_EQ(voices(), (Lines{"LOVELY DRESS .mp3", "LOVELY DRESS .mp3"}));

    // A random compliment locks out a special line the same way.
    seconds(2);
    // By now about three seconds have passed since the last line, so the lock is open and the
    // record can start afresh.
    audio().clearEvents();
    queue({0, 5});
    tapThumbnail(4);
    EXPECT_EQ(voices(), Lines{"VERY CUTE .mp3"});
    queue({2});
    tapThumbnail(1);
    EXPECT_EQ(voices(), Lines{"VERY CUTE .mp3"});
    seconds(1);
    EXPECT_TRUE(d.appreciationAllowed());
}

// --- the look complete ----------------------------------------------------------------------

struct Closing {
    const char* what;
    uint32_t draw;
    const char* line;
};

class DressupClosingTest : public test::DressupFixture,
                           public ::testing::WithParamInterface<Closing> {};

// Dresses the categories one by one and checks after each that the look is complete, and the done
// button pulsing, only with the seventh.
TEST_P(DressupClosingTest, TheSeventhCategorySaysOneClosingLineOnceAndDonePulses) {
    Dressup& d = openReady();
    for (int c = 1; c <= 7; ++c) {
        SCOPED_TRACE("category " + std::to_string(c));
        chooseCategory(c);
        // Emptied after the category button's sound and before the thumbnail tap, so that what
        // remains after the loop comes from the seventh item alone.
        audio().clearEvents();
        // The closing line's draw is taken before the others, so it has to be queued first. If the
        // 4 came ahead of the 7, the odd case would turn even.
        if (c == 7) engine.random().queue(GetParam().draw);
        engine.random().queue(4);
        engine.random().queue(13);
        tapThumbnail(c == 5 ? 3 : 1);
        EXPECT_EQ(d.isLookComplete(), c == 7);
        EXPECT_EQ(d.doneButton()->numberOfRunningActions(), c == 7 ? 1u : 0u);
    }
    EXPECT_EQ(voices(), Lines{GetParam().line});
    ASSERT_FALSE(audio().events().empty());
    // Whatever was speaking stops for the closing line.
    const auto& events = audio().events();
    // The sound record is in order of time, so comparing the two positions shows that the effects
    // were stopped before the closing line began. A stop after it would cut the line off.
    const std::string closing = GetParam().line;
    const auto stop = std::find_if(events.begin(), events.end(),
                                   [](const auto& e) { return e.call == Call::StopAllEffects; });
    const auto line = std::find_if(events.begin(), events.end(),
                                   [&](const auto& e) { return e.file == closing; });
    ASSERT_NE(stop, events.end());
    EXPECT_LT(stop - events.begin(), line - events.begin());

    // The pulse: up to 1.1, down to 0.9 and back to the button's own scale, 0.3 s a round.
    float low = 10, high = 0;
    // Eighteen ticks make 0.3 s, one whole round, so both extremes are met wherever in the pulse
    // the watching starts. The peaks can fall between ticks, hence the tolerance of 0.02.
    for (int t = 0; t < 18; ++t) {
        ticks(1);
        low = std::min(low, d.doneButton()->scaleX());
        high = std::max(high, d.doneButton()->scaleX());
    }
    EXPECT_NEAR(high, 1.1f, 0.02f);
    EXPECT_NEAR(low, 0.9f, 0.02f);

    // Another item in a look that is already complete: the silent draws rule out a compliment, so
    // a voice heard here could only be the closing line repeated.
    audio().clearEvents();
    engine.random().queue(4);
    engine.random().queue(13);
    tapThumbnail(2);
    EXPECT_TRUE(voices().empty());
    EXPECT_EQ(audio().startCount(kPretty) + audio().startCount(kReady), 0u);
}

INSTANTIATE_TEST_SUITE_P(Draws, DressupClosingTest,
                         ::testing::Values(Closing{"odd draw", 7, kPretty},
                                           Closing{"even draw", 8, kReady}),
                         eng::test::caseName<Closing>);

// preValue outlives a visit, so it is filled before the screen opens. If those seven items
// counted, the look would be complete at the first tap. Item 2 is tapped because item 1 is already
// worn and would come off.
TEST_F(DressupWardrobeTest, ItemsWornFromAnEarlierVisitDoNotCountTowardTheLook) {
    for (int c = 1; c <= 7; ++c)
        preValue[c] = 1;
    Dressup& d = openReady();
    for (int c = 1; c <= 6; ++c) {
        chooseCategory(c);
        queueSilence();
        tapThumbnail(2);
    }
    EXPECT_FALSE(d.isLookComplete());
    EXPECT_EQ(d.doneButton()->numberOfRunningActions(), 0u);
}

// --- paging ---------------------------------------------------------------------------------

TEST_F(DressupWardrobeTest, ThumbnailPagesShowFourFourAndThenTheNinthAlone) {
    Dressup& d = openReady();
    // Packs each visible thumbnail into one number, category times ten plus item: 15 is item 5 of
    // category 1. Scanning all seven categories also catches a thumbnail of another category left
    // visible.
    auto shown = [&] {
        std::vector<int> out;
        for (int c = 1; c <= 7; ++c) {
            for (int i = 1; i <= 9; ++i) {
                if (d.thumbnail(c, i)->isVisible()) out.push_back(c * 10 + i);
            }
        }
        return out;
    };
    tapOn(d.nextThumbnailsArrow());
    EXPECT_EQ(d.thumbnailPage(), 1);
    EXPECT_EQ(shown(), (std::vector<int>{15, 16, 17, 18}));
    // An arrow's opacity tells whether it can be used: 255 when there is a page that way, 150 at
    // the end of the row.
    EXPECT_EQ(d.previousThumbnailsArrow()->opacity(), 255);
    EXPECT_EQ(audio().startCount("Other button.mp3"), 1u);
    // They pop in one after another: the fifth is on its way before the eighth starts.
    seconds(0.3);
    EXPECT_GT(d.thumbnail(1, 5)->scaleX(), 0.0f);
    EXPECT_EQ(d.thumbnail(1, 8)->scaleX(), 0.0f);

    // Adds up to 0.4 s since the arrow was tapped, past its touch lock.
    seconds(0.1);
    tapOn(d.nextThumbnailsArrow());
    EXPECT_EQ(d.thumbnailPage(), 2);
    EXPECT_EQ(shown(), (std::vector<int>{19}));
    EXPECT_EQ(d.nextThumbnailsArrow()->opacity(), 150);
    EXPECT_EQ(d.thumbnail(1, 9)->position(), (eng::Vec2{704, 842}));
    seconds(1.4);
    EXPECT_NEAR(d.thumbnail(1, 9)->scaleX(), 1.0f, 0.01f);

    // At 150 the next arrow does nothing.
    tapOn(d.nextThumbnailsArrow());
    EXPECT_EQ(d.thumbnailPage(), 2);

    // No wait is needed here: a tap on a spent arrow doesn't lock touches, so the very next tap is
    // answered.
    tapOn(d.previousThumbnailsArrow());
    EXPECT_EQ(d.thumbnailPage(), 1);
    EXPECT_EQ(shown(), (std::vector<int>{15, 16, 17, 18}));
    EXPECT_EQ(d.nextThumbnailsArrow()->opacity(), 255);
    seconds(0.4);
    tapOn(d.previousThumbnailsArrow());
    EXPECT_EQ(d.thumbnailPage(), 0);
    EXPECT_EQ(shown(), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(d.previousThumbnailsArrow()->opacity(), 150);
}

// A tap at 0.2 s is ignored and one at 0.35 s, just over a third of a second, turns the page.
TEST_F(DressupWardrobeTest, ThumbnailArrowsLockTouchesForAThirdOfASecond) {
    Dressup& d = openReady();
    tapOn(d.nextThumbnailsArrow());
    seconds(0.2);
    tapOn(d.nextThumbnailsArrow());
    EXPECT_EQ(d.thumbnailPage(), 1);
    seconds(0.15);
    tapOn(d.nextThumbnailsArrow());
    EXPECT_EQ(d.thumbnailPage(), 2);
}

// --- categories -----------------------------------------------------------------------------

TEST_F(DressupWardrobeTest, ACategoryButtonSwapsTheWardrobeToItsThumbnails) {
    Dressup& d = openReady();
    // Leaving the first page beforehand makes the return to page 0 visible, and makes the outgoing
    // thumbnails 5 to 8.
    tapOn(d.nextThumbnailsArrow());
    seconds(0.4);
    tapOn(d.categoryButton(3));
    EXPECT_EQ(audio().startCount("Tap button.mp3"), 1u);
    EXPECT_EQ(d.currentCategory(), 3);
    EXPECT_EQ(d.thumbnailPage(), 0);
    // The chosen button is marked by an opacity of 254, one step below full, which the eye can't
    // tell from 255 but the code can.
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(d.categoryButton(k)->opacity(), k == 3 ? 254 : 255) << k;
    EXPECT_EQ(d.nextThumbnailsArrow()->opacity(), 255);
    EXPECT_EQ(d.previousThumbnailsArrow()->opacity(), 150);
    // Out to the right with the old thumbnails, back in with the new ones.
    bool swappedOutOfSight = false;
    // At every tick exactly one of the two sets is visible, so they never overlap and there is no
    // empty frame. The new set has to be up while the wardrobe stands at x = 300; if it never got
    // there, the flag would stay false and fail the test.
    for (int t = 0; t < 40; ++t) {
        const bool oldShown = d.thumbnail(1, 5)->isVisible();
        const bool newShown = d.thumbnail(3, 1)->isVisible();
        EXPECT_NE(oldShown, newShown) << "tick " << t;
        if (d.wardrobe()->positionX() == 300) swappedOutOfSight = newShown;
        ticks(1);
    }
    EXPECT_TRUE(swappedOutOfSight);
    seconds(0.4);
    EXPECT_EQ(d.wardrobe()->position(), (eng::Vec2{0, 0}));
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(d.thumbnail(3, i)->isVisible(), i <= 4) << i;

    // The selected button is at 254 and does nothing.
    audio().clearEvents();
    tapOn(d.categoryButton(3));
    EXPECT_TRUE(audio().started().empty());
    EXPECT_EQ(d.wardrobe()->numberOfRunningActions(), 0u);
}

// Turning the button page hides the thumbnails and slides the wardrobe away, but the current
// category stays as it was until a button is tapped.
TEST_F(DressupWardrobeTest, CategoryArrowsTurnTheButtonPageAndPutTheWardrobeAway) {
    Dressup& d = openReady();
    tapOn(d.categoryRightArrow());
    EXPECT_TRUE(d.categoryArrowsBusy());
    EXPECT_EQ(d.categoryRightArrow()->opacity(), 150);
    EXPECT_EQ(d.categoryLeftArrow()->opacity(), 255);
    // Buttons 1 to 5 are on the first page, 6 and 7 on the second. All go to 255, the chosen one
    // too, so its 254 mark is gone and it can be tapped again.
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(d.categoryButton(k)->isVisible(), k > 5) << k;
        EXPECT_EQ(d.categoryButton(k)->opacity(), 255) << k;
    }
    // Busy: the left arrow waits half a second.
    tapOn(d.categoryLeftArrow());
    EXPECT_TRUE(d.categoryButton(6)->isVisible());
    seconds(0.55);
    EXPECT_FALSE(d.categoryArrowsBusy());
    EXPECT_EQ(d.wardrobe()->position(), (eng::Vec2{300, 0}));
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(d.thumbnail(1, i)->isVisible());
    EXPECT_EQ(d.currentCategory(), 1);

    tapOn(d.categoryButton(7));
    seconds(1.1);
    EXPECT_EQ(d.currentCategory(), 7);
    EXPECT_TRUE(d.thumbnail(7, 1)->isVisible());
    tapOn(d.categoryLeftArrow());
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(d.categoryButton(k)->isVisible(), k <= 5) << k;
    EXPECT_EQ(d.categoryRightArrow()->opacity(), 255);
    EXPECT_EQ(d.categoryLeftArrow()->opacity(), 150);
    // The chosen button's pulse ends with the page: at rest, at its size.
    EXPECT_EQ(d.categoryButton(7)->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(d.categoryButton(7)->scaleX(), 1.0f);
    // And the way back to the second page is open again once the arrows rest.
    seconds(0.55);
    tapOn(d.categoryRightArrow());
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(d.categoryButton(k)->isVisible(), k > 5) << k;
}

// Categories 7 and 6 share the second page, so no page turn helps here: the choice itself has to
// free button 7. Choosing 7 again at the end works only because its opacity is back at 255.
TEST_F(DressupWardrobeTest, ChoosingAnotherCategoryReleasesEveryOtherButtonTheLastToo) {
    Dressup& d = openReady();
    chooseCategory(7);
    EXPECT_EQ(d.categoryButton(7)->opacity(), 254);
    EXPECT_GT(d.categoryButton(7)->numberOfRunningActions(), 0u) << "the chosen one pulses";
    chooseCategory(6);
    EXPECT_EQ(d.categoryButton(6)->opacity(), 254);
    EXPECT_EQ(d.categoryButton(7)->opacity(), 255);
    EXPECT_EQ(d.categoryButton(7)->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(d.categoryButton(7)->scaleX(), 1.0f);
    chooseCategory(7);
    EXPECT_EQ(d.currentCategory(), 7);
}

TEST_F(DressupWardrobeTest, ATurnedPagesThumbnailPopsAFifthOverItsSizeThenAFifthUnder) {
    Dressup& d = openReady();
    tapOn(d.nextThumbnailsArrow());
    const eng::Sprite* thumb = d.thumbnail(1, 5);
    float top = 0, low = 10;
    bool pastTop = false;
    // Watches 150 ticks, 2.5 s, which covers the whole pop. The thumbnail starts from nothing, so
    // the low is recorded only once the scale has passed 1.15; otherwise the low would be the
    // start near 0 and not the dip after the peak.
    for (int t = 0; t < 150; ++t) {
        ticks(1);
        top = std::max(top, thumb->scaleX());
        if (top > 1.15f) pastTop = true;
        if (pastTop) low = std::min(low, thumb->scaleX());
    }
    // Its turns fall between ticks: the frames come within a hundredth and a half.
    EXPECT_NEAR(top, 1.2f, 0.015f);
    EXPECT_NEAR(low, 0.8f, 0.015f);
    EXPECT_FLOAT_EQ(thumb->scaleX(), 1.0f);
}

// --- the finish -----------------------------------------------------------------------------

TEST_F(DressupWardrobeTest, DoneClearsTheWardrobeAwayForTheFinishedLook) {
    Dressup& d = openReady();
    // The burst count is compared with its value before the tap, so only the burst from the finish
    // is measured.
    const size_t before = bursts();
    tapOn(d.doneButton());
    EXPECT_TRUE(d.isFinished());
    EXPECT_EQ(audio().startCount("Other button.mp3"), 1u);
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(d.categoryButton(k)->opacity(), 0) << k;
    seconds(0.2);
    EXPECT_EQ(audio().startCount("particle 2.mp3"), 1u);
    EXPECT_EQ(bursts(), before + 1);
    EXPECT_TRUE(d.completionEffects()->phaseFlag());
    seconds(0.35);
    EXPECT_EQ(d.categoryPanel()->position(), (eng::Vec2{0, -300}));
    EXPECT_EQ(d.wardrobe()->position(), (eng::Vec2{300, 0}));
    for (int c = 1; c <= 7; ++c) {
        for (int i = 1; i <= 9; ++i)
            EXPECT_FALSE(d.thumbnail(c, i)->isVisible());
    }
    EXPECT_EQ(d.doneButton()->scaleX(), 0.0f);
    EXPECT_EQ(d.doneButton()->position(), (eng::Vec2{10000, 10000}));
    EXPECT_TRUE(showing("Done.png").empty());

    // Nothing of the wardrobe answers any more; the eyes still follow the finger.
    audio().clearEvents();
    tap({700, 958.6f});
    tapOn(d.categoryButton(2));
    EXPECT_TRUE(audio().started().empty());
    // A finger going down and then 100 to the right should shift the eyes to the right of their
    // resting x of 351, even though the wardrobe no longer answers.
    director().queueTouch(eng::TouchPhase::Began, 1, {384, 600});
    ticks(1);
    director().queueTouch(eng::TouchPhase::Moved, 1, {484, 600});
    ticks(1);
    EXPECT_GT(d.eyeballs()->positionX(), 351.0f);
}

// The dress-up carries the settings panel like every activity: next never shows there, and
// the finish folds the panel into the finished layout's top row.
TEST_F(DressupWardrobeTest, ThePanelHasNoNextAndTakesTheFinishedLayoutOnDone) {
    Dressup& d = openReady();
    SettingPanal* panel = d.settingPanal();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parent(), &d);
    EXPECT_FALSE(panel->item(SettingPanal::Item::Next)->isVisible());
    EXPECT_FALSE(panel->menu(SettingPanal::Item::Next)->isEnabled());
    // Checked before the finish as well, so that finding the share button at this spot afterwards
    // proves that it moved.
    EXPECT_NE(panel->menu(SettingPanal::Item::Share)->position(), (eng::Vec2{60, 845}));

    tapOn(d.doneButton());
    EXPECT_EQ(panel->menu(SettingPanal::Item::Menu)->position(), (eng::Vec2{60, 961}));
    EXPECT_EQ(panel->menu(SettingPanal::Item::Share)->position(), (eng::Vec2{60, 845}));
    EXPECT_EQ(panel->menu(SettingPanal::Item::Previous)->position(), (eng::Vec2{170, 961}));
    // Waits for the panel to settle before checking that share has come on while next is still
    // hidden and disabled.
    seconds(3);
    EXPECT_TRUE(panel->item(SettingPanal::Item::Share)->isVisible());
    EXPECT_TRUE(panel->menu(SettingPanal::Item::Share)->isEnabled());
    EXPECT_FALSE(panel->item(SettingPanal::Item::Next)->isVisible());
    EXPECT_FALSE(panel->menu(SettingPanal::Item::Next)->isEnabled());
}

// --- the eyes -------------------------------------------------------------------------------

TEST_F(DressupWardrobeTest, TheEyesLeanTowardTheFingerAndComeBackWhenItLifts) {
    Dressup& d = openReady();
    // The press and the move get a tick each, so the screen handles them as two separate events.
    director().queueTouch(eng::TouchPhase::Began, 1, {384, 600});
    ticks(1);
    director().queueTouch(eng::TouchPhase::Moved, 1, {584, 862});
    ticks(1);
    const eng::Vec2 p = d.touchPoint();
    // The touch point is in the squeezed layer: (584, 862) on screen, 420 above the lowered
    // centre at 442, is 420 / 0.7 = 600 above the layer's centre at 512.
    EXPECT_NEAR(p.x, 584, 0.01f);
    EXPECT_NEAR(p.y, 1112, 0.01f);
    // A hundredth of the way from the centre (384, 512) to the finger (584, 1112).
    EXPECT_NEAR(d.eyeballs()->positionX(), 353, 1e-3f);
    EXPECT_NEAR(d.eyeballs()->positionY(), 920, 1e-3f);
    director().queueTouch(eng::TouchPhase::Ended, 1, {584, 862});
    ticks(1);
    EXPECT_EQ(d.eyeballs()->position(), (eng::Vec2{351, 914}));
}

// A second finger on a thumbnail while the first one has the eyes leaning: only what is worn
// about the face (earrings, hair, necklace) brings the eyes back to rest.
TEST_F(DressupWardrobeTest, AFaceThumbnailTurnsTheEyesBackFromALeaningFinger) {
    struct Case {
        int category;
        bool eyesBack;
    };
    const Case cases[] = {{Dressup::Dress, false},
                          {Dressup::Earrings, true},
                          {Dressup::Third, false},
                          {Dressup::Hair, true},
                          {Dressup::Necklace, true}};
    // Every round opens a new screen, so the reference has to be taken anew inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        Dressup& d = openReady();
        chooseCategory(c.category);
        director().queueTouch(eng::TouchPhase::Began, 1, {384, 600});
        ticks(1);
        director().queueTouch(eng::TouchPhase::Moved, 1, {584, 862});
        ticks(1);
        // Makes sure that the eyes are leaning before the second finger lands; without that, a
        // pass for the face categories would prove nothing.
        ASSERT_LT(d.eyeballs()->position().distance({353, 920}), 1e-3f);
        director().queueTouch(eng::TouchPhase::Began, 2, onScreen(d.thumbnail(c.category, 2)));
        ticks(1);
        // Checked while both fingers are still down, because lifting the first one would bring the
        // eyes back whatever the category.
        const eng::Vec2 expected = c.eyesBack ? eng::Vec2{351, 914} : eng::Vec2{353, 920};
        EXPECT_LT(d.eyeballs()->position().distance(expected), 1e-3f);
        // Both fingers are lifted so that the next round doesn't start with a touch still held.
        director().queueTouch(eng::TouchPhase::Ended, 2, onScreen(d.thumbnail(c.category, 2)));
        director().queueTouch(eng::TouchPhase::Ended, 1, {584, 862});
        ticks(1);
    }
}

TEST_F(DressupWardrobeTest, ATappedItemFliesOutOfItsThumbnailGrowingFromNothing) {
    Dressup& d = openReady();
    tapOn(d.thumbnail(Dressup::Dress, 3));
    const eng::Sprite* flying = d.flyingItem();
    ASSERT_TRUE(flying);
    EXPECT_EQ(flying->fileName(), "Dressup_1_3.png");
    // Growing from 0 to its size over half a second: a quarter of a second in, half grown.
    ticks(14);
    EXPECT_NEAR(flying->scaleX(), 0.5f, 0.04f);
    // Takes the time to about 0.53 s, just after the landing.
    seconds(0.3);
    EXPECT_FALSE(flying->isVisible()) << "hidden once it lands";
    EXPECT_FLOAT_EQ(flying->scaleX(), 1.0f);
}

// The screen is started without the helper that waits out the opening, because the check needs the
// moment before a frame has run. Touches must be off then and on within two ticks.
TEST_F(DressupWardrobeTest, TouchesWaitForTheFirstFrame) {
    Dressup* d = nullptr;
    director().shutdown();
    runFirstScreen(Screen::Dressup);
    d = screen<Dressup>();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isTouchEnabled());
    ticks(2);
    EXPECT_TRUE(d->isTouchEnabled());
}

}  // namespace
}  // namespace vm
