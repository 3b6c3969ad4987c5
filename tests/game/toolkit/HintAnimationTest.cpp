/*
 * Checks the hand that glides from one point to another and the circle that pulses in place, by
 * sampling their position, opacity and scale at chosen ticks. Each test builds the hint layer on a
 * running scene, starts a hint and advances the director tick by tick, 60 ticks to a second. The
 * screen size has to be set before build, since the tests expect offsets and scales that follow
 * from it. Hiding a hint is checked both at once and after more time has passed, so an action left
 * running would show up.
 */
#include "toolkit/HintAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/support/GameFixture.h"

namespace vm {
namespace {

class HintAnimationTest : public test::GameFixture {
  protected:
    HintAnimationTest() {
        // The default layout. Tests that need another one overwrite this before they call build.
        My_ScreenSize = {768, 1024};
        picture("Hand_indication.png", 60, 80);
        picture("Round_indication.png", 100, 100);
        scene = eng::Scene::create();
        director().runWithScene(scene);
    }
    // Builds the hint layer under the layout of the screen size given.
    HintAnimation& build() {
        hint = HintAnimation::create();
        // Order 50 puts the hint above the layer that the touch test adds at 0.
        scene->addChild(hint, 50);
        return *hint;
    }
    // Both phases are queued first and the single tick then delivers them together.
    void tap(eng::Vec2 p) {
        director().queueTouch(eng::TouchPhase::Began, 1, p);
        director().queueTouch(eng::TouchPhase::Ended, 1, p);
        ticks(1);
    }

