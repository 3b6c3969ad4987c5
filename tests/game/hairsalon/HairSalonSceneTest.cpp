/*
 * Checks the salon as a scene: where things stand after the build, which tool is in hand, and what
 * its timers do as time passes. Tests open a salon, which is already one tick old when they get
 * it, and then advance the clock by seconds() or ticks() up to just before and just after the
 * moment of interest. Some call a salon method directly, such as ResetAllFlag or Random_Animation,
 * to avoid waiting for a touch or a timer. Because of this the waits within a test add up, and
 * changing one shifts the checks after it.
 */
#include <gtest/gtest.h>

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

class HairSalonSceneTest : public test::HairSalonFixture {
  protected:
    // Compares both axes within a thousandth of a unit and does not stop the test on a miss, so a
    // loop over many nodes reports each one that is out of place, labelled by what.
    static void expectAt(const eng::Node* node, eng::Vec2 at, const std::string& what) {
        EXPECT_NEAR(node->positionX(), at.x, 1e-3f) << what;
        EXPECT_NEAR(node->positionY(), at.y, 1e-3f) << what;
    }
};

TEST_F(HairSalonSceneTest, TheSceneStandsWhereItsPlanSays) {
    // Leftovers from an earlier screen, set on purpose: the build must put both back to 0.
    flgLips_type = 5;
    preValue12[3] = 2;
    HairSalon& s = open();
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(flgLips_type, 0);
    EXPECT_EQ(preValue12[3], 0);
    EXPECT_EQ(host.argsOf("sendScreen").back(), std::vector<std::string>{"velvetmirror_HairSalon"});
    EXPECT_GE(host.count("hideMore"), 1u);
    // The global must point at this salon's own panel while the salon runs, and is checked for
    // null after the shutdown at the end.
    EXPECT_EQ(hair_setting, s.settingPanal());
    EXPECT_EQ(s.currentStage(), 1);
    EXPECT_EQ(s.nextBubbleTag(), 5000);
    EXPECT_EQ(s.nextDropTag(), 2000);
    EXPECT_TRUE(s.complimentAllowed());
    EXPECT_TRUE(s.toolSoundMayStart());
    EXPECT_TRUE(s.isTouchEnabled());

    struct Placed {
        const eng::Node* node;
        const char* what;
        eng::Vec2 at;
        int z;
    };
    const Placed placed[] = {
        {s.background(), "background", {384, 512}, 0},
        {s.panelBackground(), "panel", {384, 110}, 6009},
        {s.rightArrow(), "right arrow", {736, 199}, 6012},
        {s.leftArrow(), "left arrow", {30, 199}, 6012},
        {s.probe(), "probe", {650, 100}, -1000},
        {s.bubbles(), "bubbles", {0, 0}, 6008},
        {s.drops(), "drops", {0, 0}, 6008},
        {s.face(FacePart::Face), "face", {383.08f, 436.14f}, 1},
        {s.face(FacePart::LeftEyeball), "left eyeball", {275.24f, 559.98f}, 1},
        {s.face(FacePart::Mouth), "mouth", {389.02f, 387.3f}, 1},
        {s.face(FacePart::Eyebrows), "eyebrows", {388.05f, 623.74f}, 1},
    };
    for (const Placed& p : placed) {
        // A null node ends the test here, before expectAt reads through it.
        ASSERT_TRUE(p.node) << p.what;
        expectAt(p.node, p.at, p.what);
        EXPECT_EQ(p.node->zOrder(), p.z) << p.what;
    }
    EXPECT_TRUE(s.rightArrow()->isVisible());
    EXPECT_FALSE(s.leftArrow()->isVisible());
    EXPECT_EQ(s.settingPanal()->zOrder(), 1000000);
    EXPECT_EQ(s.face(FacePart::Face)->fileName(), "Character change.png");
    EXPECT_EQ(s.hintHand()->zOrder(), 6011);
    EXPECT_EQ(s.oilSparkle()->zOrder(), 10000);
    EXPECT_EQ(s.showerHead()->zOrder(), 6009);
    EXPECT_EQ(s.showerHead()->anchorPoint(), (eng::Vec2{0.7f, 0.85f}));

    // The salon's framing: the girl squeezed, the panel lowered and squeezed.
    EXPECT_FLOAT_EQ(s.scaleY(), 1.0f);
    EXPECT_FLOAT_EQ(s.characterLayer()->scaleY(), 0.7f);
    EXPECT_FLOAT_EQ(s.settingPanal()->positionY(), 100.0f);
    EXPECT_FLOAT_EQ(s.settingPanal()->scaleY(), 1.1f * 0.7f);
    // Ends the salon's life as the running scene; nothing may go through s after this.
    director().shutdown();
    EXPECT_EQ(hair_setting, nullptr);
}

