#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng::text {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes UTF-8 the way browsers do: each maximal ill-formed subsequence (stray
// continuation bytes, truncated sequences, overlongs, surrogates, values past U+10FFFF)
// becomes one U+FFFD, so broken input still shows where it broke and never stops a label.
std::u32string decodeUtf8(std::string_view bytes, bool* hadErrors = nullptr);

// Characters that end a paragraph: LF, CR (CR LF counts once), NEL, LS, PS.
bool isLineSeparator(char32_t c);

// Unicode general category, as HarfBuzz numbers it (hb_unicode_general_category_t).
int generalCategory(char32_t c);
// The ISO 15924 script tag HarfBuzz assigns to the character (hb_script_t).
uint32_t scriptOf(char32_t c);
bool isCommonOrInherited(uint32_t script);

// Non-spacing, spacing and enclosing marks, joiners and variation selectors: they stay
// in the same cluster (and font) as the character before them.
bool extendsCluster(char32_t c);
// Format characters a font need not have a glyph for (joiners, bidi marks, variation
// selectors, soft hyphen): the shaper hides them.
bool isDefaultIgnorable(char32_t c);
// Spaces that allow a line break after them (not the no-break ones).
bool isBreakingSpace(char32_t c);
bool isWhitespace(char32_t c);
// Han, kana, hangul and fullwidth forms: lines may break between any two of them.
bool isIdeographic(char32_t c);
// Scripts written without spaces between words that we break between characters only
// when nothing better fits (Thai, Lao, Khmer, Myanmar).
bool isSpacelessScript(char32_t c);
// Closing punctuation and small kana that must not start a line, and opening brackets
// that must not end one.
bool prohibitedAtLineStart(char32_t c);
bool prohibitedAtLineEnd(char32_t c);

// Calls fn(a, b) with the canonical two-part decomposition of c; false when c has none.
bool decompose(char32_t c, char32_t* a, char32_t* b);

// Bidirectional character types, reduced to what the run-level bidi resolver uses.
enum class BidiClass : uint8_t {
    L,    // left to right letters
    R,    // Hebrew and other right to left letters
    AL,   // Arabic letters
    EN,   // European digits
    ES,   // plus and minus
    ET,   // currency, percent, degree
    AN,   // Arabic-Indic digits
    CS,   // comma, period, colon, slash, no-break space
    NSM,  // non-spacing marks
    BN,   // formatting characters that take no part
    WS,   // spaces
    ON,   // everything else neutral
};
BidiClass bidiClass(char32_t c);

}  // namespace eng::text
