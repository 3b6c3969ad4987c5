#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace eng {

// Things loaded ahead of the screen that reads them (a skeleton, a particle list), each
// kept until it is taken once under its key and type. Only the latest kMaxKept are kept,
// and the director drops what was kept before a scene change once the old scene is gone:
// what a screen never took does not hold its memory (and its pictures) for the rest of
// the game.
class LoadedAhead {
  public:
    static constexpr size_t kMaxKept = 16;

    template <class T>
    void keep(std::string key, std::shared_ptr<const T> thing) {
        keepErased(std::move(key), typeid(T), std::move(thing));
    }
    // The thing kept under the key, handed over (null when there is none of this type).
    template <class T>
    std::shared_ptr<const T> take(std::string_view key) {
        return std::static_pointer_cast<const T>(takeErased(key, typeid(T)));
    }
    bool holds(std::string_view key) const;
    size_t size() const { return kept_.size(); }
    void clear() { kept_.clear(); }
    // A point in the order things are kept, and the dropping of all kept before it.
    uint64_t mark() const { return nextSerial_; }
    void dropKeptBefore(uint64_t mark);

  private:
    struct Kept {
        std::string key;
        std::type_index type;
        std::shared_ptr<const void> thing;
        uint64_t serial;
    };

    void keepErased(std::string key, std::type_index type, std::shared_ptr<const void> thing);
    std::shared_ptr<const void> takeErased(std::string_view key, std::type_index type);

    std::deque<Kept> kept_;
    uint64_t nextSerial_ = 0;
};

}  // namespace eng
