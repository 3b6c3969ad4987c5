/*
 * Checks that Animate shows the right picture of an Animation at each tick, and what remains on
 * the sprite afterwards. The fixture registers four pictures and puts a sprite showing still.png
 * in the scene; the tests run animations on it and read the result through shown(). Other tests
 * cover a missing picture, a target that is not a sprite, and arguments for which no animation is
 * created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace eng {
namespace {

using test::ActionTest;
using Strings = std::vector<std::string>;

class AnimateAction : public ActionTest {
  protected:
    // Every picture has its own size, so the sprite's content size also tells which one is
    // showing. The pictures are registered before the sprite that uses one of them is created.
    AnimateAction() {
        picture("still.png", 5, 5);
        picture("f0.png", 10, 10);
        picture("f1.png", 20, 20);
        picture("f2.png", 30, 30);
        sprite = Sprite::create("still.png");
        scene->addChild(sprite);
    }

    // One loop is 3 · 0.1 s = 0.3 s, or 18 ticks. With restore set, the picture from before the
    // run comes back when the animation ends or is stopped.
    Ptr<Animation> threeFrames(unsigned loops = 1, bool restore = false) {
        return Animation::create({"f0.png", "f1.png", "f2.png"}, 0.1, loops, restore);
    }
    std::string shown() const { return std::string(sprite->fileName()); }

    Ptr<Sprite> sprite;
};

TEST_F(AnimateAction, EachFrameShowsFromItsOwnTimeInEveryLoop) {
    Ptr<Animate> animate = Animate::create(threeFrames(2));
    ASSERT_TRUE(animate);
    // Three frames of 0.1 s, played twice.
    EXPECT_DOUBLE_EQ(animate->duration(), 0.6);
    sprite->runAction(animate);
    struct Due {
        int tick;
        const char* frame;
    };
    // 0.1 s a frame is six ticks; the second loop starts at tick 18.
    const Due due[] = {{1, "f0.png"},  {5, "f0.png"},  {6, "f1.png"},  {11, "f1.png"},
                       {12, "f2.png"}, {17, "f2.png"}, {18, "f0.png"}, {24, "f1.png"},
                       {30, "f2.png"}, {35, "f2.png"}, {36, "f2.png"}};
    int tick = 0;
    // The ticks in the table count from the start, so each round advances by the difference only:
    // from 1 to 5 takes 4 ticks. At tick 36 the time is exactly at the end, and the last frame
    // must stay instead of wrapping round to f0.png.
    for (const Due& d : due) {
        ticks(d.tick - tick);
        tick = d.tick;
        EXPECT_EQ(shown(), d.frame) << "tick " << tick;
    }
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->contentSize(), Size(30, 30));  // the content size follows the frame
}

TEST_F(AnimateAction, RestoresTheOriginalPictureOnlyWhenAsked) {
    sprite->runAction(Animate::create(threeFrames(1, true)));
    runToEnd(*sprite);
    EXPECT_EQ(shown(), "still.png");
    EXPECT_EQ(sprite->contentSize(), Size(5, 5));

    // The first run put still.png back, so this one starts from the same state and differs only in
    // the restore flag.
    sprite->runAction(Animate::create(threeFrames(1, false)));
    runToEnd(*sprite);
    EXPECT_EQ(shown(), "f2.png");
}

TEST_F(AnimateAction, StoppedEarlyRestoresTooWhenAsked) {
    Action* a = sprite->runAction(Animate::create(threeFrames(1, true)));
    // The second frame begins at tick 6, so tick 7 is inside it. The assertion makes sure there is
    // a changed picture to restore before the stop is tested.
    ticks(7);
    ASSERT_EQ(shown(), "f1.png");
    sprite->stopAction(a);
    EXPECT_EQ(shown(), "still.png");
}

TEST_F(AnimateAction, ReversePlaysTheFramesBackwards) {
    Ptr<Action> back = Animate::create(threeFrames())->reverse();
    ASSERT_TRUE(back);
    sprite->runAction(back);
    Strings seen;
    // Eighteen ticks cover the whole 0.3 s. A picture is noted only when it differs from the one
    // before, so a frame that flickered back would appear as an extra entry.
    for (int i = 0; i < 18; ++i) {
        ticks(1);
        if (seen.empty() || seen.back() != shown()) seen.push_back(shown());
    }
    EXPECT_EQ(seen, (Strings{"f2.png", "f1.png", "f0.png"}));
}

TEST_F(AnimateAction, ZeroDelayShowsTheLastFrameOnTheNextTick) {
    // A NaN delay counts as zero, which makes the whole animation instant. Its single step goes
    // straight to the last frame, which stays because restore is off.
    sprite->runAction(Animate::create(Animation::create({"f0.png", "f1.png"}, std::nan(""))));
    EXPECT_EQ(shown(), "still.png");
    ticks(1);
    EXPECT_EQ(shown(), "f1.png");
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateAction, MissingFrameShowsThePlaceholder) {
    // The capture has to exist before the animation is created, as the missing file is reported
    // during creation. A missing file does not make create fail; the frame holds a placeholder
    // texture instead.
    test::LogCapture log;
    Ptr<Animation> animation = Animation::create({"f0.png", "nowhere.png"}, 0.1);
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->frames()[1]->isPlaceholder());
    EXPECT_TRUE(log.contains("nowhere.png"));
    sprite->runAction(Animate::create(animation));
    runToEnd(*sprite);
    EXPECT_TRUE(sprite->texture()->isPlaceholder());
}

TEST_F(AnimateAction, OnANodeThatIsNotASpriteLogsOnceAndDoesNothing) {
    test::LogCapture log;
    // A round is 18 ticks, so 60 ticks start the animation several times. The error must still be
    // logged once in total, not once a round.
    node->runAction(RepeatForever::create(Animate::create(threeFrames())));
    ticks(60);  // many rounds, each restarting the animation
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines.at(0).level, LogLevel::Error);
    EXPECT_EQ(node->contentSize(), Size(0, 0));
}

TEST_F(AnimateAction, AnimationNeedsFramesAndLoops) {
    test::LogCapture log;
    // Each refused call gives a null pointer and logs one line, four in all: no frames, zero
    // loops, a null texture among good ones, and a null animation.
    EXPECT_FALSE(Animation::create({}, 0.1));
    EXPECT_FALSE(Animation::create({"f0.png"}, 0.1, 0));
    EXPECT_FALSE(Animation::createWithTextures({Texture::create(1, 1, "x"), nullptr}, 0.1));
    EXPECT_FALSE(Animate::create(nullptr));
    EXPECT_EQ(log.lines.size(), 4u);
}

}  // namespace
}  // namespace eng
