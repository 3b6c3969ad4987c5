#include "host/runner/MonkeyReach.h"

#include <algorithm>
#include <unordered_map>

namespace host {
namespace {

// The kinds shown exactly once, with their place: only those can be followed from one
// survey to the next.
std::unordered_map<uint64_t, eng::Vec2> single(const std::vector<eng::Vec2>& targets,
                                               const std::vector<uint64_t>& kinds) {
    std::unordered_map<uint64_t, eng::Vec2> once;
    std::unordered_map<uint64_t, int> count;
    for (size_t i = 0; i < kinds.size() && i < targets.size(); ++i) {
        if (kinds[i] == 0) continue;
        if (++count[kinds[i]] == 1)
            once[kinds[i]] = targets[i];
        else
            once.erase(kinds[i]);
    }
    return once;
}

}  // namespace

std::optional<uint64_t> kindTouched(eng::Vec2 at, const std::vector<eng::Vec2>& targets,
                                    const std::vector<uint64_t>& kinds) {
    float nearest = CarryReach::kOnThing;
    std::optional<uint64_t> on;
    for (size_t i = 0; i < targets.size() && i < kinds.size(); ++i) {
        const float d = (targets[i] - at).length();
        if (d < nearest && kinds[i] != 0) {
            nearest = d;
            on = kinds[i];
        }
    }
    return on;
}

void CarryReach::down(std::string_view screen, eng::Vec2 at, const std::vector<eng::Vec2>& targets,
                      const std::vector<uint64_t>& kinds) {
    held_.reset();
    if (kinds.size() != targets.size()) return;
    const std::optional<uint64_t> on = kindTouched(at, targets, kinds);
    if (!on) return;
    held_ = Held{std::string(screen), *on, at, at, targets, kinds, at, targets, kinds};
}

void CarryReach::moved(eng::Vec2 at, const std::vector<eng::Vec2>& targets,
                       const std::vector<uint64_t>& kinds) {
    if (!held_ || kinds.size() != targets.size()) return;
    held_->now = at;
    noteGone(targets, kinds);
    const eng::Vec2 step = at - held_->finger;
    if (step.length() < kLeastMove) return;
    const auto before = single(held_->targets, held_->kinds);
    const auto after = single(targets, kinds);
    // Of the things that moved with the finger, the one nearest it is in hand.
    std::optional<eng::Vec2> offset;
    for (const auto& [kind, now] : after) {
        const auto was = before.find(kind);
        if (was == before.end()) continue;
        if (((now - was->second) - step).length() > kTolerance) continue;
        const eng::Vec2 off = now - at;
        if (!offset || off.length() < offset->length()) offset = off;
    }
    if (offset) offsets_[{held_->screen, held_->kind}] = *offset;
    held_->finger = at;
    held_->targets = targets;
    held_->kinds = kinds;
}

void CarryReach::looked(const std::vector<eng::Vec2>& targets, const std::vector<uint64_t>& kinds) {
    if (!held_ || kinds.size() != targets.size()) return;
    noteGone(targets, kinds);
}

// A thing shown before the event and not after, in the carried tool's reach, is a sighting
// of its work: the one nearest where the tool was last seen working, or else nearest the
// finger. The tool's own picture on the strip, which goes as it is taken, is left out.
void CarryReach::noteGone(const std::vector<eng::Vec2>& targets,
                          const std::vector<uint64_t>& kinds) {
    Held& h = *held_;
    const Key key{h.screen, h.kind};
    if (offsets_.count(key)) {
        // Only a kind shown fewer times than before lost a thing: one that moved (the tool
        // itself, a hint on its way) is still there.
        std::unordered_multimap<uint64_t, eng::Vec2> after;
        std::unordered_map<uint64_t, int> fewer;
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == 0) continue;
            after.emplace(kinds[i], targets[i]);
            --fewer[kinds[i]];
        }
        for (uint64_t k : h.lastKinds) {
            if (k != 0) ++fewer[k];
        }
        const auto still = [&](uint64_t kind, eng::Vec2 at) {
            const auto [from, to] = after.equal_range(kind);
            for (auto it = from; it != to; ++it) {
                if ((it->second - at).length() <= kTolerance) return true;
            }
            return false;
        };
        const auto known = work_.find(key);
        auto& seen = sightings_[key];
        const eng::Vec2 expected = h.now + (known != work_.end() ? known->second.reach
                                            : seen.empty()       ? eng::Vec2{}
                                                                 : seen.back().reach);
        std::optional<size_t> gone;
        for (size_t i = 0; i < h.lastKinds.size() && i < h.lastTargets.size(); ++i) {
            const eng::Vec2 at = h.lastTargets[i];
            if (h.lastKinds[i] == 0 || fewer[h.lastKinds[i]] <= 0) continue;
            if ((at - h.down).length() < kOnThing) continue;
            if ((at - h.now).length() > kLongestReach || still(h.lastKinds[i], at)) continue;
            if (!gone || (at - expected).length() < (h.lastTargets[*gone] - expected).length())
                gone = i;
        }
        if (gone) {
            // A thing that goes on its own (eyes that blink) goes at the same place wherever
            // the finger is; what the tool takes goes at the same offset from the finger
            // wherever that is. So a place is taken once two things went at about the same
            // offset from two places of the finger.
            const eng::Vec2 reach = h.lastTargets[*gone] - h.now;
            const uint64_t kind = h.lastKinds[*gone];
            const bool agreed = std::any_of(seen.begin(), seen.end(), [&](const Sighting& o) {
                return (o.reach - reach).length() <= kSameReach &&
                       (o.finger - h.now).length() > kOtherPlace;
            });
            if (seen.size() >= kSightings) seen.erase(seen.begin());
            seen.push_back({reach, h.now, kind});
            if (agreed) {
                Work& w = work_[key];
                w.reach = reach;
                for (const Sighting& o : seen) {
                    if ((o.reach - reach).length() > kSameReach) continue;
                    std::erase(w.kinds, o.kind);
                    w.kinds.push_back(o.kind);
                }
                while (w.kinds.size() > kWorkKinds)
                    w.kinds.erase(w.kinds.begin());
            }
        }
    }
    h.lastTargets = targets;
    h.lastKinds = kinds;
}

const CarryReach::Work* CarryReach::workFor(std::string_view screen, uint64_t kind) const {
    const auto it = work_.find({std::string(screen), kind});
    return it == work_.end() ? nullptr : &it->second;
}

void CarryReach::lifted() {
    held_.reset();
}

std::optional<eng::Vec2> CarryReach::offsetFor(std::string_view screen, uint64_t kind) const {
    const auto it = offsets_.find({std::string(screen), kind});
    if (it == offsets_.end()) return std::nullopt;
    return it->second;
}

}  // namespace host