TEST_F(HairSalonSceneTest, StageOneShowsItsThreeToolsWithTheShampooInHand) {
    HairSalon& s = open();
    // Indexed by tool number minus one. Tools 1 and 4 share a slot, which works because they
    // belong to different stages and are not shown together.
    const eng::Vec2 slots[] = {{113, 210}, {397, 140}, {683, 165}, {113, 210},
                               {370, 185}, {645, 170}, {400, 175}, {150, 175},
                               {417, 200}, {175, 185}, {627, 200}, {627, 175}};
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("tool " + std::to_string(n));
        EXPECT_EQ(s.tool(n)->isVisible(), n <= 3);
        EXPECT_EQ(s.tool(n)->zOrder(), 6010);
        EXPECT_FLOAT_EQ(s.tool(n)->scaleY(), 0.75f);
        // The shampoo is left out because it is in hand from the start and already rising from its
        // slot; it is checked half a second later, one unit up at y = 211.
        if (n != 1) expectAt(s.tool(n), slots[n - 1], "slot");
        // The towel's and the shower's silhouettes stand still far off the screen.
        if (n == 2 || n == 3) {
            EXPECT_GT(s.toolSilhouette(n)->positionX(), 1000);
        } else {
            EXPECT_FALSE(s.toolSilhouette(n)->isVisible());
        }
    }
    EXPECT_TRUE(s.toolFlag(HairTool::Shampoo));
    EXPECT_EQ(s.tool(1)->anchorPoint(), (eng::Vec2{0.5f, 0.3f}));
    EXPECT_GT(s.tool(1)->numberOfRunningActions(), 0u);
    seconds(0.5);
    expectAt(s.tool(1), {113, 211}, "shampoo lifted");
    const eng::Color3 tints[] = {{26, 159, 202},  {6, 68, 185},   {65, 0, 112}, {76, 231, 41},
                                 {255, 240, 205}, {255, 0, 0},    {251, 81, 0}, {10, 10, 10},
                                 {219, 0, 168},   {204, 253, 76}, {60, 14, 8},  {250, 222, 130}};
    // Six places for twelve bottles: bottle 8 gives (8 − 1) % 6 = 1, so it stands at x = 208 like
    // bottle 2. Stages 5 and 6 show one set of six each.
    const float xs[] = {93, 208, 323, 438, 553, 668};
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE("bottle " + std::to_string(k));
        EXPECT_EQ(s.bottleLiquid(k)->color(), tints[k - 1]);
        EXPECT_EQ(s.bottleGlass(k)->color(), (eng::Color3{255, 255, 255}));
        EXPECT_FALSE(s.bottleLiquid(k)->isVisible());
        expectAt(s.bottleLiquid(k), {xs[(k - 1) % 6], 190}, "bottle slot");
        EXPECT_FLOAT_EQ(s.bottleGlass(k)->scaleX(), 0.75f);
        EXPECT_GT(s.bottleGlass(k)->arrivalOrder(), s.bottleLiquid(k)->arrivalOrder());
    }
}

TEST_F(HairSalonSceneTest, TheOpeningLineStartsHalfASecondInAndLastsItsLength) {
    open();
    // Forgets what was played during the build, so the list below holds only what starts from here
    // on.
    audio().clearEvents();
    // Together with the next wait this brackets the half second: silent at 0.45 s, started by 0.55
    // s.
    seconds(0.45);
    EXPECT_TRUE(audio().started().empty());
    seconds(0.1);
    EXPECT_EQ(audio().started(),
              std::vector<std::string>{"TIME TO TAKE UP THE HAIR TREATMENT.mp3"});
}

