/*
 * Plays touch sequences against the spa view's tools on pages 3, 5 and 6 and checks what becomes
 * of the pictures, hints, sounds, bursts and numbered steps. Each test opens a ready view, turns
 * to the tool's page, picks the tool up with a touch on its picture, and moves the finger so that
 * the tool, which sits at an offset from it, meets its target. Animations and timed effects
 * advance through the seconds, ticks and holdAt helpers, so a check on one must come after enough
 * time has passed. Sound counts add up within a test, which is how "once" is proved.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/particles/ParticleSystem.h"
#include "tests/game/spa/SpaFixture.h"
#include "toolkit/HintAnimation.h"

namespace vm {
namespace {

// The helpers take a target on the face and work back to the finger point by undoing the tool's
// offset. removePimple and pluck only move, so the tool must already be in hand; placeCucumber
// makes a whole touch from pick-up to release.
class SpaDetailToolsTest : public test::SpaFixture {
  protected:
    // Puffs left where pimples and hairs were taken away.
    size_t puffs() {
        // Depth 10 alone is not enough: the cast keeps out children at the same depth that are not
        // particle systems.
        size_t n = 0;
        for (const auto& child : spa().children())
            n += child->zOrder() == 10 && dynamic_cast<eng::ParticleSystem*>(child.get()) ? 1 : 0;
        return n;
    }
    // Any opacity above zero counts as shown, so a circle still fading would pass. After a pick-up
    // the tests let 0.15 seconds go by before they expect one.
    static bool circleShown(const HintAnimation* hint) { return hint->circle()->opacity() > 0; }

    // The remover's tip is 20 right of and 180 above the finger.
    void removePimple(int k) {
        // k counts from 1, like the view's own pimple numbers, while the table of places starts at
        // 0.
        const eng::Vec2 p = spa::kPimplePlaces[static_cast<size_t>(k - 1)];
        moveTo(p - eng::Vec2{20, 180});
    }
    // The tweezers' dummy is 165 left of and 135 above the finger.
    void pluck(int side, int k) {
        const eng::Vec2 h =
            (side == SpaView::kLeft ? spa::kLeftHairPlaces
                                    : spa::kRightHairPlaces)[static_cast<size_t>(k - 1)];
        // With the finger at h + (165, -135), the dummy's offset of (-165, 135) brings it back
        // exactly onto the hair.
        moveTo(h + eng::Vec2{165, -135});
    }
    // The slice in hand is 50 above the finger.
    static eng::Vec2 sliceOn(int side) {
        return spa::kCucumberRings[static_cast<size_t>(side)] - eng::Vec2{0, 50};
    }
    // Needs page 5 to be showing and at least one slice left to take.
    void placeCucumber(int side) {
        // Slice 4 is the first to go and its opacity drops to 0 once it is placed, so a second
        // call touches slice 3 instead.
        downOn(spa().cucumberImage(spa().cucumberImage(4)->opacity() > 100 ? 4 : 3));
        moveTo(sliceOn(side));
        // The slice already left the hand during the move; the release only ends the touch so that
        // the next pick-up can begin.
        up(sliceOn(side));
    }
};

// Six removals must leave the step open and the voice silent; the seventh completes it, and
// further moves must not complete it again.
TEST_F(SpaDetailToolsTest, TheSeventhPimpleSaysNoPimplesOnceAndTheRemoverStaysInHand) {
    SpaView& s = openReady();
    goToPage(3);
    downOn(s.pimpleRemoverImage());
    ASSERT_TRUE(s.inHand(SpaView::PimpleRemover));
    EXPECT_EQ(s.pimpleRemoverImage()->opacity(), 0);
    EXPECT_EQ(s.eyeLash()->opacity(), 255) << "the remover leaves the blink running";
    seconds(0.15);
    for (int k = 1; k <= spa::kPimples; ++k) {
        EXPECT_TRUE(circleShown(s.pimpleHint(k))) << k;
        EXPECT_EQ(s.pimpleHint(k)->circle()->position(), s.pimple(k)->position()) << k;
    }
    for (int k = 1; k <= 6; ++k) {
        removePimple(k);
        // A removed pimple is both squeezed to zero width and moved to the parking place, so it
        // can neither be seen nor met again where it was.
        EXPECT_EQ(s.pimple(k)->scaleX(), 0) << k;
        EXPECT_EQ(s.pimple(k)->position(), spa::kParked) << k;
        EXPECT_FALSE(circleShown(s.pimpleHint(k))) << k;
        // The hint of the pimple not yet touched must outlive every other removal, which shows
        // that hints go one by one.
        EXPECT_TRUE(circleShown(s.pimpleHint(7))) << k;
    }
    EXPECT_EQ(puffs(), 6u);
    EXPECT_EQ(started("pimple remove.mp3"), 6u);
    EXPECT_EQ(started("NO PIMPLES .mp3"), 0u);
    EXPECT_FALSE(s.step(9));
    removePimple(7);
    EXPECT_EQ(started("NO PIMPLES .mp3"), 1u);
    EXPECT_TRUE(s.step(9));
    EXPECT_TRUE(s.inHand(SpaView::PimpleRemover));
    // Going back over the empty place and then elsewhere gives the voice line a chance to repeat;
    // the count must stay at 1.
    removePimple(7);
    moveTo({300, 300});
    EXPECT_EQ(started("NO PIMPLES .mp3"), 1u);
    EXPECT_TRUE(s.inHand(SpaView::PimpleRemover));
    // The burst is looked for a little after the step completes, not in the same instant.
    seconds(0.12);
    EXPECT_EQ(bursts(), 1u);
    up({300, 300});
    EXPECT_FALSE(s.inHand(SpaView::PimpleRemover));
    EXPECT_EQ(s.pimpleRemoverImage()->opacity(), 255);
    EXPECT_FALSE(s.pimpleRemover()->isVisible());
}

// A finished side loses its hint for good, while a side still to do loses it only until the next
// pick-up.
TEST_F(SpaDetailToolsTest, FourLeftHairsHideTheLeftHintAndTheNextPickUpShowsOnlyTheRight) {
    SpaView& s = openReady();
    goToPage(3);
    downOn(s.tweezerImage());
    ASSERT_TRUE(s.inHand(SpaView::Tweezers));
    seconds(0.15);
    EXPECT_TRUE(circleShown(s.eyebrowHint(SpaView::kLeft)));
    EXPECT_TRUE(circleShown(s.eyebrowHint(SpaView::kRight)));
    EXPECT_EQ(s.eyebrowHint(SpaView::kLeft)->circle()->position(), (eng::Vec2{278, 642}));
    EXPECT_EQ(s.eyebrowHint(SpaView::kRight)->circle()->position(), (eng::Vec2{492, 642}));
    for (int k = 1; k <= 4; ++k) {
        pluck(SpaView::kLeft, k);
        seconds(0.5);  // the pinch is over and the sound gate open again
    }
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(s.hair(SpaView::kLeft, k)->scaleX(), 0) << k;
    EXPECT_TRUE(s.hairsDone(SpaView::kLeft));
    EXPECT_FALSE(circleShown(s.eyebrowHint(SpaView::kLeft)));
    EXPECT_TRUE(circleShown(s.eyebrowHint(SpaView::kRight)));
    EXPECT_GE(started("eyebrow hair pick.mp3"), 1u);
    // Step 10 needs both eyebrows, so four hairs on one side are not enough.
    EXPECT_FALSE(s.step(10));
    // Letting go of the tweezers hides the right hint too, although its hairs are all still there.
    up({100, 100});
    EXPECT_FALSE(circleShown(s.eyebrowHint(SpaView::kRight)));

    downOn(s.tweezerImage());
    seconds(0.15);
    EXPECT_FALSE(circleShown(s.eyebrowHint(SpaView::kLeft)));
    EXPECT_TRUE(circleShown(s.eyebrowHint(SpaView::kRight)));
    for (int k = 1; k <= 4; ++k) {
        pluck(SpaView::kRight, k);
        seconds(0.3);
    }
    EXPECT_TRUE(s.step(10));
    EXPECT_EQ(started("THAT'S NICE .mp3"), 1u);
}

// Samples the picture at about 0.03, 0.13, 0.23 and 0.48 seconds after the pluck: closed, open,
// closed, open. Each sample has to fall inside a phase, so a change to the pinch's timing means
// moving these waits.
TEST_F(SpaDetailToolsTest, ThePinchPlaysClosedThenOpenTwice) {
    SpaView& s = openReady();
    goToPage(3);
    downOn(s.tweezerImage());
    pluck(SpaView::kLeft, 1);
    // The pluck itself leaves the open picture in place; the first closing appears within the next
    // two ticks.
    EXPECT_EQ(s.inHandTweezers()->fileName(), "SpaV_TweezerUse_Open.png");
    ticks(2);
    EXPECT_EQ(s.inHandTweezers()->fileName(), "SpaV_TweezerUse_Close.png");
    seconds(0.1);
    EXPECT_EQ(s.inHandTweezers()->fileName(), "SpaV_TweezerUse_Open.png");
    seconds(0.1);
    EXPECT_EQ(s.inHandTweezers()->fileName(), "SpaV_TweezerUse_Close.png");
    seconds(0.25);
    EXPECT_EQ(s.inHandTweezers()->fileName(), "SpaV_TweezerUse_Open.png");
    // No action may be left running, or the picture could change again after the pinch.
    EXPECT_EQ(s.inHandTweezers()->numberOfRunningActions(), 0u);
}

// Covers a miss twice, with both eyes bare and then with the left one covered, since only the
// first case may bring the blink back.
TEST_F(SpaDetailToolsTest, ASliceThatMissesGoesBackAndTheBlinkRestartsUnlessAnEyeIsCovered) {
    SpaView& s = openReady();
    goToPage(5);
    // The touch lands on slice 3, yet slice 4 is the one that leaves the panel.
    downOn(s.cucumberImage(3));
    ASSERT_TRUE(s.inHand(SpaView::Cucumber));
    EXPECT_EQ(s.cucumberImage(4)->opacity(), 0) << "the top slice goes first";
    EXPECT_EQ(s.cucumberImage(3)->opacity(), 255);
    EXPECT_TRUE(s.inHandSlice()->isVisible());
    EXPECT_TRUE(s.cucumberRing(SpaView::kLeft)->isVisible());
    EXPECT_TRUE(s.cucumberRing(SpaView::kRight)->isVisible());
    EXPECT_EQ(s.eyeLash()->opacity(), 0);
    // This point is far from both eyes, so the release counts as a miss.
    moveTo({380, 850});
    up({380, 850});
    EXPECT_FALSE(s.inHand(SpaView::Cucumber));
    EXPECT_EQ(s.cucumberImage(4)->opacity(), 255);
    EXPECT_FALSE(s.inHandSlice()->isVisible());
    EXPECT_FALSE(s.cucumberRing(SpaView::kLeft)->isVisible());
    seconds(0.5);
    EXPECT_EQ(s.eyeLash()->opacity(), 255) << "blinking again";

    placeCucumber(SpaView::kLeft);
    ASSERT_TRUE(s.cucumberPlaced(SpaView::kLeft));
    downOn(s.cucumberImage(3));
    // For the second slice it is picture 2 that disappears, and by visibility rather than opacity
    // as with picture 4. The miss below must bring it back.
    EXPECT_FALSE(s.cucumberImage(2)->isVisible());
    moveTo({380, 850});
    up({380, 850});
    EXPECT_TRUE(s.cucumberImage(2)->isVisible());
    // Waits twice the half second after which the blink was back above, so a late restart would be
    // caught.
    seconds(1);
    EXPECT_EQ(s.eyeLash()->opacity(), 0) << "under a cucumber the eyes stay closed";
}

// Placing happens on the move, before the finger lifts, so the state is checked ahead of the
// release.
TEST_F(SpaDetailToolsTest, TheLeftCucumberHidesBothRingsAndTheNextSliceOnlyHasTheRightOne) {
    SpaView& s = openReady();
    goToPage(5);
    downOn(s.cucumberImage(4));
    moveTo(sliceOn(SpaView::kLeft));
    EXPECT_TRUE(s.cucumberPlaced(SpaView::kLeft));
    EXPECT_FALSE(s.inHand(SpaView::Cucumber));
    EXPECT_TRUE(s.faceCucumber(SpaView::kLeft)->isVisible());
    EXPECT_EQ(s.faceCucumber(SpaView::kLeft)->position(), (eng::Vec2{272, 566}));
    EXPECT_FALSE(s.cucumberRing(SpaView::kLeft)->isVisible());
    EXPECT_FALSE(s.cucumberRing(SpaView::kRight)->isVisible());
    EXPECT_EQ(started("lemon put.mp3"), 1u);
    EXPECT_FALSE(s.step(14));
    // Releasing after a placement must not be taken for a miss, which would put the slice back on
    // the panel.
    up(sliceOn(SpaView::kLeft));
    EXPECT_EQ(s.cucumberImage(4)->opacity(), 0) << "a placed slice stays off the panel";

    downOn(s.cucumberImage(3));
    EXPECT_FALSE(s.cucumberRing(SpaView::kLeft)->isVisible());
    EXPECT_TRUE(s.cucumberRing(SpaView::kRight)->isVisible());
    // Over the covered left eye nothing happens.
    moveTo(sliceOn(SpaView::kLeft));
    // A covered eye does not take a second slice; it stays in hand and can still go to the right
    // eye in the same touch.
    EXPECT_TRUE(s.inHand(SpaView::Cucumber));
    moveTo(sliceOn(SpaView::kRight));
    EXPECT_TRUE(s.cucumberPlaced(SpaView::kRight));
    EXPECT_TRUE(s.step(14));
    seconds(0.12);
    EXPECT_EQ(bursts(), 1u);
}

TEST_F(SpaDetailToolsTest, TheDotCleanerTakesOneAndAQuarterSecondsASide) {
    SpaView& s = openReady();
    goToPage(6);
    downOn(s.dotCleanerImage(1));
    ASSERT_TRUE(s.inHand(SpaView::DotCleaner));
    EXPECT_EQ(s.dotCleanerImage(2)->opacity(), 0);
    seconds(0.15);
    EXPECT_TRUE(circleShown(s.dotHint(SpaView::kLeft)));
    EXPECT_TRUE(circleShown(s.dotHint(SpaView::kRight)));
    // The cleaner hangs 60 above the finger.
    const eng::Vec2 left = spa::kDotTargets[0] - eng::Vec2{0, 60};
    const eng::Vec2 right = spa::kDotTargets[1] - eng::Vec2{0, 60};
    // The check starts with the first move on the dots and runs every quarter second: one
    // second of contact (and the tick that begins it) is four checks.
    const double second = 61.0 / 60;
    // Four checks bring the opacity from 255 to 55, or 50 a check. The fifth, a quarter second
    // later, ends at 0 and not at the 5 that plain subtraction would leave, hence 1.25 seconds a
    // side.
    holdAt(left, second);
    EXPECT_EQ(s.dots(SpaView::kLeft)->opacity(), 55);
    // The hint goes as soon as cleaning is under way, while the dots are still partly visible.
    EXPECT_FALSE(circleShown(s.dotHint(SpaView::kLeft)));
    EXPECT_EQ(started("DOT REMOVE.mp3"), 1u);
    holdAt(left, 0.25);
    EXPECT_EQ(s.dots(SpaView::kLeft)->opacity(), 0);
    EXPECT_EQ(s.completionEffects()->burstPoint(), (eng::Vec2{268, 458}));
    EXPECT_EQ(s.dots(SpaView::kRight)->opacity(), 255);
    seconds(0.12);
    EXPECT_EQ(bursts(), 1u);
    // Away from both targets nothing is cleaned.
    holdAt({380, 800}, 0.6);
    EXPECT_EQ(s.dots(SpaView::kRight)->opacity(), 255);
    // A plain second is enough here: the check is already running, so no extra tick is needed to
    // begin it.
    holdAt(right, 1.0);
    EXPECT_EQ(s.dots(SpaView::kRight)->opacity(), 55) << "the check kept running";
    EXPECT_TRUE(s.inHand(SpaView::DotCleaner));
    EXPECT_FALSE(s.step(17));
    holdAt(right, 0.25);
    EXPECT_EQ(s.dots(SpaView::kRight)->opacity(), 0);
    EXPECT_TRUE(s.step(17));
    // Cleaning the second side takes the tool out of the hand by itself, with the finger still
    // down.
    EXPECT_FALSE(s.inHand(SpaView::DotCleaner));
    EXPECT_EQ(s.dotCleanerImage(2)->opacity(), 255);
    EXPECT_EQ(s.completionEffects()->burstPoint(), (eng::Vec2{485, 451}));
    up(right);
    // Clean dots give no more hints.
    downOn(s.dotCleanerImage(1));
    seconds(0.15);
    EXPECT_FALSE(circleShown(s.dotHint(SpaView::kLeft)));
    EXPECT_FALSE(circleShown(s.dotHint(SpaView::kRight)));
}

// Spots met in one stroke survive the release, and completing the set clears them all, so the
// powder can be applied again from the start.
TEST_F(SpaDetailToolsTest, APowderStrokeKeepsItsSpotsAndALaterStrokeFinishesThePowder) {
    // A tiny puff meets only the spot it is sent to. A larger one could cover spot 6 from a
    // neighbouring point and spoil the gap the test relies on.
    sizes["SpaV_PowderUse.png"] = {4, 4};
    SpaView& s = openReady();
    goToPage(6);
    downOn(s.powder1Image(1));
    ASSERT_TRUE(s.inHand(SpaView::Powder1));
    EXPECT_EQ(s.powder1Image(2)->opacity(), 0);
    // The puff is 35 left of and 80 above the finger.
    const auto over = [](int i) {
        // Undoing the offset of (-35, 80) puts the puff at the spot's point plus (2.5, 2.5).
        const eng::Vec2 p = spa::kPowderSpotPoints[static_cast<size_t>(i)];
        return eng::Vec2{p.x + 2.5f + 35, p.y + 2.5f - 80};
    };
    for (int i = 0; i < spa::kPowderSpots; ++i) {
        // Spot 6 is left out on purpose, so that the first stroke ends one short.
        if (i != 6) moveTo(over(i));
    }
    // The sparkle is 40 left of and 150 above the finger where a spot was met.
    EXPECT_EQ(s.powderSparkle()->position(), (over(9) + eng::Vec2{-40, 150}));
    for (int i = 0; i < spa::kPowderSpots; ++i)
        EXPECT_EQ(s.powderSpotDone(i), i != 6) << i;
    EXPECT_GE(started("brush.mp3"), 1u);
    up(over(9));
    EXPECT_FALSE(s.inHand(SpaView::Powder1));
    EXPECT_EQ(s.powder1Image(2)->opacity(), 255);
    EXPECT_TRUE(s.powderSpotDone(0));
    downOn(s.powder1Image(1));
    // One move onto the missing spot finishes the powder, which proves that the earlier spots were
    // kept.
    moveTo(over(6));
    EXPECT_TRUE(s.step(18));
    EXPECT_EQ(started("VERY BEAUTIFUL .mp3"), 1u);
    EXPECT_FALSE(s.inHand(SpaView::Powder1));
    EXPECT_FALSE(s.powderSpotDone(0));
    // Again: no second voice line.
    up(over(6));
    downOn(s.powder1Image(1));
    // A full second pass finishes the powder again and drops the puff, but the voice count stays
    // at 1.
    for (int i = 0; i < spa::kPowderSpots; ++i)
        moveTo(over(i));
    EXPECT_EQ(started("VERY BEAUTIFUL .mp3"), 1u);
    EXPECT_FALSE(s.inHand(SpaView::Powder1));
}

// The red channel tells the pictures apart: 230 is skin, 220 a pimple and 70 a hair.
TEST_F(SpaDetailToolsTest, RemovedPimplesAndHairsStayOutOfEveryLaterCopyOfTheFace) {
    paint("SpaV_Character_Back.png", {230, 180, 150, 255});
    paint("SpaView_Pimple1.png", {220, 60, 60, 255});
    paint("SpaV_EyeBrow_Left1.png", {70, 40, 20, 255});
    SpaView& s = openReady();
    const auto canvasAt = [&](eng::Vec2 p) {
        const eng::Image img = s.coverCanvas()->image();
        // Image rows run from the top and layer points from the bottom, so y = 0 reads the last
        // row.
        const uint8_t* px =
            img.pixel(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
        return std::array<int, 4>{px[0], px[1], px[2], px[3]};
    };
    const eng::Vec2 pimple1 = spa::kPimplePlaces[0], hair1 = spa::kLeftHairPlaces[0];
    // Shows that the pimple was in the copy to begin with; without this, a copy that never held
    // pimples would pass the later checks.
    EXPECT_EQ(canvasAt(pimple1)[0], 220);
    goToPage(3);
    downOn(s.pimpleRemoverImage());
    removePimple(1);
    up({100, 100});
    downOn(s.tweezerImage());
    pluck(SpaView::kLeft, 1);
    up({100, 100});
    ASSERT_EQ(s.hair(SpaView::kLeft, 1)->scaleX(), 0);
    // Each page turn must leave the canvas already filled, and the fill must be made from the face
    // as it is now.
    for (int page : {4, 1, 0}) {
        SCOPED_TRACE(page);
        goToPage(page);
        EXPECT_FALSE(s.canvasNeedsFill());
        EXPECT_EQ(canvasAt(pimple1)[0], 230) << "skin where the pimple was";
        EXPECT_EQ(canvasAt(hair1)[0], 230) << "skin where the hair was";
        // An untouched pimple must still be copied, so the skin found at the first one comes from
        // its removal and not from a fill that skips pimples.
        EXPECT_EQ(canvasAt(spa::kPimplePlaces[1])[0], 220) << "pimple 2 is still there";
    }
}

// Runs once with one eye covered and once with both: the shower clears the cucumbers either way,
// but only the pair completes step 15 and brings the voice line.
TEST_F(SpaDetailToolsTest, TheShowerOnTheCucumberPageTakesThemOffAndTheDarkCirclesWithThem) {
    for (bool both : {false, true}) {
        SCOPED_TRACE(both ? "both eyes" : "the left eye");
        SpaView& s = openReady();
        goToPage(5);
        placeCucumber(SpaView::kLeft);
        if (both) placeCucumber(SpaView::kRight);
        ASSERT_EQ(s.step(14), both);
        s.soapFoam()->setOpacity(12);
        // The shower's picture lies on a strip of pages 768 wide, so page 5 is reached by taking
        // off 5 × 768 = 3840.
        down({s.showerImage(5)->positionX() - 768.0f * 5, 30});
        ASSERT_TRUE(s.inHand(SpaView::Shower));
        holdAt({655, 525}, 1.1);
        EXPECT_FALSE(s.inHand(SpaView::Shower));
        EXPECT_EQ(s.darkCircle(SpaView::kLeft)->opacity(), 0);
        // A dark circle fades only under a cucumber, so the bare right eye keeps its own.
        EXPECT_EQ(s.darkCircle(SpaView::kRight)->opacity(), both ? 0 : 255);
        EXPECT_FALSE(s.cucumberPlaced(SpaView::kLeft));
        EXPECT_FALSE(s.cucumberPlaced(SpaView::kRight));
        EXPECT_EQ(s.step(15), both);
        EXPECT_EQ(started("PERFECT .mp3"), both ? 1u : 0u);
        EXPECT_FALSE(s.isTouchEnabled()) << "touches rest while the cucumbers slide away";
        seconds(1.05);
        // The cucumber sat at y = 566 and must have slid down by more than 1100, to below -534.
        EXPECT_LT(s.faceCucumber(SpaView::kLeft)->positionY(), 566 - 1100);
        EXPECT_EQ(s.cucumberImage(3)->opacity(), 255);
        EXPECT_EQ(s.cucumberImage(4)->opacity(), 255);
        EXPECT_TRUE(s.cucumberImage(2)->isVisible());
        // Touches come back only after the slide, by 1.35 seconds in all; at 1.05 the slices are
        // already back on the panel.
        seconds(0.3);
        EXPECT_TRUE(s.isTouchEnabled());
        EXPECT_TRUE(s.drop(0)->isVisible());
    }
}

}  // namespace
}  // namespace vm
