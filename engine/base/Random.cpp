/*
 * Spreads a 64-bit seed over four 32-bit state words and steps them to give numbers; the same seed
 * gives the same sequence. Queued values are served first and leave the state untouched.
 */
#include "engine/base/Random.h"

namespace eng {
namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t rotl(uint32_t v, int k) {
    return (v << k) | (v >> (32 - k));
}

}  // namespace

void Random::reseed(uint64_t seed) {
    uint64_t x = seed;
    // Each call advances x, so a and b differ in what they mix; their order fixes the sequence for
    // a seed.
    const uint64_t a = splitmix64(x), b = splitmix64(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state never leaves zero
    queued_.clear();
}

uint32_t Random::next() {
    if (!queued_.empty()) {
        const uint32_t v = queued_.front();
        queued_.pop_front();
        return v;
    }
    const uint32_t result = rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below; the order of these updates is part of the generator.
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

}  // namespace eng
