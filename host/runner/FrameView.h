#pragma once

#include "engine/render/Image.h"

namespace host {

// The size the default phone-shaped window shows the 768 × 1024 frame at, for `view` shots.
inline constexpr int kViewWidth = 576;
inline constexpr int kViewHeight = 1024;

// Scales a premultiplied picture to any size with a box filter: each output pixel is the
// area-weighted average of the source pixels it covers, so a squeeze keeps thin lines as
// lighter lines instead of dropping them. An empty source or size gives an empty picture.
eng::Image resampleBox(const eng::Image& source, int width, int height);

}  // namespace host
