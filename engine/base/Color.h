#pragma once

#include <cstdint>

namespace eng {

// Straight (not premultiplied) 8-bit colour, as game code names tints.
struct Color3 {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4&) const = default;
};

namespace colors {
inline constexpr Color3 kWhite{255, 255, 255};
inline constexpr Color3 kBlack{0, 0, 0};
}  // namespace colors

}  // namespace eng
