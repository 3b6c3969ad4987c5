/*
 * Actions that change a node's position, scale, rotation, opacity or visibility over a duration.
 * create() validates and stores the parameters, startWithTarget() reads the node's current state
 * to fix the start and end of this run, and update(t) writes the value for normalised time t. So
 * startWithTarget() has to come before the first update(). Clones and reverses are made from the
 * stored parameters, never from the state of a run. Moves and jumps add up with outside changes,
 * while scale, rotation and opacity are overwritten at each update.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr const char* kTag = "actions";

detail::PointD toD(Vec2 v) {
    return {v.x, v.y};
}

Vec2 toVec2(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The stackable part of MoveBy and JumpBy: whatever moved the node since our last update
// shifts our start point by as much.
void absorbDrift(const Node& node, Vec2 previous, detail::PointD& start) {
    // For example, the last update set x to 10 and the game then moved the node to 15: start.x
    // grows by 5, so the path goes on from the new place instead of snapping back.
    const Vec2 now = node.position();
    start.x += static_cast<double>(now.x) - previous.x;
    start.y += static_cast<double>(now.y) - previous.y;
}

}  // namespace

// --- MoveBy / MoveTo ---------------------------------------------------------------------

Ptr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
    if (!delta.isFinite()) {
        VM_LOGE(kTag, "MoveBy: non-finite delta");
        return nullptr;
    }
    Ptr<MoveBy> a(new MoveBy());
    a->initWithDuration(duration);
    a->by_ = delta;
    a->delta_ = toD(delta);
    return a;
}

Ptr<Action> MoveBy::clone() const {
    return MoveBy::create(duration_, by_);
}

Ptr<Action> MoveBy::reverse() const {
    // Negates by_, the delta as given, so the result is the same before, during and after a run.
    return MoveBy::create(duration_, -by_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Without this, the first update would take the distance from an old previous_ to the node's
    // position for outside movement.
    previous_ = target->position();
    start_ = toD(previous_);
}

void MoveBy::update(double t) {
    if (!target_) return;
    absorbDrift(*target_, previous_, start_);
    // previous_ keeps the rounded floats handed to the node, not the doubles. absorbDrift()
    // compares it with the node's position next time, and a rounding difference would otherwise
    // count as outside movement and build up in start_.
    previous_ = toVec2(start_.x + delta_.x * t, start_.y + delta_.y * t);
    target_->setPosition(previous_);
}

Ptr<MoveTo> MoveTo::create(double duration, Vec2 position) {
    if (!position.isFinite()) {
        VM_LOGE(kTag, "MoveTo: non-finite position");
        return nullptr;
    }
    Ptr<MoveTo> a(new MoveTo());
    a->initWithDuration(duration);
    a->to_ = position;
    return a;
}

Ptr<Action> MoveTo::clone() const {
    return MoveTo::create(duration_, to_);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    if (!target) return;
    // Needs start_, so the base start runs first. Taking the distance anew at each start lets the
    // same action run again from another place. Later drift shifts the end point too: if something
    // else moves the node by 5 on the way, it ends 5 past to_.
    delta_ = {static_cast<double>(to_.x) - start_.x, static_cast<double>(to_.y) - start_.y};
}

// --- JumpBy / JumpTo ---------------------------------------------------------------------

bool JumpBy::initJump(double duration, float height, int jumps) {
    // Checked before anything is stored. Zero jumps pass: the lift in update() is then 0
    // throughout and the action is a straight move.
    if (!std::isfinite(height) || jumps < 0) {
        VM_LOGE(kTag, "jump: non-finite height or negative jump count");
        return false;
    }
    initWithDuration(duration);
    height_ = height;
    jumps_ = jumps;
    return true;
}

Ptr<JumpBy> JumpBy::create(double duration, Vec2 delta, float height, int jumps) {
    if (!delta.isFinite()) {
        VM_LOGE(kTag, "JumpBy: non-finite delta");
        return nullptr;
    }
    Ptr<JumpBy> a(new JumpBy());
    if (!a->initJump(duration, height, jumps)) return nullptr;
    a->by_ = delta;
    a->delta_ = toD(delta);
    return a;
}

Ptr<Action> JumpBy::clone() const {
    return JumpBy::create(duration_, by_, height_, jumps_);
}

Ptr<Action> JumpBy::reverse() const {
    return JumpBy::create(duration_, -by_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    previous_ = target->position();
    start_ = toD(previous_);
}

void JumpBy::update(double t) {
    if (!target_) return;
    // Each hop is the parabola 4h·f·(1 − f) over its share of the time; a whole number of
    // hops leaves no height at t = 1.
    const double frac = std::fmod(t * jumps_, 1.0);
    // With 2 jumps of height 40, t = 0.25 gives frac = 0.5 and a lift of 40 · 4 · 0.5 · 0.5 = 40,
    // the top of the first hop; at t = 0.5 frac is 0 and the node is back on the line.
    const double lift = height_ * 4.0 * frac * (1.0 - frac);
    absorbDrift(*target_, previous_, start_);
    // The lift goes into previous_ but not into start_. Left out of previous_, it would look like
    // outside movement at the next update; added to start_, the hops would pile up.
    previous_ = toVec2(start_.x + delta_.x * t, start_.y + delta_.y * t + lift);
    target_->setPosition(previous_);
}

Ptr<JumpTo> JumpTo::create(double duration, Vec2 position, float height, int jumps) {
    if (!position.isFinite()) {
        VM_LOGE(kTag, "JumpTo: non-finite position");
        return nullptr;
    }
    Ptr<JumpTo> a(new JumpTo());
    if (!a->initJump(duration, height, jumps)) return nullptr;
    a->to_ = position;
    return a;
}

Ptr<Action> JumpTo::clone() const {
    return JumpTo::create(duration_, to_, height_, jumps_);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    if (!target) return;
    // Replaces the distance of any earlier run, measured from the start_ that JumpBy has just
    // read.
    delta_ = {static_cast<double>(to_.x) - start_.x, static_cast<double>(to_.y) - start_.y};
}

// --- ScaleTo / ScaleBy -------------------------------------------------------------------

bool ScaleTo::initScale(double duration, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        VM_LOGE(kTag, "scale: non-finite factor");
        return false;
    }
    initWithDuration(duration);
    paramX_ = x;
    paramY_ = y;
    return true;
}

Ptr<ScaleTo> ScaleTo::create(double duration, float scaleX, float scaleY) {
    Ptr<ScaleTo> a(new ScaleTo());
    return a->initScale(duration, scaleX, scaleY) ? a : nullptr;
}

Ptr<Action> ScaleTo::clone() const {
    return ScaleTo::create(duration_, paramX_, paramY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    from_ = {target->scaleX(), target->scaleY()};
    // The end scale as given; ScaleBy replaces it after calling this.
    to_ = {paramX_, paramY_};
}

void ScaleTo::update(double t) {
    if (!target_) return;
    target_->setScale(static_cast<float>(from_.x + (to_.x - from_.x) * t),
                      static_cast<float>(from_.y + (to_.y - from_.y) * t));
}

Ptr<ScaleBy> ScaleBy::create(double duration, float factorX, float factorY) {
    Ptr<ScaleBy> a(new ScaleBy());
    return a->initScale(duration, factorX, factorY) ? a : nullptr;
}

Ptr<Action> ScaleBy::clone() const {
    return ScaleBy::create(duration_, paramX_, paramY_);
}

Ptr<Action> ScaleBy::reverse() const {
    // An inverse of zero would be infinite and initScale() would refuse it with an error in the
    // log; this returns null quietly. A factor so small that its inverse overflows still takes
    // that other way.
    if (paramX_ == 0 || paramY_ == 0) return nullptr;
    return ScaleBy::create(duration_, 1.0f / paramX_, 1.0f / paramY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    if (!target) return;
    // Must follow the base start, which sets from_ and puts the bare factors in to_. A node at
    // scale 2 with factor 1.5 ends at 3.
    to_ = {from_.x * paramX_, from_.y * paramY_};
}

// --- RotateTo / RotateBy -----------------------------------------------------------------

Ptr<RotateTo> RotateTo::create(double duration, float degrees) {
    if (!std::isfinite(degrees)) {
        VM_LOGE(kTag, "RotateTo: non-finite angle");
        return nullptr;
    }
    Ptr<RotateTo> a(new RotateTo());
    a->initWithDuration(duration);
    a->to_ = degrees;
    return a;
}

Ptr<Action> RotateTo::clone() const {
    return RotateTo::create(duration_, to_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // The signed turn of at most half a circle that lands on the same heading.
    double turn = std::fmod(static_cast<double>(to_) - target->rotation(), 360.0);
    // From 350 to 10 degrees the difference is -340, which becomes a turn of +20. update() then
    // runs from -10, the same heading as 350, up to 10. Exactly half a circle keeps its sign.
    if (turn > 180.0) turn -= 360.0;
    if (turn < -180.0) turn += 360.0;
    turn_ = turn;
}

void RotateTo::update(double t) {
    // Counted back from the end so the last update sets exactly the angle asked for; at
    // t = 0 this is the start heading, maybe written a whole turn apart.
    if (target_) target_->setRotation(static_cast<float>(to_ - turn_ * (1.0 - t)));
}

Ptr<RotateBy> RotateBy::create(double duration, float degrees) {
    if (!std::isfinite(degrees)) {
        VM_LOGE(kTag, "RotateBy: non-finite angle");
        return nullptr;
    }
    Ptr<RotateBy> a(new RotateBy());
    a->initWithDuration(duration);
    a->by_ = degrees;
    return a;
}

Ptr<Action> RotateBy::clone() const {
    return RotateBy::create(duration_, by_);
}

Ptr<Action> RotateBy::reverse() const {
    return RotateBy::create(duration_, -by_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->rotation();
}

void RotateBy::update(double t) {
    // Always counted from the starting angle, so a rotation set by something else during the run
    // is lost at the next update. From 30 by 90, t = 0.5 gives 75.
    if (target_) target_->setRotation(static_cast<float>(from_ + by_ * t));
}

// --- FadeTo / FadeIn / FadeOut -----------------------------------------------------------

Ptr<FadeTo> FadeTo::create(double duration, int opacity) {
    // opacity is an int, so a value such as 256 is caught here before update() narrows to a byte.
    if (opacity < 0 || opacity > 255) {
        VM_LOGE(kTag, "FadeTo: opacity %d is outside 0-255", opacity);
        return nullptr;
    }
    Ptr<FadeTo> a(new FadeTo());
    a->initWithDuration(duration);
    a->to_ = opacity;
    return a;
}

Ptr<Action> FadeTo::clone() const {
    return FadeTo::create(duration_, to_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->opacity();
}

void FadeTo::update(double t) {
    if (!target_) return;
    // Easings overshoot: keep the value a byte.
    const double v = std::clamp(from_ + (to_ - from_) * t, 0.0, 255.0);
    // Rounds to nearest instead of cutting off: from 0 to 255, t = 0.5 gives 127.5 and sets 128.
    target_->setOpacity(static_cast<uint8_t>(std::lround(v)));
}

Ptr<FadeIn> FadeIn::create(double duration) {
    Ptr<FadeIn> a(new FadeIn());
    a->initWithDuration(duration);
    // Only the end is fixed here; FadeTo reads the starting opacity when the action starts.
    a->to_ = 255;
    return a;
}

Ptr<Action> FadeIn::clone() const {
    // Overridden so that the copy is still a FadeIn and keeps its reverse.
    return FadeIn::create(duration_);
}

Ptr<Action> FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

Ptr<FadeOut> FadeOut::create(double duration) {
    Ptr<FadeOut> a(new FadeOut());
    a->initWithDuration(duration);
    a->to_ = 0;
    return a;
}

Ptr<Action> FadeOut::clone() const {
    return FadeOut::create(duration_);
}

Ptr<Action> FadeOut::reverse() const {
    // Goes to full opacity, not to the value the fade-out began with: a node faded out from 100
    // comes back at 255.
    return FadeIn::create(duration_);
}

// --- Blink -------------------------------------------------------------------------------

Ptr<Blink> Blink::create(double duration, int times) {
    if (times < 0) {
        VM_LOGE(kTag, "Blink: negative blink count %d", times);
        return nullptr;
    }
    Ptr<Blink> a(new Blink());
    a->initWithDuration(duration);
    a->times_ = times;
    return a;
}

Ptr<Action> Blink::clone() const {
    return Blink::create(duration_, times_);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Uses target_, so it comes before the base stop(). It is needed even after a complete run,
    // since the last update can leave the node hidden.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(double t) {
    // Zero blinks would divide by zero below; the visibility is left alone instead.
    if (!target_ || times_ == 0) return;
    const double slice = 1.0 / times_;
    // With 2 blinks a slice is 0.5: t = 0.1 hides the node, t = 0.3 shows it. At t = 1 the
    // remainder is 0, which hides it until stop() restores it.
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}

// --- DelayTime ---------------------------------------------------------------------------

Ptr<DelayTime> DelayTime::create(double duration) {
    Ptr<DelayTime> a(new DelayTime());
    a->initWithDuration(duration);
    return a;
}

Ptr<Action> DelayTime::clone() const {
    return DelayTime::create(duration_);
}

}  // namespace eng
