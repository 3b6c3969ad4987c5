/*
 * Builds the spa activity and compares it with tables: the sprites of the face in drawing order,
 * the tool images along the strip, and the squeeze of the whole layer. The other tests drive it
 * through time with page buttons, the back key, the spoken opening line, the hint hand and the
 * blink. The fixture hands over a running SpaView, and its clock moves as the tests advance it, so
 * each check depends on the waits and taps before it. Pages lie side by side on one strip, 768
 * points apart, and changing page moves the strip, resets tools and refreshes the canvas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "shell/GameState.h"
#include "tests/game/spa/SpaFixture.h"
#include "toolkit/HintAnimation.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

class SpaBuildTest : public test::SpaFixture {};

struct FaceRow {
    const char* file;
    float x, y;
    int z;
    bool shown;
    int opacity;
};

// The character layer's sprites in the order they are added (equal z-orders draw in that
// order), up to the closed eyes.
const FaceRow kFace[] = {
    {"SpaView_WhitePart.png", 380, 563, 0, true, 255},
    {"SpaView_Eyeball.png", 382, 563, 0, true, 255},
    {"SpaV_Character_Back.png", 383, 439, 0, true, 255},
    {"SpaV_Hair_Towel.png", 385, 760, 50, true, 255},
    {"SpaView_Eye_Dark_Part_Left.png", 261, 539, 50, true, 255},
    {"SpaView_Eye_Dark_Part_RIght.png", 498, 535, 50, true, 255},
    {"SpaView_EyeLash.png", 381, 575, 50, true, 255},
    {"SpaView_EyeLiner.png", 381, 564, 50, true, 255},
    {"SpaView_GreenMask_Durt.png", 377, 588, 0, true, 255},
    {"SpaView_Soap_Durt.png", 387, 517, 0, true, 255},
    {"SpaView_dots_L.png", 367, 469, 0, true, 255},
    {"SpaView_dots_R.png", 377, 469, 0, true, 255},
    {"SpaView_Pimple1.png", 467, 658, 0, true, 255},
    {"SpaView_Pimple1.png", 462, 495, 0, true, 255},
    {"SpaView_Pimple1.png", 388, 520, 0, true, 255},
    {"SpaView_Pimple1.png", 311, 508, 0, true, 255},
    {"SpaView_Pimple1.png", 278, 434, 0, true, 255},
    {"SpaView_Pimple1.png", 350, 321, 0, true, 255},
    {"SpaView_Pimple1.png", 455, 359, 0, true, 255},
    {"SpaV_EyeBrow_Left1.png", 326, 626, 0, true, 255},
    {"SpaV_EyeBrow_Right1.png", 443, 628, 0, true, 255},
    {"SpaV_EyeBrow_Left2.png", 294, 637, 0, true, 255},
    {"SpaV_EyeBrow_Right2.png", 487, 642, 0, true, 255},
    {"SpaV_EyeBrow_Left3.png", 267, 639, 0, true, 255},
    {"SpaV_EyeBrow_Right3.png", 512, 647, 0, true, 255},
    {"SpaV_EyeBrow_Left4.png", 226, 639, 0, true, 255},
    {"SpaV_EyeBrow_Right4.png", 546, 640, 0, true, 255},
    {"SpaView_Soap_Mask.png", 371, 530, 30, true, 255},
    {"SpaView_GreenMask.png", 384, 519, 30, false, 255},
    {"SpaView_Cream_Mask.png", 380, 544, 30, false, 255},
    {"SpaV_Character_eb.png", 381, 561, 50, true, 0},
};

TEST_F(SpaBuildTest, TheFaceIsBuiltInItsOrderWithTheCanvasOverTheMasks) {
    SpaView& s = open();
    std::vector<const eng::Sprite*> face;
    const eng::Node* canvas = nullptr;
    for (const auto& child : s.characterLayer()->children()) {
        if (child.get() == s.coverCanvas()) {
            canvas = child.get();
            continue;
        }
        // The canvas is set aside above and other node classes are passed over, so that the
        // collected list can be matched with the table row by row.
        if (child->className() == "Sprite") face.push_back(static_cast<eng::Sprite*>(child.get()));
    }
    // Arrival order: the engine keeps the children sorted by z, then arrival; rebuild the
    // order of addition from the tag-free arrival counters by sorting the table the same way.
    std::vector<FaceRow> expected(std::begin(kFace), std::end(kFace));
    // The sort has to be stable, because rows of equal z must keep their order of addition. The
    // hair towel, for example, moves from index 3 to index 25, behind the 22 rows at z 0 and the
    // three at z 30.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const FaceRow& a, const FaceRow& b) { return a.z < b.z; });
    // The two face cucumbers (z 50, hidden) come last among the z-50 sprites.
    ASSERT_EQ(face.size(), expected.size() + 2);
    size_t i = 0;
    for (const eng::Sprite* sprite : face) {
        if (sprite == s.faceCucumber(SpaView::kLeft) || sprite == s.faceCucumber(SpaView::kRight))
            continue;
        // The index moves on only for sprites that have a row. With both cucumbers skipped, the
        // size check above keeps it inside the table.
        const FaceRow& row = expected[i++];
        SCOPED_TRACE(row.file);
        // The hidden masks get their pictures when their pages show them.
        EXPECT_EQ(row.shown ? sprite->fileName() : std::string_view(sprite->name()), row.file);
        EXPECT_EQ(sprite->position(), (eng::Vec2{row.x, row.y}));
        EXPECT_EQ(sprite->zOrder(), row.z);
        EXPECT_EQ(sprite->isVisible(), row.shown);
        // The blink changes the opacity of these two over time, so their value at this moment is
        // left to the blink test.
        if (sprite != s.eyeLash() && sprite != s.closedEyes()) {
            EXPECT_EQ(sprite->opacity(), row.opacity);
        }
        EXPECT_FLOAT_EQ(sprite->scaleX(), 1.0f);
    }
    ASSERT_TRUE(canvas);
    // 40 lies between the masks at 30 and the towel, lashes and liner at 50: the canvas covers the
    // masks while those features stay in front of it.
    EXPECT_EQ(canvas->zOrder(), 40);
    EXPECT_EQ(s.coverCanvas()->pixelWidth(), 768);
    EXPECT_EQ(s.coverCanvas()->pixelHeight(), 1024);
    EXPECT_EQ(canvas->position(), (eng::Vec2{384, 512}));
    EXPECT_FALSE(s.canvasNeedsFill());
    // The eraser is never on the frame.
    EXPECT_FALSE(s.eraserBrush()->isVisible());
    EXPECT_EQ(s.eraserBrush()->blendFunc(), eng::blend::kEraser);
}

struct StripRow {
    const char* what;
    // A lambda without captures converts to this plain function pointer, which lets each row carry
    // its own way to reach its sprite.
    eng::Sprite* (*image)(const SpaView&);
    const char* file;
    // The x value is 768 times the page plus the place on that page: the towel on page 5 stands at
    // 5 × 768 + 580 = 4420, the one on page 0 at 580.
    float x, y;  // on the strip, page shift and panel drop included
    int opacity;
};

const StripRow kStrip[] = {
    {"soap 1", [](const SpaView& s) { return s.soapImage(1); }, "SpaV_Tool1_Soap1.png", 170, 80,
     255},
    {"soap 2", [](const SpaView& s) { return s.soapImage(2); }, "SpaV_Tool1_Soap2.png", 170, 80, 0},
    {"soap 3", [](const SpaView& s) { return s.soapImage(3); }, "SpaV_Tool1_Soap3.png", 170, 120,
     255},
    {"soap 4", [](const SpaView& s) { return s.soapImage(4); }, "SpaV_Tool1_Soap4.png", 170, 80,
     255},
    {"shower 0", [](const SpaView& s) { return s.showerImage(0); }, "Panel_Shower.png", 360, -260,
     255},
    {"shower 1", [](const SpaView& s) { return s.showerImage(1); }, "Panel_Shower.png", 1138, -260,
     255},
    {"shower 4", [](const SpaView& s) { return s.showerImage(4); }, "Panel_Shower.png", 3442, -260,
     255},
    {"shower 5", [](const SpaView& s) { return s.showerImage(5); }, "Panel_Shower.png", 4210, -260,
     255},
    {"towel 0", [](const SpaView& s) { return s.towelImage(0); }, "SpaV_Tool1_Towel.png", 580, 60,
     150},
    {"towel 2", [](const SpaView& s) { return s.towelImage(2); }, "SpaV_Tool1_Towel.png", 2076, 70,
     150},
    {"towel 5", [](const SpaView& s) { return s.towelImage(5); }, "SpaV_Tool1_Towel.png", 4420, 60,
     150},
    {"green 2", [](const SpaView& s) { return s.greenMaskImage(2); }, "SpaV_Tool2_Scrub_Mask2.png",
     1008, 120, 255},
    {"steamer", [](const SpaView& s) { return s.steamerImage(); }, "SpaV_Tool3_Steamer_penal.png",
     1796, 150, 255},
    {"remover", [](const SpaView& s) { return s.pimpleRemoverImage(); },
     "SpaV_Tool4_Pimple_Remover.png", 2564, 65, 255},
    {"tweezers", [](const SpaView& s) { return s.tweezerImage(); }, "SpaV_Tool4_Tweezer.png", 2844,
     65, 255},
    {"cream 2", [](const SpaView& s) { return s.creamMaskImage(2); }, "SpaV_Tool5_Scrub_Mask2.png",
     3312, 115, 255},
    {"cucumber 4", [](const SpaView& s) { return s.cucumberImage(4); }, "SpaV_Tool6_Cucumbr4.png",
     4000, 75, 255},
    {"dots 1", [](const SpaView& s) { return s.dotCleanerImage(1); }, "SpaV_Tool7_DotCleaner1.png",
     4808, 142, 255},
    {"powder 1 image 2", [](const SpaView& s) { return s.powder1Image(2); },
     "SpaV_Tool7_Powder2.png", 5208, 110, 255},
    {"powder 2 image 1", [](const SpaView& s) { return s.powder2Image(1); },
     "SpaV_Tool8_Powder1.png", 5700, 130, 255},
};

TEST_F(SpaBuildTest, ToolImagesStandOnTheirPagesBelowThePanelDrop) {
    SpaView& s = open();
    for (const StripRow& row : kStrip) {
        SCOPED_TRACE(row.what);
        eng::Sprite* image = row.image(s);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->parent(), s.toolStrip());
        EXPECT_EQ(image->fileName(), row.file);
        EXPECT_EQ(image->position(), (eng::Vec2{row.x, row.y}));
        EXPECT_EQ(image->opacity(), row.opacity);
    }
    EXPECT_EQ(s.soapImage(4)->zOrder(), 2);
    EXPECT_EQ(s.toolStrip()->position(), (eng::Vec2{0, 0}));
    EXPECT_EQ(s.nextButton()->opacity(), 255);
    // The dimmed value of 150 marks a button that leads nowhere, here the previous button on the
    // first page.
    EXPECT_EQ(s.previousButton()->opacity(), 150);
    // Pages without the tool return null, so code that walks over the pages has to leave them out
    // or check the pointer.
    EXPECT_EQ(s.showerImage(2), nullptr);
    EXPECT_EQ(s.towelImage(3), nullptr);
}

TEST_F(SpaBuildTest, TheWholeActivityIsSqueezedIntoTheFrame) {
    // Non-zero values are planted before the activity opens, so the zeros found afterwards can
    // only come from its start.
    flgLips_type = 5;
    preValue12[3] = 2;
    SpaView& s = open();
    EXPECT_EQ(flgLips_type, 0) << "the spa starts the makeup look afresh";
    EXPECT_EQ(preValue12[3], 0);
    EXPECT_FLOAT_EQ(s.scaleY(), 0.7f);
    EXPECT_FLOAT_EQ(s.positionY(), -70.0f);
    // Together with the layer's 0.7 this gives 0.7 × 1.5 = 1.05, so the background keeps slightly
    // more than its own height despite the squeeze.
    EXPECT_FLOAT_EQ(s.background()->scaleY(), 1.5f);
    EXPECT_FLOAT_EQ(s.background()->positionY(), 582.0f);
    // A layer point lands 0.7 as high about the centre, 70 lower.
    const eng::Vec2 p = s.convertToWorldSpace({100, 800});
    EXPECT_NEAR(p.x, 100, 1e-3);
    // In numbers, 800 lies 288 above the centre, 0.7 × 288 is 201.6, and 512 + 201.6 - 70 puts the
    // point at 643.6.
    EXPECT_NEAR(p.y, 512 + 0.7 * (800 - 512) - 70, 1e-3);
    // The settings panel on top, raised and stretched as every activity's.
    ASSERT_TRUE(s.settingPanal());
    EXPECT_EQ(s.settingPanal()->zOrder(), SpaView::kPanelZ);
    EXPECT_FLOAT_EQ(s.settingPanal()->positionY(), 250.0f);
    EXPECT_FLOAT_EQ(s.settingPanal()->scaleY(), 1.1f);
    EXPECT_EQ(whichLevel, 2);
    EXPECT_EQ(host.argsOf("sendScreen").back(), std::vector<std::string>{"velvetmirror_SpaView"});
}

struct PageCase {
    const char* what;
    int startPage;
    bool pressNext;
    int taps;
    // Seconds waited after each tap. The page buttons stay locked for a while after a page change,
    // so a second tap after 0.3 s is lost and one after 0.8 s counts.
    double gap;
    int page;
};

TEST_F(SpaBuildTest, PageButtonsStepOnePageAtATimeWithinTheStrip) {
    const PageCase cases[] = {
        {"previous on the first page", 0, false, 1, 0.8, 0},
        {"next on the last page", 7, true, 1, 0.8, 7},
        {"two quick taps on next", 0, true, 2, 0.3, 1},
        {"two slow taps on next", 0, true, 2, 0.8, 2},
        {"previous from page 3", 3, false, 1, 0.8, 2},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens the activity again, so that neither the page nor a running lock carries
        // over from the case before.
        openReady();
        goToPage(c.startPage);
        // Drops whatever was played on the way to the start page, so the count below covers only
        // the taps of this case.
        audio().clearEvents();
        for (int i = 0; i < c.taps; ++i) {
            tapOn(c.pressNext ? spa().nextButton() : spa().previousButton());
            seconds(c.gap);
        }
        EXPECT_EQ(spa().toolPage(), c.page);
        // Lets the strip come to rest before its position is read; for page 2 that is x -1536.
        seconds(0.6);
        EXPECT_EQ(spa().toolStrip()->position(), (eng::Vec2{-768.0f * c.page, 0}));
        EXPECT_EQ(spa().previousButton()->opacity(), c.page == 0 ? 150 : 255);
        EXPECT_EQ(spa().nextButton()->opacity(), c.page == 7 ? 150 : 255);
        // The sound belongs to a page that really changed: two quick taps give one, and a tap
        // beyond either end of the strip gives none.
        EXPECT_EQ(audio().startCount("Other button.mp3"),
                  static_cast<size_t>(c.page == c.startPage ? 0 : std::abs(c.page - c.startPage)));
    }
}

TEST_F(SpaBuildTest, APageChangeTakesTheDropsAwayAndDimsTheTowels) {
    SpaView& s = openReady();
    // Drops are started and the towels set to full opacity by hand, so that the page change has
    // something to undo.
    s.setDropAnimation();
    // Page 3 is absent from this list because its towel image is null.
    for (int page : {0, 1, 2, 4, 5})
        s.towelImage(page)->setOpacity(255);
    seconds(0.5);
    tapOn(s.nextButton());
    for (int i = 0; i < spa::kDrops; ++i) {
        EXPECT_FALSE(s.drop(i)->isVisible()) << i;
        EXPECT_EQ(s.drop(i)->numberOfRunningActions(), 0u) << i;
    }
    for (int page : {0, 1, 2, 4, 5})
        EXPECT_EQ(s.towelImage(page)->opacity(), 150) << page;
    // Page 1 shows its green mask under a fresh copy of the face.
    EXPECT_TRUE(s.greenMask()->isVisible());
    EXPECT_EQ(s.greenMask()->fileName(), "SpaView_GreenMask.png");
    EXPECT_FALSE(s.soapFoam()->isVisible());
    EXPECT_FALSE(s.canvasNeedsFill());
    tapOn(s.nextButton());  // still locked
    EXPECT_EQ(s.toolPage(), 1);
    // Outlasts the lock set by the first change. The next tap leads to page 2 and not 3, which
    // shows that the locked tap was dropped and not kept for later.
    seconds(0.75);
    tapOn(s.nextButton());
    EXPECT_EQ(s.toolPage(), 2);
    EXPECT_FALSE(s.greenMask()->isVisible());
    EXPECT_TRUE(s.canvasNeedsFill()) << "no mask on page 2: the canvas stays empty";
}

TEST_F(SpaBuildTest, TheBackKeyWaitsThreeSecondsThenFadesToTheChooserInSilence) {
    open();
    seconds(2.5);
    back();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(screenClass(), "SpaView");
    // This brings the time since opening to about 3.1 s, just past the limit. A single request
    // after the second press shows that the early one was forgotten.
    seconds(0.6);
    // Emptied just before the key press, so that a stop of all effects found below belongs to
    // leaving the activity.
    audio().clearEvents();
    back();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Chooser);
    bool silenced = false;
    for (const auto& e : audio().events())
        silenced = silenced || e.call == eng::RecordingAudioPlayer::Call::StopAllEffects;
    EXPECT_TRUE(silenced);
    // The transition has to be running before it is timed; otherwise the measuring loop would end
    // at once and report a length near 0.
    ticks(1);
    EXPECT_NEAR(finishTransition(), 1.5, 0.04);
    EXPECT_EQ(screenClass(), "Level_Screen");
}

TEST_F(SpaBuildTest, OpeningLineHintAndBlink) {
    SpaView& s = open();
    audio().clearEvents();
    // The two waits bracket the spoken line: it has not started after 0.9 s and has started once
    // after 1.1 s.
    seconds(0.9);
    EXPECT_EQ(started("TIME TO TAKE THE SPA TREATMENT.mp3"), 0u);
    seconds(0.2);
    EXPECT_EQ(started("TIME TO TAKE THE SPA TREATMENT.mp3"), 1u);
    // The hand glides from the soap to the face.
    seconds(0.5);
    eng::Sprite* hand = s.mainHint()->hand();
    EXPECT_EQ(hand->opacity(), 255);
    // At 1.6 s the hand is fully visible and past its starting point, but still below the height
    // of 433 where the glide ends, so it is caught in mid-movement.
    EXPECT_GT(hand->positionX(), 215);
    EXPECT_GT(hand->positionY(), 159);
    EXPECT_LT(hand->positionY(), 433);
    // Eyes open now; 5 s after the first blink they close for 0.4 s.
    EXPECT_EQ(s.eyeLash()->opacity(), 255);
    EXPECT_EQ(s.closedEyes()->opacity(), 0);
    // The 1.6 s are the waits so far, 0.9 + 0.2 + 0.5. The remaining 3.5 s end at 5.1 s, just
    // after the eyes close.
    seconds(5.0 - 1.6 + 0.1);
    EXPECT_EQ(s.eyeLash()->opacity(), 0);
    EXPECT_EQ(s.closedEyes()->opacity(), 255);
    // Moves to about 5.55 s, past the 0.4 s for which the eyes stay shut.
    seconds(0.45);
    EXPECT_EQ(s.eyeLash()->opacity(), 255);
    EXPECT_EQ(s.closedEyes()->opacity(), 0);
    // Closed until the next start.
    s.stopEyeBlink();
    // Six seconds are longer than the five between blinks, so a blink that was still scheduled
    // would have had time to act on the eyes.
    seconds(6);
    EXPECT_EQ(s.eyeLash()->opacity(), 0);
    EXPECT_EQ(s.closedEyes()->opacity(), 255);
}

}  // namespace
}  // namespace vm
