#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng::text {

// Embedding levels of one paragraph (even: left to right, odd: right to left), resolved
// with the implicit rules of the Unicode bidi algorithm: weak types, neutrals between
// strong runs, numbers. Explicit embeddings and isolates are treated as ignorable; UI
// strings do not carry them and the game has no way to type them.
struct BidiParagraph {
    uint8_t baseLevel = 0;
    std::vector<uint8_t> levels;  // one per character
};

// baseLevel follows the first strong character (left to right when there is none).
BidiParagraph resolveBidi(std::u32string_view text);

// Resets trailing whitespace of a line to the paragraph level, as the line rule wants, so
// that the spaces a line ends with stay at its end in the paragraph's direction.
void resetTrailingWhitespace(std::u32string_view line, uint8_t baseLevel,
                             std::vector<uint8_t>& lineLevels);

// The visual order of items with the given levels: reverses every maximal sequence at or
// above each level from the highest down to the lowest odd one. Returns logical indices
// from left to right.
std::vector<int> visualOrder(const std::vector<uint8_t>& levels);

}  // namespace eng::text
