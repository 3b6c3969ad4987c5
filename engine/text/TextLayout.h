#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FontFace;
class FontLibrary;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Font sizes are pixels of the design frame (a point is a pixel). Sizes outside this
// range are clamped with a log line: 0 or less would draw nothing and a size past a
// screen height only makes pictures no texture can hold.
inline constexpr float kMinFontSize = 1.0f;
inline constexpr float kMaxFontSize = 512.0f;
// No text picture is wider or taller than this; longer text is cut off (and logged).
inline constexpr int kMaxTextPictureSide = 4096;

struct TextStyle {
    std::string fontName = "Arial";
    float fontSize = 24;
    // 0 leaves that side free: a free width never wraps, a free height fits the lines.
    float width = 0;
    float height = 0;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
};

// A glyph placed in the picture: its origin (on the baseline, moved by any mark offset)
// from the picture's left and top edges, in pixels, y downwards.
struct LaidGlyph {
    FontFace* face = nullptr;
    uint32_t glyph = 0;
    int cluster = 0;  // index in TextLayout::text of the first character it draws
    float x = 0;
    float y = 0;
};

struct LaidLine {
    int start = 0;  // characters [start, end) of TextLayout::text
    int end = 0;
    float x = 0;      // left edge of its first glyph, after alignment
    float width = 0;  // advance width, without the spaces a wrapped line ends with
    float baseline = 0;
    bool rightToLeft = false;  // its paragraph's direction
};

struct TextLayout {
    std::u32string text;  // the decoded text (control characters dropped, tabs as spaces)
    float fontSize = 0;   // after clamping
    int width = 0;        // picture size in pixels
    int height = 0;
    float ascent = 0;  // of every line: the taller of the first face's and the ink's
    float descent = 0;
    float lineHeight = 0;       // baseline to baseline
    float widestLine = 0;       // before any cut to the picture
    int missingCharacters = 0;  // characters that no face of the chain has
    std::vector<LaidLine> lines;
    std::vector<LaidGlyph> glyphs;
};

// Decodes (invalid UTF-8 becomes U+FFFD), itemises, shapes, wraps and aligns a text.
// Never fails: text that cannot be drawn (no font opens) lays out empty, with a log line.
TextLayout layoutText(std::string_view utf8, const TextStyle& style, FontLibrary& library);
TextLayout layoutText(std::string_view utf8, const TextStyle& style);

// The width of the text drawn on one line (its widest line when it holds line breaks),
// in pixels: what shrinking a label to fit its box divides by. It grows in proportion to
// the size.
float measureSingleLineWidth(std::string_view utf8, std::string_view fontName, float fontSize);

// Clamps a font size to [kMinFontSize, kMaxFontSize] (NaN to kMinFontSize), logging when
// it had to.
float clampFontSize(float size);

}  // namespace eng
