/*
 * Animates two hint sprites, a hand and a circle, which init creates transparent and far off
 * screen. Starting a hint stops what its sprite was doing, places it and runs new actions on it;
 * the matching hide call stops those and parks the sprite transparent again. The two hints run
 * independently and share only the rotation, read when a hint starts. Touches update one
 * remembered point and move neither sprite.
 */
#include "toolkit/HintAnimation.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "shell/Layout.h"

namespace vm {
namespace {

// Where a hint waits before its first show, and where a hidden one is parked.
constexpr eng::Vec2 kWaiting{1000000, 1000000};
constexpr eng::Vec2 kParked{10000, 100000};
// The circle draws above everything else the layer holds.
constexpr int kCircleZ = 100000;

}  // namespace

eng::Ptr<HintAnimation> HintAnimation::create() {
    eng::Ptr<HintAnimation> layer(new HintAnimation());
    return layer->init() ? layer : nullptr;
}

bool HintAnimation::init() {
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);

    auto hand = eng::Sprite::create("Hand_indication.png");
    hand->setScale(ViewScale());
    hand->setPosition(kWaiting);
    hand->setOpacity(0);
    addChild(hand);
    hand_ = hand.get();

    auto circle = eng::Sprite::create("Round_indication.png");
    circle->setScale(ViewScale() * 1.5f);
    circle->setPosition(kWaiting);
    circle->setOpacity(0);
    addChild(circle);
    circle_ = circle.get();
    return true;
}

void HintAnimation::OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                                        int repeats, int moveSeconds) {
    // The hand is always drawn dx to the right of the points it is given.
    const float dx = 50 * POSX();
    const eng::Vec2 from{fromX + dx, fromY};
    const eng::Vec2 to{toX + dx, toY};

    hand_->setFlippedX(false);
    hand_->stopAllActions();
    hand_->setRotation(static_cast<float>(hintRotation_));
    hand_->setPosition(from);

    // Brings back the visible flag, which stays off if an earlier run was stopped between its Hide
    // and Show. The opacity is raised separately, by the FadeIn below.
    hand_->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::Show::create()));

    // A negative count means no rounds, not four billion of them.
    const unsigned rounds = static_cast<unsigned>(std::max(repeats, 0));
    // With moveSeconds 1 a round lasts 1.2 s. After the last round the hand stays visible at
    // `from` until it is hidden.
    auto round = eng::Sequence::create(eng::MoveTo::create(moveSeconds, to), eng::Hide::create(),
                                       eng::MoveTo::create(0, from), eng::DelayTime::create(0.2),
                                       eng::Show::create());
    hand_->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(0),
                                           eng::Repeat::create(round, rounds)));
}

void HintAnimation::HideHint() {
    // Stopped first, since a glide or a pending FadeIn would bring the parked hand back.
    hand_->stopAllActions();
    hand_->setPosition(kParked);
    hand_->setOpacity(0);
}

void HintAnimation::RoundHint(eng::Vec2 point, float delay) {
    const float v = ViewScale();
    circle_->setScale(0);
    circle_->stopAllActions();
    circle_->setZOrder(kCircleZ);

    circle_->runAction(eng::Sequence::create(
        eng::DelayTime::create(delay), eng::FadeTo::create(0.01, 255), eng::ScaleTo::create(0, v)));

    circle_->setRotation(static_cast<float>(hintRotation_));
    circle_->setVisible(true);
    circle_->setPosition(point);

    // Starts at once and runs through the delay as well; the circle is unseen meanwhile because
    // init and HideRoundHint leave it at opacity 0. One pulse lasts 1.02 s.
    circle_->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5, v * 0.8f), eng::DelayTime::create(0.01),
                              eng::ScaleTo::create(0.5, v * 1.5f), eng::DelayTime::create(0.01))));
}

void HintAnimation::HideRoundHint() {
    circle_->stopAllActions();
    circle_->setPosition(kParked);
    circle_->setOpacity(0);
}

void HintAnimation::remember(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
}

bool HintAnimation::onTouchBegan(const eng::Touch& touch) {
    remember(touch);
    return true;
}

void HintAnimation::onTouchMoved(const eng::Touch& touch) {
    remember(touch);
}

void HintAnimation::onTouchEnded(const eng::Touch& touch) {
    remember(touch);
}

}  // namespace vm
