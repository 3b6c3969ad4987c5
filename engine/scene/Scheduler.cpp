#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace eng {

Scheduler::~Scheduler() {
    // Nodes that outlive the engine must not call back into it.
    for (Node* n : nodes_) {
        if (n) n->timerListIndex_ = -1;
    }
}

void Scheduler::add(Node* target, NodeTimer timer) {
    auto& timers = target->timers_;
    // A key already scheduled is replaced; the old timer is only cancelled so that a
    // callback rescheduling itself keeps its own timer object alive until it returns.
    for (auto& t : timers) {
        if (!t->cancelled && t->key == timer.key) t->cancelled = true;
    }
    timers.push_back(std::make_unique<NodeTimer>(std::move(timer)));
    if (target->timerListIndex_ < 0) {
        target->timerListIndex_ = static_cast<int>(nodes_.size());
        nodes_.push_back(target);
    }
    if (target->timersLocked_ == 0) sweep(target);
}

void Scheduler::remove(Node* target, std::string_view key) {
    for (auto& t : target->timers_) {
        if (t->key == key) t->cancelled = true;
    }
    if (target->timersLocked_ == 0) sweep(target);
}

void Scheduler::removeAll(Node* target) {
    for (auto& t : target->timers_)
        t->cancelled = true;
    if (target->timersLocked_ == 0) sweep(target);
}

bool Scheduler::has(const Node* target, std::string_view key) const {
    return target->isScheduled(key);
}

void Scheduler::forget(Node* target) {
    if (target->timerListIndex_ >= 0 &&
        static_cast<size_t>(target->timerListIndex_) < nodes_.size() &&
        nodes_[static_cast<size_t>(target->timerListIndex_)] == target) {
        nodes_[static_cast<size_t>(target->timerListIndex_)] = nullptr;
        listHasHoles_ = true;
    }
    target->timerListIndex_ = -1;
    target->timers_.clear();
    if (!walking_) compactList();
}

void Scheduler::sweep(Node* target) {
    auto& timers = target->timers_;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [](const std::unique_ptr<NodeTimer>& t) { return t->cancelled; }),
                 timers.end());
    if (timers.empty() && target->timerListIndex_ >= 0) {
        nodes_[static_cast<size_t>(target->timerListIndex_)] = nullptr;
        target->timerListIndex_ = -1;
        listHasHoles_ = true;
        if (!walking_) compactList();
    }
}

void Scheduler::compactList() {
    if (!listHasHoles_) return;
    size_t out = 0;
    for (Node* n : nodes_) {
        if (!n) continue;
        n->timerListIndex_ = static_cast<int>(out);
        nodes_[out++] = n;
    }
    nodes_.resize(out);
    listHasHoles_ = false;
}

size_t Scheduler::nodeCount() const {
    return static_cast<size_t>(
        std::count_if(nodes_.begin(), nodes_.end(), [](Node* n) { return n; }));
}

void Scheduler::update(double dt, uint64_t tick) {
    walking_ = true;
    // Nodes listed during this walk only have timers born in this tick, which wait anyway.
    const size_t count = nodes_.size();
    for (size_t i = 0; i < count; ++i) {
        Node* raw = nodes_[i];
        if (!raw || !raw->isRunning()) continue;
        Ptr<Node> node(raw);  // a callback may drop the last other reference
        ++node->timersLocked_;
        // Index walk: callbacks may append timers (they were born now and are skipped).
        for (size_t k = 0; k < node->timers_.size(); ++k) {
            NodeTimer* t = node->timers_[k].get();
            if (t->cancelled || t->bornTick >= tick) continue;
            t->elapsed += dt;
            const double due = t->waitingForDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon < due) continue;
            const double fired = t->elapsed;
            t->elapsed -= due;
            // Fire at most once a tick; a timer faster than the tick runs every tick.
            if (t->elapsed + kTimeEpsilon >= (t->interval > 0 ? t->interval : dt)) t->elapsed = 0;
            t->waitingForDelay = false;
            const bool last = t->repeatsLeft == 0;
            if (!last && t->repeatsLeft != Node::kRepeatForever) --t->repeatsLeft;
            if (last) t->cancelled = true;
            // Safe to call in place: while the node is locked, cancelled timers are only
            // marked, so this one outlives its own callback.
            t->callback(static_cast<float>(fired));
            if (!node->isRunning()) break;  // the callback took the node out of the scene
        }
        --node->timersLocked_;
        if (node->timersLocked_ == 0 && node->timerListIndex_ >= 0) sweep(node.get());
    }
    walking_ = false;
    compactList();
}

}  // namespace eng
