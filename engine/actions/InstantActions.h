#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// Instant actions do their work in their first step (the tick after they are run, or the
// moment a sequence reaches them), once.

class Show : public ActionInstant {
  public:
    static Ptr<Show> create();
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override;  // Hide
    void update(double t) override;

  protected:
    Show() = default;
};

class Hide : public ActionInstant {
  public:
    static Ptr<Hide> create();
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override;  // Show
    void update(double t) override;

  protected:
    Hide() = default;
};

// Puts the target at a point.
class Place : public ActionInstant {
  public:
    // Nothing for a non-finite point.
    static Ptr<Place> create(Vec2 position);
    Ptr<Action> clone() const override;
    // A placement has no opposite; reversing a sequence keeps it as it is.
    Ptr<Action> reverse() const override { return clone(); }
    void update(double t) override;

  protected:
    Place() = default;

    Vec2 position_;
};

// Calls a function, with or without the target node. The function may do anything to the
// node, including stopping this action or removing the node from its parent.
class CallFunc : public ActionInstant {
  public:
    // Nothing for an empty function.
    static Ptr<CallFunc> create(std::function<void()> fn);
    static Ptr<CallFunc> create(std::function<void(Node*)> fn);
    // A copy calling the same function (captured state is copied with it).
    Ptr<Action> clone() const override;
    // A call has no opposite; reversing a sequence keeps it as it is.
    Ptr<Action> reverse() const override { return clone(); }
    void update(double t) override;

  protected:
    CallFunc() = default;

    std::function<void()> fn_;
    std::function<void(Node*)> fnWithNode_;
};

}  // namespace eng
