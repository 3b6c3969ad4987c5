/*
 * Swaps a sprite's picture after a delay by giving the target a second, independent sequence at
 * the start, while the action itself only keeps time.
 */
#include "toolkit/ImageChangeAction.h"

#include "engine/actions/Actions.h"

namespace vm {

eng::Ptr<ImageChangeAction> ImageChangeAction::create(std::string_view fileName, float duration) {
    eng::Ptr<ImageChangeAction> a(new ImageChangeAction());
    return a->init(fileName, duration) ? a : nullptr;
}

bool ImageChangeAction::init(std::string_view fileName, float duration) {
    initWithDuration(duration);
    fileName_ = std::string(fileName);
    return true;
}

void ImageChangeAction::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    auto animation = eng::Animation::create({fileName_}, 0.1, 1, false);
    auto animate = animation ? eng::Animate::create(animation) : nullptr;
    auto delay = eng::DelayTime::create(duration());
    // With the animation or the target missing, the action still runs out its time, but the
    // picture does not change.
    if (!animate || !delay || !target) return;
    if (auto swap = eng::Sequence::create(delay, animate)) target->runAction(swap);
}

eng::Ptr<eng::Action> ImageChangeAction::clone() const {
    return create(fileName_, static_cast<float>(duration()));
}

}  // namespace vm
