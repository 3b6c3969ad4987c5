#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/base/Geometry.h"

namespace host {

// Tells the monkey's page buttons from its other taps and paces the pages. A tap after which
// several kinds of thing came or went (a strip of tools sliding in, a stage's tools swapped)
// turned a page; the one that last brought kinds never seen on the visit goes forward. A
// player works a page for a while before turning it: the page buttons are kept off for a
// dwell after each turn, and then the forward one is offered. When it stops turning (the
// last page), another page button of the screen takes over, so the pages are swept back.
class PagePacer {
  public:
    struct Settings {
        // A tap after which at least this many kinds came or went turned a page.
        size_t pageKinds = 5;
        // Events a page is worked before its buttons are pressed again.
        uint64_t dwellEvents = 150;
        // A page whose turn brought at most this many kinds of thing is worked until each
        // was touched (each tool on it tried), but no longer than longestDwellEvents.
        size_t triedKinds = 3;
        uint64_t longestDwellEvents = 300;
        // Page buttons closer than this are one.
        float radius = 16;
        size_t buttonsPerScreen = 16;
    };

    PagePacer() = default;
    explicit PagePacer(Settings settings) : settings_(settings) {}

    // A screen change: the visit begins on its first page.
    void arrived();
    // A tap, at `at`.
    void tapped(eng::Vec2 at) { lastTap_ = at; }
    // A touch began on a thing of this kind.
    void touched(uint64_t kind) { untried_.erase(kind); }
    // Before a gesture, the event it begins with and what the screen shows: kinds of the
    // targets, 0 for a thing without a picture.
    void look(std::string_view screen, uint64_t event, const std::vector<uint64_t>& kinds);

    // Whether the page has been worked long enough to turn it.
    bool dwelt() const {
        if (event_ >= turnedAt_ + settings_.longestDwellEvents) return true;
        return event_ >= turnedAt_ + settings_.dwellEvents && untried_.empty();
    }
    // The forward page button, once the page has been worked: none before or without one.
    std::optional<eng::Vec2> turner() const;
    // The page buttons of the screen to keep the fingers off: all of them until the page is
    // worked, then none.
    std::vector<eng::Vec2> keepOff(std::string_view screen) const;

  private:
    bool near(eng::Vec2 a, eng::Vec2 b) const { return (a - b).length() <= settings_.radius; }

    Settings settings_;
    std::string screen_;
    uint64_t event_ = 0;
    uint64_t turnedAt_ = 0;
    bool arrival_ = true;
    std::unordered_set<uint64_t> seen_;     // kinds shown on this visit
    std::unordered_set<uint64_t> shown_;    // kinds at the last look
    std::unordered_set<uint64_t> untried_;  // kinds the last turn brought, not yet touched
    std::optional<eng::Vec2> lastTap_;
    std::optional<eng::Vec2> forward_;
    int misses_ = 0;  // presses of the forward button in a row that turned nothing
    struct Button {
        eng::Vec2 at;
        uint32_t gains;  // turns that brought kinds not seen on the visit
    };
    std::optional<eng::Vec2> best(std::optional<eng::Vec2> except) const;
    std::map<std::string, std::vector<Button>, std::less<>> buttons_;
};

}  // namespace host
