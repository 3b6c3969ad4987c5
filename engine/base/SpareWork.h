#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>

namespace eng {

// Work that can wait for a tick's spare time: loading ahead what a screen about to open will
// read, warming the caches its first frame would fill. Steps run one at a time, oldest
// first, after the tick's frame; a step begins only while the tick is short of its
// deadline, so a tick runs over by one step at most and a step should be small (a file, a
// label). Whatever a step prepares must be as good as not prepared: the screen that uses
// it does the work itself when the step has not run yet, so no step may be needed for
// what shows. Steps hold no raw pointers to nodes: a screen may be gone when its step runs.
class SpareWork {
  public:
    using Clock = std::chrono::steady_clock;
    using Step = std::function<void()>;

    void add(Step step);
    // Runs steps until the deadline has passed or none is left (a step may add more);
    // returns how many ran.
    int runUntil(Clock::time_point deadline);
    // Runs the oldest step now (false when there is none).
    bool runNext();
    // Runs every step now: for a caller that needs their effects at once.
    int runAll();
    void clear() { steps_.clear(); }
    size_t pending() const { return steps_.size(); }

  private:
    std::deque<Step> steps_;
};

}  // namespace eng
