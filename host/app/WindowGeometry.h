#pragma once

#include "engine/base/Geometry.h"
#include "host/app/Options.h"

namespace host {

// The default window: a phone's 9:16 portrait shape, 90% of the usable screen height, made
// narrower-and-shorter only if the screen is too narrow for that.
WindowSize defaultWindowSize(WindowSize usableScreen);

// A point in window pixels (origin top-left, y down) as a design point (origin bottom-left,
// y up). The frame is stretched over the whole window, so each axis scales on its own.
eng::Vec2 windowToDesign(eng::Vec2 windowPoint, WindowSize window, eng::Size design);

// A touch position given as fractions of the window (0..1, y down) as a design point.
eng::Vec2 fractionToDesign(eng::Vec2 fraction, eng::Size design);

}  // namespace host
