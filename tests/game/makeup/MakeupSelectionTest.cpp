/*
 * Drives the makeup table by taps, drags and waits, and checks what choosing an item, a colour or
 * a tool leaves behind in sprites, sounds, paint state and shared variables such as preValue12. A
 * test opens the table, turns to a page and usually taps a tool button before a thumbnail, because
 * the button decides which row the thumbnails come from. For paint tools the chosen colour is only
 * recorded at first; pressing the tool's button applies it to the face, moves then paint, and
 * lifting the finger puts the tool back. The order of these steps is therefore part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "tests/game/makeup/MakeupFixture.h"
#include "tests/support/EngineFixture.h"
#include "toolkit/ParticleSetup.h"

namespace vm {
namespace {

using Part = makeup::Part;
using Tool = makeup::Tool;
using Mode = makeup::Mode;
using Done = makeup::Done;

// The cover lies over the paint colour: alpha 0 at a point means a stroke has opened it and the
// colour below shows, 255 means it is closed there.
class MakeupSelectionTest : public test::MakeupFixture {
  protected:
    // Alpha of a cover canvas at a point of the character layer.
    static int coverAlpha(const makeup::PaintState& s, eng::Vec2 p) {
        const eng::Image image = s.cover->image();
        // Layer y counts up from the bottom and image rows count down from the top, so y = 430 is
        // row 1024 - 1 - 430 = 593. Index 3 is alpha in the RGBA pixel.
        return image.pixel(static_cast<int>(p.x), 1024 - 1 - static_cast<int>(p.y))[3];
    }
    // Tells which colour a closed cover has, which alpha alone cannot.
    static int coverRed(const makeup::PaintState& s, eng::Vec2 p) {
        const eng::Image image = s.cover->image();
        return image.pixel(static_cast<int>(p.x), 1024 - 1 - static_cast<int>(p.y))[0];
    }
    // A drag with the held tool from one face point to another: the finger is where the
    // stamp must land minus the tool's stamp offset.
    void paintAlong(eng::Vec2 from, eng::Vec2 to, eng::Vec2 stampOffset, int steps) {
        // Both ends are included, so 10 steps make 11 moves; over 30 pixels the stamps are 3
        // apart. The count must be above zero, as it is the divisor.
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const eng::Vec2 stamp = from + (to - from) * t;
            // With a stamp wanted at (270, 430) and an offset of (0, 140), the finger goes to
            // (270, 290).
            moveTo(faceToScreen(stamp - stampOffset));
        }
    }
};

// --- items ---------------------------------------------------------------------------------

TEST_F(MakeupSelectionTest, HairThreeTappedTwicePutsItOnAndTakesItOff) {
    makeup& m = openReady();
    // Lens and back to hair: each button a tap sound.
    tapTool(Tool::Lens);
    tapTool(Tool::Hair);
    EXPECT_EQ(audio().startCount("Tap button.mp3"), 2u);
    // 254 marks the chosen button and 255 the others, a difference that can be tested but hardly
    // seen.
    EXPECT_EQ(m.toolButton(Tool::Hair)->opacity(), 254);
    EXPECT_EQ(m.toolButton(Tool::Lens)->opacity(), 255);
    // Starts the sound counts afresh; otherwise the two button taps above would be added to the
    // thumbnail's.
    audio().clearEvents();
    eng::test::LogCapture log;
    tapOn(m.thumbnail(1, 3));
    EXPECT_EQ(audio().startCount("Tap button.mp3"), 1u);
    // The two names differ only in the case of the B and are counted apart: one thumbnail tap
    // starts both sounds.
    EXPECT_EQ(audio().startCount("Tap Button.mp3"), 1u);
    EXPECT_FALSE(m.isTouchEnabled());
    EXPECT_TRUE(log.contains("which panel is 1"));
    EXPECT_TRUE(log.contains("Tool is 1 3"));
    ASSERT_TRUE(m.flyingItem());
    EXPECT_EQ(m.flyingItem()->fileName(), "makeup_1_3.png");
    // preValue12 is indexed by item row, and hair is row 1. preValue has an index of its own, 4
    // for the hair.
    EXPECT_EQ(preValue12[1], 3);
    EXPECT_EQ(preValue[4], 3);
    EXPECT_TRUE(m.isDone(Done::Hair));
    // The hair changes after half a second, when the item lands, with a burst there.
    seconds(0.45);
    EXPECT_EQ(m.hair()->fileName(), "makeup_Default-Hair.png");
    EXPECT_EQ(m.completionEffects()->burstPoint(), (eng::Vec2{361, 859}));
    // This brings the time since the tap to 0.55 s, just past the landing at half a second; the
    // check before it was at 0.45 s.
    seconds(0.1);
    EXPECT_EQ(m.hair()->fileName(), "makeup_1_3.png");
    EXPECT_FLOAT_EQ(m.flyingItem()->positionX(), m.hair()->positionX());
    EXPECT_FALSE(m.flyingItem()->isVisible());
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);
    seconds(0.5);
    // Touches come back 1.05 s after the tap at the latest, which is why other tests wait that
    // long before they tap again.
    EXPECT_TRUE(m.isTouchEnabled());

    // The item already worn is tapped again, so the default hair returns and both records go to 0.
    tapThumbnail(3);
    EXPECT_EQ(m.hair()->fileName(), "makeup_Default-Hair.png");
    EXPECT_EQ(preValue12[1], 0);
    EXPECT_EQ(preValue[4], 0);
}

// Each tap sends a copy of the item flying; once landed and hidden it is never drawn again,
// so it must not hold the item's picture for the rest of the visit.
TEST_F(MakeupSelectionTest, LandedCopiesKeepTheirPlaceButNotTheirPictures) {
    makeup& m = openReady();
    tapTool(Tool::Lens);
    tapTool(Tool::Hair);
    const auto tapItem = [&](int n) {
        tapOn(m.thumbnail(1, n));
        seconds(1.05);
    };
    tapItem(3);
    // This pointer holds a reference of its own, which keeps the texture alive for the comparisons
    // and counts as one in refCount() below.
    eng::Ptr<eng::Texture> first(engine.textures().find("makeup_1_3.png"));
    ASSERT_TRUE(first);
    eng::Sprite* copy = m.flyingItem();
    EXPECT_EQ(copy->fileName(), "makeup_1_3.png");
    EXPECT_EQ(copy->contentSize(), first->size());
    // The copy keeps its file name and size, but its texture has been swapped for a blank one, so
    // the item's picture is no longer held through it.
    EXPECT_NE(copy->texture(), first.get());
    EXPECT_TRUE(copy->texture()->isBlank());
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(m.hair()->texture(), first.get()) << "the hair shows the item itself";
    // Two more items move the hair itself off item 3. Without that the hair's own reference would
    // be in the count, and a copy still holding the picture could not be told from it.
    tapItem(2);
    tapItem(1);
    EXPECT_EQ(m.hair()->fileName(), "makeup_1_1.png");
    EXPECT_EQ(first->refCount(), 2) << "held by this test and the cache only";
    // Taking the hair off: its copy never leaves the thumbnail and holds no picture either.
    tapItem(1);
    EXPECT_EQ(m.hair()->fileName(), "makeup_Default-Hair.png");
    EXPECT_EQ(m.flyingItem()->fileName(), "makeup_1_1.png");
    EXPECT_TRUE(m.flyingItem()->texture()->isBlank());
    EXPECT_NE(m.flyingItem()->texture(), engine.textures().find("makeup_1_1.png"));
}

TEST_F(MakeupSelectionTest, EarringsFiveThenNecklaceTwoBothShow) {
    makeup& m = openReady();
    toPage(7);
    tapTool(Tool::Earrings);
    EXPECT_EQ(m.itemRow(), 11);
    EXPECT_EQ(m.toolButton(Tool::Earrings)->opacity(), 254);
    EXPECT_EQ(m.columnNextArrow()->opacity(), 255);
    // The first column page ends at item 4, so item 5 needs the arrow first.
    tapOn(m.columnNextArrow());
    tapThumbnail(5);
    tapTool(Tool::Necklace);
    EXPECT_EQ(m.toolButton(Tool::Earrings)->opacity(), 255);
    // Changing the tool returns the column to its first page, so necklace 2 can be tapped without
    // paging back.
    EXPECT_EQ(m.itemColumnPage(), 0);
    tapThumbnail(2);
    // Rows 11 and 12 keep separate records, so choosing a necklace leaves the earrings on.
    EXPECT_EQ(preValue12[11], 5);
    EXPECT_EQ(preValue12[12], 2);
    EXPECT_TRUE(m.earrings()->isVisible());
    EXPECT_EQ(m.earrings()->fileName(), "makeup_11_5.png");
    EXPECT_TRUE(m.necklace()->isVisible());
    EXPECT_EQ(m.necklace()->fileName(), "makeup_12_2.png");
    EXPECT_TRUE(m.isDone(Done::Earrings));
    EXPECT_TRUE(m.isDone(Done::Necklace));
    // The necklace again: off, hidden.
    tapThumbnail(2);
    // There is no default necklace to go back to as there is for hair, so taking it off hides the
    // sprite.
    EXPECT_FALSE(m.necklace()->isVisible());
    EXPECT_EQ(preValue12[12], 0);
}

TEST_F(MakeupSelectionTest, TheEyelinerShowsTheStyleTappedLastAndEachStyleKeepsItsItem) {
    makeup& m = openReady();
    toPage(2);
    tapTool(Tool::Eyeliner3);
    EXPECT_EQ(m.itemRow(), 17);
    tapThumbnail(2);
    // Item pictures are named by row, then item: row 17, item 2. The styles share one eyeliner
    // sprite, so the last tap decides its picture.
    EXPECT_EQ(m.eyeliner()->fileName(), "makeup_17_2.png");
    tapTool(Tool::Eyeliner1);
    tapThumbnail(4);
    EXPECT_EQ(m.eyeliner()->fileName(), "makeup_4_4.png");
    EXPECT_EQ(eyeliner_no, 4);
    // Row 17 still remembers item 2 although the face now shows row 4.
    EXPECT_EQ(preValue12[17], 2);
    EXPECT_EQ(preValue12[4], 4);

    toPage(4);
    tapTool(Tool::Eyelash4);
    // Read before any thumbnail is tapped, so 15 is the row the button opened and not an item.
    EXPECT_EQ(eyelash_no, 15);
    tapThumbnail(1);
    EXPECT_EQ(m.eyelashes()->fileName(), "makeup_15_1.png");
    EXPECT_TRUE(m.isDone(Done::Eyelash));
    EXPECT_TRUE(m.isDone(Done::Eyeliner));
}

struct Praise {
    int page;
    Tool button;  // opens the row
    // The item after this one is tapped as well, so it must exist and lie on the same column page.
    int item;
    // The order matters: the random draw, modulo the list's length, picks the line.
    std::vector<std::string> lines;  // the lines a draw may give
};

TEST_F(MakeupSelectionTest, AChosenItemIsPraisedFromItsPagesLinesThenNotForThreeSeconds) {
    const Praise cases[] = {
        {0,
         Tool::Lens,
         1,
         {"DIFFERENT EYE COLOR LENCE .mp3", "LOOKS GOOD .mp3", "TERRIFIC.mp3", "UNIQUE .mp3",
          "SPENDED.mp3", "WOW .mp3", "GORGEOUS .mp3", "LOVE IT .mp3", "SO PRETTY.mp3",
          "FANTASTIC .mp3", "AWESOME .mp3", "THAT'S PERFECT .mp3", "GOOD 1.mp3"}},
        {7,
         Tool::Earrings,
         2,
         {"GREAT EAR RINGS.mp3", "SPARKLING .mp3", "DAZZLING .mp3", "SO PRETTY.mp3",
          "GREAT CHOICE .mp3", "VERY BEAUTIFUL .mp3"}},
    };
    for (const Praise& c : cases) {
        // 14 is longer than either list, so it shows the wrap: 14 % 13 = 1 gives "LOOKS GOOD .mp3"
        // and 14 % 6 = 2 gives "DAZZLING .mp3".
        for (uint32_t draw : {0u, 14u}) {
            SCOPED_TRACE(std::to_string(c.page) + " draw " + std::to_string(draw));
            makeup& m = openReady();
            toPage(c.page);
            tapTool(c.button);
            audio().clearEvents();
            // Queued right before the tap, so that the praise is what uses up this draw.
            engine.random().queue(draw);
            tapThumbnail(c.item);
            EXPECT_EQ(voices(), std::vector<std::string>{c.lines[draw % c.lines.size()]});
            EXPECT_FALSE(m.appreciationAllowed());
            // Another item within 3 s says nothing.
            audio().clearEvents();
            tapThumbnail(c.item + 1);
            EXPECT_TRUE(voices().empty());
            // These 2 s come on top of the time the thumbnail taps take themselves; together they
            // pass the three seconds.
            seconds(2.0);
            EXPECT_TRUE(m.appreciationAllowed());
        }
    }
}

// --- choosing colours and picking tools up -------------------------------------------------

TEST_F(MakeupSelectionTest, AColourOfAPaintRowIsRecordedAndPutsItsMarkersBack) {
    struct Row {
        int page;
        int row;
        int item;
        // A pointer to the getter of the row's chosen colour, so one loop can check four different
        // getters.
        int (makeup::*chosen)() const;
        int colour;
        Part part;
    };
    const Row rows[] = {
        {1, 3, 2, &makeup::chosenEyebrow, 2, Part::Eyebrow},
        {3, 5, 7, &makeup::chosenEyeShadow, 7, Part::EyeShadow},
        {5, 7, 6, &makeup::chosenBlush, 6, Part::Blush},
        {6, 9, 3, &makeup::chosenLipstick, 3, Part::Lips},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        makeup& m = openReady();
        toPage(r.page);
        ASSERT_EQ(m.itemRow(), r.row);
        if (r.item > 4) tapOn(m.columnNextArrow());
        // A marker out of place, as a hit leaves it.
        const_cast<eng::Sprite*>(m.paint(r.part).markers[0])->setPosition(100000, 1000000);
        tapThumbnail(r.item);
        EXPECT_EQ((m.*r.chosen)(), r.colour);
        // Choosing a colour puts the marker back from the far-off place it was given above, even
        // though no tool has been picked up yet.
        EXPECT_NE(m.paint(r.part).markers[0]->positionX(), 100000);
        EXPECT_EQ(m.paint(r.part).hits, 0);
        // Nothing on the face changes before a pickup.
        EXPECT_EQ(flgBlush_type + flgEyeBraw_type + flgEyeShadow_type + flgLips_type, 0);
    }
}

TEST_F(MakeupSelectionTest, TheGlitterAndPatternRowsChooseColoursElevenUp) {
    makeup& m = openReady();
    toPage(5);
    tapOn(m.toolButton(Tool::PatternPalette));
    // tapOn() on the palette is followed by a lift and a wait, so the row has changed and touches
    // work again before the thumbnail is tapped.
    up(onScreen(m.toolButton(Tool::PatternPalette)));
    seconds(1.05);
    EXPECT_EQ(m.itemRow(), 8);
    tapThumbnail(3);
    // The pattern row adds 10 to the item, 3 + 10 = 13, so plain and pattern colours share one
    // numbering. Glitter does the same below: 4 + 10 = 14.
    EXPECT_EQ(m.chosenPatternBlush(), 13);
    toPage(6);
    tapOn(m.toolButton(Tool::Glitter));
    seconds(1.05);
    EXPECT_EQ(m.itemRow(), 10);
    tapThumbnail(4);
    EXPECT_EQ(m.chosenGlitter(), 14);
}

TEST_F(MakeupSelectionTest, ACottonStaysAt150UntilItsPartHasPaint) {
    makeup& m = openReady();
    for (int page : {1, 3, 5, 6}) {
        toPage(page);
        const Tool cotton = page == 1   ? Tool::EyebrowCotton
                            : page == 3 ? Tool::EyeShadowCotton
                            : page == 5 ? Tool::BlushCotton
                                        : Tool::LipsCotton;
        tapOn(m.toolButton(cotton));
        // The cotton at opacity 150 refuses the pickup: the mode stays None and its button does
        // not change.
        EXPECT_EQ(m.mode(), Mode::None) << page;
        EXPECT_EQ(m.toolButton(cotton)->opacity(), 150) << page;
    }
}

TEST_F(MakeupSelectionTest, PickingUpALipstickTakesItInHandSetsTheTypeAndCommits) {
    makeup& m = openReady();
    toPage(6);
    tapThumbnail(4);
    // Taken before the press, because the button goes to opacity 0 while the tool is in hand and
    // the lift must happen at the same point.
    const eng::Vec2 at = onScreen(m.toolButton(Tool::Lipstick));
    down(at);
    EXPECT_EQ(m.mode(), Mode::Lipstick);
    // The type is set by the press, not by the thumbnail tap: colour 4 was chosen above and takes
    // effect here.
    EXPECT_EQ(flgLips_type, 4);
    EXPECT_TRUE(m.commitPending());
    EXPECT_EQ(m.toolButton(Tool::Lipstick)->opacity(), 0);
    EXPECT_TRUE(m.inHand(Mode::Lipstick)->isVisible());
    // The held tool is drawn 90 above the finger, so the finger does not cover it.
    EXPECT_EQ(m.inHand(Mode::Lipstick)->position(), (m.touchPoint() + eng::Vec2{0, 90}));
    EXPECT_TRUE(m.paint(Part::Lips).dot->isVisible());
    EXPECT_EQ(m.paint(Part::Lips).colour->fileName(), "CHAR_Lips_OnChar_4.png");
    EXPECT_EQ(m.paint(Part::Lips).copy->fileName(), "CHAR_Lips_OnChar_4.png");
    EXPECT_EQ(m.paint(Part::Lips).currentTool, 2);
    up(at);
    EXPECT_EQ(m.mode(), Mode::None);
    EXPECT_FALSE(m.commitPending());
    EXPECT_EQ(m.toolButton(Tool::Lipstick)->opacity(), 255);
    EXPECT_FALSE(m.inHand(Mode::Lipstick)->isVisible());
    EXPECT_FALSE(m.paint(Part::Lips).dot->isVisible());
}

TEST_F(MakeupSelectionTest, TheEyeShadowPaletteTakesTheChosenColourAndItsApplierGoesToZero) {
    makeup& m = openReady();
    toPage(3);
    tapThumbnail(3);
    const eng::Vec2 at = onScreen(m.toolButton(Tool::EyeShadowPalette));
    down(at);
    EXPECT_EQ(m.mode(), Mode::EyeShadow);
    EXPECT_EQ(flgEyeShadow_type, 3);
    EXPECT_EQ(m.paint(Part::EyeShadow).colour->fileName(), "MV_Eye_Shadow_3.png");
    // The press is on the palette, but it is the applier beside it that vanishes, since that is
    // what the hand now holds.
    EXPECT_EQ(m.toolButton(Tool::EyeShadowApplier)->opacity(), 0);
    EXPECT_EQ(m.inHand(Mode::EyeShadow)->position(), (m.touchPoint() + eng::Vec2{-40, 90}));
    up(at);
    // The eyebrow applier 3 takes colour 1 with its own picture.
    toPage(1);
    const eng::Vec2 brow = onScreen(m.toolButton(Tool::Eyebrow3));
    down(brow);
    EXPECT_EQ(m.mode(), Mode::Eyebrow3);
    // The first number is the colour and the second the applier: colour 1, applier 3.
    EXPECT_EQ(m.paint(Part::Eyebrow).colour->fileName(), "MV_Eye_Brow_Use_1_3.png");
    EXPECT_NEAR(m.brush()->scaleX(), 0.2f, 1e-5f);
    up(brow);
}

TEST_F(MakeupSelectionTest, ThePatternBlushIsPickedUpByItsPaletteOnly) {
    makeup& m = openReady();
    toPage(5);
    // Its upper part, clear of the palette it leans on.
    const eng::Vec2 applier = onScreen(m.toolButton(Tool::PatternApplier)) + eng::Vec2{0, 35};
    down(applier);
    EXPECT_EQ(m.mode(), Mode::None);
    up(applier);
    const eng::Vec2 palette = onScreen(m.toolButton(Tool::PatternPalette));
    down(palette);
    EXPECT_EQ(m.mode(), Mode::PatternBlush);
    // No pattern colour was chosen, so the row's first one applies: 1 + 10 = 11.
    EXPECT_EQ(flgBlush_type, 11);
    EXPECT_EQ(m.toolButton(Tool::PatternApplier)->opacity(), 0);
    EXPECT_EQ(m.paint(Part::Blush).colour->fileName(), "Makeup_Blusher_11.png");
    EXPECT_EQ(m.paint(Part::Blush).colour->position(), (eng::Vec2{383, 440}));
    EXPECT_EQ(m.inHand(Mode::PatternBlush)->position(), (m.touchPoint() + eng::Vec2{-50, 90}));
    up(palette);
    EXPECT_EQ(m.toolButton(Tool::PatternApplier)->opacity(), 255);
}

TEST_F(MakeupSelectionTest, ANewBlushColourBakesTheStrokesSoFarAndTheSameColourDoesNot) {
    // Three pure colours make the readings clear: of the two paints and the bare face, only blush
    // 1 has any red. They are set before the table opens so that its pictures are made with them.
    colours["Makeup_Blusher_1.png"] = {255, 0, 0, 255};
    colours["Makeup_Blusher_6.png"] = {0, 0, 255, 255};
    colours["makeup_Character_Dummy.png"] = {0, 255, 0, 255};
    makeup& m = openReady();
    toPage(5);
    const makeup::PaintState& blush = m.paint(Part::Blush);
    const eng::Vec2 palette = onScreen(m.toolButton(Tool::BlushPalette));
    // Must equal the blush tool's stamp offset, or the stroke would land away from the cheek that
    // is probed.
    const eng::Vec2 offset{0, 140};
    const eng::Vec2 cheek{270, 430};
    down(palette);
    EXPECT_EQ(flgBlush_type, 1);
    // The stroke is 30 long; the checks probe 15 along, at its middle, away from the soft or
    // partial ends.
    paintAlong(cheek, cheek + eng::Vec2{30, 0}, offset, 10);
    // The stroke took the bare face out of the cover: colour 1 shows from below.
    EXPECT_EQ(coverAlpha(blush, cheek + eng::Vec2{15, 0}), 0);
    up(palette);

    // The same colour again: no bake, the stroke stays open in the cover.
    down(palette);
    // A bake would have closed the cover here and given 255.
    EXPECT_EQ(coverAlpha(blush, cheek + eng::Vec2{15, 0}), 0);
    up(palette);

    // Colour 6, then the pickup: the red stroke is baked into the cover and colour 6 is
    // what further strokes reveal.
    tapOn(m.columnNextArrow());
    tapThumbnail(6);
    down(palette);
    EXPECT_EQ(flgBlush_type, 6);
    EXPECT_EQ(blush.colour->fileName(), "Makeup_Blusher_6.png");
    EXPECT_EQ(coverAlpha(blush, cheek + eng::Vec2{15, 0}), 255);
    // Red 255 shows that the closed cover carries the first stroke. The green face or the blue new
    // colour would read 0.
    EXPECT_EQ(coverRed(blush, cheek + eng::Vec2{15, 0}), 255);
    up(palette);
}

TEST_F(MakeupSelectionTest, AToolChangeOfAPartPutsItsMarkersBack) {
    makeup& m = openReady();
    toPage(6);
    const eng::Vec2 lipstick = onScreen(m.toolButton(Tool::Lipstick));
    down(lipstick);
    // The stroke starts at (324, 402), the home place of marker 0, so that marker is among those
    // in its path.
    paintAlong({324, 402}, {350, 402}, {0, 180}, 10);
    up(lipstick);
    const int hits = m.paint(Part::Lips).hits;
    // The count must be well above zero, or the reset checked below would prove nothing.
    EXPECT_GT(hits, 5);
    // The same tool again keeps the count.
    down(lipstick);
    EXPECT_EQ(m.paint(Part::Lips).hits, hits);
    up(lipstick);
    const eng::Vec2 glitter = onScreen(m.toolButton(Tool::Glitter));
    down(glitter);
    // Glitter and lipstick work on the same part, so changing between them resets its hits, while
    // picking up the lipstick twice did not.
    EXPECT_EQ(m.paint(Part::Lips).hits, 0);
    EXPECT_EQ(m.paint(Part::Lips).markers[0]->position(), (eng::Vec2{324, 402}));
    EXPECT_EQ(m.itemRow(), 10);
    up(glitter);
    // Painted, the lips' cotton and bottle come up to 255 when the finger lifts.
    EXPECT_EQ(m.paint(Part::Lips).cotton->opacity(), 255);
    // The reset of the hits does not take the paint away, so the remover stays available after the
    // change of tool.
    EXPECT_EQ(m.removerBottle(Part::Lips)->opacity(), 255);
}

}  // namespace
}  // namespace vm
