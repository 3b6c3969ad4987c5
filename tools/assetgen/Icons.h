#pragma once

#include <cairo.h>

#include <string_view>

#include "tools/assetgen/Draw.h"

namespace art {

// White-on-colour glyphs for round buttons, centred on (cx, cy), about 2r across.
// Names: play, music, music_off, sound, sound_off, globe, back, next, prev, gear, home, share,
// close, check, done. Unknown names draw a dot.
void drawGlyph(cairo_t* cr, std::string_view name, double cx, double cy, double r, Color c);

}  // namespace art
