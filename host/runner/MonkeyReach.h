#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace host {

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
    void lifted();
    // The offset of the carried thing's centre from the finger, for a touch that begins on
    // a thing of this kind on this screen, once seen.
    std::optional<eng::Vec2> offsetFor(std::string_view screen, uint64_t kind) const;

    // Finger moves shorter than this teach nothing: a still thing moves with them within
    // the tolerance.
    static constexpr float kLeastMove = 10;
    static constexpr float kTolerance = 3;
    // A touch begins on a thing this close to its centre.
    static constexpr float kOnThing = 24;

  private:
    struct Held {
        std::string screen;
        uint64_t kind = 0;
        eng::Vec2 finger;
        std::vector<eng::Vec2> targets;
        std::vector<uint64_t> kinds;
    };
    std::optional<Held> held_;
    std::map<std::pair<std::string, uint64_t>, eng::Vec2> offsets_;
};

}  // namespace host
