#pragma once

#include <optional>

#include "engine/base/Geometry.h"
#include "host/app/Options.h"

namespace host {

// The default window: a phone's 9:16 portrait shape, 90% of the usable screen height, made
// narrower-and-shorter only if the screen is too narrow for that.
WindowSize defaultWindowSize(WindowSize usableScreen);

// Where the frame lies in a window, in pixels from the top-left corner. The rest of the
// window is plain bars.
struct FrameFit {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FrameFit&) const = default;
};

// The largest rectangle of the given shape (width / height) centred in the window: the
// picture keeps its shape however the window is resized, with bars left and right or above
// and below where the shapes differ. A bad shape fills the whole window.
FrameFit fitFrame(WindowSize window, double shape);

// A point in window pixels (origin top-left, y down) as a design point (origin bottom-left,
// y up) through the fit; nothing when the point lies on a bar.
std::optional<eng::Vec2> windowToDesign(eng::Vec2 windowPoint, const FrameFit& fit,
                                        eng::Size design);

}  // namespace host
