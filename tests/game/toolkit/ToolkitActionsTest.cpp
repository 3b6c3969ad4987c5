/*
 * Runs image change and sound effect actions on a sprite in a running scene and checks on which
 * tick each one takes effect. The fixture sets up the scene, two pictures and the sprite; a test
 * then starts an action, lets ticks or seconds pass, and reads the outcome from the sprite's file
 * name or from the events the recording audio player has kept. The expected numbers rest on 60
 * ticks to a second, so an action of 0.5 seconds ends 30 ticks after its start.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "tests/game/support/GameFixture.h"
#include "toolkit/ImageChangeAction.h"
#include "toolkit/SoundEffectAction.h"

namespace vm {
namespace {

using Call = eng::RecordingAudioPlayer::Call;

class ToolkitActions : public test::GameFixture {
  protected:
    ToolkitActions() {
        scene = eng::Scene::create();
        director().runWithScene(scene);
        // The pictures differ in size as well as in name, so a swap can also be seen in the
        // sprite's content size.
        picture("before.png", 10, 10);
        picture("after.png", 30, 20);
        sprite = eng::Sprite::create("before.png");
        scene->addChild(sprite);
    }
    // Tick of each call of a kind, relative to now.
    std::vector<uint64_t> ticksOf(Call call) const {
        // Ticks are returned as the player recorded them, so a test that needs a distance takes
        // director().tickIndex() before it starts the action. The const_cast is there to reach
        // audio() from a const method; the events are only read.
        std::vector<uint64_t> out;
        for (const auto& e : const_cast<ToolkitActions*>(this)->audio().events()) {
            if (e.call == call) out.push_back(e.tick);
        }
        return out;
    }
    eng::Ptr<eng::Scene> scene;
    eng::Ptr<eng::Sprite> sprite;
};

TEST_F(ToolkitActions, ZeroDurationImageChangeSwapsOnTheNextTick) {
    sprite->runAction(ImageChangeAction::create("after.png", 0));
    // Running the action does not swap yet, even with no duration: that is left to the first tick.
    EXPECT_EQ(sprite->fileName(), "before.png");
    ticks(1);
    EXPECT_EQ(sprite->fileName(), "after.png");
    EXPECT_EQ(sprite->contentSize(), (eng::Size{30, 20}));
}

TEST_F(ToolkitActions, ImageChangeSwapsAtItsEndAndKeepsThePicture) {
    sprite->runAction(ImageChangeAction::create("after.png", 0.5f));
    // 0.5 seconds are 30 ticks, so 29 leave the old picture and one more swaps it.
    ticks(29);
    EXPECT_EQ(sprite->fileName(), "before.png");
    ticks(1);
    EXPECT_EQ(sprite->fileName(), "after.png");
    seconds(1);
    EXPECT_EQ(sprite->fileName(), "after.png");
}

TEST_F(ToolkitActions, StoppingImageChangeEarlyStillSwapsStoppingAllDoesNot) {
    eng::Action* a = sprite->runAction(ImageChangeAction::create("after.png", 0.5f));
    // Only 5 of the 30 ticks have run when the action is ended: stopAction still brings the new
    // picture, stopAllActions leaves the old one.
    ticks(5);
    sprite->stopAction(a);
    seconds(1);
    EXPECT_EQ(sprite->fileName(), "after.png");
    // Back to the first picture, or the second half would begin with the name it must not find.
    sprite->setTexture("before.png");
    sprite->runAction(ImageChangeAction::create("after.png", 0.5f));
    ticks(5);
    sprite->stopAllActions();
    seconds(1);
    EXPECT_EQ(sprite->fileName(), "before.png");
}

TEST_F(ToolkitActions, SoundEffectIsCutOffAtItsDuration) {
    const uint64_t start = director().tickIndex();
    sprite->runAction(SoundEffectAction::create("two seconds.mp3", 0.5f));
    seconds(3);
    ASSERT_EQ(ticksOf(Call::PlayEffect).size(), 1u);
    ASSERT_EQ(ticksOf(Call::StopEffect).size(), 1u);
    EXPECT_EQ(ticksOf(Call::PlayEffect)[0], start);
    EXPECT_EQ(ticksOf(Call::StopEffect)[0], start + 30);
    EXPECT_TRUE(audio().playingEffects().empty());
}

TEST_F(ToolkitActions, TwoSoundsInASequencePlayOneAfterTheOther) {
    const uint64_t start = director().tickIndex();
    sprite->runAction(eng::Sequence::create(SoundEffectAction::create("a.mp3", 1.0f),
                                            SoundEffectAction::create("b.mp3", 1.0f)));
    seconds(3);
    std::vector<std::pair<std::string, uint64_t>> plays, stops;
    for (const auto& e : audio().events()) {
        if (e.call == Call::PlayEffect) plays.emplace_back(e.file, e.tick - start);
        if (e.call == Call::StopEffect) stops.emplace_back(std::to_string(e.id), e.tick - start);
    }
    ASSERT_EQ(plays.size(), 2u);
    // The sequence starts its first sound on the first tick, not when it is run as a lone action
    // does, hence 1 and not 0. The second still starts at 60, not 61.
    EXPECT_EQ(plays[0], (std::pair<std::string, uint64_t>{"a.mp3", 1}));
    EXPECT_EQ(plays[1], (std::pair<std::string, uint64_t>{"b.mp3", 60}));
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].second, 60u) << "a stops as b starts";
    EXPECT_EQ(stops[1].second, 120u);
}

TEST_F(ToolkitActions, SilentEffectsAreStillStartedAndStopped) {
    audio().setEffectsVolume(0);
    // 0.2 seconds are 12 ticks, so the stop falls well within the second that follows.
    sprite->runAction(SoundEffectAction::create("a.mp3", 0.2f));
    seconds(1);
    EXPECT_EQ(ticksOf(Call::PlayEffect).size(), 1u);
    EXPECT_EQ(ticksOf(Call::StopEffect).size(), 1u);
}

TEST_F(ToolkitActions, CloneAndReverseKeepNameAndDuration) {
    auto sound = SoundEffectAction::create("x.mp3", 0.7f);
    // The cast result goes into a new Ptr while the temporary from clone() is still alive, so the
    // copy is held before that temporary is gone.
    auto copy = eng::Ptr<SoundEffectAction>(dynamic_cast<SoundEffectAction*>(sound->clone().get()));
    auto back =
        eng::Ptr<SoundEffectAction>(dynamic_cast<SoundEffectAction*>(sound->reverse().get()));
    ASSERT_TRUE(copy && back);
    EXPECT_EQ(copy->getFileName(), "x.mp3");
    EXPECT_DOUBLE_EQ(back->duration(), sound->duration());
    // The copy has not played anything, so it carries no effect id.
    EXPECT_EQ(copy->getID(), 0u);
    auto image = ImageChangeAction::create("after.png", 0.3f);
    auto imageCopy =
        eng::Ptr<ImageChangeAction>(dynamic_cast<ImageChangeAction*>(image->clone().get()));
    ASSERT_TRUE(imageCopy);
    EXPECT_EQ(imageCopy->getFileName(), "after.png");
    EXPECT_FALSE(image->reverse()) << "an image change has no reverse of its own";
}

}  // namespace
}  // namespace vm
