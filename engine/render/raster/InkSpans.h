#pragma once

#include "engine/render/raster/Kernels.h"

// Which pixels of a quad's rows can sample anything but empty texels. A pixel whose four
// bilinear taps are all zero (every byte) gets a zero source, which leaves the target as it
// was under every blend that ignores a transparent source; the rows walk only the pixels
// between the first and the last that may reach ink.
namespace eng::raster {

// Bounds on the pixel index k of row j (the walk's own integers: the sample of pixel (k, j)
// is s0 + k·dCol + j·dRow): k ≥ a + b·j for a left bound, k ≤ a + b·j for a right one; a row
// bound admits row j when a + b·j ≥ 0. Each comes from one half-plane around the picture's
// ink, so together they are conservative: a pixel outside them samples only empty texels.
struct InkSpans {
    static constexpr int kMax = 8;
    double leftA[kMax] = {}, leftB[kMax] = {};
    double rightA[kMax] = {}, rightB[kMax] = {};
    double rowA[kMax] = {}, rowB[kMax] = {};
    int lefts = 0, rights = 0, rows = 0;
    double lo = 0, hi = 0;  // a little past the quad's columns, for exact rounding
};

// Narrows [left, right) of row j to the pixels that may reach ink; false when none do.
[[gnu::always_inline]] inline bool inkSpan(const InkSpans& s, int j, int& left, int& right) {
    const double y = j;
    for (int i = 0; i < s.rows; ++i)
        if (s.rowA[i] + s.rowB[i] * y < 0) return false;
    int l = left, r = right - 1;
    for (int i = 0; i < s.lefts; ++i)
        l = std::max(l, ceilWithin(s.leftA[i] + s.leftB[i] * y, s.lo, s.hi));
    for (int i = 0; i < s.rights; ++i)
        r = std::min(r, floorWithin(s.rightA[i] + s.rightB[i] * y, s.lo, s.hi));
    left = l;
    right = r + 1;
    return l <= r;
}

// For a fused run of n pixels from column `left` of row j: the offsets [first, end) worth
// walking. The coverage ramps and sample positions still count from the run's own start
// (coverage is a float sum from there), and each pixel's bytes depend only on its own
// offset, not on where in an eight-pixel step it lands, so the walk may start anywhere.
// False when no pixel of the run can reach ink. A null `ink` keeps the whole run.
[[gnu::always_inline]] inline bool inkRun(const InkSpans* ink, int j, int left, int n, int& first,
                                          int& end) {
    first = 0;
    end = n;
    if (!ink) return true;
    int l = left, r = left + n;
    if (!inkSpan(*ink, j, l, r)) return false;
    first = (l - left);
    end = r - left;
    return true;
}

}  // namespace eng::raster
