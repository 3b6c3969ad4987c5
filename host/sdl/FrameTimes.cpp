#include "host/sdl/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

void FrameTimes::start(double now) {
    last_ = now;
}

void FrameTimes::mark(Phase phase, double now) {
    // A clock that stepped back (or a bad value) counts as no time rather than negative time.
    const double spent = std::isfinite(now) ? now - last_ : 0;
    if (spent > 0) spent_[phase] += spent;
    if (std::isfinite(now)) last_ = std::max(last_, now);
}

void FrameTimes::move(Phase from, Phase to, double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    seconds = std::min(seconds, spent_[from]);
    spent_[from] -= seconds;
    spent_[to] += seconds;
}

void FrameTimes::add(const FrameTimes& other) {
    for (int p = 0; p < kPhaseCount; ++p)
        spent_[p] += other.spent_[p];
    frames_ += other.frames_;
}

double FrameTimes::total() const {
    double sum = 0;
    for (double s : spent_)
        sum += s;
    return sum;
}

const char* FrameTimes::name(Phase phase) {
    static constexpr const char* kNames[kPhaseCount] = {"events", "tick",    "draw",
                                                        "upload", "present", "wait"};
    return phase >= 0 && phase < kPhaseCount ? kNames[phase] : "?";
}

std::string FrameTimes::describe() const {
    const double whole = total();
    if (whole <= 0) return "nothing measured";
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "over %.1f s, %.1f frames/s:", whole,
                  static_cast<double>(frames_) / whole);
    std::string out = buffer;
    for (int p = 0; p < kPhaseCount; ++p) {
        const auto phase = static_cast<Phase>(p);
        std::snprintf(buffer, sizeof buffer, "%s %s %.1f%% (%.2f ms a frame)", p ? "," : "",
                      name(phase), 100.0 * spent_[p] / whole,
                      frames_ ? 1000.0 * spent_[p] / static_cast<double>(frames_) : 0.0);
        out += buffer;
    }
    return out;
}

void FrameTimes::reset(double now) {
    spent_.fill(0);
    frames_ = 0;
    last_ = now;
}

}  // namespace host
