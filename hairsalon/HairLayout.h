#pragma once

#include <cstddef>
#include <span>

namespace vm {

// One strand of a hairstyle: its root in design units of the 768 × 1024 portrait frame, the
// rotation it hangs at (degrees clockwise, 0 = straight up from the root), its length factor
// (1 = the whole strand picture) and its style code (1 straight, 2 curl, 3 soft curl).
struct StrandRow {
    float x, y;
    float angle;
    float length;
    int style;
};

inline constexpr size_t kDefaultFrontCount = 210;
inline constexpr size_t kDefaultBackCount = 91;
extern const StrandRow kDefaultFrontHair[kDefaultFrontCount];
extern const StrandRow kDefaultBackHair[kDefaultBackCount];

// The strands a salon is built with: front strands drawn over the face, back strands under
// it. The game always uses the default hairstyle; a test may build a salon with fewer.
struct HairLayout {
    std::span<const StrandRow> front;
    std::span<const StrandRow> back;

    static HairLayout standard() { return {kDefaultFrontHair, kDefaultBackHair}; }
};

}  // namespace vm
