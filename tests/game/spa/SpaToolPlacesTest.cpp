/*
 * Presses each tool's image on the strip, moves the finger, and checks where the tool's sprites
 * stand relative to it. Most tools go through one table of offsets; the shower and the towel have
 * their own tests because their spray, draw order or scale also changes between press, move and
 * lift. A last test follows the hint hand when tools are put back. Every expected position is in
 * layer points, so a finger pressed on a screen position is first converted with toLayer.
 */
#include <gtest/gtest.h>

#include "tests/game/spa/SpaFixture.h"
#include "toolkit/HintAnimation.h"

namespace vm {
namespace {

// Where each tool's sprites stand against the finger, at the pick-up and while it moves, in
// layer points (the layout factors are 1 on this screen).
struct Place {
    // Label printed when a position check fails, since one tool may have several places.
    const char* what;
    // Looks the node up in the spa it is given, because each case opens a new one and a stored
    // pointer would belong to an earlier spa.
    eng::Node* (*node)(const SpaView&);
    eng::Vec2 atPickUp;
    eng::Vec2 whileMoving;
};

// One row of the table: the page to turn to, the strip image to press there, and the nodes that
// must then follow the finger.
struct ToolCase {
    const char* tool;
    int page;
    eng::Sprite* (*image)(const SpaView&);
    std::vector<Place> places;
};

class SpaToolPlacesTest : public test::SpaFixture {};

// Finger points pass through the squeeze and back, so they come within float rounding.
#define EXPECT_AT(actual, expected)                     \
    do {                                                \
        const eng::Vec2 a_ = (actual), e_ = (expected); \
        EXPECT_NEAR(a_.x, e_.x, 0.01);                  \
        EXPECT_NEAR(a_.y, e_.y, 0.01);                  \
    } while (false)

TEST_F(SpaToolPlacesTest, EachToolFollowsTheFingerAtItsOwnOffset) {
    // Most tools keep one offset throughout. The brushes and the cucumber slice do not: a brush is
    // picked up at (-20, 50) and works at (-40, 90), and the slice starts on the finger and rises
    // 50 once it moves.
    const ToolCase cases[] = {
        {"soap",
         0,
         [](const SpaView& s) { return s.soapImage(1); },
         {{"soap", [](const SpaView& s) -> eng::Node* { return s.inHandSoap(); }, {0, 60}, {0, 60}},
          {"bubbles",
           [](const SpaView& s) -> eng::Node* { return s.soapBubbles(); },
           {0, 60},
           {0, 60}}}},
        {"green brush",
         1,
         [](const SpaView& s) { return s.greenMaskImage(2); },
         {{"brush",
           [](const SpaView& s) -> eng::Node* { return s.maskBrush(); },
           {-20, 50},
           {-40, 90}}}},
        {"cream brush",
         4,
         [](const SpaView& s) { return s.creamMaskImage(1); },
         {{"brush",
           [](const SpaView& s) -> eng::Node* { return s.maskBrush(); },
           {-20, 50},
           {-40, 90}}}},
        {"steamer",
         2,
         [](const SpaView& s) { return s.steamerImage(); },
         {{"steamer",
           [](const SpaView& s) -> eng::Node* { return s.inHandSteamer(); },
           {0, 100},
           {0, 100}},
          {"steam", [](const SpaView& s) -> eng::Node* { return s.steam(); }, {0, 160}, {0, 160}}}},
        {"remover",
         3,
         [](const SpaView& s) { return s.pimpleRemoverImage(); },
         {{"remover",
           [](const SpaView& s) -> eng::Node* { return s.pimpleRemover(); },
           {0, 80},
           {0, 80}},
          {"tip",
           [](const SpaView& s) -> eng::Node* { return s.removerTip(); },
           {20, 180},
           {20, 180}}}},
        {"tweezers",
         3,
         [](const SpaView& s) { return s.tweezerImage(); },
         {{"tweezers",
           [](const SpaView& s) -> eng::Node* { return s.inHandTweezers(); },
           {-100, 70},
           {-100, 70}},
          {"dummy",
           [](const SpaView& s) -> eng::Node* { return s.towelDummy(); },
           {-165, 135},
           {-165, 135}}}},
        {"slice",
         5,
         [](const SpaView& s) { return s.cucumberImage(4); },
         {{"slice",
           [](const SpaView& s) -> eng::Node* { return s.inHandSlice(); },
           {0, 0},
           {0, 50}}}},
        {"dot cleaner",
         6,
         [](const SpaView& s) { return s.dotCleanerImage(2); },
         {{"cleaner",
           [](const SpaView& s) -> eng::Node* { return s.inHandDotCleaner(); },
           {0, 60},
           {0, 60}}}},
        {"powder 1",
         6,
         [](const SpaView& s) { return s.powder1Image(1); },
         {{"puff",
           [](const SpaView& s) -> eng::Node* { return s.inHandPowder1(); },
           {-35, 80},
           {-35, 80}}}},
        {"powder 2",
         7,
         [](const SpaView& s) { return s.powder2Image(2); },
         {{"puff",
           [](const SpaView& s) -> eng::Node* { return s.inHandPowder2(); },
           {-45, 70},
           {-45, 70}}}},
    };
    // A new spa for each case keeps the page, the tool in hand and any finished steps of one tool
    // from affecting the next.
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.tool);
        SpaView& s = openReady();
        goToPage(c.page);
        // Taken before the press, while the image is still at its place on the strip. The press
        // goes to the image's centre on the screen, and toLayer turns that into the point the tool
        // works from: screen y 433.6 gives (433.6 - 83.6) / 0.7 = 500.
        const eng::Vec2 finger = toLayer(onScreen(c.image(s)));
        downOn(c.image(s));
        for (const Place& p : c.places) {
            const eng::Vec2 at = p.node(s)->position();
            EXPECT_NEAR(at.x, finger.x + p.atPickUp.x, 0.01) << p.what;
            EXPECT_NEAR(at.y, finger.y + p.atPickUp.y, 0.01) << p.what;
        }
        // Far from every pimple, hair, spot, drop, ring and dot.
        const eng::Vec2 moved{700, 900};
        moveTo(moved);
        for (const Place& p : c.places) {
            const eng::Vec2 at = p.node(s)->position();
            EXPECT_NEAR(at.x, moved.x + p.whileMoving.x, 0.01) << p.what;
            EXPECT_NEAR(at.y, moved.y + p.whileMoving.y, 0.01) << p.what;
        }
        // Ends the touch, because the next case starts its own with the same finger number.
        up(moved);
    }
}

