#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace host {

// Where the window loop's main thread spends its time, phase by phase, both as time passing
// and as time on a core, so that a slow or busy window can be told apart from a slow game.
// The loop marks the end of each phase; the time since the previous mark goes to that phase.
class FrameTimes {
  public:
    enum Phase { kEvents, kTick, kDraw, kUpload, kPresent, kWait, kPhaseCount };
    // A moment on two clocks, in seconds: a steady wall clock and the thread's CPU clock.
    struct Instant {
        double wall = 0;
        double cpu = 0;
    };

    // Starts the first phase.
    void start(Instant now);
    // The time since the last mark (or the start) was spent in `phase`.
    void mark(Phase phase, Instant now);
    // Moves time already counted in `from` over to `to` (a phase measured inside another).
    void move(Phase from, Phase to, Instant spent);
    void countFrame() { ++frames_; }
    // Adds another count's times and frames to this one.
    void add(const FrameTimes& other);

    double seconds(Phase phase) const { return wall_[phase]; }
    double cpuSeconds(Phase phase) const { return cpu_[phase]; }
    double total() const;
    uint64_t frames() const { return frames_; }

    // "over 10.0 s, 60.0 frames/s, 21.0% of a core: events 0.1% (0.02 ms a frame, 0.02 ms on
    // the core), tick ..." with each phase as a share of the whole time; "nothing measured"
    // before any time has passed.
    std::string describe() const;
    // Starts counting afresh.
    void reset(Instant now);

    static const char* name(Phase phase);

  private:
    std::array<double, kPhaseCount> wall_{};
    std::array<double, kPhaseCount> cpu_{};
    Instant last_;
    uint64_t frames_ = 0;
};

}  // namespace host
