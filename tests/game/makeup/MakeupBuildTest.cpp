#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"
#include "tests/game/makeup/MakeupFixture.h"
#include "tests/support/EngineFixture.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

using Part = makeup::Part;
using Tool = makeup::Tool;

void expectAt(const eng::Node* node, float x, float y, float scale, const std::string& what) {
    ASSERT_TRUE(node) << what;
    EXPECT_NEAR(node->positionX(), x, 0.01f) << what;
    EXPECT_NEAR(node->positionY(), y, 0.01f) << what;
    EXPECT_NEAR(node->scaleX(), scale, 1e-4f) << what;
    EXPECT_NEAR(node->scaleY(), scale, 1e-4f) << what;
}

class MakeupBuildTest : public test::MakeupFixture {};

// --- the scene and the look it starts from -------------------------------------------------

TEST_F(MakeupBuildTest, AfterTheTitleEveryPaintPartStartsBareWithTheDefaultBrowsAndLips) {
    // A visit long ago chose colours and wrote its pictures; the title forgets the choice.
    flgBlush_type = 3;
    flgEyeShadow_type = 2;
    flgEyeBraw_type = 1;
    flgLips_type = 12;
    saveLook("imageBlushSet1.png", 768, 871, {200, 0, 0, 255});
    saveLook("imageMackUpLipstic.png", 156, 68, {200, 0, 0, 255});
    runFirstScreen(Screen::Title);
    ticks(1);
    goToScreen(Screen::Makeup, 0);
    ticks(2);
    makeup* m = screen<makeup>();
    ASSERT_TRUE(m);
    EXPECT_EQ(flgBlush_type + flgEyeShadow_type + flgEyeBraw_type + flgLips_type, 0);

    const makeup::PaintState& blush = m->paint(Part::Blush);
    EXPECT_EQ(blush.base->fileName(), "makeup_Character_Dummy.png");
    expectAt(blush.base, 384, 434, 1, "blush base");
    EXPECT_FALSE(blush.base->isVisible());
    EXPECT_EQ(blush.colour->fileName(), "Makeup_Blusher_8.png");
    const makeup::PaintState& shadow = m->paint(Part::EyeShadow);
    EXPECT_EQ(shadow.base->fileName(), "makeup_Character_EyeShadowDummy.png");
    expectAt(shadow.base, 385, 568, 1, "eye-shadow base");
    const makeup::PaintState& brows = m->paint(Part::Eyebrow);
    EXPECT_EQ(brows.colour->fileName(), "makeup_Default-Eye-Brow.png");
    EXPECT_EQ(brows.copy->fileName(), "makeup_Default-Eye-Brow.png");
    expectAt(brows.colour, 384, 632, 1, "eyebrows");
    const makeup::PaintState& lips = m->paint(Part::Lips);
    EXPECT_EQ(lips.colour->fileName(), "makeup_Default-Lips.png");
    expectAt(lips.colour, 386, 398, 1, "lips");
    EXPECT_EQ(lips.colour->zOrder(), 18);
    EXPECT_EQ(lips.cover->zOrder(), 19);
}

