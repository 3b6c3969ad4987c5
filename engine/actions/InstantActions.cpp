/*
 * Actions that finish in one update: showing, hiding, placing a node or calling a function. The
 * create() functions refuse bad input with a log entry and a null result, so update() needs no
 * second check of it. update() ignores its time argument, acts on target_, and leaves repetition
 * to whoever drives it.
 */
#include "engine/actions/InstantActions.h"

#include "engine/base/Log.h"

namespace eng {

Ptr<Show> Show::create() {
    return Ptr<Show>(new Show());
}

Ptr<Action> Show::clone() const {
    return Show::create();
}

Ptr<Action> Show::reverse() const {
    return Hide::create();
}

void Show::update(double /*t*/) {
    if (target_) target_->setVisible(true);
}

Ptr<Hide> Hide::create() {
    return Ptr<Hide>(new Hide());
}

Ptr<Action> Hide::clone() const {
    return Hide::create();
}

Ptr<Action> Hide::reverse() const {
    return Show::create();
}

void Hide::update(double /*t*/) {
    if (target_) target_->setVisible(false);
}

Ptr<Place> Place::create(Vec2 position) {
    if (!position.isFinite()) {
        VM_LOGE("actions", "Place: non-finite position");
        return nullptr;
    }
    Ptr<Place> a(new Place());
    a->position_ = position;
    return a;
}

Ptr<Action> Place::clone() const {
    return Place::create(position_);
}

void Place::update(double /*t*/) {
    if (target_) target_->setPosition(position_);
}

Ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    if (!fn) {
        VM_LOGE("actions", "CallFunc: no function given");
        return nullptr;
    }
    Ptr<CallFunc> a(new CallFunc());
    a->fn_ = std::move(fn);
    return a;
}

Ptr<CallFunc> CallFunc::create(std::function<void(Node*)> fn) {
    if (!fn) {
        VM_LOGE("actions", "CallFunc: no function given");
        return nullptr;
    }
    Ptr<CallFunc> a(new CallFunc());
    a->fnWithNode_ = std::move(fn);
    return a;
}

// Built directly, not through create(), because an instance holds just one of the two functions
// and each create() overload refuses an empty one.
Ptr<Action> CallFunc::clone() const {
    Ptr<CallFunc> a(new CallFunc());
    a->fn_ = fn_;
    a->fnWithNode_ = fnWithNode_;
    return a;
}

void CallFunc::update(double /*t*/) {
    // The callback may stop this action and drop the last reference to it: the function
    // object being run must outlive the call.
    Ptr<Action> keepAlive(this);
    // No target check here: a callback taking a node gets target_ as it is, even null, and one
    // without arguments runs regardless.
    if (fnWithNode_)
        fnWithNode_(target_);
    else if (fn_)
        fn_();
}

}  // namespace eng
