#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

// Times below this count as equal, so that N ticks of 1/60 s reach N/60 s exactly.
inline constexpr double kTimeEpsilon = 1e-7;

// Something a node does over time. An action is started on one target at a time;
// clone() gives a fresh copy to run elsewhere.
class Action : public RefCounted {
  public:
    // A fresh, unstarted copy.
    virtual Ptr<Action> clone() const = 0;
    // The action that undoes this one, or nothing where no reverse is defined.
    virtual Ptr<Action> reverse() const { return nullptr; }

    // Binds the action to its target; runs when the action is run on a node, or when a
    // sequence reaches it.
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is removed.
    virtual void stop();
    // Advances by dt seconds (the action manager calls this once per tick).
    virtual void step(double dt) = 0;
    // Applies the state at normalised time t (0 start, 1 end; easings may leave [0, 1]).
    virtual void update(double /*t*/) {}
    virtual bool isDone() const = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;  // the node owns its running actions, so this never dangles
    int tag_ = kNoTag;
};

// An action with a fixed duration (instant actions have duration 0).
class FiniteTimeAction : public Action {
  public:
    double duration() const { return duration_; }
    void setDuration(double d) { duration_ = d; }

  protected:
    double duration_ = 0;
};

// Base of actions that run for a duration: step() accumulates time and calls update()
// with elapsed / duration, clamped to [0, 1]. A zero duration completes on the first step.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    double elapsed() const { return elapsed_; }

  protected:
    // Sets the duration; a negative or non-finite duration counts as 0.
    void initWithDuration(double d);

    double elapsed_ = 0;
    bool firstStep_ = true;
};

// Base of actions that take effect at once (in their first step).
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }

  protected:
    bool done_ = false;
};

}  // namespace eng
