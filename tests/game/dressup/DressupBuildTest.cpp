/*
 * Opens the dress-up screen in different starting states and checks what it builds: the face
 * parts, the clothes worn, the layout and its opening motion. The state lives in globals (the
 * makeup type numbers, preValue, preValue12, eyeliner_no and eyelash_no) and in look pictures on
 * disk, and the screen reads both while it is being built, so each test prepares them before it
 * opens the screen. Later tests drive the running screen through time, the back key and a share
 * capture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dressup/Dressup.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"
#include "tests/game/dressup/DressupFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/EngineFixture.h"

namespace vm {
namespace {

using Call = eng::RecordingAudioPlayer::Call;

// The ASSERT leaves only this helper, so after a null node the calling test still runs on.
// Failures are reported at these lines, not at the caller's, which is why each message carries the
// label. Positions may differ by 0.01 and scales by 0.0001.
void expectPlaced(const eng::Node* node, eng::Vec2 at, float sx, float sy, const char* what) {
    ASSERT_TRUE(node) << what;
    EXPECT_NEAR(node->positionX(), at.x, 0.01f) << what;
    EXPECT_NEAR(node->positionY(), at.y, 0.01f) << what;
    EXPECT_NEAR(node->scaleX(), sx, 1e-4f) << what;
    EXPECT_NEAR(node->scaleY(), sy, 1e-4f) << what;
}

class DressupBuildTest : public test::DressupFixture {};

// --- the scene ------------------------------------------------------------------------------

TEST_F(DressupBuildTest, StraightFromTheTitleSheWearsThePlainLookAndTheDefaultClothes) {
    // A makeup visit long ago; the title forgets it, and its pictures were never written.
    flgBlush_type = 2;
    flgEyeShadow_type = 1;
    flgEyeBraw_type = 3;
    flgLips_type = 4;
    // The four numbers have to be set before the title opens, since the title is what resets them;
    // planted afterwards, they would still be in force when the dress-up screen is built.
    runFirstScreen(Screen::Title);
    ticks(1);
    goToScreen(Screen::Dressup, 0);
    ticks(2);
    Dressup* d = screen<Dressup>();
    ASSERT_TRUE(d);

    EXPECT_EQ(d->face()->fileName(), "Dressup_face.png");
    expectPlaced(d->face(), {352, 917}, 1, 1, "face");
    EXPECT_EQ(d->eyebrows()->fileName(), "Dressup_eye_brow.png");
    expectPlaced(d->eyebrows(), {353, 930}, 1, 1, "eyebrows");
    EXPECT_EQ(d->lips()->fileName(), "Dressup_lips.png");
    expectPlaced(d->lips(), {352, 876}, 1, 1, "lips");
    EXPECT_EQ(d->eyeShadow(), nullptr);
    EXPECT_TRUE(showing("imageMackUpEyeShadow.png").empty());

    EXPECT_EQ(d->wearer(Dressup::Dress)->fileName(), "Dressup_1_Def.png");
    EXPECT_TRUE(d->wearer(Dressup::Dress)->isVisible());
    EXPECT_EQ(d->wearer(Dressup::Hair)->fileName(), "Dressup_Default-Hair.png");
    EXPECT_TRUE(d->wearer(Dressup::Hair)->isVisible());
    // The wearers of the other five categories must exist even with nothing on, as they are
    // dereferenced here; they are only hidden.
    for (int c : {Dressup::Earrings, Dressup::Third, Dressup::Necklace, Dressup::Sixth,
                  Dressup::Footwear}) {
        EXPECT_FALSE(d->wearer(c)->isVisible()) << "category " << c;
    }
    EXPECT_EQ(showing("Dressup_face.png").size(), 1u);
    EXPECT_EQ(placeholdersShown(), 0u);
}

TEST_F(DressupBuildTest, TheSceneStandsWhereItsPlanSays) {
    Dressup& d = open();
    EXPECT_EQ(whichLevel, 4);
    // Compares the latest report only, so earlier ones do not matter.
    EXPECT_EQ(host.argsOf("sendScreen").back(), std::vector<std::string>{"velvetmirror_Dressup"});
    EXPECT_EQ(d.currentCategory(), 1);
    EXPECT_EQ(d.thumbnailPage(), 0);
    EXPECT_TRUE(d.appreciationAllowed());

    // The squeeze: the layer at 0.7 and 70 points down, the background stretched and raised.
    EXPECT_FLOAT_EQ(d.scaleY(), 0.7f);
    EXPECT_FLOAT_EQ(d.positionY(), -70);
    EXPECT_FLOAT_EQ(d.background()->scaleY(), 1.5f);
    EXPECT_FLOAT_EQ(d.background()->positionY(), 582);
    EXPECT_EQ(d.characterLayer()->zOrder(), 20);
    EXPECT_EQ(d.wardrobe()->zOrder(), 1);
    EXPECT_EQ(d.doneButton()->zOrder(), 12);
    expectPlaced(d.doneButton(), {700, 1250}, 1, 1.1f, "Done.png");
    EXPECT_EQ(d.completionEffects()->zOrder(), 100000);
    expectPlaced(d.flyingItem(), {10000, 10000}, 0, 0, "parked flying item");

    // Buttons 1 to 5 along the bottom, 6 and 7 hidden on the places of 1 and 2.
    for (int k = 1; k <= 7; ++k) {
        // Five places lie 130 points apart from x = 124: button 3 stands at 124 + 260 = 384 and
        // button 5 at 644. Buttons 6 and 7 count from 1 again, which puts them at 124 and 254.
        const float x = 124 + 130.0f * static_cast<float>((k <= 5 ? k : k - 5) - 1);
        EXPECT_EQ(d.categoryButton(k)->position(), (eng::Vec2{x, 65})) << "button " << k;
        EXPECT_EQ(d.categoryButton(k)->isVisible(), k <= 5) << "button " << k;
    }
    EXPECT_EQ(d.categoryButton(1)->opacity(), 254);
    // On the first page there is nothing to go back to, so the left and previous arrows are dimmed
    // to 150 while their partners stay at 255.
    EXPECT_EQ(d.categoryLeftArrow()->opacity(), 150);
    EXPECT_EQ(d.categoryRightArrow()->opacity(), 255);
    EXPECT_EQ(d.previousThumbnailsArrow()->opacity(), 150);
    EXPECT_EQ(d.nextThumbnailsArrow()->opacity(), 255);
    EXPECT_FLOAT_EQ(d.nextThumbnailsArrow()->rotation(), 90);
    EXPECT_EQ(d.nextThumbnailsArrow()->position(), (eng::Vec2{710, 236}));
    EXPECT_NEAR(d.previousThumbnailsArrow()->positionY(), 987.6f, 0.01f);

    // The wardrobe slides in from the right after half a second.
    EXPECT_EQ(d.wardrobe()->position(), (eng::Vec2{200, 0}));
    seconds(1.05);
    EXPECT_EQ(d.wardrobe()->position(), (eng::Vec2{0, 0}));
    // Heights repeat every four thumbnails because four share a page: 5 to 8 reuse the places of 1
    // to 4, and the ninth, alone on the third page, sits at 842. On opening only the first four of
    // category 1 may be visible.
    const float slotY[] = {879, 697, 502, 338, 879, 697, 502, 338, 842};
    for (int c = 1; c <= 7; ++c) {
        for (int i = 1; i <= 9; ++i) {
            SCOPED_TRACE("thumbnail " + std::to_string(c) + "/" + std::to_string(i));
            EXPECT_EQ(d.thumbnail(c, i)->position(), (eng::Vec2{704, slotY[i - 1]}));
            EXPECT_EQ(d.thumbnail(c, i)->isVisible(), c == 1 && i <= 4);
        }
    }
    // The buttons pop in one after another and end at their panel scale.
    seconds(1.0);
    // The tolerance of 0.051 accepts 0.899 to 1.001 for button 1 and 0.949 to 1.051 for the
    // others, so the exact moment within the motion does not matter.
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR(d.categoryButton(k)->scaleX(), k == 1 ? 0.95f : 1.0f, 0.051f) << k;
    EXPECT_EQ(placeholdersShown(), 0u);
}

TEST_F(DressupBuildTest, TheOpeningLinePlaysForItsOwnLengthHalfASecondIn) {
    open();
    // The checks bracket the sound: no start by 0.45 seconds, one by 0.55, and silence at 2.25.
    // The line must therefore end by itself within about 1.75 seconds of the half-second mark.
    seconds(0.45);
    EXPECT_EQ(audio().startCount("TIME TO DRESS UP NOW.mp3"), 0u);
    seconds(0.1);
    EXPECT_EQ(audio().startCount("TIME TO DRESS UP NOW.mp3"), 1u);
    EXPECT_EQ(audio().playingEffects().size(), 1u);
    seconds(1.7);
    EXPECT_TRUE(audio().playingEffects().empty());
}

// --- the makeup look ------------------------------------------------------------------------

TEST_F(DressupBuildTest, SavedBlushAndLipstickReplaceThePlainFaceAndLips) {
    // A saved part needs both halves in place before the screen opens: the picture on disk and a
    // type number other than 0. Without a picture the plain part is shown instead, as the
    // broken-look tests below check.
    saveLook("imageBlushSet1.png");
    saveLook("imageMackUpLipstic.png");
    flgBlush_type = 2;
    flgLips_type = 3;
    Dressup& d = open();

    EXPECT_TRUE(showing("Dressup_face.png").empty());
    EXPECT_EQ(baseName(d.face()->fileName()), "imageBlushSet1.png");
    EXPECT_EQ(d.face()->fileName(), (dataDir / "imageBlushSet1.png").string());
    // Saved pictures have their own placement: the blush face is shrunk to about a fifth and
    // centred at (351, 885), where the plain face stands unscaled at (352, 917).
    expectPlaced(d.face(), {351, 885}, 0.22f, 0.215f, "saved blush");
    EXPECT_EQ(showing("imageBlushSet1.png").size(), 1u);
    EXPECT_EQ(baseName(d.lips()->fileName()), "imageMackUpLipstic.png");
    expectPlaced(d.lips(), {352, 876}, 0.21f, 0.21f, "saved lipstick");
    // Parts whose type number was left alone keep the plain picture, so one saved part does not
    // drag the others along.
    EXPECT_EQ(d.eyebrows()->fileName(), "Dressup_eye_brow.png");
    EXPECT_EQ(d.eyeShadow(), nullptr);
    EXPECT_EQ(placeholdersShown(), 0u);
}

TEST_F(DressupBuildTest, SavedEyebrowsAndEyeShadowSitOnTheFace) {
    saveLook("imageMackUpEyebarw.png");
    saveLook("imageMackUpEyeShadow.png");
    flgEyeBraw_type = 1;
    flgEyeShadow_type = 4;
    Dressup& d = open();
    EXPECT_EQ(baseName(d.eyebrows()->fileName()), "imageMackUpEyebarw.png");
    expectPlaced(d.eyebrows(), {351, 928}, 0.21f, 0.2f, "saved eyebrows");
    EXPECT_EQ(d.eyebrows()->zOrder(), 2);
    ASSERT_TRUE(d.eyeShadow());
    EXPECT_EQ(baseName(d.eyeShadow()->fileName()), "imageMackUpEyeShadow.png");
    expectPlaced(d.eyeShadow(), {352, 909}, 0.22f, 0.2f, "saved eye shadow");
    EXPECT_EQ(d.eyeShadow()->zOrder(), 2);
    EXPECT_EQ(d.face()->fileName(), "Dressup_face.png");
}

// One way for a saved part to be unusable, with the part it concerns and what should be seen
// instead.
struct BrokenLook {
    const char* what;
    // Points at the global type number itself, so a row can switch on just its own part when the
    // test writes 1 through it.
    int* flag;
    const char* file;
    bool damaged;       // written but unreadable, else never written
    const char* plain;  // the stand-in; null for the eye shadow, which has none
};

class DressupBrokenLookTest : public test::DressupFixture,
                              public ::testing::WithParamInterface<BrokenLook> {};

// The type number says a part was painted, but its picture cannot be shown: the plain part
// stands in (no placeholder checks on her face) and the log says which file failed.
TEST_P(DressupBrokenLookTest, ThePlainPartStandsInAndTheLogNamesTheFile) {
    const BrokenLook& c = GetParam();
    // A row that is not damaged writes nothing, which leaves the type number set with no file
    // behind it.
    if (c.damaged) damageLook(c.file);
    *c.flag = 1;
    // Capturing has to begin before the screen opens, because the error is logged while the face
    // is being built.
    eng::test::LogCapture log;
    Dressup& d = open();

    EXPECT_EQ(placeholdersShown(), 0u);
    EXPECT_TRUE(showing(c.file).empty());
    EXPECT_TRUE(log.contains((dataDir / c.file).string() + "\" cannot be shown"));
    // The eye shadow has no plain picture to look for, so its absence is the whole result and the
    // rest is skipped.
    if (!c.plain) {
        EXPECT_EQ(d.eyeShadow(), nullptr);
        return;
    }
    EXPECT_EQ(showing(c.plain).size(), 1u);
    const std::string plain = c.plain;
    if (plain == "Dressup_face.png") expectPlaced(d.face(), {352, 917}, 1, 1, "face");
    if (plain == "Dressup_eye_brow.png") expectPlaced(d.eyebrows(), {353, 930}, 1, 1, "brows");
    if (plain == "Dressup_lips.png") expectPlaced(d.lips(), {352, 876}, 1, 1, "lips");
}

// Eight rows: each of the four parts once with its file missing and once with it damaged.
INSTANTIATE_TEST_SUITE_P(
    Parts, DressupBrokenLookTest,
    ::testing::Values(BrokenLook{"missing blush", &flgBlush_type, "imageBlushSet1.png", false,
                                 "Dressup_face.png"},
                      BrokenLook{"damaged blush", &flgBlush_type, "imageBlushSet1.png", true,
                                 "Dressup_face.png"},
                      BrokenLook{"missing eyebrows", &flgEyeBraw_type, "imageMackUpEyebarw.png",
                                 false, "Dressup_eye_brow.png"},
                      BrokenLook{"damaged eyebrows", &flgEyeBraw_type, "imageMackUpEyebarw.png",
                                 true, "Dressup_eye_brow.png"},
                      BrokenLook{"missing lipstick", &flgLips_type, "imageMackUpLipstic.png", false,
                                 "Dressup_lips.png"},
                      BrokenLook{"damaged lipstick", &flgLips_type, "imageMackUpLipstic.png", true,
                                 "Dressup_lips.png"},
                      BrokenLook{"missing eye shadow", &flgEyeShadow_type,
                                 "imageMackUpEyeShadow.png", false, nullptr},
                      BrokenLook{"damaged eye shadow", &flgEyeShadow_type,
                                 "imageMackUpEyeShadow.png", true, nullptr}),
    eng::test::caseName<BrokenLook>);

// --- choices carried in ---------------------------------------------------------------------

TEST_F(DressupBuildTest, ChoicesFromEarlierVisitsAndTheMakeupTableAreWorn) {
    // Choices arrive in two arrays. The dress, the footwear and two more categories are read from
    // preValue by category, while hair, lens, earrings and necklace come from fixed rows of
    // preValue12.
    preValue[Dressup::Dress] = 4;
    preValue[Dressup::Third] = 6;
    preValue[Dressup::Sixth] = 2;
    preValue[Dressup::Footwear] = 8;
    preValue12[1] = 5;   // hair
    preValue12[2] = 7;   // lens
    preValue12[11] = 2;  // earrings
    preValue12[12] = 9;  // necklace
    // Eyeliner and eyelashes take two steps: the number names a row of preValue12, and that row
    // holds the choice. Row 17 holding 3 leads to dressup_maintain_17_3.png, and row 6 holding 1
    // to dressup_main_6_1.png.
    eyeliner_no = 17;
    preValue12[17] = 3;
    eyelash_no = 6;
    preValue12[6] = 1;
    Dressup& d = open();

    const struct {
        int category;
        const char* picture;
    } worn[] = {
        {Dressup::Dress, "Dressup_1_4.png"},    {Dressup::Earrings, "Dressup_2_2.png"},
        {Dressup::Third, "Dressup_3_6.png"},    {Dressup::Hair, "Dressup_4_5.png"},
        {Dressup::Necklace, "Dressup_5_9.png"}, {Dressup::Sixth, "Dressup_6_2.png"},
        {Dressup::Footwear, "Dressup_7_8.png"},
    };
    for (const auto& w : worn) {
        SCOPED_TRACE(w.picture);
        EXPECT_TRUE(d.wearer(w.category)->isVisible());
        EXPECT_EQ(d.wearer(w.category)->fileName(), w.picture);
        // Clothes carried in are worn but do not count as chosen on this visit, so no category is
        // marked done.
        EXPECT_FALSE(d.categoryDone(w.category));
    }
    // Opening the screen copies the three choices from preValue12 into preValue, so afterwards
    // preValue holds a value for these categories too.
    EXPECT_EQ(preValue[Dressup::Hair], 5);
    EXPECT_EQ(preValue[Dressup::Earrings], 2);
    EXPECT_EQ(preValue[Dressup::Necklace], 9);
    EXPECT_EQ(d.eyeliner()->fileName(), "dressup_maintain_17_3.png");
    EXPECT_EQ(d.eyelashes()->fileName(), "dressup_main_6_1.png");
    EXPECT_EQ(d.eyeballs()->fileName(), "dressup_Lence_7.png");
    EXPECT_EQ(placeholdersShown(), 0u);
}

TEST_F(DressupBuildTest, AnEyelinerRowOutsideTheTableIsIgnored) {
    // One number lies past the end and one below zero, so both bounds are tried. As each would be
    // used as an index into preValue12, it has to be rejected before the lookup, and the default
    // pictures stay.
    eyeliner_no = 40;
    eyelash_no = -3;
    Dressup& d = open();
    EXPECT_EQ(d.eyeliner()->fileName(), "Dressup_liner.png");
    EXPECT_EQ(d.eyelashes()->fileName(), "Dressup_defual.png");
}

// --- the back key ---------------------------------------------------------------------------

TEST_F(DressupBuildTest, TheBackKeyWaitsFourSecondsThenFadesToTheChooser) {
    open();
    // The key is tried on both sides of the limit: at 3.8 seconds it must do nothing, at 4.1 it
    // must answer.
    seconds(3.8);
    back();
    EXPECT_TRUE(asked.empty());
    seconds(0.3);
    // Clears the sounds of the opening, so the first event left is the key's own: stopping all
    // effects comes before anything else it does with audio.
    audio().clearEvents();
    back();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Chooser);
    ASSERT_FALSE(audio().events().empty());
    EXPECT_EQ(audio().events().front().call, Call::StopAllEffects);
    ticks(1);
    EXPECT_NEAR(finishTransition(), 1.5, 0.04);
    EXPECT_EQ(screenClass(), "Level_Screen");
}

// --- around a share capture -----------------------------------------------------------------

TEST_F(DressupBuildTest, AShareCaptureStepsTheWardrobeAsideAndBringsItBackUnlessFinished) {
    // Both runs step the panels aside in the same way; they differ in what must come back
    // afterwards.
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "dressing");
        Dressup& d = openReady();
        if (finished) {
            tapOn(d.doneButton());
            // Gives the panels time to leave after the done button, so the positions noted next
            // are those of the finished screen.
            seconds(1.0);
        }
        const eng::Vec2 wardrobe = d.wardrobe()->position();
        const eng::Vec2 panel = d.categoryPanel()->position();
        d.prepareShareCapture();
        // For the capture the wardrobe goes 200 points to the right and the category panel 300
        // down, out of their resting places.
        EXPECT_EQ(d.wardrobe()->position(), (eng::Vec2{200, 0}));
        EXPECT_EQ(d.categoryPanel()->position(), (eng::Vec2{0, -300}));
        EXPECT_FALSE(d.doneButton()->isVisible());
        d.restoreAfterShareCapture();
        if (finished) {
            // A finished look has already put the wardrobe and the button away, so restoring must
            // leave them away rather than return to the dressing layout.
            EXPECT_EQ(d.wardrobe()->position(), (eng::Vec2{200, 0}));
            EXPECT_FALSE(d.doneButton()->isVisible());
            // These two look at the positions noted before the capture. They prove that the panels
            // had already left, so this run really covers the finished state.
            EXPECT_NE(wardrobe, (eng::Vec2{0, 0}));
            EXPECT_NE(panel, (eng::Vec2{0, 0}));
        } else {
            EXPECT_EQ(d.wardrobe()->position(), wardrobe);
            EXPECT_EQ(d.categoryPanel()->position(), panel);
            EXPECT_TRUE(d.doneButton()->isVisible());
        }
    }
}

}  // namespace
}  // namespace vm
