/*
 * Runs actions that are stored on their nodes, while nodes_ lists the nodes to visit and
 * actionListIndex_ on a node holds its place there, or -1 when it is unlisted. Stopping only marks
 * a slot; sweep() erases marked slots once the node's actionsLocked_ is back at zero, and unlists
 * a node left with none. Unlisting leaves a null in nodes_, and compactList() closes such holes
 * only outside the walk in update(), so indices stay valid during it.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::~ActionManager() {
    for (Node* n : nodes_) {
        // A node that outlives the manager must not keep an index into the list that dies with it.
        if (n) n->actionListIndex_ = -1;
    }
}

Action* ActionManager::add(Node* target, Ptr<Action> action, uint64_t tick) {
    Action* raw = action.get();
    ActionSlot slot;
    slot.action = std::move(action);
    slot.bornTick = tick;
    target->actions_.push_back(std::move(slot));
    if (target->actionListIndex_ < 0) {
        target->actionListIndex_ = static_cast<int>(nodes_.size());
        nodes_.push_back(target);
    }
    // Started last, with the slot and the listing in place, so that a start which itself runs or
    // stops actions on this node finds them consistent.
    raw->startWithTarget(target);
    return raw;
}

void ActionManager::stopSlot(Node* target, ActionSlot& slot) {
    if (slot.stopped) return;
    // Marked before stop() runs, so a callback that removes this same action again finds it
    // stopped and does not stop it twice.
    slot.stopped = true;
    slot.action->stop();
    if (target->actionsLocked_ == 0) sweep(target);
}

void ActionManager::remove(Node* target, Action* action) {
    for (size_t i = 0; i < target->actions_.size(); ++i) {
        ActionSlot& s = target->actions_[i];
        if (!s.stopped && s.action.get() == action) {
            // The callback in stop() may lead to another removal that sweeps this slot away; the
            // extra reference keeps the action alive until its stop() has returned.
            Ptr<Action> keep = s.action;
            stopSlot(target, target->actions_[i]);
            return;
        }
    }
}

void ActionManager::removeByTag(Node* target, int tag) {
    for (size_t i = 0; i < target->actions_.size(); ++i) {
        ActionSlot& s = target->actions_[i];
        if (!s.stopped && s.action->tag() == tag) {
            Ptr<Action> keep = s.action;
            stopSlot(target, target->actions_[i]);
            return;
        }
    }
}

void ActionManager::removeAll(Node* target) {
    // stop() of an action may start or stop others on the same node: lock while walking.
    ++target->actionsLocked_;
    // The size is read again each round, so an action that a stop() callback adds to this node is
    // stopped as well.
    for (size_t i = 0; i < target->actions_.size(); ++i) {
        ActionSlot& s = target->actions_[i];
        if (s.stopped) continue;
        s.stopped = true;
        Ptr<Action> keep = s.action;
        keep->stop();
    }
    --target->actionsLocked_;
    if (target->actionsLocked_ == 0) sweep(target);
}

Action* ActionManager::byTag(const Node* target, int tag) const {
    return target->actionByTag(tag);
}

size_t ActionManager::count(const Node* target) const {
    return target->numberOfRunningActions();
}

void ActionManager::forget(Node* target) {
    if (target->actionListIndex_ >= 0 &&
        static_cast<size_t>(target->actionListIndex_) < nodes_.size() &&
        nodes_[static_cast<size_t>(target->actionListIndex_)] == target) {
        nodes_[static_cast<size_t>(target->actionListIndex_)] = nullptr;
        listHasHoles_ = true;
    }
    target->actionListIndex_ = -1;
    // The node is going away: its actions end without touching it again.
    target->actions_.clear();
    if (!walking_) compactList();
}

void ActionManager::sweep(Node* target) {
    auto& slots = target->actions_;
    slots.erase(
        std::remove_if(slots.begin(), slots.end(), [](const ActionSlot& s) { return s.stopped; }),
        slots.end());
    if (slots.empty() && target->actionListIndex_ >= 0) {
        nodes_[static_cast<size_t>(target->actionListIndex_)] = nullptr;
        target->actionListIndex_ = -1;
        listHasHoles_ = true;
        if (!walking_) compactList();
    }
}

void ActionManager::compactList() {
    if (!listHasHoles_) return;
    size_t out = 0;
    for (Node* n : nodes_) {
        if (!n) continue;
        // Survivors move down in order and learn their new place: with a null at 1, the node at 2
        // moves to 1 and its index follows.
        n->actionListIndex_ = static_cast<int>(out);
        nodes_[out++] = n;
    }
    nodes_.resize(out);
    listHasHoles_ = false;
}

size_t ActionManager::nodeCount() const {
    return static_cast<size_t>(
        std::count_if(nodes_.begin(), nodes_.end(), [](Node* n) { return n; }));
}

void ActionManager::update(double dt, uint64_t tick) {
    walking_ = true;
    // Nodes listed during the walk land beyond this count and wait for the next tick. Access is by
    // index because such an addition may move the vector's storage.
    const size_t count = nodes_.size();
    for (size_t i = 0; i < count; ++i) {
        Node* raw = nodes_[i];
        if (!raw || !raw->isRunning()) continue;
        Ptr<Node> node(raw);  // an action's callback may drop the last other reference
        ++node->actionsLocked_;
        for (size_t k = 0; k < node->actions_.size(); ++k) {
            // An action added in tick 7 is skipped while tick is 7 and takes its first step in
            // tick 8.
            if (node->actions_[k].stopped || node->actions_[k].bornTick >= tick) continue;
            Ptr<Action> action = node->actions_[k].action;
            action->step(dt);
            // The step may have stopped it (or everything on the node) already.
            if (k < node->actions_.size() && !node->actions_[k].stopped && action->isDone()) {
                node->actions_[k].stopped = true;
                action->stop();
            }
            if (!node->isRunning()) break;
        }
        --node->actionsLocked_;
        if (node->actionsLocked_ == 0 && node->actionListIndex_ >= 0) sweep(node.get());
    }
    walking_ = false;
    compactList();
}

}  // namespace eng
