#pragma once

#include <cstdint>
#include <optional>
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

// A target whose touch is known to carry a thing: the thing's offset from the finger and,
// once it was seen to take something away, where from the finger it works and the places
// of the things shown now of the kinds it took.
struct KnownCarry {
    eng::Vec2 at;
    eng::Vec2 offset;
    std::optional<eng::Vec2> reach;
    std::vector<eng::Vec2> aims;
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
    // In a focus stretch the monkey stays on the screen and works it like a player: no back
    // key, no host callbacks, no trips away; it presses buttons again and again, takes tools
    // and pictures across the middle of the screen and holds them there.
    bool focused = false;
    // While focused: a place whose press showed something new lately (a next button that
    // turns a page), which a player would press again.
    std::optional<eng::Vec2> answered;
    // While focused: the forward page button once the page on show has been worked.
    std::optional<eng::Vec2> pageTurner;
    // While focused: how much each target is worth a try, parallel to targets (empty: all
    // alike); what has been touched often on this visit is worth less.
    std::vector<float> targetWeights;
    // Targets whose touch is known to carry a thing (see CarryReach).
    std::vector<KnownCarry> carries;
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
    Scrub,
    // Only in a focus stretch:
    Press,   // one target tapped a few times, as a player steps through pages
    Stroke,  // a target tapped (a tool picked up), then a long wandering stroke
    Carry,   // a long wandering stroke that begins on a target (a tool taken from a strip)
    Hold     // a target taken to a spot in the middle and held nearly still for seconds
};
inline constexpr int kGestureKinds = static_cast<int>(GestureKind::Hold) + 1;
const char* gestureName(GestureKind kind);

struct Gesture {
    GestureKind kind = GestureKind::Wait;
    // Runner script lines, one event each, played in order.
    std::vector<std::string> lines;
};

// Arguments a host may send, good and bad, to every callback.
const std::vector<std::string>& hostArguments();

// Makes up one random gesture. Half of the taps and drag starts go to the centre of a target;
// in a focus stretch (context.focused) nearly all of them, from a mix of its own.
Gesture makeGesture(MonkeyRandom& random, const GestureContext& context);

}  // namespace host