TEST_F(MakeupBuildTest, TheCharacterLayerStandsInItsOrder) {
    makeup& m = open();
    EXPECT_EQ(whichLevel, 3);
    EXPECT_EQ(host.argsOf("sendScreen").back(), std::vector<std::string>{"velvetmirror_makeup"});
    EXPECT_EQ(m.toolPage(), 0);
    EXPECT_EQ(m.itemRow(), 1);
    EXPECT_EQ(m.itemColumnPage(), 0);
    // The framing: the layer squeezed and lowered, the background stretched and raised.
    EXPECT_FLOAT_EQ(m.scaleY(), 0.7f);
    EXPECT_FLOAT_EQ(m.positionY(), -70);
    EXPECT_FLOAT_EQ(m.background()->scaleY(), 1.5f);
    EXPECT_FLOAT_EQ(m.background()->positionY(), 582);
    EXPECT_EQ(m.background()->fileName(), "makeup_I Pad Size.png");
    EXPECT_EQ(m.background()->zOrder(), 0);
    // The panel on top, raised 250 and stretched by 1.1 as it frames itself.
    ASSERT_TRUE(m.settingPanal());
    EXPECT_EQ(m.settingPanal()->zOrder(), makeup::kPanelZ);
    EXPECT_EQ(makeup::kPanelZ, 100000);
    EXPECT_FLOAT_EQ(m.settingPanal()->positionY(), 250.0f);
    EXPECT_FLOAT_EQ(m.settingPanal()->scaleY(), 1.1f);
    EXPECT_EQ(m.characterLayer()->zOrder(), 1);

    // Drawing order inside the character layer, z 0 in arrival order.
    const makeup::PaintState& blush = m.paint(Part::Blush);
    const makeup::PaintState& shadow = m.paint(Part::EyeShadow);
    const makeup::PaintState& brows = m.paint(Part::Eyebrow);
    const makeup::PaintState& lips = m.paint(Part::Lips);
    const std::vector<const eng::Node*> order = {
        m.eyeWhite(), m.eyeball(), m.body(),      blush.base,   blush.colour,  blush.copy,
        blush.cover,  shadow.base, shadow.colour, shadow.copy,  shadow.cover,  brows.base,
        brows.colour, brows.copy,  brows.cover,   m.eyeliner(), m.eyelashes(), lips.copy,
        m.necklace(), m.hair(),    m.earrings()};
    std::vector<const eng::Node*> zeroes;
    for (const auto& child : m.characterLayer()->children()) {
        if (child->zOrder() == 0) zeroes.push_back(child.get());
    }
    EXPECT_EQ(zeroes, order);
    expectAt(m.eyeWhite(), 380, 563, 1, "eye white");
    expectAt(m.eyeball(), 386, 564, 1, "eyeball");
    expectAt(m.body(), 384, 434, 1, "body");
    expectAt(blush.colour, 385, 410, 1, "blush colour");
    expectAt(m.eyeliner(), 384, 565, 1, "eyeliner");
    expectAt(m.eyelashes(), 384, 582, 1, "eyelashes");
    expectAt(m.necklace(), 375, 121, 1, "necklace");
    expectAt(m.hair(), 377, 342, 1, "hair");
    expectAt(m.earrings(), 388, 377, 1, "earrings");
    EXPECT_FALSE(m.necklace()->isVisible());
    EXPECT_FALSE(m.earrings()->isVisible());
    EXPECT_FALSE(blush.copy->isVisible());
    EXPECT_FALSE(shadow.copy->isVisible());
    EXPECT_TRUE(brows.copy->isVisible());
    EXPECT_TRUE(lips.copy->isVisible());
    EXPECT_EQ(blush.cover->pixelWidth(), 768);
    EXPECT_EQ(blush.cover->pixelHeight(), 1024);
    expectAt(blush.cover, 384, 512, 1, "blush cover");
    // The markers of each part, hidden on their points.
    EXPECT_EQ(lips.markers.size(), 36u);
    EXPECT_EQ(blush.markers.size(), 87u);
    EXPECT_EQ(brows.markers.size(), 24u);
    EXPECT_EQ(shadow.markers.size(), 77u);
    expectAt(lips.markers.front(), 324, 402, 1, "first lips marker");
    expectAt(brows.markers.back(), 360, 611, 1, "last eyebrow marker");
    EXPECT_EQ(m.brush()->blendFunc(), eng::blend::kEraser);
}

struct Carried {
    const char* name;
    void (*set)();
    const char* sprite;  // which face sprite
    const char* picture;
    int entry12, value12;  // the preValue12 entry it leaves, or 0
};

eng::Sprite* faceSprite(const makeup& m, std::string_view which) {
    if (which == "earrings") return m.earrings();
    if (which == "necklace") return m.necklace();
    if (which == "hair") return m.hair();
    if (which == "eyeball") return m.eyeball();
    if (which == "eyeliner") return m.eyeliner();
    return m.eyelashes();
}

TEST_F(MakeupBuildTest, ItemsChosenEarlierComeBackOnTheFace) {
    const Carried cases[] = {
        {"earrings from the dress-up", [] { preValue[2] = 3; }, "earrings", "makeup_11_3.png", 11,
         3},
        {"necklace from the dress-up", [] { preValue[5] = 2; }, "necklace", "makeup_12_2.png", 12,
         2},
        {"hair from the dress-up", [] { preValue[4] = 6; }, "hair", "makeup_1_6.png", 1, 6},
        {"lens", [] { preValue12[2] = 4; }, "eyeball", "makeup_2_4.png", 2, 4},
        {"eyeliner style 3",
         [] {
             preValue12[17] = 2;
             preValue12[4] = 3;
             eyeliner_no = 17;
         },
         "eyeliner", "makeup_17_2.png", 17, 2},
        {"eyelash style 3",
         [] {
             preValue12[14] = 3;
             eyelash_no = 14;
         },
         "eyelashes", "makeup_14_3.png", 14, 3},
    };
    for (const Carried& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameState();
        My_ScreenSize = {768, 1024};
        c.set();
        makeup& m = open();
        eng::Sprite* s = faceSprite(m, c.sprite);
        EXPECT_EQ(s->fileName(), c.picture);
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(preValue12[c.entry12], c.value12);
    }
}

