/*
 * Sizes the window, fits the picture into it and maps window points back through that fit to
 * design coordinates. Sides are raised to at least 1 so that no division by zero occurs.
 */
#include "host/app/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace host {

WindowSize defaultWindowSize(WindowSize screen) {
    constexpr double kShare = 0.9;
    double height = std::max(1, screen.height) * kShare;
    double width = height * 9.0 / 16.0;
    const double widest = std::max(1, screen.width) * kShare;
    // On a 400x1000 screen the height gives 900 and the width 506.25, over the 360 allowed, so the
    // result is 360x640.
    if (width > widest) {
        width = widest;
        height = width * 16.0 / 9.0;
    }
    return {std::max(1, static_cast<int>(std::lround(width))),
            std::max(1, static_cast<int>(std::lround(height)))};
}

FrameFit fitFrame(WindowSize window, double shape) {
    const int w = std::max(1, window.width);
    const int h = std::max(1, window.height);
    if (!std::isfinite(shape) || shape <= 0) return {0, 0, w, h};
    FrameFit fit{0, 0, w, h};
    // A 1000x800 window with shape 0.5 gets a picture 400 wide at x = 300.
    if (static_cast<double>(w) > h * shape) {
        // Wider than the picture: bars left and right.
        fit.width = std::clamp(static_cast<int>(std::lround(h * shape)), 1, w);
        fit.x = (w - fit.width) / 2;
    } else {
        fit.height = std::clamp(static_cast<int>(std::lround(w / shape)), 1, h);
        fit.y = (h - fit.height) / 2;
    }
    return fit;
}

std::optional<eng::Vec2> windowToDesign(eng::Vec2 p, const FrameFit& fit, eng::Size design) {
    const float fx = (p.x - static_cast<float>(fit.x)) / static_cast<float>(std::max(1, fit.width));
    const float fy =
        (p.y - static_cast<float>(fit.y)) / static_cast<float>(std::max(1, fit.height));
    if (!(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1)) return std::nullopt;  // NaN lands here too
    // 1 - fy turns y upwards: the picture's top edge maps to design.height.
    return eng::Vec2{fx * design.width, (1.0f - fy) * design.height};
}

}  // namespace host
