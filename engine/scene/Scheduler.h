#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Node;

// One timer of a node: an interval callback, a one-shot, or the per-tick update.
struct NodeTimer {
    std::string key;
    std::function<void(float)> callback;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeatsLeft = 0;  // extra calls after the next; Node::kRepeatForever for no end
    bool waitingForDelay = false;
    bool cancelled = false;
    uint64_t bornTick = 0;  // the tick it was scheduled in; it first counts on the next
};

// Runs the timers of every node in a running scene. Timers live on their node; the
// scheduler lists the nodes that have any. A node's timers count only while the node is
// part of a running scene.
class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Advances every timer by dt, calling those that are due once each; tick is the
    // director's current tick number.
    void update(double dt, uint64_t tick);

    // Node-side entry points.
    void add(Node* target, NodeTimer timer);
    void remove(Node* target, std::string_view key);
    void removeAll(Node* target);
    void forget(Node* target);  // the node is being destroyed
    bool has(const Node* target, std::string_view key) const;

    size_t nodeCount() const;

    // The key of the per-tick update timer.
    static constexpr std::string_view kUpdateKey = "<update>";

  private:
    void sweep(Node* target);
    void compactList();

    std::vector<Node*> nodes_;
    bool walking_ = false;
    bool listHasHoles_ = false;
};

}  // namespace eng