struct SavedPart {
    const char* file;
    int* type;
    int w, h;
    Part part;
    bool base;   // the saved picture stands in the base image (else in the colour layer)
    float x, y;  // where it stands
    const char* bare;
    float bareX, bareY;
};

TEST_F(MakeupBuildTest, ASavedPartIsReadWhenItsTypeIsSetAndABrokenOneFallsBackWithALogLine) {
    const SavedPart parts[] = {
        {"imageMackUpEyeShadow.png", &flgEyeShadow_type, 399, 220, Part::EyeShadow, true, 388.5f,
         540, "makeup_Character_EyeShadowDummy.png", 385, 568},
        {"imageMackUpEyebarw.png", &flgEyeBraw_type, 374, 59, Part::Eyebrow, false, 381, 633.5f,
         "makeup_Default-Eye-Brow.png", 384, 632},
        {"imageMackUpLipstic.png", &flgLips_type, 156, 68, Part::Lips, false, 387, 396,
         "makeup_Default-Lips.png", 386, 398},
    };
    enum class File { Written, Missing, Damaged };
    for (const SavedPart& p : parts) {
        for (File f : {File::Written, File::Missing, File::Damaged}) {
            SCOPED_TRACE(std::string(p.file) + (f == File::Written   ? " written"
                                                : f == File::Missing ? " missing"
                                                                     : " damaged"));
            std::filesystem::remove(dataDir / p.file);
            if (f == File::Written) saveLook(p.file, p.w, p.h, {0, 0, 200, 255});
            if (f == File::Damaged) damageLook(p.file);
            *p.type = 2;
            // As the chooser or a capture leaves it: nothing of an earlier file cached.
            engine.textures().removeAll();
            eng::test::LogCapture log;
            makeup& m = open();
            const makeup::PaintState& s = m.paint(p.part);
            const eng::Sprite* shown = p.base ? s.base : s.colour;
            if (f == File::Written) {
                EXPECT_EQ(baseName(shown->fileName()), p.file);
                expectAt(shown, p.x, p.y, 1, "saved");
                EXPECT_EQ(shown->contentSize().width, p.w);
                EXPECT_FALSE(log.contains("stands in"));
            } else {
                EXPECT_EQ(shown->fileName(), p.bare);
                expectAt(shown, p.bareX, p.bareY, 1, "bare");
                EXPECT_TRUE(log.contains(p.file));
                EXPECT_TRUE(log.contains("the bare part stands in"));
                EXPECT_FALSE(shown->texture()->isPlaceholder());
            }
            *p.type = 0;
        }
    }
}

TEST_F(MakeupBuildTest, ASavedBlushIsDrawnIntoItsCoverThenTheBaseGoesBackToTheBareFace) {
    saveLook("imageBlushSet1.png", 768, 871, {0, 0, 200, 255});
    flgBlush_type = 4;
    makeup& m = open();
    const makeup::PaintState& blush = m.paint(Part::Blush);
    EXPECT_EQ(blush.base->fileName(), "makeup_Character_Dummy.png");
    EXPECT_FALSE(blush.base->isVisible());
    // The saved blush covers design y 0..871 about (384, 435.5): pixel rows top first.
    const eng::Image cover = blush.cover->image();
    EXPECT_EQ(cover.pixel(384, 1024 - 436)[2], 200);
    EXPECT_EQ(cover.pixel(10, 1024 - 870)[3], 255);
    EXPECT_EQ(cover.pixel(10, 1024 - 872)[3], 0);

    damageLook("imageBlushSet1.png");
    engine.textures().removeAll();
    eng::test::LogCapture log;
    makeup& again = open();
    EXPECT_TRUE(log.contains("imageBlushSet1.png"));
    // The bare face (no colour given: transparent) fills the cover instead.
    EXPECT_EQ(again.paint(Part::Blush).cover->image().pixel(384, 1024 - 436)[3], 0);
}

