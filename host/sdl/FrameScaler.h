#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/Image.h"

namespace host {

// Where each colour byte goes in a 32-bit window pixel: the bit shift of red, green and
// blue (the fourth byte is left at 0xff).
struct PixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
};

// Writes an opaque RGBA picture into a 32-bit pixel buffer at any size, each output pixel
// the source pixel under its centre, in one pass: colours are packed once per source row
// and column, and an output row that shows the same source row as the one above it is a
// copy of it. Made for growing the frame, where it costs little more than the copy itself.
// When `rows` is given, only output rows showing a source row flagged there are written.
void scaleNearest(const eng::Image& source, uint8_t* target, int targetPitch, int width, int height,
                  PixelLayout layout, const std::vector<bool>* rows = nullptr);

// Which rows of `now` differ from `before`: all of them when the sizes differ.
std::vector<bool> changedRows(const eng::Image& now, const eng::Image& before);

// The runs of output rows, [first, last), that show a flagged source row when as many
// source rows as `sourceRows` holds are scaled to `height` rows the way scaleNearest does.
std::vector<std::pair<int, int>> outputBands(const std::vector<bool>& sourceRows, int height);

}  // namespace host
