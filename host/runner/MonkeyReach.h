#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace host {

// The kind of the thing shown nearest `at` within CarryReach::kOnThing, a touch there
// beginning on it; none when no thing with a picture is that near.
std::optional<uint64_t> kindTouched(eng::Vec2 at, const std::vector<eng::Vec2>& targets,
                                    const std::vector<uint64_t>& kinds);

// Learns, screen by screen, what a touch that begins on a thing carries, and where: the
// thing that then moves rigidly with the finger (a tool taken from a strip, shown in hand),
// and its centre's offset from the finger. Makeover tools are drawn off the finger so that
// the finger hides nothing, and are held by their far end: their working end lies about
// twice as far from the finger as their centre, which is where the monkey then puts it.
class CarryReach {
  public:
    // A finger went down at `at` on the screen; targets and kinds as surveyed before it.
    void down(std::string_view screen, eng::Vec2 at, const std::vector<eng::Vec2>& targets,
              const std::vector<uint64_t>& kinds);
    // The finger is now at `at`; targets and kinds as surveyed after the move.
    void moved(eng::Vec2 at, const std::vector<eng::Vec2>& targets,
               const std::vector<uint64_t>& kinds);
    // Any other event during the touch (a wait while the tool is held still); targets and
    // kinds as surveyed after it.
    void looked(const std::vector<eng::Vec2>& targets, const std::vector<uint64_t>& kinds);
    void lifted();
    // The offset of the carried thing's centre from the finger, for a touch that begins on
    // a thing of this kind on this screen, once seen.
    std::optional<eng::Vec2> offsetFor(std::string_view screen, uint64_t kind) const;

    // What a carried tool was seen to do: the offset from the finger of the things that went
    // (were hidden, taken off or dimmed) while the tool was carried, once two went at about
    // the same offset from two places of the finger, which is where the tool works; and the
    // kinds of thing it took away there (the last few, latest last).
    struct Work {
        eng::Vec2 reach;
        std::vector<uint64_t> kinds;
    };
    const Work* workFor(std::string_view screen, uint64_t kind) const;

    // Finger moves shorter than this teach nothing: a still thing moves with them within
    // the tolerance.
    static constexpr float kLeastMove = 10;
    static constexpr float kTolerance = 3;
    // A touch begins on a thing this close to its centre.
    static constexpr float kOnThing = 24;
    // A thing that goes farther than this from the finger is none of the tool's doing.
    static constexpr float kLongestReach = 400;
    static constexpr size_t kWorkKinds = 4;
    // Two things gone this close in offset from the finger, with the finger this far apart,
    // agree on where the tool works.
    static constexpr float kSameReach = 40;
    static constexpr float kOtherPlace = 50;
    static constexpr size_t kSightings = 8;

  private:
    using Key = std::pair<std::string, uint64_t>;
    struct Held {
        std::string screen;
        uint64_t kind = 0;
        eng::Vec2 down;
        // Where the finger and the things were at the last move long enough to teach.
        eng::Vec2 finger;
        std::vector<eng::Vec2> targets;
        std::vector<uint64_t> kinds;
        // Where the finger is and what was shown after the last event.
        eng::Vec2 now;
        std::vector<eng::Vec2> lastTargets;
        std::vector<uint64_t> lastKinds;
    };
    void noteGone(const std::vector<eng::Vec2>& targets, const std::vector<uint64_t>& kinds);

    std::optional<Held> held_;
    std::map<Key, eng::Vec2> offsets_;
    std::map<Key, Work> work_;
    struct Sighting {
        eng::Vec2 reach;
        eng::Vec2 finger;
        uint64_t kind;
    };
    std::map<Key, std::vector<Sighting>> sightings_;
};

}  // namespace host
