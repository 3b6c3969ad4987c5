#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class FontFace;

// One glyph out of HarfBuzz, in pixels at the shaped size. offsetY counts up.
struct ShapedGlyph {
    uint32_t glyph = 0;
    int cluster = 0;  // the paragraph index of the first character it draws
    float advance = 0;
    float offsetX = 0;
    float offsetY = 0;
};

// Characters [start, end) of a paragraph that share a font, a script and a bidi level,
// shaped together. Glyphs are in HarfBuzz's output order: left to right on screen, so a
// right-to-left run lists its last character's glyph first.
struct ShapedRun {
    int start = 0;
    int end = 0;
    FontFace* face = nullptr;
    uint32_t script = 0;
    uint8_t level = 0;
    std::vector<ShapedGlyph> glyphs;
    bool rightToLeft() const { return level % 2 != 0; }
};

// A paragraph split into runs and shaped, with what line breaking needs: each cluster's
// advance sits on the cluster's first character.
struct ShapedParagraph {
    uint8_t baseLevel = 0;
    std::vector<uint8_t> levels;        // bidi level per character
    std::vector<ShapedRun> runs;        // in logical order
    std::vector<int> runOf;             // run index per character
    std::vector<float> advance;         // per character, 0 inside a cluster
    std::vector<uint8_t> clusterStart;  // 1 where a cluster begins: the places lines may break
    int missing = 0;                    // characters no font of the chain has
};

// Itemises and shapes one paragraph (no line separators inside). Each grapheme (a base and
// the marks after it) takes the first face of the chain that has all of it; spaces,
// digits and punctuation stay in the face of the text before them when it has them, so
// an Arabic phrase shapes as one run. chain must not be empty.
ShapedParagraph shapeParagraph(std::u32string_view text, const std::vector<FontFace*>& chain,
                               float sizePx);

}  // namespace eng
