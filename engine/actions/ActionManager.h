#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

// One running action of a node. An action stopped while the manager walks the list is
// only marked, and swept afterwards, so that callbacks may stop anything at any time.
struct ActionSlot {
    Ptr<Action> action;
    uint64_t bornTick = 0;  // the tick it was run in; it takes its first step on the next
    bool stopped = false;
};

// Steps the actions of every node in a running scene, once per tick. Actions live on
// their node (so they die with it); the manager only lists which nodes have any.
class ActionManager {
  public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Advances every action of every running node by dt; tick is the director's
    // current tick number.
    void update(double dt, uint64_t tick);

    // Node-side entry points (Node forwards its runAction/stopAction calls here).
    Action* add(Node* target, Ptr<Action> action, uint64_t tick);
    void remove(Node* target, Action* action);
    void removeByTag(Node* target, int tag);
    void removeAll(Node* target);
    void forget(Node* target);  // the node is being destroyed
    Action* byTag(const Node* target, int tag) const;
    size_t count(const Node* target) const;

    // Number of nodes that currently have actions (for tests and statistics).
    size_t nodeCount() const;

  private:
    void stopSlot(Node* target, ActionSlot& slot);
    void sweep(Node* target);
    void compactList();

    std::vector<Node*> nodes_;  // nodes with actions; null where one left while walking
    bool walking_ = false;
    bool listHasHoles_ = false;
};

}  // namespace eng
