/*
 * Drives the salon's tools and checks what each does to strands, bubbles, drops and falling
 * pieces. A typical test opens a salon, puts a strand into a known pose, calls a tool's method
 * with a salon point and reads sprites, style codes and records back. The tools share these
 * strands, and a scale of 0.04 marks one as removed, which the comb, towel, shower, dryer, styling
 * and colour tools skip. Where chance matters, random draws are queued before the call that uses
 * them, and seconds() then moves the clock. Loops over cases open the salon anew, since a tool's
 * changes would carry over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/scene/SpriteBatchNode.h"
#include "hairsalon/HairSalon.h"
#include "tests/game/hairsalon/HairSalonFixture.h"

namespace vm {
namespace {

// 100 units along front strand 0 (root (188.35, 619.85), hanging at -142.751) and along
// front strand 41 (root (576.68, 626.76), at 145.769), in the girl's own layer.
constexpr eng::Vec2 kOnFrontStrand0{127.82f, 540.25f};
constexpr eng::Vec2 kOnFrontStrand41{632.94f, 544.09f};

class HairToolsTest : public test::HairSalonFixture {
  protected:
    // Hangs a strand straight down from its root at a length factor, full width.
    static void hangDown(eng::Sprite* s, float length) {
        // With a rotation of 180 the length runs along the layer's y axis, so a depth below the
        // root is also a distance along the strand. Full width and visibility are set too, which
        // brings back a strand that was removed or hidden.
        s->setRotation(180);
        s->setScale(1, length);
        s->setVisible(true);
    }
    // A salon point `depth` units below a strand's root along a strand hanging straight down.
    static eng::Vec2 below(const eng::Sprite* s, float depth) {
        return onSalon(s->position() - eng::Vec2{0, depth});
    }
    size_t bubbleCount() { return salon().bubbles()->childCount(); }
    size_t dropCount() { return salon().drops()->childCount(); }
};

// --- shampoo -----------------------------------------------------------------------------------

TEST_F(HairToolsTest, ShampooLathersLeftOfTheBottlesLineEvenOverShavedHair) {
    struct Case {
        float x;
        bool shaved;
        size_t bubbles;
    };
    const Case cases[] = {{699, false, 1}, {700, false, 0}, {720, false, 0}, {699, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.shaved ? " shaved" : ""));
        HairSalon& s = open();
        // The right temple's outer strand, turned to point right along y = 626.76.
        eng::Sprite* strand = s.FrontHair[41];
        // From its root at x = 576.68 the full strand reaches about 513 units to the right, so in
        // the unshaved cases hair lies under the touch at 699, 700 and 720 alike, and only x
        // decides whether it lathers.
        strand->setRotation(90);
        strand->setScale(1, 1);
        if (c.shaved) {
            for (size_t i = 0; i < 210; ++i)
                s.FrontHair[i]->setVisible(false);
        }
        const eng::Vec2 at = onSalon({c.x, 626.76f});
        s.Shampoo_Method(at);
        EXPECT_EQ(s.shampooHand()->position(), at);
        ASSERT_EQ(bubbleCount(), c.bubbles);
        // Tags start at 5000 in a new salon and go up by one for each bubble made, so a touch past
        // the line leaves the next tag at 5000.
        EXPECT_EQ(s.nextBubbleTag(), 5000 + static_cast<int>(c.bubbles));
        if (c.bubbles) {
            const eng::Node* bubble = s.bubbles()->childByTag(5000);
            ASSERT_TRUE(bubble);
            EXPECT_EQ(bubble->position(), at);
            EXPECT_FLOAT_EQ(bubble->scaleX(), 0);
        }
    }
}

// The first swell goes from 0 to 0.9 in 0.6 s, and the shrink to 0.7 takes 0.3 s. From then on the
// scale moves between 0.7 and 0.9: at 1.2 s the next swell, begun at 0.9 s, is half done, which
// gives 0.8.
TEST_F(HairToolsTest, ABubbleSwellsAndShrinksForeverAtItsOwnPace) {
    HairSalon& s = open();
    // Its two draws: the slowest swell (0.6 s) and the quickest shrink (0.3 s).
    engine.random().queue(4294967295u);
    engine.random().queue(0);
    s.Shampoo_Method(onSalon(kOnFrontStrand0));
    const eng::Node* bubble = s.bubbles()->childByTag(5000);
    ASSERT_TRUE(bubble);
    const struct {
        double at;
        float scale;
    } samples[] = {{0.3, 0.45f}, {0.6, 0.9f}, {0.75, 0.8f}, {0.9, 0.7f}, {1.2, 0.8f}};
    double now = 0;
    for (const auto& sample : samples) {
        seconds(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(bubble->scaleX(), sample.scale, 0.03f) << sample.at;
    }
}

// --- shower --------------------------------------------------------------------------------------

TEST_F(HairToolsTest, OneShowerMoveWetsAtMostOneStrandOfEachSet) {
    HairSalon& s = open();
    // Counts the strands of one set at exactly 180, the rotation the shower gives a wet strand.
    // The loop ends at the layout's size because slots past it hold null.
    const auto atBottom = [&](bool front) {
        size_t n = 0;
        const auto& set = front ? s.FrontHair : s.BackHair;
        const size_t count = front ? s.PositionsFrontHair.size() : s.PositionsBackHair.size();
        for (size_t i = 0; i < count; ++i)
            n += set[i]->rotation() == 180.0f ? 1 : 0;
        return n;
    };
    const size_t front = atBottom(true), back = atBottom(false);
    // The wet zone (64 units wide at 4×) is 120 left of the head, over the left side's hair.
    s.Shower_Method({340, 500});
    EXPECT_EQ(atBottom(true), front + 1);
    EXPECT_EQ(atBottom(false), back + 1);
    // The same point wets one further strand in each set, so a strand already at 180 is passed
    // over and repeated moves work through the hair under the zone.
    s.Shower_Method({340, 500});
    EXPECT_EQ(atBottom(true), front + 2);
    EXPECT_EQ(atBottom(false), back + 2);
    // The records now hold the wet strands.
    for (size_t i = 0; i < 210; ++i)
        ASSERT_EQ(s.previousFrontRotation[i], s.FrontHair[i]->rotation()) << i;
}

// The finger's height is capped at 862 for the head and for the spray placed from it, but not for
// the probe. A finger at (400, 900) puts the head at y = 862, the spray at (300, 972) and the
// probe at (280, 911).
TEST_F(HairToolsTest, TheShowerHeadStopsAtItsLineWhileTheWetZoneFollowsTheFinger) {
    struct Case {
        eng::Vec2 finger;
        float headY;
    };
    const Case cases[] = {
        {{400, 900}, 862}, {{400, 862}, 862}, {{400, 700}, 700}, {{300, 1000}, 862}};
    for (const Case& c : cases) {
        HairSalon& s = open();
        s.Shower_Method(c.finger);
        EXPECT_FLOAT_EQ(s.showerHead()->positionX(), c.finger.x);
        EXPECT_FLOAT_EQ(s.showerHead()->positionY(), c.headY);
        EXPECT_EQ(s.probe()->position(), (eng::Vec2{c.finger.x - 120, c.finger.y + 11}));
        EXPECT_FLOAT_EQ(s.probe()->scaleX(), 4);
        EXPECT_EQ(s.showerSpray()->position(), (eng::Vec2{c.finger.x - 100, c.headY + 110}));
        EXPECT_EQ(s.showerHead()->zOrder(), 10009);
    }
}

TEST_F(HairToolsTest, TheShowerWashesBubblesAwayAndDripsOnAThirdOfTheDraws) {
    HairSalon& s = open();
    const eng::Vec2 p = onSalon(kOnFrontStrand0);
    s.Shampoo_Method(p);
    s.Shampoo_Method(p + eng::Vec2{6, 6});
    ASSERT_EQ(bubbleCount(), 2u);
    // The draws: the front strand drips (4 % 3 == 1) half its picture's height below its
    // root (2^31 / 2^32), the back strand does not (5 % 3).
    for (uint32_t v : {4u, 2147483648u, 0u, 0u, 0u, 5u})
        engine.random().queue(v);
    std::vector<float> before;
    for (size_t i = 0; i < 210; ++i)
        before.push_back(s.FrontHair[i]->rotation());
    // The offset cancels the probe's own shift of (-120, 11), which puts the centre of the wet
    // zone on p.
    s.Shower_Method(p + eng::Vec2{120, -11});
    EXPECT_EQ(bubbleCount(), 0u);
    EXPECT_EQ(dropCount(), 1u);
    EXPECT_EQ(s.nextDropTag(), 2001);
    const eng::Node* drop = s.drops()->childByTag(2000);
    ASSERT_TRUE(drop);
    for (size_t i = 0; i < 210; ++i) {
        // The shower chooses the strand, so the test finds it by its changed rotation. The drop
        // sits straight below that root by half of the 540-unit picture: 0.5 × 540 = 270.
        if (s.FrontHair[i]->rotation() == before[i]) continue;
        const eng::Vec2 expected = onSalon(s.FrontHair[i]->position() - eng::Vec2{0, 270});
        EXPECT_NEAR(drop->positionX(), expected.x, 1e-3f);
        EXPECT_NEAR(drop->positionY(), expected.y, 1e-2f);
    }
    // Tags are never reused: a new bubble after the wash is 5002.
    s.Shampoo_Method(p);
    EXPECT_TRUE(s.bubbles()->childByTag(5002));
}

// --- hair oil ------------------------------------------------------------------------------------

TEST_F(HairToolsTest, HairOilRegrowsATrimmedStrandInTenthsAndStopsAtFullLength) {
    HairSalon& s = open();
    eng::Sprite* strand = s.FrontHair[100];
    strand->setScale(0.04f, 0.04f);
    strand->setVisible(false);
    const eng::Vec2 root = onSalon(strand->position());
    // Each touch adds 0.1 while the length is below 1. From 0.04 the tenth touch goes from 0.94 to
    // 1.04 and growth ends there, so a regrown strand may be slightly longer than full length. The
    // first touch also restores the width to 1 and shows the strand again.
    const float expected[] = {0.14f, 0.24f, 0.34f, 0.44f, 0.54f, 0.64f,
                              0.74f, 0.84f, 0.94f, 1.04f, 1.04f, 1.04f};
    for (float length : expected) {
        s.HairOilMethod(root);
        EXPECT_FLOAT_EQ(strand->scaleX(), 1.0f);
        EXPECT_NEAR(strand->scaleY(), length, 1e-4f);
        EXPECT_TRUE(strand->isVisible());
    }
    EXPECT_EQ(s.oilSparkle()->position(), root);
    // A cut strand touched far from its root, and the first back strand at its root.
    s.FrontHair[0]->setScaleY(0.5f);
    s.HairOilMethod(onSalon(kOnFrontStrand0));
    EXPECT_NEAR(s.FrontHair[0]->scaleY(), 0.6f, 1e-4f);
    s.BackHair[0]->setScaleY(0.5f);
    s.HairOilMethod(onSalon(s.BackHair[0]->position()));
    EXPECT_NEAR(s.BackHair[0]->scaleY(), 0.6f, 1e-4f);
    // Strands at their full length are left as they are.
    s.FrontHair[101]->setScaleY(1.0f);
    s.HairOilMethod(onSalon(s.FrontHair[101]->position()));
    EXPECT_FLOAT_EQ(s.FrontHair[101]->scaleY(), 1.0f);
}

// --- towel and comb
// --------------------------------------------------------------------------------

TEST_F(HairToolsTest, TheFirstStrokeTurnsByTheBearingFromTheDefaultLaterOnesFollowIt) {
    for (bool towel : {false, true}) {
        SCOPED_TRACE(towel ? "towel" : "comb");
        HairSalon& s = open();
        const auto stroke = [&](eng::Vec2 p) { towel ? s.Towel_Method(p) : s.CombMethod(p); };
        // 100 units along front strand 0 (root (188.35, 619.85), hanging at -142.751), the
        // touch having begun 50 units above: a drag straight down, bearing 180.
        const eng::Vec2 p1 = kOnFrontStrand0;
        // This sets the point the bearings are measured from. stroke() calls the tool directly, so
        // the starting point is the same for both strokes.
        down(onSalon(p1 + eng::Vec2{0, 50}));
        stroke(onSalon(p1));
        // The first stroke adds its bearing to the default rotation: -142.751 + 180 = 37.249. The
        // bearing itself is kept in lastFrontDragAngle.
        EXPECT_NEAR(s.FrontHair[0]->rotation(), -142.751f + 180, 1e-2f);
        EXPECT_NEAR(s.lastFrontDragAngle[0], 180, 1e-3f);
        // Every other strand hit in the same move was recorded first: it hangs straight down.
        size_t straightDown = 0;
        for (size_t i = 1; i < 210; ++i)
            straightDown += std::abs(s.FrontHair[i]->rotation() - 180) < 1e-3f ? 1 : 0;
        EXPECT_GT(straightDown, 0u);
        // 100 units along the strand's new direction: bearing atan2(121.06, 0.7 × 109.2).
        stroke(onSalon({248.88f, 699.45f}));
        // The second bearing replaces the rotation instead of being added to it. It runs from the
        // touch's start at (127.82, 590.25) to (248.88, 699.45), which is 121.06 across and 109.2
        // up, and the height is scaled by 0.7 before the angle is taken.
        EXPECT_NEAR(s.FrontHair[0]->rotation(), 57.72f, 0.02f);
        up(onSalon({248.88f, 699.45f}));
    }
}

TEST_F(HairToolsTest, TheTowelWipesBubblesAndDropsUnderIt) {
    HairSalon& s = open();
    s.Shampoo_Method(onSalon(kOnFrontStrand0));
    s.Shampoo_Method(onSalon(kOnFrontStrand41));
    ASSERT_EQ(bubbleCount(), 2u);
    // A touch 10 units off the first bubble in both directions is near enough to wipe it; the
    // second bubble, on the other side of the head, stays.
    s.Towel_Method(onSalon(kOnFrontStrand0) + eng::Vec2{10, 10});
    EXPECT_EQ(bubbleCount(), 1u);
    EXPECT_TRUE(s.bubbles()->childByTag(5001));
    EXPECT_EQ(s.towel()->zOrder(), 10000);
}

// --- the dryer's flutter
// ----------------------------------------------------------------------------

TEST_F(HairToolsTest, TheDryersFlutterShowsTheCurlsAndBlowsTheFace) {
    HairSalon& s = open();
    // Front strand 0 draws the middle pace: each picture for 0.05 + 0.15 × 0.5 s.
    engine.random().queue(2147483648u);
    // At 0.05 + 0.15 × 0.5 = 0.125 s per picture, the first shows until 0.125 s, the second until
    // 0.25 s, then the first again. The samples at 0.1, 0.2 and 0.3 s fall well inside these
    // spans.
    s.startDryerFlutter();
    EXPECT_GT(s.BackHair[50]->numberOfRunningActions(), 0u);
    seconds(0.1);
    EXPECT_EQ(s.FrontHair[0]->fileName(), "Straight_Hair_1.png");
    seconds(0.1);
    EXPECT_EQ(s.FrontHair[0]->fileName(), "Straight_Hair_2.png");
    seconds(0.1);
    EXPECT_EQ(s.FrontHair[0]->fileName(), "Straight_Hair_1.png");
    seconds(0.2);
    EXPECT_EQ(s.face(FacePart::Mouth)->fileName().substr(0, 5), "blow_");
    EXPECT_EQ(s.face(FacePart::Eyebrows)->fileName().substr(0, 12), "eyebrow_blow");
    EXPECT_EQ(s.face(FacePart::LeftEyelid)->fileName().substr(0, 10), "eyeani_L_3") << "or 4";
    s.endDryerFlutter();
    // Stopping the actions freezes each back strand on the picture it had reached. Either curl
    // picture will do, so only the first nine characters are compared; they still tell a curl from
    // a soft curl, whose file name starts with Soft_.
    for (size_t i = 0; i < 91; ++i)
        s.BackHair[i]->stopAllActions();
    for (size_t i = 50; i <= 63; ++i)
        EXPECT_EQ(s.BackHair[i]->fileName().substr(0, 9), "Curl_Hair") << i;
    EXPECT_EQ(s.face(FacePart::Mouth)->fileName(), "normal.png");
    EXPECT_EQ(s.face(FacePart::Eyebrows)->fileName(), "eyebrow_normal.png");
    EXPECT_EQ(s.face(FacePart::LeftEyelid)->fileName(), "eyeani_L_1.png");
    EXPECT_EQ(s.face(FacePart::RightEyelid)->fileName(), "eyeani_R_1.png");
}

// --- cutting
// -----------------------------------------------------------------------------------------

enum class Cut { Scissors, Trimmer, Razor };

struct CutCase {
    const char* what;
    Cut tool;
    // Front index, or 1000 plus the back index: 1090 is back strand 90.
    size_t strand;
    float length;  // before
    float depth;   // of the touch below the root
    // Expected after the cut. The trimmer's removal shows as 0.04 on both axes with the sprite
    // still visible, the razor's as a hidden sprite at its old scale.
    float scaleX, scaleY;
    bool visible;
};

TEST_F(HairToolsTest, CuttersShortenToTheTouchAndRemoveOrHideWhatTheyCannotShorten) {
    // A strand longer than 0.2 is cut to the whole units of the touch's depth over the picture's
    // 540: 270.6 becomes 270, and 270 / 540 = 0.5. At 0.2 or less the three tools part ways. The
    // limit applies to the length before the cut, so a strand of 0.21 may end at 5 / 540, far
    // below 0.2.
    const CutCase cases[] = {
        // Near the root: almost nothing left (floor(10) / 540).
        {"scissors near the root", Cut::Scissors, 21, 1.0f, 10, 1, 10.0f / 540, true},
        {"trimmer near the root", Cut::Trimmer, 21, 1.0f, 10, 1, 10.0f / 540, true},
        {"razor near the root", Cut::Razor, 21, 1.0f, 10, 1, 10.0f / 540, true},
        {"scissors half way", Cut::Scissors, 21, 1.0f, 270.6f, 1, 0.5f, true},
        // At the minimum length the scissors leave it, the trimmer removes it, the razor
        // hides it.
        {"scissors at the minimum", Cut::Scissors, 21, 0.2f, 5, 1, 0.2f, true},
        {"trimmer at the minimum", Cut::Trimmer, 21, 0.2f, 5, 0.04f, 0.04f, true},
        {"razor at the minimum", Cut::Razor, 21, 0.2f, 5, 1, 0.2f, false},
        {"scissors just above the minimum", Cut::Scissors, 21, 0.21f, 5, 1, 5.0f / 540, true},
        {"scissors on a short strand", Cut::Scissors, 21, 0.1f, 8, 1, 0.1f, true},
        {"trimmer on a short strand", Cut::Trimmer, 21, 0.1f, 8, 0.04f, 0.04f, true},
        {"razor on a short strand", Cut::Razor, 21, 0.1f, 8, 1, 0.1f, false},
        {"scissors on the first strand", Cut::Scissors, 0, 1.0f, 10, 1, 10.0f / 540, true},
        {"trimmer on the last back strand", Cut::Trimmer, 1090, 0.2f, 5, 0.04f, 0.04f, true},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        HairSalon& s = open();
        seconds(1.5);  // the opening hint's bursts are over
        // 21 is the crown; 1000 and more are back strands.
        eng::Sprite* strand =
            c.strand >= 1000 ? s.BackHair[c.strand - 1000] : s.FrontHair[c.strand];
        hangDown(strand, c.length);
        const eng::Vec2 at = below(strand, c.depth);
        switch (c.tool) {
            case Cut::Scissors:
                s.SccisorMethod(at);
                break;
            case Cut::Trimmer:
                s.TrimmerMethod(at);
                break;
            case Cut::Razor:
                s.RazorMethod(at);
                break;
        }
        EXPECT_NEAR(strand->scaleX(), c.scaleX, 1e-4f);
        EXPECT_NEAR(strand->scaleY(), c.scaleY, 1e-3f);
        EXPECT_EQ(strand->isVisible(), c.visible);
        EXPECT_EQ(s.probe()->position(), at);
        // Removing a strand always drops its piece, drawn as thin as the strand now is.
        if (c.scaleX < 1) {
            bool thinPiece = false;
            for (const auto& child : s.children())
                thinPiece = thinPiece || (child->position() == at && child->scaleX() < 0.05f);
            EXPECT_TRUE(thinPiece);
        }
    }
}

// The razor finds a removed strand with a probe three times its size: 24 units around the
// touch, where the picture test and the root test (8 units) do not reach.
TEST_F(HairToolsTest, TheRazorLooksForARemovedStrandWithAWiderProbe) {
    struct Case {
        Cut tool;
        float aside;
        bool hidden;
    };
    const Case cases[] = {{Cut::Razor, 20, true},
                          {Cut::Razor, 28, false},
                          {Cut::Razor, 0, true},
                          {Cut::Scissors, 20, false},
                          {Cut::Trimmer, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aside);
        HairSalon& s = open();
        eng::Sprite* strand = s.FrontHair[21];
        strand->setRotation(180);
        strand->setScale(0.04f, 0.04f);
        // At a scale of 0.04 the strand is 21.6 units long and little more than one unit wide, so
        // a touch 20 to the side is well off the picture and only the widened probe reaches it. At
        // 28 the touch is beyond that probe's 24 as well.
        const eng::Vec2 at = onSalon(strand->position() + eng::Vec2{c.aside, -5});
        if (c.tool == Cut::Razor) s.RazorMethod(at);
        if (c.tool == Cut::Scissors) s.SccisorMethod(at);
        if (c.tool == Cut::Trimmer) s.TrimmerMethod(at);
        EXPECT_EQ(strand->isVisible(), !c.hidden);
        EXPECT_FLOAT_EQ(strand->scaleY(), 0.04f);
    }
}

TEST_F(HairToolsTest, AFallingPieceTakesTheCutOffEndAndGoesAwayInHalfASecond) {
    HairSalon& s = open();
    seconds(1.5);  // the opening hint's bursts are over
    eng::Sprite* strand = s.FrontHair[21];
    hangDown(strand, 1.0f);
    strand->setColor({10, 200, 30});
    const size_t before = s.childCount();
    // The last argument is the length the strand keeps. The piece takes the rest, 1.0 - 0.25 =
    // 0.75, along with the strand's texture, colour and z-order.
    s.ParticleGenerator(strand, {300, 400}, 0.25f);
    ASSERT_EQ(s.childCount(), before + 1);
    const eng::Sprite* piece = nullptr;
    // Children are held as plain nodes, hence the cast; the strand's texture and the x of 300 then
    // single out the piece. The pointer found here is of use only while the piece falls, since the
    // salon drops it after half a second.
    for (const auto& child : s.children()) {
        if (auto* sprite = dynamic_cast<const eng::Sprite*>(child.get());
            sprite && sprite->texture() == strand->texture() && sprite->position().x == 300)
            piece = sprite;
    }
    ASSERT_TRUE(piece);
    EXPECT_FLOAT_EQ(piece->scaleY(), 0.75f);
    EXPECT_EQ(piece->color(), (eng::Color3{10, 200, 30}));
    EXPECT_EQ(piece->zOrder(), strand->zOrder());
    seconds(0.25);  // half way down its 100-unit fall, half faded
    EXPECT_NEAR(piece->positionX(), 300, 1e-3f);
    EXPECT_NEAR(piece->positionY(), 350, 2.0f);
    EXPECT_NEAR(piece->opacity(), 128, 8);
    // The trimmer's piece of a removed strand is drawn upside down.
    strand->setScale(0.04f, 0.04f);
    s.ParticleGenerator(strand, {320, 400}, 0.5f);
    seconds(0.1);
    // The first piece is now 0.35 s old and the second 0.1 s, so both exist. Half a second later
    // both are past their 0.5 s and the count is back where it began.
    EXPECT_EQ(s.childCount(), before + 2);
    seconds(0.5);
    EXPECT_EQ(s.childCount(), before);
}

// A strand the trimmer removed is left alone by every tool but the razor.
TEST_F(HairToolsTest, ARemovedStrandIsSkippedByEveryToolButTheRazor) {
    struct Case {
        const char* tool;
        // Wrapping the tools lets each shift the common touch point to suit itself: the shower's
        // probe lands 120 left of and 11 above the finger, and the dryer has to blow from above
        // the root.
        std::function<void(HairSalon&, eng::Vec2)> use;
    };
    const Case cases[] = {
        {"comb", [](HairSalon& s, eng::Vec2 p) { s.CombMethod(p); }},
        {"towel", [](HairSalon& s, eng::Vec2 p) { s.Towel_Method(p); }},
        {"shower",
         [](HairSalon& s, eng::Vec2 p) {
             s.Shower_Method(p + eng::Vec2{120, -11});
         }},
        {"dryer",
         [](HairSalon& s, eng::Vec2 p) {
             s.BlowerMethod(p + eng::Vec2{0, 60});
         }},
        {"straightener", [](HairSalon& s, eng::Vec2 p) { s.StraightMethod(p); }},
        {"curler", [](HairSalon& s, eng::Vec2 p) { s.CurlMethod(p); }},
        {"soft curler", [](HairSalon& s, eng::Vec2 p) { s.SoftCurlMethod(p); }},
        {"colour",
         [](HairSalon& s, eng::Vec2 p) {
             s.selectBottle(6, true);
             s.ColorMethod(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        HairSalon& s = open();
        eng::Sprite* strand = s.FrontHair[21];
        // The rotation is 179 and not 180 because the shower, and a dryer straight above, turn
        // strands to 180; starting there would hide such a turn.
        strand->setRotation(179);
        strand->setScale(0.04f, 0.04f);
        const eng::Vec2 at = below(strand, 3);
        // Shows that the touch does reach the strand, so the lack of change below comes from its
        // 0.04 scale and not from a miss.
        ASSERT_TRUE(s.strandHit(strand, at));
        down(at + eng::Vec2{0, 40});
        c.use(s, at);
        EXPECT_FLOAT_EQ(strand->rotation(), 179);
        EXPECT_EQ(strand->fileName(), "Straight_Hair_1.png");
        EXPECT_EQ(strand->color(), (eng::Color3{236, 188, 147}));
        EXPECT_EQ(s.isFrontHairStraight[21], 1);
        EXPECT_TRUE(strand->isVisible());
    }
    HairSalon& s = open();
    eng::Sprite* strand = s.FrontHair[21];
    strand->setRotation(179);
    strand->setScale(0.04f, 0.04f);
    s.RazorMethod(below(strand, 3));
    EXPECT_FALSE(strand->isVisible());
    // The probe is back at scale 1 although the razor enlarges it when looking for removed
    // strands, so the next tool tests with the normal size.
    EXPECT_FLOAT_EQ(s.probe()->scaleX(), 1);
}

// --- styling and colour --------------------------------------------------------------------------

TEST_F(HairToolsTest, StylingSwapsThePictureAndCodeAndKeepsTheRest) {
    struct Case {
        int code;
        const char* picture;
    };
    const Case cases[] = {
        {1, "Straight_Hair_1.png"}, {2, "Curl_Hair_1.png"}, {3, "Soft_Curl_Hair_1.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        HairSalon& s = open();
        eng::Sprite* strand = s.BackHair[50];
        // Strand 50 has the curl code by default. Starting from the second curl picture makes the
        // curler's work visible too, since it has to put the first one back.
        strand->setTexture("Curl_Hair_2.png");  // as a blow leaves it
        strand->setColor({1, 2, 3});
        const float rotation = strand->rotation(), length = strand->scaleY();
        // 50 units along the strand (root (204.53, 487.63), hanging at -153.143).
        const eng::Vec2 at = onSalon({181.95f, 443.02f});
        ASSERT_TRUE(s.strandHit(strand, at));
        if (c.code == 1) s.StraightMethod(at);
        if (c.code == 2) s.CurlMethod(at);
        if (c.code == 3) s.SoftCurlMethod(at);
        EXPECT_EQ(strand->fileName(), c.picture);
        EXPECT_EQ(s.isBackHairStraight[50], c.code);
        EXPECT_FLOAT_EQ(strand->rotation(), rotation);
        EXPECT_FLOAT_EQ(strand->scaleY(), length);
        EXPECT_EQ(strand->color(), (eng::Color3{1, 2, 3}));
        // The front strands are styled as well.
        if (c.code == 1) s.StraightMethod(onSalon(kOnFrontStrand0));
        if (c.code == 2) s.CurlMethod(onSalon(kOnFrontStrand0));
        if (c.code == 3) s.SoftCurlMethod(onSalon(kOnFrontStrand0));
        EXPECT_EQ(s.FrontHair[0]->fileName(), c.picture);
        EXPECT_EQ(s.isFrontHairStraight[0], c.code);
    }
}

TEST_F(HairToolsTest, ColourReplacesTheTintWithNoTraceOfTheLastWithAPuffPerStrand) {
    HairSalon& s = open();
    seconds(1.5);  // the opening hint's bursts are over
    eng::Sprite* strand = s.BackHair[50];
    const eng::Vec2 at = onSalon({181.95f, 443.02f});
    s.selectBottle(8, true);
    EXPECT_EQ(s.currentColour(), (eng::Color3{10, 10, 10}));
    const size_t before = s.childCount();
    s.ColorMethod(at);
    EXPECT_EQ(strand->color(), (eng::Color3{10, 10, 10}));
    // Each strand under the touch gets its own puff as a child of the salon, so the growth in
    // children has to equal the number of strands that strandHit reports at this point over both
    // sets.
    size_t hit = 0;
    for (size_t i = 0; i < 210; ++i)
        hit += s.strandHit(s.FrontHair[i], at) ? 1 : 0;
    for (size_t i = 0; i < 91; ++i)
        hit += s.strandHit(s.BackHair[i], at) ? 1 : 0;
    // Counted before the clock moves, because the puffs are gone within 0.2 s.
    EXPECT_EQ(s.childCount(), before + hit);
    s.ResetAllFlag();
    s.selectBottle(5, true);
    s.ColorMethod(at);
    EXPECT_EQ(strand->color(), (eng::Color3{255, 240, 205}));
    seconds(0.2);
    EXPECT_EQ(s.childCount(), before);
}

}  // namespace
}  // namespace vm