    eng::Ptr<eng::Scene> scene;
    eng::Ptr<HintAnimation> hint;
};

TEST_F(HintAnimationTest, BothHintsWaitFarAwayAndTransparent) {
    HintAnimation& h = build();
    EXPECT_EQ(h.hand()->position(), (eng::Vec2{1000000, 1000000}));
    EXPECT_EQ(h.circle()->position(), (eng::Vec2{1000000, 1000000}));
    EXPECT_EQ(h.hand()->opacity(), 0);
    EXPECT_EQ(h.circle()->opacity(), 0);
    EXPECT_FLOAT_EQ(h.circle()->scale(), 1.5f);
    EXPECT_TRUE(h.isTouchEnabled());
}

// The spa's first hint, in design units (POSX = POSY = 1): the hand sits 50 points right of
// the points given.
TEST_F(HintAnimationTest, SpaFirstHintGlidesVanishesAndComesBackUntilHidden) {
    HintAnimation& h = build();
    h.OneWayHintAnimation(1.0f, 165, 159, 333, 433, 2147483647, 1);
    struct Sample {
        int tick;  // since the call
        bool shown;
        float x, y;
    };
    // The hand's place after a fraction f of the glide. From x 165 + 50 = 215 to 333 + 50 = 383 is
    // 168 points, and from y 159 to 433 is 274, so half-way is 299, 296.
    const auto along = [](float f) { return eng::Vec2{215 + 168 * f, 159 + 274 * f}; };
    // One round is a 60 tick glide and a 12 tick pause, 72 ticks in all. The first glide starts at
    // tick 60, so round 501 starts at 60 + 72 * 500 = 36060, where any drift adding up over the
    // rounds would show.
    const Sample samples[] = {
        {59, false, 215, 159},                     // still waiting, transparent
        {60, true, 215, 159},                      // shown after 1 s
        {90, true, along(0.5f).x, along(0.5f).y},  // half-way through the 1 s glide
        {119, true, along(59 / 60.f).x, along(59 / 60.f).y},
        {120, false, 215, 159},  // arrived, hidden, back at the start
        {131, false, 215, 159},
        {132, true, 215, 159},                      // reappears 0.2 s later
        {162, true, along(0.5f).x, along(0.5f).y},  // and glides again
        {192, false, 215, 159},
        {204, true, 215, 159},
        {60 + 72 * 500, true, 215, 159},  // round 501 starts like the first
        {60 + 72 * 500 + 30, true, along(0.5f).x, along(0.5f).y},
    };
    int now = 0;
    for (const Sample& s : samples) {
        // The samples count from the call, so each step advances by the difference to the one
        // before; the table must stay in ascending order.
        ticks(s.tick - now);
        now = s.tick;
        SCOPED_TRACE(testing::Message() << "tick " << s.tick);
        eng::Sprite* hand = h.hand();
        // The hand may be hidden by its visible flag or by its opacity, so it counts as shown when
        // both say so.
        EXPECT_EQ(hand->isVisible() && hand->opacity() == 255, s.shown);
        EXPECT_NEAR(hand->positionX(), s.x, 1e-3);
        EXPECT_NEAR(hand->positionY(), s.y, 1e-3);
    }

    h.HideHint();
    EXPECT_EQ(h.hand()->position(), (eng::Vec2{10000, 100000}));
    EXPECT_EQ(h.hand()->opacity(), 0);
    // Three seconds are longer than two whole rounds, so a repeat that survived the hiding would
    // have moved the hand or shown it again.
    seconds(3);
    EXPECT_EQ(h.hand()->position(), (eng::Vec2{10000, 100000}));
    EXPECT_EQ(h.hand()->opacity(), 0);
}

TEST_F(HintAnimationTest, HideHintStopsTheHandMidGlide) {
    HintAnimation& h = build();
    h.OneWayHintAnimation(0.5f, 100, 100, 400, 100, 3, 2);
    seconds(1.5);
    // After the 0.5 s delay the hand has been gliding for a second, so it must be past its start
    // at 100 + 50 = 150. This proves that the hiding below interrupts a real glide.
    ASSERT_GT(h.hand()->positionX(), 150);
    h.HideHint();
    EXPECT_EQ(h.hand()->numberOfRunningActions(), 0u);
    EXPECT_EQ(h.hand()->position(), (eng::Vec2{10000, 100000}));
    EXPECT_EQ(h.hand()->opacity(), 0);
}

TEST_F(HintAnimationTest, HandOffsetAndRotationFollowTheLayout) {
    My_ScreenSize = {1536, 2048};  // POSX = 2
    HintAnimation& h = build();
    h.setHintRotation(-30);
    // Flipped by hand here to show that starting a hint sets the hand back to unflipped, while the
    // rotation given before is kept.
    h.hand()->setFlippedX(true);
    h.OneWayHintAnimation(0, 300, 200, 600, 200, 1, 1);
    // The offset of 50 grows with the layout: 300 + 50 * 2 = 400, while y is taken as given. With
    // no delay the hand is in place before a single tick has run.
    EXPECT_EQ(h.hand()->position(), (eng::Vec2{400, 200}));
    EXPECT_FLOAT_EQ(h.hand()->rotation(), -30);
    EXPECT_FALSE(h.hand()->isFlippedX());
    EXPECT_FLOAT_EQ(h.hand()->scale(), 2);
}

// The pulse once it is steady (from 1.01 s on): half-pulses of 0.5 s toward 0.8 V and back
// to 1.5 V, each followed by a 0.01 s hold; a round takes 1.02 s.
float steadyPulse(double t, float v) {
    // Reduces the time to its place within a round. At tick 75, t is 1.25 and u is 0.23, so the
    // scale is v * (1.5 - 0.322) = 1.178 v, or 1.4725 for v = 1.25.
    const double u = std::fmod(t, 1.02);
    if (u < 0.5) return static_cast<float>(v * (1.5 - 0.7 * u / 0.5));
    if (u < 0.51) return 0.8f * v;
    if (u < 1.01) return static_cast<float>(v * (0.8 + 0.7 * (u - 0.51) / 0.5));
    return 1.5f * v;
}

TEST_F(HintAnimationTest, RoundHintShowsNothingForItsDelayThenPulses) {
    My_ScreenSize = {768, 1536};  // ViewScale 1.25
    const float v = 1.25f;
    HintAnimation& h = build();
    h.RoundHint({300, 400}, 0.5f);
    eng::Sprite* circle = h.circle();
    EXPECT_EQ(circle->position(), (eng::Vec2{300, 400}));
    EXPECT_EQ(circle->zOrder(), 100000);
    // Half a second is 30 ticks. Each one is checked, so a circle that flashes up for a single
    // frame during the delay fails too.
    for (int i = 1; i <= 30; ++i) {
        ticks(1);
        ASSERT_EQ(circle->opacity(), 0) << "tick " << i;
    }
    ticks(1);
    EXPECT_EQ(circle->opacity(), 255);
    EXPECT_TRUE(circle->isVisible());

    const int sampleTicks[] = {61, 75, 91, 92, 122, 150, 214, 300, 301};
    // Thirty-one ticks have run by now: the thirty of the delay and the one that showed the
    // circle. The first sample, tick 61, is at 1.017 s, just inside the steady part.
    int now = 31;
    for (int t : sampleTicks) {
        ticks(t - now);
        now = t;
        EXPECT_NEAR(circle->scale(), steadyPulse(t / 60.0, v), 1e-3) << "tick " << t;
    }

    h.HideRoundHint();
    EXPECT_EQ(circle->position(), (eng::Vec2{10000, 100000}));
    EXPECT_EQ(circle->opacity(), 0);
    // The scale is left wherever the pulse had got to. Comparing for exact equality a second later
    // proves that the pulse stopped.
    const float held = circle->scale();
    seconds(1);
    EXPECT_EQ(circle->scale(), held);
}

TEST_F(HintAnimationTest, TouchesAreRememberedAndPassedOn) {
    // Counts the touches that get past the hint. It lies below the hint, so a hint that swallowed
    // touches would leave the count at 0.
    struct Below : eng::Layer {
        bool onTouchBegan(const eng::Touch&) override {
            ++began;
            return true;
        }
        int began = 0;
    };
    eng::Ptr<Below> below(new Below());
    below->init();
    below->setTouchEnabled(true);
    scene->addChild(below, 0);
    HintAnimation& h = build();
    h.setPosition(100, 50);
    tap({300, 400});
    // The remembered point is in the layer's own coordinates: 300 - 100 = 200 and 400 - 50 = 350.
    EXPECT_EQ(h.lastTouchPoint(), (eng::Vec2{200, 350}));
    EXPECT_EQ(below->began, 1);
}

}  // namespace
}  // namespace vm
