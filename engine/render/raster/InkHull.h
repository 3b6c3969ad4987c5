#pragma once

#include <cstddef>  // before Image.h, which uses size_t
#include <cstdint>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/raster/InkSpans.h"

namespace eng::raster {

// a·x + b·y ≤ c, (a, b) a unit vector, in texel coordinates (texel centres at integers).
struct InkPlane {
    double a = 0, b = 0, c = 0;
};

// A few half-planes whose intersection holds the centre of every texel of a picture with a
// non-zero byte ("ink"): the bounding box and the longest edges of the ink's convex hull. A
// tapered strand, whose lower half is empty, is bounded closely by a handful of them.
class InkHull {
  public:
    void build(const Image& image);
    // Adds the ink of texels [x0, x1) × [y0, y1) (inside the image, of the size last built)
    // without forgetting any: the hull of a picture painted in part stays a bound on it.
    void widen(const Image& image, int x0, int y0, int x1, int y1);
    bool empty() const { return empty_; }
    const std::vector<InkPlane>& planes() const { return planes_; }

  private:
    void makePlanes();

    std::vector<int> first_, last_;  // each row's first and last inked texel, −1 for none
    std::vector<InkPlane> planes_;
    bool empty_ = true;
};

// A quad as its rows walk it. The corners are those of the quad grown by its coverage ramp
// (and a little more), in device pixels: no pixel centre outside them gets any coverage.
struct InkQuad {
    int64_t s0x = 0, s0y = 0, dColX = 0, dColY = 0, dRowX = 0, dRowY = 0;  // 16.16 samples
    double cornerX[4] = {}, cornerY[4] = {};
    int loX = 0, hiX = 0, loY = 0, hiY = 0;  // the clamp of sample positions
    int col0 = 0, col1 = 0, row0 = 0, row1 = 0;
};

enum class InkTest : uint8_t {
    None,     // every pixel may reach ink, or too few could be skipped to pay for the test
    Rows,     // `spans` narrows the rows
    Nothing,  // no pixel of the quad samples ink: it draws nothing
};

// Rows of the quad that only sample empty texels, made from the hull: each half-plane grown
// by the bilinear footprint (a tap is within one texel of its sample position on each axis)
// and by how far the clamp to the picture region can move a sample of this quad, then turned
// into a bound on the walk's pixel index along each row.
InkTest inkSpansFor(const InkHull& hull, const InkQuad& quad, InkSpans& spans);

}  // namespace eng::raster
