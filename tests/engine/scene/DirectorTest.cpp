/*
 * Runs the director tick by tick and checks how scenes, timers, actions, input and drawing fit
 * together. A requested scene change waits until the tick's timers, actions and input are done; a
 * fade then runs both scenes for a while before the old one is destroyed. Counting layers show
 * which scene ran and when it died, and a recording renderer shows what was drawn. Other tests
 * cover pictures and preloaded data let go with a scene, measured time, and a loop that is stopped
 * and started again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/LoadedAhead.h"
#include "engine/base/SpareWork.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// A screen that counts its own timer and reports when it dies. The counts are shared, since
// a screen still running when a test ends dies with the engine, after the test's locals.
class CountingLayer : public Layer {
  public:
    // Kept apart from the layer so that a test can still read the counts after the layer has been
    // destroyed.
    struct Counts {
        int fired = 0;
        int acted = 0;
        int destroyed = 0;
    };
    static Ptr<CountingLayer> create(std::shared_ptr<Counts> counts) {
        Ptr<CountingLayer> l(new CountingLayer(std::move(counts)));
        return l->init() ? l : nullptr;
    }
    bool init() override {
        if (!Layer::init()) return false;
        // An interval of 0 fires once on each tick the layer runs, so the count equals the number
        // of ticks spent in the running scene.
        schedule("tick", 0.0f, [this](float) { ++counts_->fired; });
        // An endless action counts too, so a replaced scene's actions are held to the same rule.
        runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0), CallFunc::create([this] { ++counts_->acted; }))));
        return true;
    }
    // Runs when the last Ptr to the layer goes, so a count of 1 shows that the scene was really
    // released, not just taken off the screen.
    ~CountingLayer() override { ++counts_->destroyed; }

  private:
    explicit CountingLayer(std::shared_ptr<Counts> counts) : counts_(std::move(counts)) {}
    std::shared_ptr<Counts> counts_;
};

using Counts = std::shared_ptr<CountingLayer::Counts>;
Counts counts() {
    return std::make_shared<CountingLayer::Counts>();
}

// The scene becomes the layer's holder. When a test passes both on without keeping a pointer, the
// director's scene is the last owner, and dropping it destroys the layer.
Ptr<Scene> sceneWith(Ptr<Layer> layer) {
    auto s = Scene::create();
    s->addChild(layer);
    return s;
}

// Copies what it is given, so a test can look back at any earlier frame. The director keeps a
// plain pointer to it, so a test that uses one has to detach it before this local dies.
class RecordingRenderer : public FrameRenderer {
  public:
    void renderFrame(const FrameDescription& f) override { frames.push_back(f); }
    std::vector<FrameDescription> frames;
};

class DirectorTest : public test::EngineFixture {};

TEST_F(DirectorTest, ReplacedSceneTimersNeverFireAgain) {
    Counts a = counts(), b = counts();
    director().replaceScene(sceneWith(CountingLayer::create(a)));
    ticks(3);
    const int firedBefore = a->fired, actedBefore = a->acted;
    EXPECT_GT(firedBefore, 0);
    EXPECT_GT(actedBefore, 0);
    director().replaceScene(sceneWith(CountingLayer::create(b)));
    ticks(1);  // the replacement happens after this tick's timers and actions
    // The baseline is read after the swap tick because the old scene still runs its timers in that
    // tick; the counts taken before it would be too low.
    const int firedAtSwap = a->fired, actedAtSwap = a->acted;
    ticks(5);
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(a->fired, firedAtSwap);
    EXPECT_EQ(a->acted, actedAtSwap);
    EXPECT_GT(b->fired, 0);
    EXPECT_GT(b->acted, 0);
}

TEST_F(DirectorTest, SceneBuiltButNotEnteredDoesNotCount) {
    Counts c = counts();
    // The scene is alive and its timer is scheduled, but ticks reach it only after it has become
    // the running scene.
    auto pending = sceneWith(CountingLayer::create(c));
    ticks(5);
    EXPECT_EQ(c->fired, 0);
    director().replaceScene(pending);
    ticks(1);  // replaced in step 3 of this tick: its timers start counting on the next
    EXPECT_EQ(c->fired, 0);
    ticks(1);
    EXPECT_EQ(c->fired, 1);
}

TEST_F(DirectorTest, SceneReplacedTwiceInOneTickKeepsTheLast) {
    Counts a = counts(), b = counts();
    Scene* last = nullptr;
    auto trigger = Node::create();
    scene->addChild(trigger);
    // Both requests are made inside one timer call, so neither has taken effect when the second
    // arrives and overrules the first.
    trigger->scheduleOnce("swap", 0.0f, [&](float) {
        director().replaceScene(sceneWith(CountingLayer::create(a)));
        auto sb = sceneWith(CountingLayer::create(b));
        // Kept for comparison alone; the director holds the scene after this call returns.
        last = sb.get();
        director().replaceScene(sb, FadeTransition{0.5});
    });
    ticks(1);
    EXPECT_EQ(a->destroyed, 1) << "the overruled scene is dropped without ever running";
    EXPECT_EQ(a->fired, 0);
    // The new scene counts as the running one from the start of its fade, not from the end.
    EXPECT_EQ(director().runningScene(), last);
    seconds(1.0);
    EXPECT_GT(b->fired, 0);
    EXPECT_EQ(b->destroyed, 0);
}

// Pictures only a scene that has gone used are freed once it has gone (with a fade, once the
// fade is over); those the new scene shows stay.
TEST_F(DirectorTest, PicturesOnlyTheOldSceneUsedAreFreedWhenItGoes) {
    struct Case {
        const char* name;
        double fade;
    };
    for (const Case c : {Case{"cut", 0.0}, Case{"fade", 1.0}}) {
        SCOPED_TRACE(c.name);
        // Pictures left from the round before would blur which of them this round frees.
        engine.textures().removeAll();
        picture("old.png", 8, 8);
        picture("both.png", 8, 8);
        auto first = Scene::create();
        first->addChild(Sprite::create("old.png"));
        first->addChild(Sprite::create("both.png"));
        director().replaceScene(first);
        // While this local lived, its sprite would go on holding the old picture, and the check
        // that it was freed would fail.
        first = nullptr;  // the director holds it now
        ticks(2);
        picture("new.png", 8, 8);
        auto second = Scene::create();
        second->addChild(Sprite::create("both.png"));
        second->addChild(Sprite::create("new.png"));
        if (c.fade > 0)
            director().replaceScene(second, FadeTransition{c.fade});
        else
            director().replaceScene(second);
        ticks(1);
        // The tick above starts the fade, during which the old scene and its picture must survive.
        // The fade's full length plus one more tick then takes it past its end.
        if (c.fade > 0) {
            EXPECT_NE(engine.textures().find("old.png"), nullptr) << "still shown under the fade";
            seconds(c.fade);
            ticks(1);
        }
        EXPECT_EQ(engine.textures().find("old.png"), nullptr);
        EXPECT_NE(engine.textures().find("both.png"), nullptr);
        EXPECT_NE(engine.textures().find("new.png"), nullptr);
    }
}

TEST_F(DirectorTest, SpareWorkRunsAfterTheFrameAndWhatIsNotTakenGoesWithTheScreenBefore) {
    RecordingRenderer renderer;
    director().setFrameRenderer(&renderer);
    director().replaceScene(Scene::create());
    ticks(1);
    size_t framesBeforeStep = 0;
    engine.spareWork().add([&] {
        framesBeforeStep = renderer.frames.size();
        // A picture loaded ahead for a coming screen, held by the store, not by a node.
        picture("ahead.png", 8, 8);
        // The store holds a shared pointer to a Ptr, so the texture counts as in use for as long
        // as the entry is kept, though no node shows it.
        auto held = std::make_shared<const Ptr<Texture>>(engine.textures().load("ahead.png"));
        engine.loadedAhead().keep("ahead", std::move(held));
    });
    // Spare time is real time: a slow machine may have none in a tick.
    for (int i = 0; i < 100 && engine.spareWork().pending() > 0; ++i)
        ticks(1);
    ASSERT_EQ(engine.spareWork().pending(), 0u);
    // The loop stops right after the tick that ran the step, so the totals match. Had the step run
    // before that tick's frame was drawn, its number would be one short.
    EXPECT_EQ(framesBeforeStep, renderer.frames.size()) << "the step runs after its tick's frame";
    // An ordinary tick must not clear the store; a change of scene does that.
    ticks(1);
    EXPECT_NE(engine.textures().find("ahead.png"), nullptr);
    EXPECT_TRUE(engine.loadedAhead().holds("ahead"));
    director().replaceScene(Scene::create());  // never takes it
    ticks(1);
    EXPECT_FALSE(engine.loadedAhead().holds("ahead"));
    // This holds only if the store lets go before unused pictures are dropped, both within that
    // single tick. In the other order the texture would still have had a holder.
    EXPECT_EQ(engine.textures().find("ahead.png"), nullptr);
    // The renderer is a local and the director outlives it, so the pointer is taken back before
    // the test returns.
    director().setFrameRenderer(nullptr);
}

TEST_F(DirectorTest, WhatIsLoadedAheadDuringAFadeIsForTheNewScreenAndOutlivesTheOld) {
    director().replaceScene(Scene::create());
    ticks(1);
    // The store accepts any shared value; a plain number is enough to follow when an entry is
    // dropped.
    engine.loadedAhead().keep("for the old screen", std::make_shared<const int>(1));
    director().replaceScene(Scene::create(), FadeTransition{1.0});
    ticks(1);
    // The fade has begun, so this entry counts for the new screen, while the one kept before the
    // fade belongs to the old.
    engine.loadedAhead().keep("for the new screen", std::make_shared<const int>(2));
    seconds(0.5);
    EXPECT_TRUE(engine.loadedAhead().holds("for the old screen")) << "the old screen still shows";
    // 0.5 + 0.6 = 1.1 seconds is past the one-second fade. The old screen has gone and taken its
    // entry along; the other entry goes when its own screen is replaced below.
    seconds(0.6);
    EXPECT_FALSE(engine.loadedAhead().holds("for the old screen"));
    EXPECT_TRUE(engine.loadedAhead().holds("for the new screen"));
    director().replaceScene(Scene::create());
    ticks(1);
    EXPECT_EQ(engine.loadedAhead().size(), 0u);
}

TEST_F(DirectorTest, RoundFadeKeepsOldSceneDrawnUntilCoveredThenDestroysIt) {
    RecordingRenderer renderer;
    director().setFrameRenderer(&renderer);
    Counts old = counts(), fresh = counts();
    director().replaceScene(sceneWith(CountingLayer::create(old)));
    ticks(1);
    Scene* oldScene = director().runningScene();
    auto next = sceneWith(CountingLayer::create(fresh));
    Scene* newScene = next.get();
    // One second is 60 ticks here. After the starting tick the cover grows from 0 to 255 over 30
    // ticks, the drawn scene changes under full cover, and the cover shrinks again over the next
    // 30.
    director().replaceScene(next, FadeTransition{1.0});
    // Frames drawn before the fade are thrown away, so the last one recorded belongs to the fade.
    renderer.frames.clear();
    ticks(1);  // the transition starts: the new scene enters, the old one is still shown
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(renderer.frames.back().scene, oldScene);
    EXPECT_EQ(renderer.frames.back().overlayOpacity, 0);

    ticks(15);  // a quarter through: half covered
    EXPECT_EQ(renderer.frames.back().scene, oldScene);
    // Half of 255 is 127.5, and the margin of 1 allows for rounding either way.
    EXPECT_NEAR(renderer.frames.back().overlayOpacity, 128, 1);
    const int oldFiredMid = old->fired;
    EXPECT_GT(fresh->fired, 0) << "the new scene's timers run while it fades in";
    EXPECT_GT(oldFiredMid, 1) << "both scenes run during the transition";

    ticks(15);  // half-way: fully covered, the new scene shows from here on
    EXPECT_EQ(renderer.frames.back().scene, newScene);
    EXPECT_EQ(renderer.frames.back().overlayOpacity, 255);
    // The old scene is no longer drawn but still exists; it is destroyed when the fade ends, not
    // when it is covered.
    EXPECT_EQ(old->destroyed, 0);

    // 15 + 15 + 29 = 59 ticks leave the fade one tick short of its end, and the next tick must
    // finish it.
    ticks(29);
    EXPECT_TRUE(director().isInTransition());
    ticks(1);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(old->destroyed, 1);
    EXPECT_EQ(renderer.frames.back().scene, newScene);
    EXPECT_EQ(renderer.frames.back().overlayOpacity, 0);
    const int oldFiredEnd = old->fired;
    ticks(10);
    EXPECT_EQ(old->fired, oldFiredEnd);
    director().setFrameRenderer(nullptr);
}

// Plain members are enough for the counts because the tests that use this layer hold a Ptr to it
// until they end.
class TouchCounter : public Layer {
  public:
    static Ptr<TouchCounter> create() {
        Ptr<TouchCounter> l(new TouchCounter());
        return l->init() ? l : nullptr;
    }
    bool onTouchBegan(const Touch&) override {
        ++began;
        return true;
    }
    void onBackKey() override { ++back; }
    int began = 0;
    int back = 0;
};

TEST_F(DirectorTest, InputIsIgnoredDuringATransition) {
    auto layer = TouchCounter::create();
    layer->setTouchEnabled(true);
    layer->setBackKeyEnabled(true);
    auto s = sceneWith(layer);
    director().replaceScene(s, FadeTransition{0.5});
    ticks(1);
    // Input that arrives during the fade is dropped, not saved up. If it were kept, the counts
    // after the fade would be 2 instead of 1.
    director().queueTouch(TouchPhase::Began, 1, {100, 100});
    director().queueBackKey();
    ticks(1);
    EXPECT_EQ(layer->began, 0);
    EXPECT_EQ(layer->back, 0);
    seconds(0.5);
    director().queueTouch(TouchPhase::Began, 2, {100, 100});
    director().queueBackKey();
    ticks(1);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->back, 1);
}

TEST_F(DirectorTest, HostCallbacksRunOnTheTickInArrivalOrderWithInput) {
    auto layer = TouchCounter::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    std::vector<int> seen;
    // The callback notes how many touches have arrived when it runs. With the touch queued between
    // the two callbacks, 0 and then 1 shows that callbacks and input share one order.
    director().post([&] { seen.push_back(layer->began); });
    director().queueTouch(TouchPhase::Began, 1, {10, 10});
    director().post([&] { seen.push_back(layer->began); });
    EXPECT_TRUE(seen.empty()) << "nothing runs before the tick";
    ticks(1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST_F(DirectorTest, ReplacementDuringATransitionFinishesItFirst) {
    Counts c1 = counts(), c2 = counts();
    Scene* first = director().runningScene();
    director().replaceScene(sceneWith(CountingLayer::create(c1)), FadeTransition{1.0});
    ticks(10);
    // The first fade is 10 ticks in and is ended at once. Had it run its other 50 ticks first,
    // about 0.83 seconds, the second fade could not be over after the 1.1 seconds below.
    director().replaceScene(sceneWith(CountingLayer::create(c2)), FadeTransition{1.0});
    ticks(1);
    EXPECT_NE(director().runningScene(), first);
    seconds(1.1);
    // The middle scene did become the running one, so it goes through the second fade as the old
    // scene and is destroyed at its end.
    EXPECT_EQ(c1->destroyed, 1);
    EXPECT_EQ(c2->destroyed, 0);
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(DirectorTest, StallsAreNotReplayedAsJumps) {
    auto n = Node::create();
    scene->addChild(n);
    std::vector<float> dts;
    // With an interval of 0 the timer gets the length of each tick as it is, even a length of 0,
    // so four ticks must give four entries.
    n->schedule("f", 0.0f, [&](float dt) { dts.push_back(dt); });
    director().tickMeasured(100.0);  // the first measured tick has nothing to measure
    director().tickMeasured(100.02);
    director().tickMeasured(105.0);  // a five-second stall
    director().tickMeasured(104.0);  // a clock that stepped back
    ASSERT_EQ(dts.size(), 4u);
    EXPECT_NEAR(dts[0], Director::kFixedDt, 1e-6);
    EXPECT_NEAR(dts[1], 0.02f, 1e-5);
    // The clock moved 105.0 - 100.02 = 4.98 seconds, which is cut to the longest step allowed. The
    // step back of one second after it becomes exactly 0, so time does not run backwards.
    EXPECT_NEAR(dts[2], Director::kMaxMeasuredDt, 1e-6);
    EXPECT_EQ(dts[3], 0.0f);
}

TEST_F(DirectorTest, ASceneHoldsItsScreenAndAMissingScreenGivesNoScene) {
    auto layer = Layer::create();
    auto s = Scene::holding(layer);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->childCount(), 1u);
    EXPECT_EQ(layer->parent(), s.get());
    // No screen gives no scene, so the result of a failed create can be passed straight in and the
    // null comes out.
    EXPECT_FALSE(Scene::holding(nullptr));
}

TEST_F(DirectorTest, AStoppedLoopStandsStillAndDropsInputUntilItStartsAgain) {
    auto layer = TouchCounter::create();
    layer->setTouchEnabled(true);
    layer->setBackKeyEnabled(true);
    scene->addChild(layer);
    int fired = 0;
    layer->scheduleOnce("t", 0.5f, [&](float) { ++fired; });
    layer->runAction(MoveTo::create(1.0f, {100, 0}));
    Counts next = counts();
    // The change is asked for but no tick has started it, so it has to wait along with the timer
    // and the move set up above.
    director().replaceScene(sceneWith(CountingLayer::create(next)), FadeTransition{1.0});
    RecordingRenderer renderer;
    director().setFrameRenderer(&renderer);
    std::vector<int> callbacks;

    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    // These are the values that must not move while the loop is stopped.
    const uint64_t tick = director().tickIndex();
    const double time = director().time();
    Scene* running = director().runningScene();
    director().queueTouch(TouchPhase::Began, 1, {10, 10});
    director().queueBackKey();
    director().post([&] { callbacks.push_back(layer->began); });
    // Both kinds of tick are tried, with the fixed step and with the measured clock, as either
    // could move the loop on by mistake.
    seconds(3);
    director().tickMeasured(50.0);
    EXPECT_EQ(director().tickIndex(), tick);
    EXPECT_EQ(director().time(), time);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(layer->position().x, 0.0f);
    EXPECT_EQ(director().runningScene(), running) << "no scene change while stopped";
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(next->fired, 0);
    EXPECT_TRUE(renderer.frames.empty()) << "nothing is drawn while stopped";
    EXPECT_TRUE(callbacks.empty()) << "host callbacks wait for the restart";

    director().startAnimation();
    // The clock reads 80 after 50, yet the first tick after a restart counts as one fixed step, as
    // the check on the time shows.
    director().tickMeasured(80.0);  // the time away is not one long frame
    // The callback posted while stopped is kept and runs now, whereas the touch and the back key
    // queued just before it are gone.
    EXPECT_EQ(callbacks, (std::vector<int>{0}));
    EXPECT_EQ(layer->began, 0) << "a touch from while stopped is not delivered late";
    EXPECT_EQ(layer->back, 0);
    EXPECT_NEAR(director().time(), time + Director::kFixedDt, 1e-9);
    EXPECT_TRUE(director().isInTransition()) << "the replacement goes on where it stood";
    // The one-second fade is about half-way, so the old scene and its layer are still running and
    // the half-second timer has just come due.
    seconds(0.5);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(renderer.frames.empty());
    director().setFrameRenderer(nullptr);
}

}  // namespace
}  // namespace eng
