/*
 * Turns the time of a whole composite into each child's own time, for children run in a row, side
 * by side or over and over. Every child has a phase that follows it through start, update(1) and
 * stop, and the new phase is written before the call it belongs to. Starting and stopping also
 * change run_, which lets a loop that called into a child notice that its run has ended. Child
 * lengths are read once, in create, and all later positions come from those stored numbers. A
 * composite must be started before it is updated, since without a target update and step return at
 * once.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {

using detail::ChildPhase;

constexpr const char* kTag = "actions";

// A child's update may run game code that stops this composite (stopAllActions), starts
// it again, or takes the node out of the running scene. After every call into a child the
// composite asks this guard and, if interrupted, returns at once: its bookkeeping is
// already up to date, so a stop has stopped what was running and a paused node picks up
// where it left off when it runs again.
class RunGuard {
  public:
    // The counter is bound by reference and also copied, so a later start or stop shows up as a
    // difference. A node that was not running to begin with is not held to it, so a composite
    // updated by hand outside the scene still advances.
    RunGuard(const uint64_t& run, const Node& node)
        : run_(run), expected_(run), node_(node), wasRunning_(node.isRunning()) {}
    bool interrupted() const { return run_ != expected_ || (wasRunning_ && !node_.isRunning()); }

  private:
    const uint64_t& run_;
    const uint64_t expected_;
    const Node& node_;
    const bool wasRunning_;
};

// NaN, infinite and negative durations all become 0, so such a child is treated as instant and
// cannot spoil the sums or maximums built from the lengths.
double lengthOf(const FiniteTimeAction& a) {
    const double d = a.duration();
    return std::isfinite(d) && d > 0 ? d : 0.0;
}

bool takesNoTime(double length) {
    return length <= kTimeEpsilon;
}

// A child's own normalised time; the very end is exactly 1 whatever the rounding.
double localTime(double now, double begin, double length) {
    // Times outside the child's span are passed on unclamped. With begin 2 and length 4, now = 3
    // gives 0.25 and an overshooting now = 7 gives 1.25.
    if (std::abs(now - (begin + length)) <= kTimeEpsilon) return 1.0;
    return (now - begin) / length;
}

// clone() and reverse() return a plain Action; the cast gives null both for a null result and for
// one that is not finite.
Ptr<FiniteTimeAction> asFinite(const Ptr<Action>& a) {
    return Ptr<FiniteTimeAction>(dynamic_cast<FiniteTimeAction*>(a.get()));
}

// Has to run before lengthOf, which dereferences every child.
bool allPresent(const std::vector<Ptr<FiniteTimeAction>>& actions, const char* what) {
    if (actions.empty()) {
        VM_LOGE(kTag, "%s: no actions given", what);
        return false;
    }
    if (std::any_of(actions.begin(), actions.end(), [](const auto& a) { return !a; })) {
        VM_LOGE(kTag, "%s: a null action among the children", what);
        return false;
    }
    return true;
}

// Clones (or reverses) every child; empty if any child gives nothing.
template <class Fn>
std::vector<Ptr<FiniteTimeAction>> mapChildren(const std::vector<Ptr<FiniteTimeAction>>& in,
                                               Fn fn) {
    std::vector<Ptr<FiniteTimeAction>> out;
    out.reserve(in.size());
    for (const auto& a : in) {
        Ptr<FiniteTimeAction> m = asFinite(fn(*a));
        // One missing child voids the whole list. Empty can stand for failure because create
        // refuses empty lists, so a built composite has at least one child.
        if (!m) return {};
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

// --- Sequence ----------------------------------------------------------------------------

Ptr<Sequence> Sequence::create(std::vector<Ptr<FiniteTimeAction>> actions) {
    if (!allPresent(actions, "Sequence")) return nullptr;
    Ptr<Sequence> s(new Sequence());
    for (const auto& a : actions) {
        const double length = lengthOf(*a);
        // Lengths 1, 0 and 2 give begins 0, 1 and 1 and a total of 3: an instant child shares its
        // begin with the child after it.
        s->begins_.push_back(s->total_);
        s->lengths_.push_back(length);
        s->total_ += length;
    }
    s->actions_ = std::move(actions);
    s->initWithDuration(s->total_);
    return s;
}

Ptr<Action> Sequence::clone() const {
    auto children = mapChildren(actions_, [](const FiniteTimeAction& a) { return a.clone(); });
    return children.empty() ? nullptr : Sequence::create(std::move(children));
}

Ptr<Action> Sequence::reverse() const {
    auto children = mapChildren(actions_, [](const FiniteTimeAction& a) { return a.reverse(); });
    if (children.empty()) return nullptr;
    std::reverse(children.begin(), children.end());
    return Sequence::create(std::move(children));
}

// No child starts here; the first one does in the first update, which finds it Idle. Changing run_
// makes an update of the earlier run that is still on the stack return.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    current_ = 0;
    phase_ = ChildPhase::Idle;
}

void Sequence::stop() {
    ++run_;
    // Idle means not started yet or already stopped, so no stop is due. A Finishing child had its
    // update(1) but still needs its stop.
    if (phase_ != ChildPhase::Idle && current_ < actions_.size()) {
        // Cleared before the call, so a stop() reached again from inside the child's stop does not
        // stop the child twice.
        phase_ = ChildPhase::Idle;
        const Ptr<FiniteTimeAction> child = actions_[current_];
        child->stop();
    }
    ActionInterval::stop();
}

// Each pass of the loop settles one child, so a long step can finish several. With lengths 1, 0
// and 2, a first update at t = 0.5 has now = 1.5: the first two children each get start, update(1)
// and stop, and the third starts and gets update(0.25).
void Sequence::update(double t) {
    if (!target_) return;
    Node* const node = target_;
    const RunGuard guard(run_, *node);
    const double now = t * total_;
    while (current_ < actions_.size()) {
        const Ptr<FiniteTimeAction> child = actions_[current_];
        if (phase_ == ChildPhase::Idle) {
            // Set before the call, so that after an interruption in the child's start the next
            // update goes on with it instead of starting it again.
            phase_ = ChildPhase::Running;
            child->startWithTarget(node);
            if (guard.interrupted()) return;
        }
        if (phase_ == ChildPhase::Running) {
            const double begin = begins_[current_], length = lengths_[current_];
            const bool last = current_ + 1 == actions_.size();
            // The last child, if it takes time, is therefore never passed here and gets its stop
            // from stop().
            const bool passed =
                takesNoTime(length) || (!last && now + kTimeEpsilon >= begin + length);
            if (!passed) {
                // Children already passed are not revisited: if t falls back before this child's
                // begin, this child gets a time below 0.
                child->update(localTime(now, begin, length));
                return;
            }
            phase_ = ChildPhase::Finishing;
            child->update(1.0);
            if (guard.interrupted()) return;
        }
        // The position moves on before the stop call, so an interruption there leaves the next
        // child Idle and ready to start. The local child still names the one to stop.
        phase_ = ChildPhase::Idle;
        ++current_;
        child->stop();
        if (guard.interrupted()) return;
    }
}

// --- Spawn -------------------------------------------------------------------------------

Ptr<Spawn> Spawn::create(std::vector<Ptr<FiniteTimeAction>> actions) {
    if (!allPresent(actions, "Spawn")) return nullptr;
    Ptr<Spawn> s(new Spawn());
    for (const auto& a : actions) {
        s->lengths_.push_back(lengthOf(*a));
        s->total_ = std::max(s->total_, s->lengths_.back());
    }
    // Sized before the move below empties the list.
    s->phases_.assign(actions.size(), ChildPhase::Idle);
    s->actions_ = std::move(actions);
    s->initWithDuration(s->total_);
    return s;
}

Ptr<Action> Spawn::clone() const {
    auto children = mapChildren(actions_, [](const FiniteTimeAction& a) { return a.clone(); });
    return children.empty() ? nullptr : Spawn::create(std::move(children));
}

Ptr<Action> Spawn::reverse() const {
    auto children = mapChildren(actions_, [](const FiniteTimeAction& a) { return a.reverse(); });
    return children.empty() ? nullptr : Spawn::create(std::move(children));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    // Unlike in a Sequence, all children start here, the instant ones too; those get their
    // update(1) and stop in the first update.
    for (size_t i = 0; i < actions_.size(); ++i) {
        phases_[i] = ChildPhase::Running;
        actions_[i]->startWithTarget(target);
    }
}

void Spawn::stop() {
    ++run_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (phases_[i] == ChildPhase::Idle || phases_[i] == ChildPhase::Done) continue;
        // Marked Done first, so a nested stop() passes over this child.
        phases_[i] = ChildPhase::Done;
        const Ptr<FiniteTimeAction> child = actions_[i];
        child->stop();
    }
    ActionInterval::stop();
}

// With lengths 1 and 4, t = 0.5 makes now = 2: the first child gets update(1) and stop, the second
// update(0.5).
void Spawn::update(double t) {
    if (!target_) return;
    const RunGuard guard(run_, *target_);
    const double now = t * total_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (phases_[i] == ChildPhase::Idle || phases_[i] == ChildPhase::Done) continue;
        const Ptr<FiniteTimeAction> child = actions_[i];
        const double length = lengths_[i];
        if (phases_[i] == ChildPhase::Running) {
            // The longest children stay current to the end, like a sequence's last one.
            const bool longest = length + kTimeEpsilon >= total_;
            // Children of equal greatest length all stay Running until stop() ends them, unless
            // they take no time.
            const bool passed = takesNoTime(length) || (!longest && now + kTimeEpsilon >= length);
            if (!passed) {
                child->update(localTime(now, 0.0, length));
                if (guard.interrupted()) return;
                // Goes on to the next child rather than returning, because the others have their
                // own ends to check.
                continue;
            }
            phases_[i] = ChildPhase::Finishing;
            child->update(1.0);
            if (guard.interrupted()) return;
        }
        phases_[i] = ChildPhase::Done;
        child->stop();
        if (guard.interrupted()) return;
    }
}

// --- Repeat ------------------------------------------------------------------------------

Ptr<Repeat> Repeat::create(Ptr<FiniteTimeAction> action, unsigned times) {
    if (!action) {
        VM_LOGE(kTag, "Repeat: no action given");
        return nullptr;
    }
    Ptr<Repeat> r(new Repeat());
    r->times_ = times;
    r->length_ = lengthOf(*action);
    // With times = 0 the total is 0 and the loop in update ends without touching the inner action.
    r->total_ = r->length_ * times;
    r->inner_ = std::move(action);
    r->initWithDuration(r->total_);
    return r;
}

Ptr<Action> Repeat::clone() const {
    Ptr<FiniteTimeAction> inner = asFinite(inner_->clone());
    return inner ? Repeat::create(std::move(inner), times_) : nullptr;
}

Ptr<Action> Repeat::reverse() const {
    Ptr<FiniteTimeAction> inner = asFinite(inner_->reverse());
    return inner ? Repeat::create(std::move(inner), times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    finished_ = 0;
    phase_ = ChildPhase::Idle;
}

void Repeat::stop() {
    ++run_;
    if (phase_ != ChildPhase::Idle) {
        phase_ = ChildPhase::Idle;
        inner_->stop();
    }
    ActionInterval::stop();
}

// With length 2 and 3 rounds, a first update at t = 0.75 has now = 4.5: two rounds run through
// start, update(1) and stop, and the third starts and gets update(0.25).
void Repeat::update(double t) {
    if (!target_) return;
    Node* const node = target_;
    const RunGuard guard(run_, *node);
    const double now = t * total_;
    while (finished_ < times_) {
        if (phase_ == ChildPhase::Idle) {
            phase_ = ChildPhase::Running;
            inner_->startWithTarget(node);
            if (guard.interrupted()) return;
        }
        if (phase_ == ChildPhase::Running) {
            // Multiplied afresh rather than added up round by round, so rounding errors do not
            // pile up.
            const double begin = static_cast<double>(finished_) * length_;
            const bool last = finished_ + 1 == times_;
            const bool passed =
                takesNoTime(length_) || (!last && now + kTimeEpsilon >= begin + length_);
            if (!passed) {
                inner_->update(localTime(now, begin, length_));
                return;
            }
            phase_ = ChildPhase::Finishing;
            inner_->update(1.0);
            if (guard.interrupted()) return;
        }
        phase_ = ChildPhase::Idle;
        ++finished_;
        // One inner action serves all rounds, so it must be stopped before the next pass starts it
        // again.
        inner_->stop();
        if (guard.interrupted()) return;
    }
}

// --- RepeatForever -----------------------------------------------------------------------

Ptr<RepeatForever> RepeatForever::create(Ptr<FiniteTimeAction> action) {
    if (!action) {
        VM_LOGE(kTag, "RepeatForever: no action given");
        return nullptr;
    }
    Ptr<RepeatForever> r(new RepeatForever());
    r->length_ = lengthOf(*action);
    r->inner_ = std::move(action);
    return r;
}

Ptr<Action> RepeatForever::clone() const {
    Ptr<FiniteTimeAction> inner = asFinite(inner_->clone());
    return inner ? RepeatForever::create(std::move(inner)) : nullptr;
}

Ptr<Action> RepeatForever::reverse() const {
    Ptr<FiniteTimeAction> inner = asFinite(inner_->reverse());
    return inner ? RepeatForever::create(std::move(inner)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    ++run_;
    elapsed_ = 0;
    phase_ = ChildPhase::Idle;
}

void RepeatForever::stop() {
    ++run_;
    if (phase_ != ChildPhase::Idle) {
        phase_ = ChildPhase::Idle;
        inner_->stop();
    }
    Action::stop();
}

// With length 0.5 and dt = 1.2 from the start, two rounds finish and the third gets update(0.4),
// as 0.2 is left over.
void RepeatForever::step(double dt) {
    if (!target_) return;
    Node* const node = target_;
    const RunGuard guard(run_, *node);
    const bool instant = takesNoTime(length_);
    // A NaN or infinite dt would stay in elapsed_ for good, so it adds nothing, and neither does a
    // negative one.
    if (!instant) elapsed_ += std::isfinite(dt) && dt > 0 ? dt : 0.0;
    bool capped = false;
    for (int rounds = 1;; ++rounds) {
        if (phase_ == ChildPhase::Idle) {
            phase_ = ChildPhase::Running;
            inner_->startWithTarget(node);
            if (guard.interrupted()) return;
        }
        if (phase_ == ChildPhase::Running) {
            // The capped test ends the step even when the remainder lies within kTimeEpsilon of a
            // full round, which would otherwise count as one more.
            if (capped || (!instant && elapsed_ + kTimeEpsilon < length_)) {
                inner_->update(elapsed_ / length_);
                return;
            }
            phase_ = ChildPhase::Finishing;
            inner_->update(1.0);
            if (guard.interrupted()) return;
        }
        phase_ = ChildPhase::Idle;
        inner_->stop();
        // An instant action leaves here after one round; the next step finds it Idle and starts it
        // again.
        if (guard.interrupted() || instant) return;
        // The tolerance can end a round slightly early, which would leave a tiny negative rest.
        elapsed_ = std::max(0.0, elapsed_ - length_);
        // With length 1 and dt = 2500.25, 1000 rounds finish and leave 1500.25; fmod cuts that to
        // 0.25, which the round started next shows before the step returns.
        if (rounds >= kMaxRoundsPerStep) {
            // Drop the backlog of whole rounds; the part of one left over goes on next step.
            elapsed_ = std::fmod(elapsed_, length_);
            capped = true;
        }
    }
}

}  // namespace eng
