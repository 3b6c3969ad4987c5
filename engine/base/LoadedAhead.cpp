/*
 * Keeps type-erased shared pointers in a queue ordered by a rising serial, oldest at the front,
 * and finds them by key and type together.
 */
#include "engine/base/LoadedAhead.h"

#include <algorithm>
#include <utility>

namespace eng {

void LoadedAhead::keepErased(std::string key, std::type_index type,
                             std::shared_ptr<const void> thing) {
    if (!thing) return;
    // A key loaded again replaces what it had.
    std::erase_if(kept_, [&](const Kept& k) { return k.key == key && k.type == type; });
    // Comes after the replacement above, so that loading a held key again does not push out an
    // unrelated entry.
    if (kept_.size() >= kMaxKept) kept_.pop_front();
    kept_.push_back(Kept{std::move(key), type, std::move(thing), nextSerial_++});
}

// Entries kept after mark() was read have that serial or a later one, so they stay.
void LoadedAhead::dropKeptBefore(uint64_t mark) {
    std::erase_if(kept_, [mark](const Kept& k) { return k.serial < mark; });
}

std::shared_ptr<const void> LoadedAhead::takeErased(std::string_view key, std::type_index type) {
    // The exact type match is what makes the static cast in take() valid.
    const auto it = std::find_if(kept_.begin(), kept_.end(),
                                 [&](const Kept& k) { return k.key == key && k.type == type; });
    if (it == kept_.end()) return nullptr;
    std::shared_ptr<const void> thing = std::move(it->thing);
    kept_.erase(it);
    return thing;
}

// Looks at the key alone, so take() can still return null for another type.
bool LoadedAhead::holds(std::string_view key) const {
    return std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.key == key; });
}

}  // namespace eng
