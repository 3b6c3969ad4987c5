#pragma once

#include <cstdint>
#include <deque>

namespace eng {

// The one seedable source of uniform 32-bit numbers (xoshiro128**, seeded by
// splitmix64). Tests can queue the next values it returns.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }

    void reseed(uint64_t seed);
    // Next uniform number in [0, 2^32 - 1]; queued values come first.
    uint32_t next();
    // The game's choice among n: next() modulo n (0 when n is 0).
    uint32_t below(uint32_t n) { return n == 0 ? (next(), 0u) : next() % n; }
    // The game's fraction: next() / 4294967295, in [0, 1].
    double fraction() { return next() / 4294967295.0; }
    // Makes the next calls of next() return these values first, in order.
    void queue(uint32_t value) { queued_.push_back(value); }

  private:
    uint32_t s_[4] = {};
    std::deque<uint32_t> queued_;
};

}  // namespace eng
