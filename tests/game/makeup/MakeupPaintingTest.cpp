/*
 * Plays the makeup table with a simulated finger and checks what painting does to the markers, the
 * cover pixels, the sounds and the finished parts. A stroke runs in a fixed order: the page is
 * turned, a finger goes down on a tool button, moves carry the tool's stamps over face points, and
 * the lift ends the touch. Stamps erase a cover that lies over a colour layer and count the
 * markers they meet; enough markers finish the part. The later tests chain such strokes over the
 * whole table to reach the completed look. Picture colours are set before the table opens, because
 * the fixture's loader fills a picture when its texture is built.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "makeup/MakeupPlaces.h"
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

// Fully opaque, so the premultiplied values are the same as the plain ones.
constexpr test::Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

// Where a tool stamps, from the finger (design units at a scale of 1).
eng::Vec2 stampOffset(Mode m) {
    // The offset leads from the finger to the stamp, so a test that wants a stamp at a given point
    // subtracts it from that point.
    return makeup_table::modeSpec(m).stampOffset;
}

// Adds strokes to the fixture's single touches. The helpers act on the running table, so it must
// be open and turned to the page that shows the tool's button.
class MakeupPaintingTest : public test::MakeupFixture {
  protected:
    // Face points count y upwards and image rows count downwards, hence the flip: y 800 is read
    // from row 1024 - 1 - 800 = 223. There is no range check, so x must lie in 0..767 and y in
    // 0..1023. The pointer leads into the image and is good only while that image lives.
    static const uint8_t* coverAt(const eng::Image& image, eng::Vec2 p) {
        return image.pixel(static_cast<int>(p.x), 1024 - 1 - static_cast<int>(p.y));
    }
    // Drags the held tool so that its stamps run through the face points in order.
    void paintThrough(const std::vector<eng::Vec2>& points, Mode m) {
        // Each point costs one move and one tick. The finger must already be down with the tool of
        // mode m in hand, or the offset belongs to another tool.
        for (eng::Vec2 p : points)
            moveTo(faceToScreen(p - stampOffset(m)));
    }
    // Visits the markers at their places in the table, whether or not the part's own marker nodes
    // are still there.
    void paintPart(Part p, Mode m) {
        const auto points = makeup_table::markerPoints(p);
        paintThrough(std::vector<eng::Vec2>(points.begin(), points.end()), m);
    }
    // Picks the tool up with its button (the palette for the blushes and eye shadow).
    eng::Vec2 pickUp(Tool t) {
        // Leaves the finger down. The button's point is returned so that the caller can end the
        // touch there later.
        const eng::Vec2 at = onScreen(table().toolButton(t));
        down(at);
        return at;
    }
    // Picks up, paints every marker of the part and lifts the finger.
    void finishWith(Tool t, Mode m, Part p) {
        // The touch ends at the button, not at the last painted point. The wait afterwards gives
        // the burst, which starts a little after the finish, time to sound before a caller counts
        // it.
        const eng::Vec2 at = pickUp(t);
        EXPECT_EQ(table().mode(), m);
        paintPart(p, m);
        up(at);
        seconds(0.2);
    }
};

TEST_F(MakeupPaintingTest, AMoveOfLessThanAPointDrawsNothingButCountsTheMarkersUnderTheBrush) {
    colours["makeup_Character_Dummy.png"] = kGreen;
    makeup& m = openReady();
    toPage(5);
    pickUp(Tool::BlushPalette);
    const makeup::PaintState& blush = m.paint(Part::Blush);
    // Stamps run from the finger back to where it was: moving from the left cheek to the
    // forehead leaves the last stamp by the cheek.
    const eng::Vec2 offset = stampOffset(Mode::Blush);
    // The finger comes from the palette button, so this first move already draws a long stretch;
    // the second one goes straight up by 260 points.
    moveTo(faceToScreen(eng::Vec2{270, 440} - offset));
    moveTo(faceToScreen(eng::Vec2{270, 700} - offset));
    const int hits = blush.hits;
    EXPECT_GT(hits, 0);
    // The markers put back, as a new colour would: a half-point move finds them again.
    const auto points = makeup_table::markerPoints(Part::Blush);
    for (size_t i = 0; i < points.size(); ++i)
        blush.markers[i]->setPosition(points[i]);
    // A copy of the pixels, kept to compare with the cover after the tiny move.
    const eng::Image before = blush.cover->image();
    // The move is 0.3 along each axis, about 0.42 points in all, which is under the one point a
    // stamp needs. The hits must grow while the pixels stay equal, so counting markers can't
    // depend on a stamp being drawn.
    moveTo(faceToScreen(eng::Vec2{270.3f, 700.3f} - offset));
    EXPECT_GT(blush.hits, hits);
    EXPECT_EQ(blush.cover->image().rgba, before.rgba);
}

TEST_F(MakeupPaintingTest, EightyOfTheBlushMarkersRevealTheWholeBlushAtOnce) {
    colours["makeup_Character_Dummy.png"] = kGreen;
    colours["Makeup_Blusher_1.png"] = kRed;
    makeup& m = openReady();
    toPage(5);
    const makeup::PaintState& blush = m.paint(Part::Blush);
    const auto points = makeup_table::markerPoints(Part::Blush);
    const eng::Vec2 at = pickUp(Tool::BlushPalette);
    EXPECT_TRUE(blush.dot->isVisible());
    audio().clearEvents();
    // The left cheek (47 markers) is not enough.
    paintThrough(std::vector<eng::Vec2>(points.begin(), points.begin() + 47), Mode::Blush);
    // The first 47 markers must give between 40 and 79 hits: most of the cheek is counted, yet the
    // part stays unfinished.
    EXPECT_LT(blush.hits, 80);
    EXPECT_GE(blush.hits, 40);
    EXPECT_TRUE(Blush_okok);
    EXPECT_EQ(audio().startCount("blush.mp3"), 1u);
    // A point well above the cheeks that no stroke aims at. Its cover alpha goes from 255 to 0
    // only if finishing clears the whole cover and not just the painted places.
    const eng::Vec2 untouched{384, 800};
    EXPECT_EQ(coverAt(blush.cover->image(), untouched)[3], 255);
    EXPECT_EQ(m.mode(), Mode::Blush);
    paintThrough(std::vector<eng::Vec2>(points.begin() + 47, points.end()), Mode::Blush);
    // Finished: the cover is cleared everywhere, the tool goes back, the burst comes.
    EXPECT_EQ(m.mode(), Mode::None);
    // The count starts again from zero, while the finished state is kept separately and stays set.
    EXPECT_EQ(blush.hits, 0);
    EXPECT_TRUE(m.isDone(Done::Blush));
    EXPECT_EQ(coverAt(blush.cover->image(), untouched)[3], 0);
    EXPECT_EQ(coverAt(blush.cover->image(), {100, 100})[3], 0);
    EXPECT_EQ(m.toolButton(Tool::BlushApplier)->opacity(), 255);
    EXPECT_FALSE(m.inHand(Mode::Blush)->isVisible());
    EXPECT_FALSE(blush.dot->isVisible());
    EXPECT_FALSE(m.commitPending());
    EXPECT_EQ(m.completionEffects()->burstPoint(), (eng::Vec2{386, 392}));
    // The burst sound and the praise come after a short delay, so time must pass before they are
    // counted. The finger is still down here, which shows that finishing doesn't wait for the
    // lift.
    seconds(0.15);
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);
    EXPECT_EQ(voices(), std::vector<std::string>{"LOVE THE SHADE .mp3"});
    up(at);
}

TEST_F(MakeupPaintingTest, TheBrowsFinishAgainWithTheSameApplierTheLipsNeedAChangeFirst) {
    makeup& m = openReady();
    toPage(1);
    eng::test::LogCapture log;
    finishWith(Tool::Eyebrow2, Mode::Eyebrow2, Part::Eyebrow);
    EXPECT_TRUE(m.isDone(Done::Eyebrow2));
    // Marker 0 is back at its own place after the finish, which is what lets the same applier
    // finish the brows a second time.
    EXPECT_EQ(m.paint(Part::Eyebrow).markers[0]->position(), (eng::Vec2{349, 624}));
    audio().clearEvents();
    finishWith(Tool::Eyebrow2, Mode::Eyebrow2, Part::Eyebrow);
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);

    toPage(6);
    finishWith(Tool::Lipstick, Mode::Lipstick, Part::Lips);
    EXPECT_TRUE(m.isDone(Done::Lipstick));
    audio().clearEvents();
    const eng::Vec2 at = pickUp(Tool::Lipstick);
    paintPart(Part::Lips, Mode::Lipstick);
    // Its markers stayed away (35 of 36 finished it): nothing finishes.
    EXPECT_LE(m.paint(Part::Lips).hits, 1);
    EXPECT_EQ(m.mode(), Mode::Lipstick);
    up(at);
    seconds(0.2);
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 0u);
    // A new colour puts them back.
    tapThumbnail(2);
    finishWith(Tool::Lipstick, Mode::Lipstick, Part::Lips);
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);
}

TEST_F(MakeupPaintingTest, ARemoverFinishingDropsItsCottonAndBottleTo150AtTheTouchEnd) {
    colours["Makeup_Blusher_Remove.png"] = kGreen;
    makeup& m = openReady();
    toPage(6);
    const eng::Vec2 lipstick = pickUp(Tool::Lipstick);
    // A short stroke is enough to set hasPaint without finishing the lips, and the cotton and
    // bottle are then at full opacity.
    paintThrough({{330, 400}, {345, 400}}, Mode::Lipstick);
    up(lipstick);
    const makeup::PaintState& lips = m.paint(Part::Lips);
    EXPECT_TRUE(lips.hasPaint);
    EXPECT_EQ(lips.cotton->opacity(), 255);
    EXPECT_EQ(m.removerBottle(Part::Lips)->opacity(), 255);

    const eng::Vec2 cotton = pickUp(Tool::LipsCotton);
    EXPECT_EQ(m.mode(), Mode::LipsRemover);
    // The cotton on the table is hidden while its copy is in the hand.
    EXPECT_EQ(lips.cotton->opacity(), 0);
    EXPECT_EQ(lips.colour->fileName(), "makeup_Default-Lips.png");
    EXPECT_TRUE(m.inHand(Mode::LipsRemover)->isVisible());
    audio().clearEvents();
    paintPart(Part::Lips, Mode::LipsRemover);
    EXPECT_TRUE(m.isDone(Done::LipsRemoved));
    EXPECT_FALSE(lips.hasPaint);
    // Removing is not praised.
    EXPECT_TRUE(voices().empty());
    EXPECT_EQ(audio().startCount("cotton rub.mp3"), 1u);
    EXPECT_EQ(lips.cotton->opacity(), 255);  // back from the finger until the touch ends
    up(cotton);
    // The same cotton is read on both sides of the lift, 255 before and 150 after, so the dimming
    // belongs to the end of the touch and not to the finish.
    EXPECT_EQ(lips.cotton->opacity(), 150);
    EXPECT_EQ(m.removerBottle(Part::Lips)->opacity(), 150);
}

// A finger that jumps from far off the screen onto the face stamps the stretch over the
// canvas, not one stamp for each point of a jump tens of thousands of points long (which
// once took a hundred megabytes of drawing at once).
TEST_F(MakeupPaintingTest, AJumpFromFarAwayStampsOnlyWhereTheCanvasIs) {
    colours["makeup_Default-Lips.png"] = kGreen;
    makeup& m = openReady();
    toPage(6);
    const makeup::PaintState& lips = m.paint(Part::Lips);
    const eng::Vec2 at = pickUp(Tool::Lipstick);
    moveTo({-40000, 398});
    // Read after the move out to -40000, so the difference below holds only the stamps of the way
    // back.
    const uint64_t before = lips.cover->quadsDrawn();
    const eng::Image painted = lips.cover->image();
    moveTo(faceToScreen(eng::Vec2{340, 398} - stampOffset(Mode::Lipstick)));
    const uint64_t stamps = lips.cover->quadsDrawn() - before;
    // With stamps about a point apart, the stretch from the canvas's left edge to x 340 gives a
    // little over 300. Stamping the whole jump would give some 40,000, far above the upper bound.
    EXPECT_GT(stamps, 300u) << "the stretch over the canvas is painted";
    EXPECT_LT(stamps, 1400u) << "no more than the canvas is wide, give or take the brush";
    EXPECT_NE(lips.cover->image().rgba, painted.rgba);
    up(at);
}

TEST_F(MakeupPaintingTest, AMoveOfOneAndAHalfPointsStampsOnceAndTheDotGoesWhenTheBrushMeetsIt) {
    colours["makeup_Default-Lips.png"] = kGreen;
    makeup& m = openReady();
    toPage(6);
    const makeup::PaintState& lips = m.paint(Part::Lips);
    const eng::Vec2 at = pickUp(Tool::Lipstick);
    ASSERT_TRUE(lips.dot->isVisible());
    // Beside the lips, clear of the dot at (388, 390): the dot stays.
    paintThrough({{250, 300}, {250, 310}}, Mode::Lipstick);
    // The dot is hidden one movement after the brush meets it, so this extra move is needed before
    // its visibility proves that the earlier stamps missed it.
    moveTo(faceToScreen(eng::Vec2{250, 311} - stampOffset(Mode::Lipstick)));
    EXPECT_TRUE(lips.dot->isVisible());
    // The brush unturned for both moves: the second one's stamp reaches 1.5 points past the
    // first one's right edge.
    engine.random().queue(0);
    paintThrough({{340, 398}}, Mode::Lipstick);
    const eng::Image before = lips.cover->image();
    // One queued value for each move keeps both stamps at the same angle. With a different turn
    // the pixels could change even if the stamp had not moved on from 340 to 341.5.
    engine.random().queue(0);
    moveTo(faceToScreen(eng::Vec2{341.5f, 398} - stampOffset(Mode::Lipstick)));
    EXPECT_NE(lips.cover->image().rgba, before.rgba);
    // The brush over the dot hides it at the next movement.
    paintThrough({{388, 392}, {389, 390}}, Mode::Lipstick);
    // The point (388, 392) brings the brush over the dot, and the move to (389, 390) is the one
    // that hides it.
    EXPECT_FALSE(lips.dot->isVisible());
    up(at);
}

TEST_F(MakeupPaintingTest, TheBlushCottonRevealsTheBareCheeks) {
    makeup& m = openReady();
    toPage(5);
    eng::Vec2 at = pickUp(Tool::BlushPalette);
    paintThrough({{260, 430}, {280, 430}}, Mode::Blush);
    up(at);
    at = pickUp(Tool::BlushCotton);
    EXPECT_EQ(m.mode(), Mode::BlushRemover);
    const makeup::PaintState& blush = m.paint(Part::Blush);
    EXPECT_EQ(blush.colour->fileName(), "Makeup_Blusher_Remove.png");
    // Both the colour layer and its copy must change to the bare cheeks, and the layer's position
    // changes with the picture.
    EXPECT_EQ(blush.copy->fileName(), "Makeup_Blusher_Remove.png");
    EXPECT_EQ(blush.colour->position(), (eng::Vec2{385, 410}));
    up(at);
}

TEST_F(MakeupPaintingTest, ThePaintingSoundPlaysOnceAndStopsAfterItsTime) {
    makeup& m = openReady();
    toPage(6);
    const eng::Vec2 at = pickUp(Tool::Lipstick);
    paintThrough({{324, 402}, {337, 402}, {348, 405}}, Mode::Lipstick);
    EXPECT_TRUE(m.soundPlaying());
    paintThrough({{357, 408}, {367, 410}}, Mode::Lipstick);
    EXPECT_EQ(audio().startCount("lipstick.mp3"), 1u);
    // The finger stays down during the wait, so the sound ends by its own time and not by the
    // lift.
    seconds(4.9);
    EXPECT_FALSE(m.soundPlaying());
    up(at);
}

// Plays the look from the first page to the last. The helper expects a freshly opened table with
// the hair row showing, since it taps a hair thumbnail before any tool.
class MakeupLookTest : public MakeupPaintingTest {
  protected:
    // Everything but the last step of the look.
    void allButTheNecklace() {
        makeup& m = table();
        tapThumbnail(2);  // hair 2
        tapTool(Tool::Lens);
        tapThumbnail(3);
        toPage(1);
        finishWith(Tool::Eyebrow1, Mode::Eyebrow1, Part::Eyebrow);
        // The paint goes on before its remover throughout. On the lips each finish also uses
        // another tool than the one before, because the same tool would find the markers gone.
        finishWith(Tool::EyebrowCotton, Mode::EyebrowRemover, Part::Eyebrow);
        toPage(2);
        tapTool(Tool::Eyeliner1);
        tapThumbnail(1);
        toPage(3);
        finishWith(Tool::EyeShadowPalette, Mode::EyeShadow, Part::EyeShadow);
        finishWith(Tool::EyeShadowCotton, Mode::EyeShadowRemover, Part::EyeShadow);
        toPage(4);
        tapTool(Tool::Eyelash1);
        tapThumbnail(1);
        toPage(5);
        finishWith(Tool::BlushPalette, Mode::Blush, Part::Blush);
        finishWith(Tool::PatternPalette, Mode::PatternBlush, Part::Blush);
        finishWith(Tool::BlushCotton, Mode::BlushRemover, Part::Blush);
        toPage(6);
        finishWith(Tool::Lipstick, Mode::Lipstick, Part::Lips);
        finishWith(Tool::Glitter, Mode::GlitterLipstick, Part::Lips);
        finishWith(Tool::LipsCotton, Mode::LipsRemover, Part::Lips);
        toPage(7);
        tapTool(Tool::Earrings);
        tapThumbnail(1);
        // Everything else has been done by now, so the necklace alone decides whether the look is
        // complete.
        EXPECT_FALSE(m.isLookComplete());
    }
};

TEST_F(MakeupLookTest, TheLookCompletesOnceWithEveryPartWithTheBurstAndTheClosingLine) {
    makeup& m = openReady();
    allButTheNecklace();
    // The fifteen parts that must be done before the necklace; the number printed on a failure
    // tells which one is missing.
    for (Done d :
         {Done::LipsRemoved, Done::Lipstick, Done::GlitterLipstick, Done::BlushRemoved, Done::Blush,
          Done::PatternBlush, Done::EyebrowRemoved, Done::Eyebrow1, Done::EyeShadowRemoved,
          Done::EyeShadow, Done::Hair, Done::Lens, Done::Eyeliner, Done::Eyelash, Done::Earrings})
        EXPECT_TRUE(m.isDone(d)) << static_cast<int>(d);
    EXPECT_FALSE(m.isDone(Done::Necklace));
    tapTool(Tool::Necklace);
    audio().clearEvents();
    // Tapped directly, because tapThumbnail waits 1.05 seconds and would run past the short delays
    // checked next.
    tapOn(m.thumbnail(12, 1));
    // The look is judged when the finger lifts.
    EXPECT_TRUE(m.isLookComplete());
    seconds(0.12);
    EXPECT_EQ(audio().startCount("particle 2.mp3"), 1u);
    EXPECT_TRUE(m.completionEffects()->phaseFlag());
    // The closing line follows the burst: it has started by 0.32 seconds after the tap and is over
    // 3.5 seconds later.
    seconds(0.2);
    EXPECT_EQ(audio().startCount("I AM LOOKING VERY BEAUTIFUL AND GORGEOUS NOW .mp3"), 1u);
    EXPECT_TRUE(m.endingVoicePlaying());
    seconds(3.5);
    EXPECT_FALSE(m.endingVoicePlaying());
    // Once only.
    audio().clearEvents();
    // Other necklaces leave the look complete, but neither the burst nor the closing line may come
    // a second time.
    tapThumbnail(2);
    tapThumbnail(3);
    EXPECT_EQ(audio().startCount("particle 2.mp3"), 0u);
    EXPECT_EQ(audio().startCount("I AM LOOKING VERY BEAUTIFUL AND GORGEOUS NOW .mp3"), 0u);
}

TEST_F(MakeupLookTest, WhileTheClosingLinePlaysAFinishedPartBurstsButIsNotPraised) {
    makeup& m = openReady();
    allButTheNecklace();
    tapTool(Tool::Necklace);
    tapThumbnail(1);
    ASSERT_TRUE(m.isLookComplete());
    // The lips' last tool was the cotton, so the lipstick can finish them again.
    toPage(6);
    // Waits until praise would be allowed, so that only the closing line can hold it back. The
    // second condition ends the loop if the line finishes first, and the assertion then stops the
    // test.
    while (!m.appreciationAllowed() && m.endingVoicePlaying())
        ticks(1);
    ASSERT_TRUE(m.endingVoicePlaying());
    audio().clearEvents();
    finishWith(Tool::Lipstick, Mode::Lipstick, Part::Lips);
    EXPECT_TRUE(m.endingVoicePlaying());
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);
    // The burst sound is left out of voices(), so the list can be empty even though the burst was
    // heard.
    EXPECT_TRUE(voices().empty());
    // After the line, praise comes again.
    seconds(3.5);
    tapThumbnail(4);
    // Cleared after the thumbnail tap, so a line started by the tap isn't taken for the praise.
    audio().clearEvents();
    finishWith(Tool::Glitter, Mode::GlitterLipstick, Part::Lips);
    EXPECT_EQ(voices().size(), 1u);
}

TEST_F(MakeupLookTest, WithoutOneRemoverTheLookIsNotComplete) {
    makeup& m = openReady();
    tapThumbnail(2);
    tapTool(Tool::Lens);
    tapThumbnail(3);
    toPage(1);
    // The eyebrow cotton is not used after this. It is the one step that differs from a complete
    // look, so the missing remover alone must keep the look open.
    finishWith(Tool::Eyebrow1, Mode::Eyebrow1, Part::Eyebrow);
    toPage(2);
    tapTool(Tool::Eyeliner1);
    tapThumbnail(1);
    toPage(3);
    finishWith(Tool::EyeShadowPalette, Mode::EyeShadow, Part::EyeShadow);
    finishWith(Tool::EyeShadowCotton, Mode::EyeShadowRemover, Part::EyeShadow);
    toPage(4);
    tapTool(Tool::Eyelash1);
    tapThumbnail(1);
    toPage(5);
    finishWith(Tool::BlushPalette, Mode::Blush, Part::Blush);
    finishWith(Tool::PatternPalette, Mode::PatternBlush, Part::Blush);
    finishWith(Tool::BlushCotton, Mode::BlushRemover, Part::Blush);
    toPage(6);
    finishWith(Tool::Lipstick, Mode::Lipstick, Part::Lips);
    finishWith(Tool::Glitter, Mode::GlitterLipstick, Part::Lips);
    finishWith(Tool::LipsCotton, Mode::LipsRemover, Part::Lips);
    toPage(7);
    tapTool(Tool::Earrings);
    tapThumbnail(1);
    tapTool(Tool::Necklace);
    tapThumbnail(1);
    EXPECT_FALSE(m.isDone(Done::EyebrowRemoved));
    EXPECT_FALSE(m.isLookComplete());
}

// --- pixels ---------------------------------------------------------------------------------

TEST_F(MakeupPaintingTest, TwoColoursPaintedWithACommitBetweenStayWhereTheyWerePainted) {
    colours["makeup_Default-Lips.png"] = kGreen;
    colours["CHAR_Lips_OnChar_1.png"] = kRed;
    colours["CHAR_Lips_OnChar_2.png"] = kBlue;
    makeup& m = openReady();
    toPage(6);
    const makeup::PaintState& lips = m.paint(Part::Lips);
    // The lips are 150 × 60 about (386, 398): x 311..461, y 368..428.
    eng::Vec2 at = pickUp(Tool::Lipstick);
    paintThrough({{330, 398}, {345, 398}}, Mode::Lipstick);
    up(at);
    tapThumbnail(2);
    at = pickUp(Tool::Lipstick);
    // The whole colour layer now shows the second picture. The first stroke can stay red only if
    // its colour was committed before the change.
    EXPECT_EQ(lips.colour->fileName(), "CHAR_Lips_OnChar_2.png");
    paintThrough({{430, 398}, {445, 398}}, Mode::Lipstick);
    up(at);

    // What the player sees there: the cover over the colour layer, drawn as the frame is.
    auto frame = eng::RenderTexture::create(768, 1024);
    frame->clear({0, 0, 0, 0});
    // The order matters: the cover goes on top and hides the colour layer except where stamps have
    // erased it.
    frame->drawNode(*lips.colour);
    frame->drawNode(*lips.cover);
    const eng::Image seen = frame->image();
    auto expectColour = [&](eng::Vec2 p, const test::Rgba& c, const char* what) {
        const uint8_t* px = coverAt(seen, p);
        // One step of tolerance in each channel allows for rounding when the layers are blended.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(px[k], c[static_cast<size_t>(k)], 1) << what << " channel " << k;
    };
    // The points lie halfway along the strokes (330 to 345 and 430 to 445) and in the gap between
    // them.
    expectColour({337, 398}, kRed, "first stroke");
    expectColour({437, 398}, kBlue, "second stroke");
    expectColour({386, 398}, kGreen, "between the strokes");
    // 26 points above the stroke line and 4 below the top edge at 428, so the brush must not reach
    // this far up.
    expectColour({386, 424}, kGreen, "the upper lip's edge");
}

}  // namespace
}  // namespace vm
