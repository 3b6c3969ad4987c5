/*
 * Decides when the monkey settles on one screen for a stretch of events, and steers its touches
 * while it stays. beforeGesture judges the last tap, closes a finished stretch and, on arrival,
 * draws the chance of a new one. afterEvent then runs for each event played, counting touches and
 * lifts and watching the scene counter; afterLook must follow it, since it credits the tap that
 * afterEvent has just recorded. What is learned on the way feeds keepOffExits and weigh, which
 * thin out and rank the targets.
 */
#include "host/runner/MonkeyFocus.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace host {

void FocusPlan::beforeGesture(MonkeyRandom& random, std::string_view screen, uint64_t event,
                              uint64_t lastProgressEvent, size_t soundsHeard, size_t soundsEver) {
    judgePress();
    // Closed before soundsEver is used below: after a screen change that count may belong to
    // another screen and must not be credited to this stretch.
    if (stretch_ && !focused()) {
        // A stretch that found no sound the screen had not started before makes the next
        // one there less likely; one that did makes it as likely as at first.
        uint32_t& stale = stale_[stretch_->screen];
        stale = stretch_->soundsMost > stretch_->soundsAtStart ? 0 : stale + 1;
        stretch_.reset();
    }
    if (stretch_ && !arrived_) stretch_->soundsMost = std::max(stretch_->soundsMost, soundsEver);
    // Arriving restarts the quiet count too, as the new visit's sound count may be lower than the
    // old one.
    if (arrived_ || soundsHeard > soundsHeard_) lastNews_ = event;
    soundsHeard_ = soundsHeard;
    if (arrived_) {
        arrived_ = false;
        screen_ = screen;
        const auto stale = stale_.find(screen_);
        const auto spent = spent_.find(screen_);
        const double share = static_cast<double>(settings_.shareEvents);
        // After one stale stretch and 3000 events spent, the default chance is 0.85 * 0.3 * 3000 /
        // 6000, about 0.13.
        const double chance =
            settings_.startChance *
            std::pow(settings_.staleFactor,
                     stale == stale_.end() ? 0.0 : static_cast<double>(stale->second)) *
            share / (share + (spent == spent_.end() ? 0.0 : static_cast<double>(spent->second)));
        if (random.chance(chance)) {
            stretch_ = Stretch{screen_, soundsEver, soundsEver};
            // The min keeps the unsigned difference from wrapping when shortest exceeds longest;
            // the length is then just shortest. By default span is 2500 and below(2501) gives 0 to
            // 2500, so both ends of 1500 to 4000 can be drawn.
            const uint64_t span =
                settings_.longest - std::min(settings_.longest, settings_.shortest);
            left_ = settings_.shortest + random.below(span + 1);
            ++stretches_;
        }
        return;
    }
    if (!focused()) return;
    if (event > lastProgressEvent + settings_.idleEvents ||
        event > lastNews_ + settings_.quietEvents) {
        // The next call closes the stretch. No other starts here until the scene counter changes
        // again, because only that sets arrived_.
        left_ = 0;
    }
}

namespace {

// A place and what is shown there.
uint64_t kindKey(uint64_t cell, uint64_t kind) {
    // The product is taken first, so kind 0, used when there are no kinds, leaves the cell as the
    // key.
    return cell ^ kind * 0x9e3779b97f4a7c15ULL;
}

// Packs column and row into one key. Floor keeps -3 out of cell 0, and the cast to 32 bits stops a
// negative row from spilling into the column's half: with side 16, (40, -3) is column 2, row
// 0xffffffff.
uint64_t cellOf(eng::Vec2 p, float side) {
    const auto q = [side](float v) {
        return static_cast<uint64_t>(static_cast<uint32_t>(
            static_cast<int32_t>(std::floor(std::clamp(v, -1e6f, 1e6f) / side))));
    };
    return q(p.x) << 32 | q(p.y);
}

}  // namespace