// --- the bottom panel ----------------------------------------------------------------------

TEST_F(MakeupBuildTest, ThePanelShowsPageZeroWithTheHairButtonPulsingAndTheColumnSlidingIn) {
    makeup& m = open();
    EXPECT_EQ(m.leftArrow()->opacity(), 150);
    EXPECT_EQ(m.rightArrow()->opacity(), 255);
    expectAt(m.rightArrow(), 725, 75, 1, "right arrow");
    expectAt(m.leftArrow(), 41, 75, 1, "left arrow");
    EXPECT_EQ(m.bottomPanel()->scaleY(), 1.1f);
    // Page k of the tool panel lies k screens to the right.
    expectAt(m.toolButton(Tool::Lens), 541, 92, 1, "lens");
    EXPECT_FLOAT_EQ(m.toolButton(Tool::Hair)->positionX(), 203);
    expectAt(m.toolButton(Tool::Eyebrow3), 537 + 768, 81, 1, "eyebrow applier 3");
    expectAt(m.toolButton(Tool::Glitter), 623 + 6 * 768, 137, 1, "glitter");
    expectAt(m.toolButton(Tool::Necklace), 594 + 7 * 768, 124, 1, "necklace");
    expectAt(m.removerBottle(Part::Eyebrow), 119 + 768, 120, 1, "eyebrow bottle");
    for (Part p : {Part::Lips, Part::Blush, Part::Eyebrow, Part::EyeShadow}) {
        EXPECT_EQ(m.paint(p).cotton->opacity(), 150);
        EXPECT_EQ(m.removerBottle(p)->opacity(), 150);
    }
    EXPECT_EQ(m.toolButton(Tool::Hair)->opacity(), 254);
    EXPECT_EQ(m.toolButton(Tool::Lens)->opacity(), 255);

    // The column: away at 200, in place after 1 s, the first four hair thumbnails shown.
    EXPECT_FLOAT_EQ(m.itemColumn()->positionX(), 200);
    EXPECT_FLOAT_EQ(m.itemColumn()->positionY(), 0);
    EXPECT_EQ(m.columnPreviousArrow()->opacity(), 150);
    expectAt(m.columnNextArrow(), 710, 186 + 88, 1, "column next");
    expectAt(m.columnPreviousArrow(), 710, 869 + 88, 1, "column previous");
    const float slotY[4] = {760 + 88, 599 + 88, 445 + 88, 283 + 88};
    for (int n = 1; n <= 9; ++n) {
        eng::Sprite* t = m.thumbnail(1, n);
        EXPECT_EQ(t->isVisible(), n <= 4) << "hair " << n;
        EXPECT_FLOAT_EQ(t->positionY(), slotY[(n - 1) % 4]) << "hair " << n;
    }
    EXPECT_EQ(m.thumbnail(1, 1)->fileName(), "makeup_Hair-1_Thumb.png");
    int made = 0;
    for (int row = 1; row <= 18; ++row) {
        for (int n = 1; n <= 10; ++n)
            made += m.thumbnail(row, n) ? 1 : 0;
    }
    EXPECT_EQ(made, 123);
    EXPECT_EQ(m.thumbnail(3, 5), nullptr);
    EXPECT_EQ(m.thumbnail(2, 10)->positionX(), 703);
    seconds(0.49);
    EXPECT_NEAR(m.toolButton(Tool::Hair)->scaleX(), 1.1f, 0.01f);
    seconds(0.5);
    EXPECT_NEAR(m.toolButton(Tool::Hair)->scaleX(), 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(m.itemColumn()->positionX(), 0);
}

TEST_F(MakeupBuildTest, ThePageArrowsAtTheEndsDoNothing) {
    makeup& m = openReady();
    tapOn(m.leftArrow());
    EXPECT_EQ(m.toolPage(), 0);
    EXPECT_TRUE(m.isTouchEnabled());
    EXPECT_EQ(audio().startCount("Tap button.mp3"), 0u);
    toPage(7);
    EXPECT_EQ(m.rightArrow()->opacity(), 150);
    EXPECT_EQ(m.leftArrow()->opacity(), 255);
    audio().clearEvents();
    tapOn(m.rightArrow());
    EXPECT_EQ(m.toolPage(), 7);
    EXPECT_TRUE(m.isTouchEnabled());
    EXPECT_EQ(audio().startCount("Tap button.mp3"), 0u);
    EXPECT_FLOAT_EQ(m.toolPanel()->positionX(), -7 * 768.0f);
}

TEST_F(MakeupBuildTest, APageTurnSlidesTheToolsAndTurnsTouchesOffForASecond) {
    makeup& m = openReady();
    eng::test::LogCapture log;
    tapOn(m.rightArrow());
    EXPECT_EQ(m.toolPage(), 1);
    EXPECT_EQ(audio().startCount("Tap button.mp3"), 1u);
    EXPECT_TRUE(log.contains("which layer is 1"));
    EXPECT_FALSE(m.isTouchEnabled());
    seconds(0.5);
    EXPECT_FLOAT_EQ(m.toolPanel()->positionX(), -768);
    // Still off just before the second is out: a tap now is lost.
    seconds(0.4);
    EXPECT_FALSE(m.isTouchEnabled());
    tapOn(m.rightArrow());
    EXPECT_EQ(m.toolPage(), 1);
    seconds(0.1);
    EXPECT_TRUE(m.isTouchEnabled());
    // Page 1: the eyebrows' row without column arrows, the first applier pulsing.
    EXPECT_EQ(m.itemRow(), 3);
    EXPECT_EQ(m.columnNextArrow()->opacity(), 0);
    EXPECT_EQ(m.columnPreviousArrow()->opacity(), 0);
    EXPECT_GT(m.toolButton(Tool::Eyebrow1)->numberOfRunningActions(), 0u);
    EXPECT_EQ(m.toolButton(Tool::Hair)->opacity(), 255);
    EXPECT_EQ(m.toolButton(Tool::Hair)->numberOfRunningActions(), 0u);
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(m.thumbnail(3, n)->isVisible()) << n;
}

TEST_F(MakeupBuildTest, FromPageTwoToThreeTheColumnGoesOutAndBackWithTheFirstFourShadows) {
    makeup& m = openReady();
    toPage(2);
    EXPECT_EQ(m.itemColumn()->positionX(), 300);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(m.thumbnail(5, n)->isVisible());
    tapOn(m.rightArrow());
    EXPECT_EQ(m.itemRow(), 5);
    seconds(0.45);
    EXPECT_NEAR(m.itemColumn()->positionX(), 300, 15);
    seconds(0.53);
    EXPECT_FLOAT_EQ(m.itemColumn()->positionX(), 0);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(m.thumbnail(5, n)->isVisible(), n <= 4) << n;
    EXPECT_EQ(m.thumbnail(5, 3)->fileName(), "makeup_Shadow Color 3_Thumb.png");
    EXPECT_EQ(m.columnNextArrow()->opacity(), 255);
    EXPECT_EQ(m.columnPreviousArrow()->opacity(), 150);
    EXPECT_GT(m.toolButton(Tool::EyeShadowPalette)->numberOfRunningActions(), 0u);
    EXPECT_GT(m.toolButton(Tool::EyeShadowApplier)->numberOfRunningActions(), 0u);
}

struct PageArrival {
    int page;
    int row;        // the item row afterwards
    bool columnIn;  // the column comes back with the row
    uint8_t next, previous;
};

TEST_F(MakeupBuildTest, EachPageOpensItsRowOrPutsTheColumnAway) {
    const PageArrival pages[] = {
        {1, 3, true, 0, 0},      {2, 3, false, 0, 0},    {3, 5, true, 255, 150},
        {4, 5, false, 255, 150}, {5, 7, true, 255, 150}, {6, 9, true, 255, 150},
        {7, 9, false, 255, 150},
    };
    makeup& m = openReady();
    for (const PageArrival& p : pages) {
        SCOPED_TRACE("page " + std::to_string(p.page));
        toPage(p.page);
        EXPECT_EQ(m.itemRow(), p.row);
        EXPECT_FLOAT_EQ(m.itemColumn()->positionX(), p.columnIn ? 0 : 300);
        EXPECT_EQ(m.columnNextArrow()->opacity(), p.next);
        EXPECT_EQ(m.columnPreviousArrow()->opacity(), p.previous);
        int shown = 0;
        for (int row = 1; row <= 18; ++row) {
            for (int n = 1; n <= 10; ++n) {
                if (eng::Sprite* t = m.thumbnail(row, n)) shown += t->isVisible() ? 1 : 0;
            }
        }
        EXPECT_EQ(shown, p.columnIn ? 4 : 0);
    }
}

// --- column paging -------------------------------------------------------------------------

TEST_F(MakeupBuildTest, ANineItemRowShowsItsNinthAloneOnTheThirdColumnPage) {
    makeup& m = openReady();
    auto shownItems = [&](int row) {
        std::vector<int> out;
        for (int n = 1; n <= 10; ++n) {
            if (eng::Sprite* t = m.thumbnail(row, n); t && t->isVisible()) out.push_back(n);
        }
        return out;
    };
    tapOn(m.columnNextArrow());
    EXPECT_EQ(m.itemColumnPage(), 1);
    EXPECT_EQ(shownItems(1), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(m.columnPreviousArrow()->opacity(), 255);
    tapOn(m.columnNextArrow());
    EXPECT_EQ(m.itemColumnPage(), 2);
    EXPECT_EQ(shownItems(1), (std::vector<int>{9}));
    EXPECT_EQ(m.columnNextArrow()->opacity(), 150);
    // At 150 the next arrow does nothing.
    tapOn(m.columnNextArrow());
    EXPECT_EQ(m.itemColumnPage(), 2);
    tapOn(m.columnPreviousArrow());
    EXPECT_EQ(shownItems(1), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(m.columnNextArrow()->opacity(), 255);
    tapOn(m.columnPreviousArrow());
    EXPECT_EQ(m.itemColumnPage(), 0);
    EXPECT_EQ(shownItems(1), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(m.columnPreviousArrow()->opacity(), 150);
    tapOn(m.columnPreviousArrow());
    EXPECT_EQ(m.itemColumnPage(), 0);

    // The lenses have ten: the last page shows 9 and 10.
    tapTool(Tool::Lens);
    tapOn(m.columnNextArrow());
    tapOn(m.columnNextArrow());
    EXPECT_EQ(shownItems(2), (std::vector<int>{9, 10}));
}

TEST_F(MakeupBuildTest, AFourItemRowShowsAllFourAndHidesTheColumnArrows) {
    makeup& m = openReady();
    toPage(2);
    tapTool(Tool::Eyeliner2);
    EXPECT_EQ(m.itemRow(), 16);
    EXPECT_EQ(eyeliner_no, 16);
    EXPECT_EQ(m.columnNextArrow()->opacity(), 0);
    EXPECT_EQ(m.columnPreviousArrow()->opacity(), 0);
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(m.thumbnail(16, n)->isVisible()) << n;
    EXPECT_EQ(m.thumbnail(16, 2)->fileName(), "Eye-Liner-2_Thumb_2.png");
    // Hidden arrows ignore taps.
    tapOn(m.columnNextArrow());
    EXPECT_EQ(m.itemColumnPage(), 0);
}

// --- voices and the back key ---------------------------------------------------------------

TEST_F(MakeupBuildTest, TheOpeningLineComesAfterASecondAndPraiseIsAllowed16SecondsLater) {
    makeup& m = open();
    seconds(0.9);
    EXPECT_EQ(audio().startCount("TIME TO DO MAKE UP.mp3"), 0u);
    seconds(0.15);
    EXPECT_EQ(audio().startCount("TIME TO DO MAKE UP.mp3"), 1u);
    EXPECT_FALSE(m.appreciationAllowed());
    seconds(1.5);
    EXPECT_FALSE(m.appreciationAllowed());
    seconds(0.15);
    EXPECT_TRUE(m.appreciationAllowed());
}

TEST_F(MakeupBuildTest, TheBackKeyWaitsThreeSecondsThenLeavesForTheChooserWithoutSaving) {
    flgLips_type = 3;
    makeup& m = open();
    back();
    EXPECT_TRUE(asked.empty());
    seconds(3.0);
    EXPECT_TRUE(m.isBackKeyEnabled());
    eng::test::LogCapture log;
    back();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Chooser);
    EXPECT_FALSE(log.contains("saveImages"));
    EXPECT_FALSE(std::filesystem::exists(dataDir / "imageMackUpLipstic.png"));
    ticks(1);
    EXPECT_NEAR(finishTransition(), 1.5, 0.04);
    EXPECT_EQ(screenClass(), "Level_Screen");
}

}  // namespace
}  // namespace vm
