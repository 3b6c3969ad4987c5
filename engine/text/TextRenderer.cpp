/*
 * Paints a finished layout into a one-byte-per-pixel coverage picture, then tints that picture
 * with a colour in a separate step, so one coverage can serve several colours. Glyph bitmaps come
 * from the font library, requested by face, glyph, size and subpixel step. The prepare functions
 * send work through the same shared library ahead of drawing and return nothing.
 */
#include "engine/text/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/SpareWork.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

namespace eng {

void prepareText(std::string_view utf8, const TextStyle& style) {
    FontLibrary& library = FontLibrary::shared();
    rasterizeText(layoutText(utf8, style, library), library);
}

void prepareFont(std::string_view fontName, SpareWork& work) {
    // The map is read in a step of its own too: the first use of the library reads it.
    work.add([&work, name = std::string(fontName)] {
        for (std::string& file : FontLibrary::shared().chainFiles(name))
            work.add([file = std::move(file)] { FontLibrary::shared().face(file); });
    });
}

TextCoverage rasterizeText(const TextLayout& layout) {
    return rasterizeText(layout, FontLibrary::shared());
}

TextCoverage rasterizeText(const TextLayout& layout, FontLibrary& library) {
    TextCoverage out;
    if (layout.width <= 0 || layout.height <= 0) return out;
    out.width = layout.width;
    out.height = layout.height;
    out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    constexpr int steps = FontLibrary::kSubpixelSteps;
    for (const LaidGlyph& g : layout.glyphs) {
        if (!g.face) continue;
        // Whole pixels plus a quarter-pixel step keep spacing even without a bitmap per
        // fractional position.
        const float fx = std::floor(g.x);
        int subpixel = static_cast<int>(std::lround((g.x - fx) * steps));
        int px = static_cast<int>(fx);
        // With four steps a fraction of 0.9 rounds to step 4, which is step 0 of the next pixel.
        if (subpixel == steps) {
            subpixel = 0;
            ++px;
        }
        const int py = static_cast<int>(std::lround(g.y));
        const GlyphBitmap* bmp = library.glyph(*g.face, g.glyph, layout.fontSize, subpixel);
        if (!bmp || bmp->coverage.empty()) continue;
        const int x0 = px + bmp->left;
        const int y0 = py - bmp->top;
        // Clips the bitmap to the picture: x0 = -3 starts at its column 3. For a glyph wholly
        // outside, the range is empty and the loops do not run.
        const int fromX = std::max(0, -x0), toX = std::min(bmp->width, out.width - x0);
        const int fromY = std::max(0, -y0), toY = std::min(bmp->height, out.height - y0);
        for (int y = fromY; y < toY; ++y) {
            const uint8_t* src =
                bmp->coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(bmp->width);
            uint8_t* dst =
                out.alpha.data() + static_cast<size_t>(y0 + y) * static_cast<size_t>(out.width);
            for (int x = fromX; x < toX; ++x) {
                // Source over: overlapping glyphs (joined Arabic, marks on bases) add up
                // without a seam and never exceed full coverage.
                const unsigned a = src[x], d = dst[x0 + x];
                // Adding 127 rounds the division to nearest. Two coverages of 128 give 256 - 64 =
                // 192.
                dst[x0 + x] = static_cast<uint8_t>(a + d - (a * d + 127) / 255);
            }
        }
    }
    return out;
}

// The coverage must hold width × height bytes, as rasterizeText makes it, because its size alone
// drives the loop over the image.
Image colorizeText(const TextCoverage& coverage, Color3 color) {
    Image image(coverage.width, coverage.height);
    if (image.empty()) return image;
    const size_t n = coverage.alpha.size();
    uint8_t* px = image.rgba.data();
    for (size_t i = 0; i < n; ++i, px += 4) {
        const unsigned a = coverage.alpha[i];
        if (a == 0) continue;
        // Colour is premultiplied by coverage: a red of 200 at coverage 128 is stored as 100.
        px[0] = static_cast<uint8_t>((color.r * a + 127) / 255);
        px[1] = static_cast<uint8_t>((color.g * a + 127) / 255);
        px[2] = static_cast<uint8_t>((color.b * a + 127) / 255);
        px[3] = static_cast<uint8_t>(a);
    }
    return image;
}

}  // namespace eng