TEST_F(SpaToolPlacesTest, TheShowerHangsBelowTheFingerWithItsWashZoneToTheLeft) {
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        SpaView& s = openReady();
        goToPage(page);
        // The image's x runs along the whole strip, 768 to a page, so the pages before this one
        // are subtracted to get a point on the visible page.
        const eng::Vec2 finger{s.showerImage(page)->positionX() - 768.0f * page, 30};
        down(finger);
        EXPECT_AT(s.inHandShower()->position(), (finger + eng::Vec2{20, -600}));
        // While held, the shower and its spray are both drawn at 50; the lift below sends the
        // spray back to -100.
        EXPECT_EQ(s.inHandShower()->zOrder(), 50);
        EXPECT_EQ(s.showerSpray()->zOrder(), 50);
        // The spray starts under the head of the shower on the first page, under the
        // finger's wash zone elsewhere.
        EXPECT_AT(s.showerSpray()->position(),
                  (page == 0 ? finger + eng::Vec2{-80, -490} : finger + eng::Vec2{-140, 160}));
        // The wash zone is 250 to the left at the finger's own height, so the move to (700, 900)
        // below puts it at (450, 900).
        EXPECT_AT(s.showerDummy()->position(), (finger + eng::Vec2{-250, 0}));
        const eng::Vec2 moved{700, 900};
        moveTo(moved);
        EXPECT_AT(s.inHandShower()->position(), (moved + eng::Vec2{20, -600}));
        // After the first move the spray has the same offset on both pages, here (560, 1060); only
        // the pick-up differs.
        EXPECT_AT(s.showerSpray()->position(), (moved + eng::Vec2{-140, 160}));
        EXPECT_AT(s.showerDummy()->position(), (moved + eng::Vec2{-250, 0}));
        up(moved);
        EXPECT_EQ(s.showerSpray()->zOrder(), -100);
        EXPECT_AT(s.inHandShower()->position(), spa::kParked);
    }
}

TEST_F(SpaToolPlacesTest, TheTowelWipesOneSixtyAboveTheFingerAtOneAndAHalfTimesItsSize) {
    SpaView& s = openReady();
    // The towel is taken only when its image is at full opacity, so the test sets up by hand what
    // a finished wash would leave.
    s.setDropAnimation();
    s.towelImage(0)->setOpacity(255);
    const eng::Vec2 finger = toLayer(onScreen(s.towelImage(0)));
    downOn(s.towelImage(0));
    EXPECT_AT(s.inHandTowel()->position(), (finger + eng::Vec2{0, 50}));
    // The dummy that wipes is a separate node, 110 above the towel sprite the player sees.
    EXPECT_AT(s.towelDummy()->position(), (finger + eng::Vec2{0, 160}));
    EXPECT_FLOAT_EQ(s.towelDummy()->scaleX(), 1.2f);
    moveTo({700, 900});
    EXPECT_AT(s.inHandTowel()->position(), (eng::Vec2{700, 950}));
    EXPECT_AT(s.towelDummy()->position(), (eng::Vec2{700, 1060}));
    // The dummy grows from 1.2 to 1.5 with the first move, not with the press, and the lift must
    // bring it back to 1.2.
    EXPECT_FLOAT_EQ(s.towelDummy()->scaleX(), 1.5f);
    up({700, 900});
    EXPECT_FLOAT_EQ(s.towelDummy()->scaleX(), 1.2f);
}

TEST_F(SpaToolPlacesTest, OnlyTheSoapBringsTheFirstHintBackWhenPutBack) {
    SpaView& s = openReady();
    downOn(s.soapImage(1));
    EXPECT_EQ(s.mainHint()->hand()->opacity(), 0);
    // Let go without rubbing anything, so the soap's step is still open and the hint has a reason
    // to return.
    up({700, 900});
    seconds(1.2);
    EXPECT_EQ(s.mainHint()->hand()->opacity(), 255) << "the soap is still to be used";
    goToPage(1);
    // The same wait in which the hand came back above, so an opacity of 0 means that it stays away
    // and is not just late.
    seconds(1.2);
    EXPECT_EQ(s.mainHint()->hand()->opacity(), 0);
    downOn(s.greenMaskImage(1));
    up({700, 900});
    seconds(1.2);
    EXPECT_EQ(s.mainHint()->hand()->opacity(), 0);
}

}  // namespace
}  // namespace vm
