#include "host/runner/MonkeyFocus.h"

#include <algorithm>

namespace host {

void FocusPlan::beforeGesture(MonkeyRandom& random, std::string_view screen, uint64_t event,
                              uint64_t lastProgressEvent, size_t soundsHeard) {
    judgePress();
    if (arrived_ || soundsHeard > soundsHeard_) lastNews_ = event;
    soundsHeard_ = soundsHeard;
    if (arrived_) {
        arrived_ = false;
        screen_ = screen;
        if (random.chance(settings_.startChance)) {
            const uint64_t span =
                settings_.longest - std::min(settings_.longest, settings_.shortest);
            left_ = settings_.shortest + random.below(span + 1);
            ++stretches_;
        }
        return;
    }
    if (!focused()) return;
    if (event > lastProgressEvent + settings_.idleEvents ||
        event > lastNews_ + settings_.quietEvents)
        left_ = 0;
}

void FocusPlan::afterEvent(GestureKind kind, const eng::Vec2* lift, double time,
                           uint64_t sceneChanges) {
    if (kind == GestureKind::Back || kind == GestureKind::Host || kind == GestureKind::Away)
        lastSelfLeave_ = time;
    if (lift) lifts_.push_back({*lift, time});
    kind_ = kind;
    if (lift && (kind == GestureKind::Press || kind == GestureKind::Tap)) {
        tapped_ = *lift;
        tapAnswered_ = false;
    }
    if (sceneChanges != sceneChanges_) {
        tapped_.reset();
        answered_.reset();
        if (time - lastSelfLeave_ > settings_.exitWindow) learnExits(time);
        sceneChanges_ = sceneChanges;
        lifts_.clear();
        // The lifts that follow are on a screen not yet named.
        screen_.clear();
        arrived_ = true;
        left_ = 0;
        return;
    }
    const double since = time - settings_.exitWindow;
    lifts_.erase(std::remove_if(lifts_.begin(), lifts_.end(),
                                [since](const Lift& l) { return l.time < since; }),
                 lifts_.end());
    if (left_ > 0) --left_;
}

void FocusPlan::afterLook(bool newLook) {
    if (newLook && tapped_) tapAnswered_ = true;
}

// A press that showed something new is worth another; one that no longer does is not.
void FocusPlan::judgePress() {
    if (!tapped_) return;
    if (tapAnswered_)
        answered_ = tapped_;
    else if (answered_ && (*answered_ - *tapped_).length() < 1)
        answered_.reset();
    tapped_.reset();
}

void FocusPlan::learnExits(double changeTime) {
    if (screen_.empty()) return;
    auto& exits = exits_[screen_];
    for (const Lift& l : lifts_) {
        if (l.time < changeTime - settings_.exitWindow) continue;
        const bool known = std::any_of(exits.begin(), exits.end(), [&](eng::Vec2 e) {
            return (e - l.at).length() <= settings_.exitRadius;
        });
        if (!known) exits.push_back(l.at);
    }
    if (exits.size() > settings_.exitsPerScreen)
        exits.erase(exits.begin(),
                    exits.begin() + static_cast<long>(exits.size() - settings_.exitsPerScreen));
}

void FocusPlan::keepOffExits(std::vector<eng::Vec2>& targets, std::vector<size_t>& groups) const {
    if (!focused()) return;
    const std::vector<eng::Vec2>* exits = exitsOf(screen_);
    if (!exits || exits->empty()) return;
    const auto isExit = [&](eng::Vec2 p) {
        return std::any_of(exits->begin(), exits->end(),
                           [&](eng::Vec2 e) { return (e - p).length() <= settings_.exitRadius; });
    };
    // Without groups every target is one of its own.
    std::vector<size_t> starts = groups;
    if (starts.empty() || starts.front() != 0 || starts.back() >= targets.size()) {
        starts.resize(targets.size());
        for (size_t i = 0; i < targets.size(); ++i)
            starts[i] = i;
    }
    std::vector<eng::Vec2> kept;
    std::vector<size_t> keptGroups;
    for (size_t g = 0; g < starts.size(); ++g) {
        const size_t end = g + 1 < starts.size() ? starts[g + 1] : targets.size();
        const size_t first = kept.size();
        for (size_t i = starts[g]; i < end; ++i) {
            if (!isExit(targets[i])) kept.push_back(targets[i]);
        }
        if (kept.size() > first) keptGroups.push_back(first);
    }
    targets = std::move(kept);
    groups = std::move(keptGroups);
}

const std::vector<eng::Vec2>* FocusPlan::exitsOf(std::string_view screen) const {
    const auto it = exits_.find(screen);
    return it == exits_.end() ? nullptr : &it->second;
}

}  // namespace host
