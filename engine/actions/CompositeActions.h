#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

namespace detail {
// Where a composite is with one of its children. A child is started when reached, given
// update(1) and stopped when passed, each once; Finishing marks a child that had its
// update(1) but not yet its stop, so that an interruption between the two loses nothing
// and repeats nothing.
enum class ChildPhase : uint8_t { Idle, Running, Finishing, Done };

template <class... A>
inline constexpr bool kAllFiniteActions = sizeof...(A) > 0 &&
                                          (std::is_convertible_v<A, Ptr<FiniteTimeAction>> && ...);
}  // namespace detail

// Runs its children one after another; its duration is the sum of theirs and each child
// gets its own share of the time. Children that take no time (instant actions) all run
// in the step that reaches them, in order, however many there are. The last child, if it
// takes time, stays current to the end, so an easing that overshoots and comes back still
// drives it.
class Sequence : public ActionInterval {
  public:
    // Nothing when the list is empty or holds a null action.
    static Ptr<Sequence> create(std::vector<Ptr<FiniteTimeAction>> actions);
    template <class... A>
    requires detail::kAllFiniteActions<A...>
    static Ptr<Sequence> create(A&&... actions) {
        return create(
            std::vector<Ptr<FiniteTimeAction>>{Ptr<FiniteTimeAction>(std::forward<A>(actions))...});
    }

    Ptr<Action> clone() const override;
    // The children reversed, in reverse order; nothing if a child has no reverse.
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

    size_t size() const { return actions_.size(); }

  protected:
    Sequence() = default;

  private:
    std::vector<Ptr<FiniteTimeAction>> actions_;
    std::vector<double> begins_;   // seconds from the start of the sequence
    std::vector<double> lengths_;  // the children's durations when the sequence was built
    double total_ = 0;
    size_t current_ = 0;
    detail::ChildPhase phase_ = detail::ChildPhase::Idle;
    uint64_t run_ = 0;  // changes on every start and stop; see RunGuard
};

// Runs its children side by side; its duration is the longest of theirs. Shorter children
// finish and stop at their own end.
class Spawn : public ActionInterval {
  public:
    // Nothing when the list is empty or holds a null action.
    static Ptr<Spawn> create(std::vector<Ptr<FiniteTimeAction>> actions);
    template <class... A>
    requires detail::kAllFiniteActions<A...>
    static Ptr<Spawn> create(A&&... actions) {
        return create(
            std::vector<Ptr<FiniteTimeAction>>{Ptr<FiniteTimeAction>(std::forward<A>(actions))...});
    }

    Ptr<Action> clone() const override;
    // Each child reversed; nothing if a child has no reverse.
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

    size_t size() const { return actions_.size(); }

  protected:
    Spawn() = default;

  private:
    std::vector<Ptr<FiniteTimeAction>> actions_;
    std::vector<double> lengths_;
    std::vector<detail::ChildPhase> phases_;
    double total_ = 0;
    uint64_t run_ = 0;
};

// Runs an action `times` times in a row (zero times: does nothing). Time is kept in
// double, so even 2147483647 rounds of a tick-long action count exactly. A zero-duration
// action repeats all its rounds in the one step.
class Repeat : public ActionInterval {
  public:
    // Nothing for a null action.
    static Ptr<Repeat> create(Ptr<FiniteTimeAction> action, unsigned times);

    Ptr<Action> clone() const override;
    // The reversed action, as many times; nothing if it has no reverse.
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

    unsigned times() const { return times_; }
    FiniteTimeAction* innerAction() const { return inner_.get(); }

  protected:
    Repeat() = default;

  private:
    Ptr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    double length_ = 0;  // one round
    double total_ = 0;
    uint64_t finished_ = 0;  // rounds passed
    detail::ChildPhase phase_ = detail::ChildPhase::Idle;
    uint64_t run_ = 0;
};

// Runs an action again and again until stopped; it is never done. Rounds follow each
// other without a gap, the time left over from one going to the next. A zero-duration
// action runs once per step rather than endlessly within one.
//
// It takes no time of its own, so it cannot be put in a sequence, spawn, repeat or easing
// (it is not a FiniteTimeAction); run it on a node.
class RepeatForever : public Action {
  public:
    // Nothing for a null action.
    static Ptr<RepeatForever> create(Ptr<FiniteTimeAction> action);

    Ptr<Action> clone() const override;
    // Forever the reversed action; nothing if it has no reverse.
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }

    FiniteTimeAction* innerAction() const { return inner_.get(); }

    // A step never runs more rounds than this; the time of further whole rounds is dropped,
    // so an action far shorter than a tick cannot stall the frame.
    static constexpr int kMaxRoundsPerStep = 1000;

  protected:
    RepeatForever() = default;

  private:
    Ptr<FiniteTimeAction> inner_;
    double length_ = 0;
    double elapsed_ = 0;  // into the current round
    detail::ChildPhase phase_ = detail::ChildPhase::Idle;
    uint64_t run_ = 0;
};

}  // namespace eng
