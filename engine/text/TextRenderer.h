#pragma once

#include <cstddef>  // Image.h uses size_t without including it
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"

namespace eng {

class FontLibrary;
struct TextLayout;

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

// The coverage in one colour, premultiplied: a pixel of coverage a is (r·a, g·a, b·a, a)/255.
Image colorizeText(const TextCoverage& coverage, Color3 color);

}  // namespace eng
