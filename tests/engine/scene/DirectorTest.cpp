#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// A screen that counts its own timer and reports when it dies.
class CountingLayer : public Layer {
public:
    static Ptr<CountingLayer> create(int* fired, int* destroyed) {
        Ptr<CountingLayer> l(new CountingLayer(fired, destroyed));
        return l->init() ? l : nullptr;
    }
    bool init() override {
        if (!Layer::init()) return false;
        schedule("tick", 0.0f, [this](float) { ++*fired_; });
        return true;
    }
    ~CountingLayer() override { ++*destroyed_; }

private:
    CountingLayer(int* fired, int* destroyed) : fired_(fired), destroyed_(destroyed) {}
    int* fired_;
    int* destroyed_;
};

Ptr<Scene> sceneWith(Ptr<Layer> layer) {
    auto s = Scene::create();
    s->addChild(layer);
    return s;
}

class RecordingRenderer : public FrameRenderer {
public:
    void renderFrame(const FrameDescription& f) override { frames.push_back(f); }
    std::vector<FrameDescription> frames;
};

class DirectorTest : public test::EngineFixture {};

TEST_F(DirectorTest, ReplacedSceneTimersNeverFireAgain) {
    int firedA = 0, deadA = 0, firedB = 0, deadB = 0;
    director().replaceScene(sceneWith(CountingLayer::create(&firedA, &deadA)));
    ticks(3);
    const int before = firedA;
    EXPECT_GT(before, 0);
    director().replaceScene(sceneWith(CountingLayer::create(&firedB, &deadB)));
    ticks(5);
    EXPECT_EQ(deadA, 1);
    EXPECT_LE(firedA, before + 1) << "at most the tick the replacement was asked in";
    EXPECT_GT(firedB, 0);
}

TEST_F(DirectorTest, SceneBuiltButNotEnteredDoesNotCount) {
    int fired = 0, dead = 0;
    auto pending = sceneWith(CountingLayer::create(&fired, &dead));
    ticks(5);
    EXPECT_EQ(fired, 0);
    director().replaceScene(pending);
    ticks(1);  // replaced in step 3 of this tick: its timers start counting on the next
    EXPECT_EQ(fired, 0);
    ticks(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, SceneReplacedTwiceInOneTickKeepsTheLast) {
    int firedA = 0, deadA = 0, firedB = 0, deadB = 0;
    Scene* b = nullptr;
    auto trigger = Node::create();
    scene->addChild(trigger);
    trigger->scheduleOnce("swap", 0.0f, [&](float) {
        director().replaceScene(sceneWith(CountingLayer::create(&firedA, &deadA)));
        auto sb = sceneWith(CountingLayer::create(&firedB, &deadB));
        b = sb.get();
        director().replaceScene(sb, FadeTransition{0.5});
    });
    ticks(1);
    EXPECT_EQ(deadA, 1) << "the overruled scene is dropped without ever running";
    EXPECT_EQ(firedA, 0);
    EXPECT_EQ(director().runningScene(), b);
    seconds(1.0);
    EXPECT_GT(firedB, 0);
    EXPECT_EQ(deadB, 0);
}

TEST_F(DirectorTest, RoundFadeKeepsOldSceneDrawnUntilCoveredThenDestroysIt) {
    RecordingRenderer renderer;
    director().setFrameRenderer(&renderer);
    int firedOld = 0, deadOld = 0, firedNew = 0, deadNew = 0;
    director().replaceScene(sceneWith(CountingLayer::create(&firedOld, &deadOld)));
    ticks(1);
    Scene* oldScene = director().runningScene();
    auto next = sceneWith(CountingLayer::create(&firedNew, &deadNew));
    Scene* newScene = next.get();
    director().replaceScene(next, FadeTransition{1.0});
    renderer.frames.clear();
    ticks(1);  // the transition starts: the new scene enters, the old one is still shown
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(renderer.frames.back().scene, oldScene);
    EXPECT_EQ(renderer.frames.back().overlayOpacity, 0);

    ticks(15);  // a quarter through: half covered
    EXPECT_EQ(renderer.frames.back().scene, oldScene);
    EXPECT_NEAR(renderer.frames.back().overlayOpacity, 128, 1);
    const int oldFiredMid = firedOld;
    EXPECT_GT(firedNew, 0) << "the new scene's timers run while it fades in";
    EXPECT_GT(oldFiredMid, 1) << "both scenes run during the transition";

    ticks(15);  // half-way: fully covered, the new scene shows from here on
    EXPECT_EQ(renderer.frames.back().scene, newScene);
    EXPECT_EQ(renderer.frames.back().overlayOpacity, 255);
    EXPECT_EQ(deadOld, 0);

    ticks(29);
    EXPECT_TRUE(director().isInTransition());
    ticks(1);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(deadOld, 1);
    EXPECT_EQ(renderer.frames.back().scene, newScene);
    EXPECT_EQ(renderer.frames.back().overlayOpacity, 0);
    const int oldFiredEnd = firedOld;
    ticks(10);
    EXPECT_EQ(firedOld, oldFiredEnd);
    director().setFrameRenderer(nullptr);
}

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
    director().post([&] { seen.push_back(layer->began); });
    director().queueTouch(TouchPhase::Began, 1, {10, 10});
    director().post([&] { seen.push_back(layer->began); });
    EXPECT_TRUE(seen.empty()) << "nothing runs before the tick";
    ticks(1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST_F(DirectorTest, ReplacementDuringATransitionFinishesItFirst) {
    int f1 = 0, d1 = 0, f2 = 0, d2 = 0;
    Scene* first = director().runningScene();
    director().replaceScene(sceneWith(CountingLayer::create(&f1, &d1)), FadeTransition{1.0});
    ticks(10);
    director().replaceScene(sceneWith(CountingLayer::create(&f2, &d2)), FadeTransition{1.0});
    ticks(1);
    EXPECT_NE(director().runningScene(), first);
    seconds(1.1);
    EXPECT_EQ(d1, 1);
    EXPECT_EQ(d2, 0);
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(DirectorTest, StallsAreNotReplayedAsJumps) {
    auto n = Node::create();
    scene->addChild(n);
    std::vector<float> dts;
    n->schedule("f", 0.0f, [&](float dt) { dts.push_back(dt); });
    director().tickMeasured(100.0);  // the first measured tick has nothing to measure
    director().tickMeasured(100.02);
    director().tickMeasured(105.0);  // a five-second stall
    director().tickMeasured(104.0);  // a clock that stepped back
    ASSERT_EQ(dts.size(), 4u);
    EXPECT_NEAR(dts[0], Director::kFixedDt, 1e-6);
    EXPECT_NEAR(dts[1], 0.02f, 1e-5);
    EXPECT_NEAR(dts[2], Director::kMaxMeasuredDt, 1e-6);
    EXPECT_EQ(dts[3], 0.0f);
}

}  // namespace
}  // namespace eng
