#include "host/app/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace host {

WindowSize defaultWindowSize(WindowSize screen) {
    constexpr double kShare = 0.9;
    double height = std::max(1, screen.height) * kShare;
    double width = height * 9.0 / 16.0;
    const double widest = std::max(1, screen.width) * kShare;
    if (width > widest) {
        width = widest;
        height = width * 16.0 / 9.0;
    }
    return {std::max(1, static_cast<int>(std::lround(width))),
            std::max(1, static_cast<int>(std::lround(height)))};
}

eng::Vec2 windowToDesign(eng::Vec2 p, WindowSize window, eng::Size design) {
    const float w = static_cast<float>(std::max(1, window.width));
    const float h = static_cast<float>(std::max(1, window.height));
    return {p.x * design.width / w, (h - p.y) * design.height / h};
}

eng::Vec2 fractionToDesign(eng::Vec2 f, eng::Size design) {
    return {f.x * design.width, (1.0f - f.y) * design.height};
}

}  // namespace host
