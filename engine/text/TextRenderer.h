#pragma once

#include <cstddef>  // Image.h uses size_t without including it
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"

namespace eng {

class FontLibrary;
class SpareWork;
struct TextLayout;
struct TextStyle;

// The ink of laid-out text: one coverage byte a pixel, rows top first, the layout's size.
struct TextCoverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Draws every glyph of the layout with FreeType (8-bit antialiasing, through the
// library's glyph cache) and composites them; ink outside the picture is cut off.
TextCoverage rasterizeText(const TextLayout& layout, FontLibrary& library);
TextCoverage rasterizeText(const TextLayout& layout);

// Lays out and draws a text for nothing but the caches it fills: its fonts opened, their
// shaping plans made, its glyphs drawn. A label of the same text and style built later
// then costs a fraction of the first; for spare time before a screen shows such text.
void prepareText(std::string_view utf8, const TextStyle& style);

// Queues a step that queues one more a font file of the name's chain (see
// FontLibrary::chainFiles), each opening one face: the first text in a font opens every
// file of its fallback chain, which is more than a frame has time for.
void prepareFont(std::string_view fontName, SpareWork& work);

// The coverage in one colour, premultiplied: a pixel of coverage a is (r·a, g·a, b·a, a)/255.
Image colorizeText(const TextCoverage& coverage, Color3 color);

}  // namespace eng
