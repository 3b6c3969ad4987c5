/*
 * Plays the soap, masks, shower, towel and steamer with finger strokes and checks what each leaves
 * behind: steps, opacities, the cover canvas, drops, sounds and bursts. The tools depend on each
 * other: rubbing sets up what a wash removes, and a wash or the steamer leaves the drops that make
 * the towel usable. Tests that need only part of that chain set the remaining state directly.
 * Picture sizes and paint are chosen before the spa is opened, because its textures come from the
 * fixture's loader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/spa/SpaFixture.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

using Call = eng::RecordingAudioPlayer::Call;

// The washing tools with the real hit boxes, or with a 4 × 4 eraser and towel dummy where a
// case counts single spots or drops.
class SpaWashingToolsTest : public test::SpaFixture {
  protected:
    // An unpainted picture is loaded blank, and the eraser needs opaque pixels to cut holes in the
    // canvas.
    SpaWashingToolsTest() { paint("DummyMove.png", {255, 255, 255, 255}); }
    void useFineBrush() { sizes["DummyMove.png"] = {4, 4}; }

    // Stamp offsets above the finger, in layer points.
    static constexpr eng::Vec2 kSoapStamp{0, 60};
    // The mask brush erases up and to the left of the finger, not at the brush sprite's own
    // position, which is (-40, 90) from the finger while moving.
    static constexpr eng::Vec2 kBrushStamp{-90, 160};

    // A short stroke whose last stamp sits 2 points left of spot i's centre.
    void rubOver(int i, eng::Vec2 stamp) {
        // Subtracting the stamp offset gives the finger's place: for a centre at (300, 400) and
        // the brush offset (-90, 160), the finger goes to (390, 240). The second move is 3 points
        // long, enough to stamp, as a move under one point would not be.
        const eng::Vec2 at = spotCentre(i) - stamp;
        moveTo(at + eng::Vec2{-3, 0});
        moveTo(at);
    }
    // Rubs spot after spot until the tool finishes; the number of spots it took.
    int rubUntilDone(SpaView::Tool t, eng::Vec2 stamp) {
        // Asks after each spot whether the tool is still held, because a finished rubbing puts it
        // back while the finger is down.
        for (int i = 0; i < spa::kRubSpots; ++i) {
            rubOver(i, stamp);
            if (!spa().inHand(t)) return i + 1;
        }
        // Every spot was rubbed and the tool is still in hand; the callers expect a positive
        // count, so this fails their check.
        return -1;
    }

    // The shower is picked up on the part of its image that rises above the frame's edge,
    // and held where its wash zone covers the middle of the face.
    void pickUpShower() {
        const int page = spa().toolPage();
        down({spa().showerImage(page)->positionX() - 768.0f * page, 30});
    }
    // The wash zone hangs 250 to the left of the finger, so it sits at (405, 525).
    static constexpr eng::Vec2 kShowerOverFace{655, 525};

    // The id of the last start of a sound, and whether it was stopped after.
    unsigned lastId(const std::string& file) {
        // Later starts overwrite earlier ones, so the newest wins. The result stays 0 when the
        // file has not started since the events were last cleared.
        unsigned id = 0;
        for (const auto& e : audio().events()) {
            if (e.call == Call::PlayEffect && e.file == file) id = e.id;
        }
        return id;
    }
    // Matches the id and not the file name, so stopping another start of the same sound does not
    // count.
    bool stopped(unsigned id) {
        for (const auto& e : audio().events()) {
            if (e.call == Call::StopEffect && e.id == id) return true;
        }
        return false;
    }

    // Looks at all four channels, so a pixel passes only when it is fully transparent with no
    // colour left; an image without pixels passes too.
    static bool allClear(const eng::Image& img) {
        return std::all_of(img.rgba.begin(), img.rgba.end(), [](uint8_t v) { return v == 0; });
    }

    // Wipes drop i with the fine towel dummy (160 above the finger), holding long enough
    // for a shrinking drop to grow back under it.
    void wipeDrop(int i) {
        const eng::Vec2 d = spa::kDropPlaces[static_cast<size_t>(i)];
        // Half a second is 30 ticks, each moving the finger half a point to and fro so that the
        // towel keeps wiping on the spot.
        holdAt(eng::Vec2{d.x, d.y - 2.5f} - eng::Vec2{0, 160}, 0.5);
    }
    // As a shower or steamer finish leaves the towel: drops running and the towel usable.
    void wetFace() {
        spa().setDropAnimation();
        for (int page : {0, 1, 2, 4, 5})
            spa().towelImage(page)->setOpacity(255);
    }
};

TEST_F(SpaWashingToolsTest, TwentySixSpotsRevealFoamTheTwentySeventhCompletesTheSoap) {
    useFineBrush();
    SpaView& s = openReady();
    downOn(s.soapImage(1));
    ASSERT_TRUE(s.inHand(SpaView::Soap));
    // Soap image 1 was pressed, yet image 3 is hidden while the soap is held and shown again when
    // it is put back.
    EXPECT_EQ(s.soapImage(3)->opacity(), 0);
    EXPECT_TRUE(s.inHandSoap()->isVisible());
    // One spot short of the finish: the foam is already visible, but neither the step nor the
    // voice line may come yet.
    for (int i = 0; i < 26; ++i)
        rubOver(i, kSoapStamp);
    EXPECT_EQ(s.rubbingCount(), 26);
    EXPECT_EQ(started("GOOD JOB .mp3"), 0u);
    EXPECT_EQ(s.soapFoam()->opacity(), 255);
    EXPECT_TRUE(s.inHand(SpaView::Soap));
    EXPECT_FALSE(s.step(1));
    EXPECT_GE(started("soap rub.mp3"), 1u);

    rubOver(26, kSoapStamp);
    EXPECT_EQ(started("GOOD JOB .mp3"), 1u);
    EXPECT_FALSE(s.inHand(SpaView::Soap));
    EXPECT_FALSE(s.inHandSoap()->isVisible());
    EXPECT_EQ(s.soapFoam()->opacity(), 252);
    EXPECT_EQ(s.soapImage(3)->opacity(), 255);
    EXPECT_TRUE(s.soapApplied());
    EXPECT_TRUE(s.step(1));
    // The finish leaves the canvas empty and only marks it for refilling; the next pick-up of the
    // soap does the filling.
    EXPECT_TRUE(s.canvasNeedsFill());
    EXPECT_TRUE(allClear(s.coverCanvas()->image())) << "the whole foam shows";
    EXPECT_EQ(s.completionEffects()->burstPoint(), (eng::Vec2{382, 479}));
    // The burst starts a little after the finish, so there is none at once and exactly one 0.12 s
    // later.
    EXPECT_EQ(bursts(), 0u);
    seconds(0.12);
    EXPECT_EQ(bursts(), 1u);
    EXPECT_EQ(started("particle 1.mp3"), 1u);
}

TEST_F(SpaWashingToolsTest, AMoveUnderOnePointStampsNothingButCountsTheSpotsUnderTheBrush) {
    useFineBrush();
    // The cover is made from this picture, and a blank one would look the same before and after a
    // stamp.
    paint("SpaV_Character_Back.png", {230, 180, 150, 255});
    SpaView& s = openReady();
    downOn(s.soapImage(1));
    rubOver(0, kSoapStamp);
    EXPECT_EQ(s.rubbingCount(), 1);
    up(spotCentre(0) - kSoapStamp);
    // A page there and back forgets the spots; the brush stays on spot 0.
    goToPage(1);
    goToPage(0);
    EXPECT_EQ(s.rubbingCount(), 0);
    // A copy, so that later stamps on the canvas do not change what it is compared with.
    const eng::Image before = s.coverCanvas()->image();
    downOn(s.soapImage(1));
    const eng::Vec2 finger = toLayer(onScreen(s.soapImage(1)));
    // The distance is the root of 0.25 + 0.16, about 0.64, so the brush is not moved from spot 0,
    // and that spot is counted again.
    moveTo(finger + eng::Vec2{0.5f, 0.4f});
    EXPECT_EQ(s.rubbingCount(), 1);
    EXPECT_TRUE(s.rubSpotDone(0));
    EXPECT_EQ(s.coverCanvas()->image().rgba, before.rgba);
    // A move of a few points does stamp.
    moveTo(finger + eng::Vec2{0.5f, 40});
    EXPECT_NE(s.coverCanvas()->image().rgba, before.rgba);
}

TEST_F(SpaWashingToolsTest, ARubbingPutBackHalfWayKeepsItsHolesAFinishedOneStartsOver) {
    useFineBrush();
    paint("SpaV_Character_Back.png", {230, 180, 150, 255});
    SpaView& s = openReady();
    downOn(s.soapImage(1));
    for (int i = 0; i < 5; ++i)
        rubOver(i, kSoapStamp);
    // Lifting after 5 of the 27 spots puts the soap back without finishing it, so the count and
    // the holes must both survive until the next pick-up.
    up(spotCentre(4) - kSoapStamp);
    EXPECT_FALSE(s.inHand(SpaView::Soap));
    EXPECT_EQ(s.soapImage(3)->opacity(), 255);
    const eng::Image halfway = s.coverCanvas()->image();

    downOn(s.soapImage(1));
    EXPECT_EQ(s.rubbingCount(), 5);
    EXPECT_EQ(s.coverCanvas()->image().rgba, halfway.rgba);
    // Spots 0 to 4 are kept; spots 5 to 26 make the 27.
    EXPECT_EQ(rubUntilDone(SpaView::Soap, kSoapStamp), 27);
    up(spotCentre(21) - kSoapStamp);
    EXPECT_TRUE(allClear(s.coverCanvas()->image()));

    // Picking the soap up after a finish starts a new rubbing: count back to 0, foam at 255 and
    // the cover filled again.
    downOn(s.soapImage(1));
    EXPECT_EQ(s.soapFoam()->opacity(), 255);
    EXPECT_FALSE(s.canvasNeedsFill());
    EXPECT_EQ(s.rubbingCount(), 0);
    const eng::Image refilled = s.coverCanvas()->image();
    // The face back covers the middle of the canvas again, opaque.
    EXPECT_EQ(refilled.pixel(383, 1024 - 1 - 300)[3], 255);
    // Rows are counted from the top of the image, so height 300 from the bottom is row 1024 - 1 -
    // 300 = 723. The red value shows that the face picture itself was drawn there.
    EXPECT_EQ(refilled.pixel(383, 1024 - 1 - 300)[0], 230);
}

TEST_F(SpaWashingToolsTest, TheTowelAtOneFiftyCannotBeTaken) {
    SpaView& s = openReady();
    tapOn(s.towelImage(0));
    EXPECT_FALSE(s.inHand(SpaView::Towel));
    // A refused press is silent as well: the tap sound belongs to a tool that was really taken.
    EXPECT_EQ(started("Tap button.mp3"), 0u);
    EXPECT_EQ(s.towelImage(0)->opacity(), 150);
    // Only the opacity is changed and no drops are started, yet the same press now takes the
    // towel.
    s.towelImage(0)->setOpacity(255);
    downOn(s.towelImage(0));
    EXPECT_TRUE(s.inHand(SpaView::Towel));
    EXPECT_EQ(s.towelImage(0)->opacity(), 0);
    EXPECT_EQ(started("Tap button.mp3"), 1u);
    EXPECT_TRUE(s.inHandTowel()->isVisible());
}

TEST_F(SpaWashingToolsTest, ShoweringPageZeroWithoutSoapWashesButRemovesNoDirt) {
    SpaView& s = openReady();
    // The wash fades the foam step by step, and from 12 it ends within the 1.1 s held below; from
    // 255 it would still be running.
    s.soapFoam()->setOpacity(12);
    pickUpShower();
    ASSERT_TRUE(s.inHand(SpaView::Shower));
    EXPECT_EQ(started("123Shower.mp3"), 1u);
    EXPECT_EQ(s.eyeLash()->opacity(), 0) << "eyes closed under the water";
    holdAt(kShowerOverFace, 1.1);
    EXPECT_EQ(started("COOL SHOWER.mp3"), 1u);
    // The shower leaves the hand when the wash is done, although the finger is still down.
    EXPECT_FALSE(s.inHand(SpaView::Shower));
    EXPECT_FALSE(s.soapFoam()->isVisible());
    // Put back to full, less what the spots after the finishing one in the same pass took.
    EXPECT_GT(s.soapFoam()->opacity(), 200);
    for (int i = 0; i < spa::kDrops; ++i) {
        EXPECT_TRUE(s.drop(i)->isVisible()) << i;
        EXPECT_GT(s.drop(i)->numberOfRunningActions(), 0u) << i;
    }
    for (int page : {0, 1, 2, 4, 5})
        EXPECT_EQ(s.towelImage(page)->opacity(), 255) << page;
    // No soap was applied, so both dirt layers stay, step 2 stays open and no burst is played,
    // although the towels and drops are ready.
    EXPECT_EQ(s.soapDirt()->opacity(), 255);
    EXPECT_EQ(s.greenDirt()->opacity(), 255);
    EXPECT_FALSE(s.step(2));
    EXPECT_TRUE(stopped(lastId("123Shower.mp3")));
    seconds(0.2);
    EXPECT_EQ(bursts(), 0u);
}

struct MaskCase {
    int page;
    SpaView::Tool tool;
    const char* showerLine;
    // The step the wash sets; the rubbing before it sets the one below, so 5 here means step 4 is
    // expected after the mask.
    int washedStep;
    bool greenDirtGone;
};

TEST_F(SpaWashingToolsTest, TheShowerAfterAMaskWashesItOffAndOnlyTheGreenMaskTakesDirt) {
    const MaskCase cases[] = {
        {1, SpaView::GreenMask, "GOOD JOB .mp3", 5, true},
        {4, SpaView::CreamMask, "FEELING FRESH .mp3", 12, false},
    };
    useFineBrush();
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.page);
        SpaView& s = openReady();
        goToPage(c.page);
        eng::Sprite* image =
            c.tool == SpaView::GreenMask ? s.greenMaskImage(1) : s.creamMaskImage(1);
        downOn(image);
        ASSERT_TRUE(s.inHand(c.tool));
        EXPECT_EQ(s.maskBrush()->fileName(), c.tool == SpaView::GreenMask
                                                 ? "SpaV_Move_Brush1_in_Use.png"
                                                 : "SpaV_Move_Brush2_in_Use.png");
        EXPECT_GT(rubUntilDone(c.tool, kBrushStamp), 0);
        EXPECT_TRUE(s.step(c.washedStep - 1));
        // Ends the rubbing touch and lets its burst start before the events are cleared, so the
        // sounds counted later come from the wash alone.
        up({100, 100});
        seconds(0.2);
        audio().clearEvents();
        s.soapFoam()->setOpacity(12);
        pickUpShower();
        holdAt(kShowerOverFace, 1.1);
        EXPECT_EQ(started(c.showerLine), 1u);
        EXPECT_TRUE(s.step(c.washedStep));
        EXPECT_EQ(s.greenDirt()->opacity(), c.greenDirtGone ? 0 : 255);
        EXPECT_EQ(s.soapDirt()->opacity(), 255);
        // Washing clears both mask flags, whichever mask was on.
        EXPECT_FALSE(s.greenMaskApplied());
        EXPECT_FALSE(s.creamMaskApplied());
        seconds(0.12);
        // Clearing the audio events does not remove bursts, so the one from the rubbing is still
        // counted.
        EXPECT_EQ(bursts(), 2u) << "the rubbing's and the wash's";
        up({100, 100});
    }
}

TEST_F(SpaWashingToolsTest, LiftingTheShowerStopsTheWashAndItsSoundAndKeepsTheMasksAsTheyAre) {
    SpaView& s = openReady();
    pickUpShower();
    const unsigned sound = lastId("123Shower.mp3");
    // Starting at 255, this time is too short to finish, so the lift below interrupts a wash that
    // is still running.
    holdAt(kShowerOverFace, 1.1);
    EXPECT_TRUE(s.isScheduled("changeOpacity"));
    const int foam = s.soapFoam()->opacity();
    EXPECT_LT(foam, 255);
    // The wash lowers the foam and both masks together, so they share one opacity whatever was
    // applied.
    EXPECT_EQ(s.greenMask()->opacity(), foam);
    EXPECT_FALSE(stopped(sound));
    up(kShowerOverFace);
    EXPECT_FALSE(s.isScheduled("changeOpacity"));
    EXPECT_FALSE(s.isScheduled("showerMoveSFX"));
    EXPECT_TRUE(stopped(sound));
    EXPECT_FALSE(s.inHand(SpaView::Shower));
    // Long enough for a timer left running to change the opacity, which must stay where the lift
    // stopped it.
    seconds(2);
    EXPECT_EQ(s.soapFoam()->opacity(), foam);
    EXPECT_EQ(s.creamMask()->opacity(), foam);
    EXPECT_EQ(s.showerImage(0)->opacity(), 255);
}

TEST_F(SpaWashingToolsTest, SixteenDropsWipedLeaveTheTowelWorkingTheSeventeenthFinishesIt) {
    useFineBrush();
    SpaView& s = openReady();
    // Closes the two steps before the towel's, so that step 3, checked at the end, comes from the
    // wiping.
    s.markStep(1);
    s.markStep(2);
    wetFace();
    downOn(s.towelImage(0));
    ASSERT_TRUE(s.inHand(SpaView::Towel));
    for (int i = 0; i < 16; ++i) {
        wipeDrop(i);
        EXPECT_FALSE(s.drop(i)->isVisible()) << i;
    }
    EXPECT_TRUE(s.inHand(SpaView::Towel));
    EXPECT_EQ(started("VERY NICE .mp3"), 0u);
    // The last drop must still be there, or the towel would have finished one wipe too early.
    EXPECT_TRUE(s.drop(16)->isVisible());
    EXPECT_GE(started("towel.mp3"), 1u);
    wipeDrop(16);
    EXPECT_EQ(started("VERY NICE .mp3"), 1u);
    EXPECT_FALSE(s.inHand(SpaView::Towel));
    EXPECT_FALSE(s.inHandTowel()->isVisible());
    EXPECT_TRUE(s.step(3));
    // All the towels go back to 150 together, so none can be taken until the next wash or
    // steaming.
    for (int page : {0, 1, 2, 4, 5})
        EXPECT_EQ(s.towelImage(page)->opacity(), 150) << page;
}

TEST_F(SpaWashingToolsTest, TheFinishWaitsForTheEndOfTheTouchThatSetTheLastStep) {
    useFineBrush();
    SpaView& s = openReady();
    // Closes every step except the towel's, so that wiping the last drop completes the whole spa.
    for (int n = 1; n <= spa::kSteps; ++n) {
        if (n != 3) s.markStep(n);
    }
    wetFace();
    downOn(s.towelImage(0));
    for (int i = 0; i < spa::kDrops; ++i)
        wipeDrop(i);
    EXPECT_TRUE(s.step(3));
    // All steps are set, but the finger is still down; the half second that follows shows that
    // time alone does not bring the finish.
    EXPECT_FALSE(s.isFinished());
    seconds(0.5);
    EXPECT_EQ(started("particle 2.mp3"), 0u);
    up({100, 100});
    EXPECT_TRUE(s.isFinished());
    EXPECT_EQ(s.completionEffects()->burstPoint(), (eng::Vec2{384, 512})) << "the screen centre";
    seconds(0.12);
    EXPECT_EQ(started("particle 2.mp3"), 1u);
    EXPECT_TRUE(s.completionEffects()->phaseFlag());
    EXPECT_EQ(started("HEY I AM LOOKING BEAUTIFUL NOW .mp3"), 0u);
    // The voice line comes later than the burst: not yet at 0.12 s after the lift, but played by
    // 0.32 s.
    seconds(0.2);
    EXPECT_EQ(started("HEY I AM LOOKING BEAUTIFUL NOW .mp3"), 1u);
    eng::MenuItemImage* next = s.settingPanal()->item(SettingPanal::Item::Next);
    EXPECT_GT(next->numberOfRunningActions(), 0u);
    // 0.4 s to 1.2 V, 0.4 s to 1.1 V, from the end of the touch.
    seconds(0.08);
    EXPECT_NEAR(next->scaleX(), 1.2, 0.01);
    // The waits of 0.12, 0.2 and 0.08 s made up the first 0.4 s of the button's pulse; this one
    // covers the second.
    seconds(0.4);
    EXPECT_NEAR(next->scaleX(), 1.1, 0.01);
    // Once per visit.
    tapAt({100, 500});
    seconds(1);
    EXPECT_EQ(started("HEY I AM LOOKING BEAUTIFUL NOW .mp3"), 1u);
}

TEST_F(SpaWashingToolsTest, TheSteamerLeavesDropsForTheTowelOfItsPage) {
    SpaView& s = openReady();
    goToPage(2);
    EXPECT_EQ(s.towelImage(2)->opacity(), 150);
    downOn(s.steamerImage());
    ASSERT_TRUE(s.inHand(SpaView::Steamer));
    EXPECT_EQ(s.steamerImage()->opacity(), 0);
    // Visits four places for 0.9 s each and stops as soon as the steamer leaves the hand, so the
    // test does not depend on which place completes it. The steam itself is 160 above the finger:
    // (380, 400) steams (380, 560).
    for (eng::Vec2 at :
         {eng::Vec2{380, 400}, eng::Vec2{380, 250}, eng::Vec2{300, 500}, eng::Vec2{460, 500}}) {
        holdAt(at, 0.9);
        if (!s.inHand(SpaView::Steamer)) break;
    }
    EXPECT_FALSE(s.inHand(SpaView::Steamer));
    EXPECT_EQ(started("I LOVE THE STEAM .mp3"), 1u);
    EXPECT_GE(started("steam machine.mp3"), 1u);
    EXPECT_TRUE(s.step(7));
    EXPECT_EQ(s.towelImage(2)->opacity(), 255);
    EXPECT_EQ(s.steamerImage()->opacity(), 255);
    EXPECT_TRUE(s.drop(0)->isVisible());
    // The count is reset at the finish, so another steaming would start from nothing.
    EXPECT_EQ(s.steamCount(), 0);
    up({300, 500});
    downOn(s.towelImage(2));
    EXPECT_TRUE(s.inHand(SpaView::Towel));
}

TEST_F(SpaWashingToolsTest, LiftingTheFingerStopsTheWorkingSoundAndOpensTheGate) {
    SpaView& s = openReady();
    downOn(s.soapImage(1));
    // Ten moves of 16 across and 12 up are 20 points each, far above the one point below which
    // nothing is stamped, so the rubbing sound starts and closes the gate.
    stroke({300, 300}, {460, 420}, 10);
    ASSERT_TRUE(s.soundGateClosed());
    const unsigned rub = lastId("soap rub.mp3");
    EXPECT_FALSE(stopped(rub));
    up({460, 420});
    EXPECT_TRUE(stopped(rub));
    EXPECT_FALSE(s.soundGateClosed());
}

TEST_F(SpaWashingToolsTest, AFingerNoLongerHeardPutsItsToolBackOnTheNextTick) {
    SpaView& s = openReady();
    downOn(s.soapImage(1));
    stroke({300, 300}, {460, 420}, 10);
    ASSERT_TRUE(s.inHand(SpaView::Soap));
    ASSERT_TRUE(s.soundGateClosed());
    // With touches off, no end of the touch reaches the spa, so the tick itself must notice the
    // lost finger and do what a lift does: put the soap back, stop its sound and open the gate.
    s.setTouchEnabled(false);
    ticks(1);
    EXPECT_FALSE(s.inHand(SpaView::Soap));
    EXPECT_FALSE(s.inHandSoap()->isVisible());
    EXPECT_EQ(s.soapImage(3)->opacity(), 255);
    EXPECT_FALSE(s.soundGateClosed());
    EXPECT_TRUE(stopped(lastId("soap rub.mp3")));
}

}  // namespace
}  // namespace vm