TEST_F(HairSalonSceneTest, AfterAResetNothingIsHeldAndTheSilhouettesShowUnderWhatStandsStill) {
    HairSalon& s = open();
    // Long enough for the shampoo to be lifted and rocking, so the reset has a real movement to
    // stop and a place to restore.
    seconds(0.7);
    s.ResetAllFlag();
    EXPECT_FALSE(s.anyToolFlag());
    EXPECT_TRUE(s.hintEnabled());
    EXPECT_FALSE(s.hintHand()->isVisible());
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("tool " + std::to_string(n));
        EXPECT_EQ(s.tool(n)->numberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(s.tool(n)->rotation(), 0);
        if (n != 3) {
            EXPECT_EQ(s.tool(n)->anchorPoint(), (eng::Vec2{0.5f, 0.5f}));
        }
    }
    expectAt(s.tool(1), {113, 210}, "shampoo back on its slot");
    expectAt(s.toolSilhouette(1), {170, 130}, "shampoo silhouette");
    expectAt(s.toolSilhouette(12), {596, 129}, "razor silhouette");
    expectAt(s.bottleSilhouette(7), {109, 135}, "bottle 7 silhouette");
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(s.bottleLiquid(k)->numberOfRunningActions(), 0u);
    // Silhouettes are brought up to date by this call: one shows under a tool that is on view and
    // standing still. Tools 4 to 12 and the bottles belong to later stages, so theirs stay hidden.
    s.Check_Shadow();
    EXPECT_TRUE(s.toolSilhouette(1)->isVisible());
    for (int n = 4; n <= 12; ++n)
        EXPECT_FALSE(s.toolSilhouette(n)->isVisible()) << n;
    for (int k = 1; k <= 12; ++k)
        EXPECT_FALSE(s.bottleSilhouette(k)->isVisible()) << k;
    // Away from the screen, the towel's and the shower's silhouettes never show.
    EXPECT_GT(s.toolSilhouette(2)->positionX(), 1000);
    EXPECT_GT(s.toolSilhouette(3)->positionX(), 1000);
}

TEST_F(HairSalonSceneTest, ATappedToolWobblesWithItsSilhouetteHiddenUntilTheNextReset) {
    HairSalon& s = open();
    seconds(1);
    // The towel, tapped in its panel slot: lifted by one unit in 0.3 s, then rocking to -10
    // in a second and to +10 in the next.
    tap({397, 140});
    // Half of the 0.3 s lift, so half of the one unit: 140.5.
    seconds(0.15);
    EXPECT_NEAR(s.tool(2)->positionY(), 140.5f, 0.1f);
    seconds(0.2);
    EXPECT_NEAR(s.tool(2)->positionY(), 141, 1e-3f);
    // One second since the tap in total (0.15 + 0.2 + 0.65). The rocking starts together with the
    // lift, not after it, so the tool is at −10 now.
    seconds(0.65);
    EXPECT_NEAR(s.tool(2)->rotation(), -10, 0.5f);
    seconds(1.0);
    EXPECT_NEAR(s.tool(2)->rotation(), 10, 0.5f);
    EXPECT_TRUE(s.toolFlag(HairTool::Towel));
    EXPECT_FALSE(s.toolFlag(HairTool::Shampoo));
    EXPECT_EQ(audio().started().back(), "Tap button.mp3");
    EXPECT_TRUE(s.toolSilhouette(1)->isVisible());  // the shampoo put back
    float lowest = 0, highest = 0;
    // 300 ticks are five seconds at 60 ticks a second. A swing from one side to the other takes
    // about a second, so both extremes are met more than once and neither may grow.
    for (int i = 0; i < 300; ++i) {
        ticks(1);
        lowest = std::min(lowest, s.tool(2)->rotation());
        highest = std::max(highest, s.tool(2)->rotation());
    }
    EXPECT_NEAR(lowest, -10, 0.5f);
    EXPECT_NEAR(highest, 10, 0.5f);
    s.Check_Shadow();
    EXPECT_FALSE(s.toolSilhouette(2)->isVisible());
    // Tapping it again is ignored while it wobbles.
    audio().clearEvents();
    // Aimed at where the tool is now, since the lift has moved it off its slot.
    tap(s.tool(2)->position());
    EXPECT_TRUE(audio().started().empty());
    EXPECT_TRUE(s.toolFlag(HairTool::Towel));
    s.ResetAllFlag();
    s.Check_Shadow();
    EXPECT_EQ(s.tool(2)->numberOfRunningActions(), 0u);
}

