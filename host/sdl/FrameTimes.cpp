/*
 * Splits elapsed time among the phases of a loop, on a wall clock and a CPU clock side by side.
 * Each mark charges the time since the previous one to a phase and becomes the next starting
 * point, so start or reset has to come first. Time measured inside another phase is then shifted
 * with move, which leaves the total as it was.
 */
#include "host/sdl/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {
namespace {

// Adds the time from `last` to `now` to `into` and moves `last` on; a clock that stepped back
// (or a bad value) counts as no time rather than negative time.
void advance(double& last, double now, double& into) {
    if (!std::isfinite(now)) return;
    if (now > last) into += now - last;
    // The later reading is kept, so time is not counted twice after a step back: readings 10, 8,
    // 11 add 0 and then 1.
    last = std::max(last, now);
}

void shift(double& from, double& to, double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    // Capped at what `from` holds, so a phase never goes negative and the sum of both is
    // unchanged.
    seconds = std::min(seconds, from);
    from -= seconds;
    to += seconds;
}

}  // namespace

void FrameTimes::start(Instant now) {
    last_ = now;
}

void FrameTimes::mark(Phase phase, Instant now) {
    advance(last_.wall, now.wall, wall_[phase]);
    advance(last_.cpu, now.cpu, cpu_[phase]);
}

void FrameTimes::move(Phase from, Phase to, Instant spent) {
    shift(wall_[from], wall_[to], spent.wall);
    shift(cpu_[from], cpu_[to], spent.cpu);
}

// Leaves last_ alone: only sums are merged, so the other count can be reset and go on by itself.
void FrameTimes::add(const FrameTimes& other) {
    for (int p = 0; p < kPhaseCount; ++p) {
        wall_[p] += other.wall_[p];
        cpu_[p] += other.cpu_[p];
    }
    frames_ += other.frames_;
}

double FrameTimes::total() const {
    double sum = 0;
    for (double s : wall_)
        sum += s;
    return sum;
}

const char* FrameTimes::name(Phase phase) {
    // The order must follow the Phase enum, which indexes this table.
    static constexpr const char* kNames[kPhaseCount] = {"events", "tick",    "draw",
                                                        "upload", "present", "wait"};
    return phase >= 0 && phase < kPhaseCount ? kNames[phase] : "?";
}

std::string FrameTimes::describe() const {
    const double whole = total();
    // Also guards the divisions by `whole` below.
    if (whole <= 0) return "nothing measured";
    double busy = 0;
    for (double s : cpu_)
        busy += s;
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "over %.1f s, %.1f frames/s, %.1f%% of a core:", whole,
                  static_cast<double>(frames_) / whole, 100.0 * busy / whole);
    std::string out = buffer;
    // Turns summed seconds into milliseconds a frame: with 600 frames, 0.6 s in a phase reads as
    // 1.00 ms. With no frames it reads as 0.
    const double perFrame = frames_ ? 1000.0 / static_cast<double>(frames_) : 0.0;
    for (int p = 0; p < kPhaseCount; ++p) {
        std::snprintf(buffer, sizeof buffer, "%s %s %.1f%% (%.2f ms a frame, %.2f ms on the core)",
                      p ? "," : "", name(static_cast<Phase>(p)), 100.0 * wall_[p] / whole,
                      wall_[p] * perFrame, cpu_[p] * perFrame);
        out += buffer;
    }
    return out;
}

void FrameTimes::reset(Instant now) {
    wall_.fill(0);
    cpu_.fill(0);
    frames_ = 0;
    last_ = now;
}

}  // namespace host
