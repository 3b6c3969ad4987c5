#include "host/runner/MonkeyPages.h"

#include <algorithm>

namespace host {

void PagePacer::arrived() {
    arrival_ = true;
    seen_.clear();
    shown_.clear();
    untried_.clear();
    forward_.reset();
    misses_ = 0;
}

void PagePacer::look(std::string_view screen, uint64_t event, const std::vector<uint64_t>& kinds) {
    screen_ = screen;
    event_ = event;
    size_t newKinds = 0;
    for (uint64_t k : kinds)
        newKinds += seen_.insert(k).second ? 1 : 0;
    std::unordered_set<uint64_t> shown(kinds.begin(), kinds.end());
    size_t changed = 0;
    std::vector<uint64_t> came;
    for (uint64_t k : shown) {
        if (shown_.count(k)) continue;
        ++changed;
        if (k != 0) came.push_back(k);
    }
    for (uint64_t k : shown_)
        changed += shown.count(k) ? 0 : 1;
    shown_ = std::move(shown);
    const bool arrival = arrival_;
    arrival_ = false;
    if (arrival) {
        // What the screen shows on arrival is no tap's doing; its first page begins.
        turnedAt_ = event;
        lastTap_.reset();
        return;
    }
    const std::optional<eng::Vec2> tap = lastTap_;
    lastTap_.reset();
    if (!tap) return;
    auto& known = buttons_[screen_];
    const auto find = [&](eng::Vec2 at) {
        return std::find_if(known.begin(), known.end(),
                            [&](const Button& b) { return near(b.at, at); });
    };
    const bool forward = forward_ && near(*forward_, *tap);
    if (changed >= settings_.pageKinds || (forward && changed > 0)) {
        // A turn; the forward one, though fewer kinds changed (a page of one kind of tool
        // after one of another).
        auto button = find(*tap);
        if (button == known.end()) {
            if (known.size() >= settings_.buttonsPerScreen) known.erase(known.begin());
            known.push_back({*tap, 0});
            button = known.end() - 1;
        }
        if (newKinds > 0) ++button->gains;
        turnedAt_ = event;
        // A page of a few tools has each tried; a page of many (a palette) is sampled.
        untried_.clear();
        if (came.size() <= settings_.triedKinds) untried_.insert(came.begin(), came.end());
        misses_ = 0;
        forward_ = best(std::nullopt);
        return;
    }
    if (!forward) return;
    // The forward button pressed to no effect: the last page. Another one takes over (back,
    // or another pager); when that does nothing either (the buttons are locked), the page
    // is worked again for a dwell.
    const eng::Vec2 failed = *forward_;
    forward_.reset();
    if (++misses_ >= 2) {
        misses_ = 0;
        turnedAt_ = event;
        return;
    }
    forward_ = best(failed);
}

// The page button that brought kinds never seen most often over the run: the pager of the
// screen's main strip brings a new page at each press, a button that opens a column once.
std::optional<eng::Vec2> PagePacer::best(std::optional<eng::Vec2> except) const {
    const auto known = buttons_.find(screen_);
    if (known == buttons_.end()) return std::nullopt;
    const Button* pick = nullptr;
    for (const Button& b : known->second) {
        if (except && near(b.at, *except)) continue;
        if (!pick || b.gains > pick->gains) pick = &b;
    }
    if (!pick) return std::nullopt;
    return pick->at;
}

std::optional<eng::Vec2> PagePacer::turner() const {
    if (!dwelt()) return std::nullopt;
    return forward_;
}

std::vector<eng::Vec2> PagePacer::keepOff(std::string_view screen) const {
    const auto it = buttons_.find(screen);
    std::vector<eng::Vec2> off;
    if (it == buttons_.end() || dwelt()) return off;
    for (const Button& b : it->second)
        off.push_back(b.at);
    return off;
}

}  // namespace host
