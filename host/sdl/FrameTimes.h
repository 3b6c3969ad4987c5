#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace host {

// Where the window loop's main thread spends its time, phase by phase, so that a slow or
// busy window can be told apart from a slow game. The loop marks the end of each phase with
// the clock; the time since the previous mark goes to that phase.
class FrameTimes {
  public:
    enum Phase { kEvents, kTick, kDraw, kUpload, kPresent, kWait, kPhaseCount };

    // Starts the first phase at `now` (seconds on any steady clock).
    void start(double now);
    // The time since the last mark (or the start) was spent in `phase`.
    void mark(Phase phase, double now);
    // Moves `seconds` already counted in `from` over to `to` (a phase measured inside another).
    void move(Phase from, Phase to, double seconds);
    void countFrame() { ++frames_; }
    // Adds another count's times and frames to this one.
    void add(const FrameTimes& other);

    double seconds(Phase phase) const { return spent_[phase]; }
    double total() const;
    uint64_t frames() const { return frames_; }

    // "over 10.0 s, 60.0 frames/s: events 0.1%, tick 12.0%, draw 25.3%, ..." with each
    // phase as a share of the whole time; "nothing measured" before any time has passed.
    std::string describe() const;
    // Starts counting afresh from `now`.
    void reset(double now);

    static const char* name(Phase phase);

  private:
    std::array<double, kPhaseCount> spent_{};
    double last_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace host
