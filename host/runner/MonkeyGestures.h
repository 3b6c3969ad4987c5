#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Random.h"

namespace host {

// The monkey's own random source: an engine generator of its own, apart from the game's, so
// that the game draws the same numbers when the logged events are played back as a script.
class MonkeyRandom {
  public:
    explicit MonkeyRandom(uint64_t seed) : random_(seed) {}
    uint64_t next();
    // Uniform in [0, n); 0 when n is 0.
    uint64_t below(uint64_t n);
    // Uniform in [lo, hi].
    double between(double lo, double hi);
    // True with probability p.
    bool chance(double p);

  private:
    eng::Random random_;
};

// What the monkey knows of the moment when it makes up the next gesture.
struct GestureContext {
    // World centres of the nodes worth aiming at, and the first index of each group of
    // them (see surveyTree); without groups every target is a group of its own.
    std::vector<eng::Vec2> targets;
    std::vector<size_t> targetGroups;
    // Host callbacks to call, the known ones and any the host adds.
    std::vector<std::string> hostCallbacks;
    eng::Size frame{768, 1024};
};

// The kinds of gesture, for the mix and for messages.
enum class GestureKind {
    Tap,
    Drag,
    MultiTouch,
    CrossScreen,
    Back,
    Wait,
    Host,
    StrayTouch,
    Away,
    Scrub
};
inline constexpr int kGestureKinds = static_cast<int>(GestureKind::Scrub) + 1;
const char* gestureName(GestureKind kind);

struct Gesture {
    GestureKind kind = GestureKind::Wait;
    // Runner script lines, one event each, played in order.
    std::vector<std::string> lines;
};

// Arguments a host may send, good and bad, to every callback.
const std::vector<std::string>& hostArguments();

// Makes up one random gesture. Half of the taps and drag starts go to the centre of a target.
Gesture makeGesture(MonkeyRandom& random, const GestureContext& context);

}  // namespace host