void FocusPlan::afterEvent(GestureKind kind, const Command& command, double time,
                           uint64_t sceneChanges) {
    using Kind = Command::Kind;
    const eng::Vec2* lift = command.kind == Kind::Tap || command.kind == Kind::Up ? &command.from
                            : command.kind == Kind::Drag                          ? &command.to
                                                                                  : nullptr;
    if (command.kind == Kind::Tap || command.kind == Kind::Down || command.kind == Kind::Drag)
        ++touched_[cellOf(command.from, settings_.touchCell)];
    if (kind == GestureKind::Back || kind == GestureKind::Host || kind == GestureKind::Away)
        lastSelfLeave_ = time;
    // Recorded before the scene check, so that the lift that caused a change is there for
    // learnExits.
    if (lift) lifts_.push_back({*lift, time});
    kind_ = kind;
    // Any later command of the gesture, such as a wait, clears this again, so a look that comes
    // then is not credited to the tap.
    tapJustPlayed_ =
        command.kind == Kind::Tap && (kind == GestureKind::Press || kind == GestureKind::Tap);
    if (tapJustPlayed_) {
        tapped_ = command.from;
        tapAnswered_ = false;
    }
    if (sceneChanges != sceneChanges_) {
        tapped_.reset();
        answered_.reset();
        touched_.clear();
        // Must come before lifts_ and screen_ are cleared, as learnExits reads both.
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
    // left_ is above zero only once beforeGesture has set screen_, so the events are charged to
    // the right screen.
    if (left_ > 0) {
        --left_;
        ++spent_[screen_];
    }
}

void FocusPlan::afterLook(bool newLook) {
    // Only a look that came with the tap itself: what the screen shows a moment later may
    // be its own animation.
    if (newLook && tapJustPlayed_) tapAnswered_ = true;
}

// A press that showed something new is worth another; one that no longer does is not.
void FocusPlan::judgePress() {
    // No tap to judge, or the screen changed since and afterEvent dropped it.
    if (!tapped_) return;
    if (tapAnswered_)
        answered_ = tapped_;
    else if (answered_ && (*answered_ - *tapped_).length() < 1)
        answered_.reset();
    tapped_.reset();
}

// The last lift before the change is taken for the way out: the button that was pressed.
// Earlier ones in the window are mostly touches that did nothing of the kind.
void FocusPlan::learnExits(double changeTime) {
    if (screen_.empty() || lifts_.empty()) return;
    const Lift& last = lifts_.back();
    // A change skips the pruning in afterEvent, so after a long wait an old lift can still be
    // here.
    if (last.time < changeTime - settings_.exitWindow) return;
    auto& exits = exits_[screen_];
    // A place near a known one is not added again, so repeats do not push older exits off the
    // list.
    const bool known = std::any_of(exits.begin(), exits.end(), [&](eng::Vec2 e) {
        return (e - last.at).length() <= settings_.exitRadius;
    });
    if (known) return;
    exits.push_back(last.at);
    if (exits.size() > settings_.exitsPerScreen) exits.erase(exits.begin());
}

void FocusPlan::keepOffExits(std::vector<eng::Vec2>& targets, std::vector<size_t>& groups,
                             std::vector<uint64_t>& kinds,
                             const std::vector<eng::Vec2>* alsoOff) const {
    if (!focused() || (exits_.empty() && !alsoOff)) return;
    // A way out of one screen is suspect on all: the activities share their panel of
    // home, next and settings buttons.
    const auto isExit = [&](eng::Vec2 p) {
        if (alsoOff) {
            for (eng::Vec2 e : *alsoOff) {
                if ((e - p).length() <= settings_.exitRadius) return true;
            }
        }
        for (const auto& [screen, exits] : exits_) {
            for (eng::Vec2 e : exits) {
                if ((e - p).length() <= settings_.exitRadius) return true;
            }
        }
        return false;
    };
    // Without groups every target is one of its own.
    std::vector<size_t> starts = groups;
    // Groups hold the index of each group's first target; a list that does not start at 0 or runs
    // past the targets cannot be used.
    if (starts.empty() || starts.front() != 0 || starts.back() >= targets.size()) {
        starts.resize(targets.size());
        for (size_t i = 0; i < targets.size(); ++i)
            starts[i] = i;
    }
    const bool kinded = kinds.size() == targets.size();
    std::vector<eng::Vec2> kept;
    std::vector<size_t> keptGroups;
    std::vector<uint64_t> keptKinds;
    for (size_t g = 0; g < starts.size(); ++g) {
        const size_t end = g + 1 < starts.size() ? starts[g + 1] : targets.size();
        const size_t first = kept.size();
        for (size_t i = starts[g]; i < end; ++i) {
            if (isExit(targets[i])) continue;
            kept.push_back(targets[i]);
            if (kinded) keptKinds.push_back(kinds[i]);
        }
        // A group is noted only if some of it was kept, at its new start. With five targets in
        // groups 0, 2, 3 and target 2 dropped, the groups become 0, 2.
        if (kept.size() > first) keptGroups.push_back(first);
    }
    targets = std::move(kept);
    // Targets that came without usable groups go back with one group each.
    groups = std::move(keptGroups);
    if (kinded) kinds = std::move(keptKinds);
}

void FocusPlan::noteTargets(const std::vector<eng::Vec2>& targets,
                            const std::vector<uint64_t>& kinds) {
    if (screen_.empty()) return;
    // The size is read before the insertion, so screens are numbered from 0, and a known screen
    // keeps its number.
    const auto [it, added] = screenBits_.emplace(screen_, static_cast<int>(screenBits_.size()));
    // One bit per screen in a 64-bit mask: later screens are not recorded, as a shift by 64 or
    // more is undefined.
    if (it->second >= 64) return;
    const uint64_t bit = uint64_t{1} << it->second;
    const bool kinded = kinds.size() == targets.size();
    for (size_t i = 0; i < targets.size(); ++i)
        shownOn_[kindKey(cellOf(targets[i], settings_.touchCell), kinded ? kinds[i] : 0)] |= bit;
}

std::vector<float> FocusPlan::weigh(const std::vector<eng::Vec2>& targets,
                                    const std::vector<uint64_t>& kinds) const {
    std::vector<float> weights;
    weights.reserve(targets.size());
    const bool kinded = kinds.size() == targets.size();
    for (size_t i = 0; i < targets.size(); ++i) {
        const uint64_t cell = cellOf(targets[i], settings_.touchCell);
        const auto it = touched_.find(cell);
        // Three touches in the cell give 1 / 4; if the target also counts as the frame's, the
        // default weight falls to 0.25 * 0.15 = 0.0375.
        float w = 1.0f / (1.0f + static_cast<float>(it == touched_.end() ? 0 : it->second));
        const auto shown = shownOn_.find(kindKey(cell, kinded ? kinds[i] : 0));
        if (shown != shownOn_.end() &&
            static_cast<size_t>(std::popcount(shown->second)) >= settings_.chromeScreens)
            w *= settings_.chromeWeight;
        weights.push_back(w);
    }
    return weights;
}

// Null when nothing was learned for the screen. The list stays the plan's own, and learnExits may
// still add to it or drop its oldest place.
const std::vector<eng::Vec2>* FocusPlan::exitsOf(std::string_view screen) const {
    const auto it = exits_.find(screen);
    return it == exits_.end() ? nullptr : &it->second;
}

}  // namespace host
