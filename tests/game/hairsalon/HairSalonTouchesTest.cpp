/*
 * Drives the salon through queued touches and checks how presses, moves and releases are told
 * apart. A tap picks tools, bottles and arrows; a drag works the tool in hand, starts its sound,
 * moves the eyes and hides the setting panel; a release undoes those effects and may bring a
 * spoken compliment. Tests start from ready(), which has moved past the opening and emptied the
 * sound log. Points on the hair are given in the girl's layer and pass through onSalon() first,
 * because touches arrive in salon coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/scene/SpriteBatchNode.h"
#include "hairsalon/HairSalon.h"
#include "shell/GameState.h"
#include "tests/game/hairsalon/HairSalonFixture.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

using Call = eng::RecordingAudioPlayer::Call;

// 100 units along front strand 0, in the girl's own layer (see the tool tests).
constexpr eng::Vec2 kOnFrontStrand0{127.82f, 540.25f};

class HairSalonTouchesTest : public test::HairSalonFixture {
  protected:
    // A salon past its opening, sounds forgotten.
    HairSalon& ready() {
        // The opening line starts half a second in and the first hint glide is over by 1.2 s, so
        // 1.5 s puts both behind the test. Clearing the log comes last, or the opening line would
        // count among the sounds a touch started.
        HairSalon& s = open();
        seconds(1.5);
        audio().clearEvents();
        return s;
    }
    // Goes one stage forward. The wait lets the arrow finish its bounce, during which it ignores
    // taps; without it, several calls in a row would lose stages.
    void tapRight() {
        tap(salon().rightArrow()->position());
        seconds(0.4);
    }
    void tapLeft() {
        tap(salon().leftArrow()->position());
        seconds(0.4);
    }
    // Judged by the x of one menu item: it stands exactly at its home place when the panel is
    // shown and elsewhere when it is hidden.
    bool panelShown() {
        SettingPanal* p = salon().settingPanal();
        const eng::Vec2 at = SettingPanal::placeOf(SettingPanal::Item::Setting);
        return p->menu(SettingPanal::Item::Setting)->positionX() == at.x;
    }
    // Keeps the compliments only, in the order they started. rfind with position 0 tests for a
    // prefix.
    std::vector<std::string> voices() {
        std::vector<std::string> out;
        for (const std::string& f : audio().started()) {
            if (f.rfind("Vocal_Hair_Salon_", 0) == 0) out.push_back(f);
        }
        return out;
    }
};

TEST_F(HairSalonTouchesTest, MovesUnderTenUnitsDoNothingNotEvenTheEyes) {
    HairSalon& s = ready();
    // In salon coordinates: y = 512 + (540.25 − 512) × 0.7 = 531.775, with x unchanged.
    const eng::Vec2 p = onSalon(kOnFrontStrand0);
    const eng::Vec2 eye = s.face(FacePart::LeftEyeball)->position();
    down(p);
    move(p + eng::Vec2{6, 6});  // 8.5 units
    EXPECT_EQ(s.bubbles()->childCount(), 0u);
    EXPECT_EQ(s.face(FacePart::LeftEyeball)->position(), eye);
    EXPECT_FALSE(s.usedTool());
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(audio().started().empty());
    move(p + eng::Vec2{8, 8});  // 11.3 units from where the touch began
    EXPECT_EQ(s.bubbles()->childCount(), 1u);
    EXPECT_TRUE(s.usedTool());
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(s.hintEnabled());
    EXPECT_EQ(audio().started(), std::vector<std::string>{"shampoo rub.mp3"});
    // The eyes lean toward the finger: 0.012 of its offset from the screen's centre.
    const eng::Vec2 finger = p + eng::Vec2{8, 8};
    // With the finger at x = 135.82 the shift is 0.012 × (135.82 − 384) = −2.98, so the eye stands
    // at about 272.26. The shift is taken from the eye's home place, not from where it last was.
    EXPECT_NEAR(s.face(FacePart::LeftEyeball)->positionX(), 275.24f + 0.012f * (finger.x - 384),
                1e-3f);
    EXPECT_NEAR(s.face(FacePart::RightEyeball)->positionY(), 558.9f + 0.012f * (finger.y - 512),
                1e-3f);
    // Further moves within ten units of the last handled one are ignored too; ten and a
    // half is enough.
    move(finger + eng::Vec2{0, 9});
    EXPECT_EQ(s.bubbles()->childCount(), 1u);
    // Still the y of the last handled move: an ignored move leaves the eyes where they were.
    EXPECT_NEAR(s.face(FacePart::LeftEyeball)->positionY(), 559.98f + 0.012f * (finger.y - 512),
                1e-3f);
    move(finger + eng::Vec2{0, 10.5f});
    EXPECT_NEAR(s.face(FacePart::LeftEyeball)->positionY(),
                559.98f + 0.012f * (finger.y + 10.5f - 512), 1e-3f);
    // The release brings the panel back, forgets that a tool was used and lets the next drag start
    // a sound.
    up(finger);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(s.usedTool());
    EXPECT_TRUE(s.toolSoundMayStart());
}

TEST_F(HairSalonTouchesTest, EveryToolStartsItsOwnSoundOncePerDrag) {
    struct Case {
        int stage;
        int tool;  // 0: the stage's own first item
        const char* sound;
        bool loops;
    };
    // The razor is the one tool here whose sound plays through once instead of looping. Stages 5
    // and 6 have no numbered tool and use the colour already selected.
    const Case cases[] = {
        {1, 1, "shampoo rub.mp3", true},
        {1, 2, "towel.mp3", true},
        {1, 3, "shower.mp3", true},
        {2, 4, "hair restoration.mp3", true},
        {2, 5, "comb.mp3", true},
        {2, 6, "blower.mp3", true},
        {3, 7, "scissor cut.mp3", true},
        {3, 8, "hair trimmer.mp3", true},
        {3, 12, "razer.mp3", false},
        {4, 9, "hair straightener.mp3", true},
        {4, 10, "hair design machine sound.mp3", true},
        {4, 11, "hair design machine sound.mp3", true},
        {5, 0, "spray.mp3", true},
        {6, 0, "spray.mp3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        HairSalon& s = ready();
        // A new salon starts at stage 1, so stage 3 takes two taps.
        for (int st = 1; st < c.stage; ++st)
            tapRight();
        ASSERT_EQ(s.currentStage(), c.stage);
        // A tool with running actions is already in hand, and a tap on it would be ignored.
        if (c.tool != 0 && s.tool(c.tool)->numberOfRunningActions() == 0) {
            tap(s.tool(c.tool)->position());
            seconds(0.4);
        }
        audio().clearEvents();
        // Six steps are chosen to pass the ten-unit limit: (60, −40) in the layer is (60, −28) on
        // the salon, 66.2 units, so each step is about 11. More steps would make moves too short
        // to be handled.
        drag(onSalon(kOnFrontStrand0), onSalon(kOnFrontStrand0 + eng::Vec2{60, -40}), 6);
        std::vector<std::string> started;
        for (const std::string& f : audio().started()) {
            // Compliments are left out, since whether one follows the release depends on a random
            // draw.
            if (f.rfind("Vocal_", 0) != 0) started.push_back(f);
        }
        EXPECT_EQ(started, std::vector<std::string>{c.sound});
        bool looped = false, stopped = false;
        for (const auto& e : audio().events()) {
            if (e.call == Call::PlayEffect && e.file == c.sound) looped = e.loop;
            if (e.call == Call::StopEffect) stopped = true;
        }
        EXPECT_EQ(looped, c.loops);
        // The release asks for a stop even after the razor's unlooped sound, and the stored sound
        // id goes back to 0.
        EXPECT_TRUE(stopped);
        EXPECT_EQ(s.loopingSoundId(), 0u);
    }
}

TEST_F(HairSalonTouchesTest, AReleasePutsTheDragImagesAway) {
    HairSalon& s = ready();
    const eng::Vec2 hair = onSalon(kOnFrontStrand0);
    // Unused drag images are not hidden but parked far off the screen. Some are sent away along x
    // and some along y, so either axis counts.
    const auto away = [](const eng::Node* n) {
        return n->positionX() > 100000 || n->positionY() > 100000;
    };
    down(hair);
    move(hair + eng::Vec2{20, 0});
    EXPECT_FALSE(away(s.shampooHand()));
    up(hair + eng::Vec2{20, 0});
    EXPECT_EQ(s.shampooHand()->position(), (eng::Vec2{645564, 564564}));
    EXPECT_GT(s.probe()->positionX(), 100000);
    // Picks up the towel, which puts the shampoo down, so the next drag moves the towel's image.
    tap(s.tool(2)->position());
    drag(hair, hair + eng::Vec2{20, 0}, 2);
    EXPECT_TRUE(away(s.towel()));
    tap(s.tool(3)->position());
    seconds(0.4);
    down(hair);
    move(hair + eng::Vec2{20, 0});
    EXPECT_FALSE(away(s.showerSpray()));
    up(hair + eng::Vec2{20, 0});
    EXPECT_EQ(s.showerSpray()->position(), (eng::Vec2{545, 5645464}));
    EXPECT_TRUE(away(s.showerHead()));
    // Stage 2 begins with the hair oil in hand, so no tool has to be tapped before the sparkle can
    // follow the finger.
    tapRight();
    down(hair);
    move(hair + eng::Vec2{20, 0});
    EXPECT_EQ(s.oilSparkle()->position(), (hair + eng::Vec2{20, 0}));
    up(hair + eng::Vec2{20, 0});
    EXPECT_EQ(s.oilSparkle()->position(), (eng::Vec2{4545, 564564}));
}

TEST_F(HairSalonTouchesTest, ADragThatEndsOnAToolABottleOrAnArrowIsARelease) {
    HairSalon& s = ready();
    const eng::Vec2 hair = onSalon(kOnFrontStrand0);
    // The finger lifts right over the towel, yet the shampoo must stay in hand: a touch that has
    // dragged no longer counts as a tap.
    drag(hair, s.tool(2)->position(), 10);
    EXPECT_TRUE(s.toolFlag(HairTool::Shampoo));
    EXPECT_FALSE(s.toolFlag(HairTool::Towel));
    drag(hair, s.rightArrow()->position(), 10);
    EXPECT_EQ(s.currentStage(), 1);
    tapRight();
    tapRight();
    tapRight();
    tapRight();
    ASSERT_EQ(s.currentStage(), 5);
    drag(hair, s.bottleLiquid(3)->position(), 10);
    // Still the first bottle's tint, which stage 5 selected on arrival.
    EXPECT_EQ(s.currentColour(), (eng::Color3{26, 159, 202}));
    // A tap there does pick it up.
    seconds(0.1);
    tap(s.bottleLiquid(3)->position());
    EXPECT_EQ(s.currentColour(), (eng::Color3{65, 0, 112}));
    // Silhouettes mark what has left the hand: bottle 3 is now held, and bottle 1 is back in its
    // place.
    EXPECT_FALSE(s.bottleSilhouette(3)->isVisible());
    EXPECT_TRUE(s.bottleSilhouette(1)->isVisible());
}

TEST_F(HairSalonTouchesTest, TheStagesSelectTheirFirstItemAndTheArrowsHideAtTheEnds) {
    struct Case {
        int stage;
        HairTool flag;
        std::vector<int> tools;
        // 0 means the stage shows no bottles; otherwise it is the first of six, and also the one
        // whose colour is selected.
        int firstBottle;
    };
    const Case cases[] = {
        {2, HairTool::HairOil, {4, 5, 6}, 0},  {3, HairTool::Trimmer, {7, 8, 12}, 0},
        {4, HairTool::Curler, {9, 10, 11}, 0}, {5, HairTool::Colour, {}, 1},
        {6, HairTool::Colour, {}, 7},
    };
    // One salon serves all the cases, each a single tap further on, so the table has to stay in
    // rising stage order.
    HairSalon& s = ready();
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        audio().clearEvents();
        tapRight();
        ASSERT_EQ(s.currentStage(), c.stage);
        EXPECT_EQ(audio().started(), std::vector<std::string>{"Tap button.mp3"});
        EXPECT_TRUE(s.toolFlag(c.flag));
        EXPECT_TRUE(s.leftArrow()->isVisible());
        EXPECT_EQ(s.rightArrow()->isVisible(), c.stage < 6);
        for (int n = 1; n <= 12; ++n) {
            const bool shown = std::find(c.tools.begin(), c.tools.end(), n) != c.tools.end();
            EXPECT_EQ(s.tool(n)->isVisible(), shown) << "tool " << n;
        }
        for (int k = 1; k <= 12; ++k) {
            // For stage 6 this is 7 to 12, for stage 5 it is 1 to 6.
            const bool shown = c.firstBottle != 0 && k >= c.firstBottle && k < c.firstBottle + 6;
            EXPECT_EQ(s.bottleLiquid(k)->isVisible(), shown) << "bottle " << k;
            EXPECT_EQ(s.bottleGlass(k)->isVisible(), shown) << "bottle " << k;
        }
        if (c.firstBottle != 0) {
            EXPECT_EQ(s.currentColour(), s.bottleLiquid(c.firstBottle)->color());
        }
    }
    // The right arrow is gone at stage 6; going back brings it again.
    tap({736, 199});
    EXPECT_EQ(s.currentStage(), 6);
    tapLeft();
    EXPECT_EQ(s.currentStage(), 5);
    EXPECT_TRUE(s.rightArrow()->isVisible());
    for (int st = 4; st >= 1; --st) {
        tapLeft();
        EXPECT_EQ(s.currentStage(), st);
    }
    EXPECT_FALSE(s.leftArrow()->isVisible());
    EXPECT_TRUE(s.toolFlag(HairTool::Shampoo));
    // The left arrow is hidden at stage 1, and a tap on its place must not go below it.
    tap({30, 199});
    EXPECT_EQ(s.currentStage(), 1);
}

TEST_F(HairSalonTouchesTest, ABouncingArrowIgnoresTapsAndAStageChangeClearsBubblesAndDrops) {
    HairSalon& s = ready();
    s.Shampoo_Method(onSalon(kOnFrontStrand0));
    engine.random().queue(1);
    s.Shower_Method(onSalon(kOnFrontStrand0) + eng::Vec2{120, -11});
    s.Shampoo_Method(onSalon(kOnFrontStrand0));
    // The stage change needs something to clear, or the zero counts below would prove nothing.
    ASSERT_GT(s.bubbles()->childCount() + s.drops()->childCount(), 0u);
    // Clearing removes the nodes but does not restart the tag counters, so later bubbles and drops
    // go on from the same numbers.
    const int bubbleTag = s.nextBubbleTag(), dropTag = s.nextDropTag();
    tap(s.rightArrow()->position());
    EXPECT_EQ(s.currentStage(), 2);
    EXPECT_EQ(s.bubbles()->childCount(), 0u);
    EXPECT_EQ(s.drops()->childCount(), 0u);
    EXPECT_EQ(s.nextBubbleTag(), bubbleTag);
    EXPECT_EQ(s.nextDropTag(), dropTag);
    tap(s.rightArrow()->position());  // still bouncing
    EXPECT_EQ(s.currentStage(), 2);
    // The bounce is over after this wait and the arrow takes taps again.
    seconds(0.3);
    tap(s.rightArrow()->position());
    EXPECT_EQ(s.currentStage(), 3);
}

TEST_F(HairSalonTouchesTest, ComplimentsFollowOnlyToolSoundsAndRestFourSeconds) {
    HairSalon& s = ready();
    const eng::Vec2 hair = onSalon(kOnFrontStrand0);
    // Touches without a tool sound draw nothing: the queued number is still there after.
    s.ResetAllFlag();  // nothing in hand
    // Works as a marker: a draw during the tap or the drag would take this number, and next()
    // below would return another.
    engine.random().queue(1);
    tap({700, 700});
    drag(hair, hair + eng::Vec2{40, 0}, 4);
    EXPECT_EQ(engine.random().next(), 1u);
    EXPECT_TRUE(voices().empty());
    // The line's number is drawn only after a draw of 1 modulo 3, and only when allowed.
    const auto dragWith = [&](uint32_t draw, int line) {
        // Both numbers are queued only after the moves, so that nothing drawn while dragging can
        // take them before the release does. A line of −1 means no second draw is expected. Each
        // move is 20 units, enough to be handled and to start the tool's sound, without which no
        // compliment is considered.
        down(hair);
        move(hair + eng::Vec2{20, 0});
        move(hair + eng::Vec2{40, 0});
        engine.random().queue(draw);
        if (line >= 0) engine.random().queue(static_cast<uint32_t>(line));
        up(hair + eng::Vec2{40, 0});
    };
    tap(s.tool(2)->position());  // the towel
    seconds(0.1);
    audio().clearEvents();
    dragWith(2, -1);  // 2 % 3: no line
    EXPECT_TRUE(voices().empty());
    dragWith(4, 17);  // 4 % 3 == 1: line 17 % 18 + 1
    EXPECT_EQ(voices(), std::vector<std::string>{"Vocal_Hair_Salon_18.mp3"});
    EXPECT_FALSE(s.complimentAllowed());
    // The drag that follows lasts four ticks, so its release still falls inside the four seconds;
    // the 0.3 s after it goes past them.
    seconds(3.8);
    audio().clearEvents();
    dragWith(1, -1);  // within four seconds of the last line
    EXPECT_TRUE(voices().empty());
    seconds(0.3);
    EXPECT_TRUE(s.complimentAllowed());
    dragWith(1, 0);
    EXPECT_EQ(voices(), std::vector<std::string>{"Vocal_Hair_Salon_1.mp3"});
}

TEST_F(HairSalonTouchesTest, TheDryerStopsTheEyesFollowingTheFinger) {
    HairSalon& s = ready();
    tapRight();
    tap(s.tool(6)->position());
    seconds(0.4);
    ASSERT_TRUE(s.toolFlag(HairTool::Dryer));
    const eng::Vec2 eye = s.face(FacePart::LeftEyeball)->position();
    down({600, 900});
    // The flutter of the back hair starts at the press itself, before any move.
    EXPECT_GT(s.BackHair[50]->numberOfRunningActions(), 0u);  // the flutter
    move({560, 880});
    // The air takes strand 1's turn from before the move.
    const float strand1 = s.FrontHair[1]->rotation();
    move({500, 860});
    EXPECT_EQ(s.face(FacePart::LeftEyeball)->position(), eye);
    EXPECT_EQ(s.dryerAir()->position(), (eng::Vec2{500, 860}));
    EXPECT_FLOAT_EQ(s.dryerAir()->rotation(), strand1);
    // Within one move the order matters: the air copies strand 1's angle first, and only then does
    // the dryer turn the strand.
    EXPECT_NE(s.FrontHair[1]->rotation(), strand1);
    up({500, 860});
    // The release ends the flutter, returns the mouth to normal and parks the air off the screen.
    EXPECT_EQ(s.BackHair[50]->numberOfRunningActions(), 0u);
    EXPECT_EQ(s.face(FacePart::Mouth)->fileName(), "normal.png");
    EXPECT_GT(s.dryerAir()->positionY(), 100000);
}

TEST_F(HairSalonTouchesTest, WithTheLanguagePopupOpenTouchesDoNothingButThePanelComesBack) {
    HairSalon& s = ready();
    isMultiLanguagePopupOpen = true;
    const eng::Vec2 hair = onSalon(kOnFrontStrand0);
    // Hidden by hand, because a blocked drag would not hide it; the check below then shows that
    // the release alone brings it back.
    s.settingPanal()->hideSettingPanal();
    drag(hair, hair + eng::Vec2{60, 0}, 6);
    EXPECT_EQ(s.bubbles()->childCount(), 0u);
    EXPECT_TRUE(audio().started().empty());
    EXPECT_TRUE(panelShown());
    tap(s.rightArrow()->position());
    EXPECT_EQ(s.currentStage(), 1);
    // The same tap on the same arrow works once the flag is cleared, so it was the popup that
    // blocked it and not a bounce.
    isMultiLanguagePopupOpen = false;
    tap(s.rightArrow()->position());
    EXPECT_EQ(s.currentStage(), 2);
}

}  // namespace
}  // namespace vm
