#include "host/runner/MonkeyReach.h"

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

void CarryReach::down(std::string_view screen, eng::Vec2 at, const std::vector<eng::Vec2>& targets,
                      const std::vector<uint64_t>& kinds) {
    held_.reset();
    if (kinds.size() != targets.size()) return;
    float nearest = kOnThing;
    std::optional<uint64_t> on;
    for (size_t i = 0; i < targets.size(); ++i) {
        const float d = (targets[i] - at).length();
        if (d < nearest && kinds[i] != 0) {
            nearest = d;
            on = kinds[i];
        }
    }
    if (!on) return;
    held_ = Held{std::string(screen), *on, at, targets, kinds};
}

void CarryReach::moved(eng::Vec2 at, const std::vector<eng::Vec2>& targets,
                       const std::vector<uint64_t>& kinds) {
    if (!held_ || kinds.size() != targets.size()) return;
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

void CarryReach::lifted() {
    held_.reset();
}

std::optional<eng::Vec2> CarryReach::offsetFor(std::string_view screen, uint64_t kind) const {
    const auto it = offsets_.find({std::string(screen), kind});
    if (it == offsets_.end()) return std::nullopt;
    return it->second;
}

}  // namespace host
