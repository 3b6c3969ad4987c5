/*
 * Keeps an action's clock: starting rewinds it, each step adds time and hands update() the
 * fraction of the duration passed, and isDone() tests the same sum.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInterval::initWithDuration(double d) {
    duration_ = std::isfinite(d) && d > 0 ? d : 0.0;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
}

void ActionInterval::step(double dt) {
    firstStep_ = false;
    elapsed_ += std::isfinite(dt) && dt > 0 ? dt : 0.0;
    const double t = duration_ <= kTimeEpsilon ? 1.0 : std::clamp(elapsed_ / duration_, 0.0, 1.0);
    // The last step lands exactly on 1 despite rounding in the sum of tick lengths.
    update(elapsed_ + kTimeEpsilon >= duration_ ? 1.0 : t);
}

bool ActionInterval::isDone() const {
    // With a zero duration the time test already holds at elapsed 0, so firstStep_ keeps the
    // action open until one step has called update(1).
    return !firstStep_ && elapsed_ + kTimeEpsilon >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(double /*dt*/) {
    done_ = true;
    update(1.0);
}

}  // namespace eng