TEST_F(HairSalonSceneTest, ANewExpressionReplacesThePendingReturnToNormal) {
    HairSalon& s = open();
    seconds(2.9);  // the opening line is over; no timer expression yet
    s.Happy_Animation();
    EXPECT_EQ(s.face(FacePart::Mouth)->fileName(), "happy.png");
    EXPECT_EQ(s.face(FacePart::Eyebrows)->fileName(), "eyebrow_happy.png");
    seconds(0.6);
    s.Sad_Animation();
    seconds(0.6);  // 1.2 s after the first: it would have been normal by now
    EXPECT_EQ(s.face(FacePart::Mouth)->fileName(), "sad.png");
    EXPECT_EQ(s.face(FacePart::Eyebrows)->fileName(), "eyebrow_sad.png");
    // 1.05 s after the sad face: its own return, counted from the second expression, has now
    // happened.
    seconds(0.45);
    EXPECT_EQ(s.face(FacePart::Mouth)->fileName(), "normal.png");
    EXPECT_EQ(s.face(FacePart::Eyebrows)->fileName(), "eyebrow_normal.png");
}

TEST_F(HairSalonSceneTest, TheFaceTimersDrawPicksAFaceOrABlink) {
    struct Case {
        uint32_t draw;
        const char* mouth;
        const char* lid;  // the left eyelid a little after the draw
    };
    // A drawn face changes the mouth and leaves the lid on frame 1. A blink leaves the mouth
    // normal and has the lid on frame 2 after 0.2 s. Draws 3 and 99 both blink.
    const Case cases[] = {{10, "happy.png", "eyeani_L_1.png"},
                          {21, "angry.png", "eyeani_L_1.png"},
                          {2, "sad.png", "eyeani_L_1.png"},
                          {3, "normal.png", "eyeani_L_2.png"},
                          {99, "normal.png", "eyeani_L_2.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        HairSalon& s = open();
        // The method is called by hand below, so the timer must not fire first and change the face
        // or take the queued number.
        seconds(2.0);  // before the timer's first draw at 3 s
        EXPECT_TRUE(s.isScheduled("Random_Animation"));
        // The spray and the dryer air draw numbers every tick: the face's draw comes first.
        engine.random().queue(c.draw);
        s.Random_Animation();
        seconds(0.2);  // 0.2 s into a blink
        EXPECT_EQ(s.face(FacePart::Mouth)->fileName(), c.mouth);
        EXPECT_EQ(s.face(FacePart::LeftEyelid)->fileName(), c.lid);
    }
}

TEST_F(HairSalonSceneTest, TheHintRunsEverySixSecondsUntilAToolIsUsed) {
    HairSalon& s = open();
    // The build's own hint: shown, then hidden after its glide.
    EXPECT_TRUE(s.hintHand()->isVisible());
    // The hand hides itself when its glide is over, but keeps the position it reached.
    seconds(1.2);
    EXPECT_FALSE(s.hintHand()->isVisible());
    expectAt(s.hintHand(), {639, 672}, "end of the glide");
    // Completes six seconds since the build, when the timer shows the hand again.
    seconds(6.0 - 1.2);
    EXPECT_TRUE(s.hintHand()->isVisible());
    seconds(1.2);
    // A shampoo stroke over the hair turns the hint off.
    drag(onSalon({205, 560}), onSalon({205, 450}), 6);
    EXPECT_FALSE(s.hintEnabled());
    // The timer is not cancelled when a tool is used; it keeps firing and the cleared flag is what
    // holds the hint back.
    EXPECT_TRUE(s.isScheduled("ShowHint"));
    // Thirteen seconds cover two further firings of the six-second timer, and the hand is checked
    // on each tick so that even a brief showing fails.
    for (int i = 0; i < 60 * 13; ++i) {
        ticks(1);
        ASSERT_FALSE(s.hintHand()->isVisible()) << "tick " << i;
    }
    EXPECT_GT(s.hintHand()->positionX(), 100000);
}

TEST_F(HairSalonSceneTest, TheBackKeyWaitsFourSecondsThenFadesToTheChooser) {
    open();
    // Just short of four seconds: this press must be dropped, not remembered, so nothing has been
    // asked for.
    seconds(3.8);
    back();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(screenClass(), "HairSalon");
    // Past four seconds now, and the second press asks for the chooser exactly once.
    seconds(0.3);
    back();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Chooser);
    // Lets the requested change of screen begin before its fade is timed.
    ticks(1);
    EXPECT_NEAR(finishTransition(), 1.5, 0.04);
    EXPECT_EQ(screenClass(), "Level_Screen");
}

}  // namespace
}  // namespace vm
