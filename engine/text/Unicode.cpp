/*
 * Turns UTF-8 bytes into code points and answers the per-character questions that shaping, line
 * breaking and bidi resolving ask about them. Text passes through decodeUtf8 first; the
 * classifiers then take one code point at a time and know nothing of its neighbours. General
 * categories, scripts and decompositions come from HarfBuzz's default Unicode tables, while the
 * line-breaking and bidi rules add hand-written ranges on top. The only state kept is the pointer
 * to those tables, fetched on first use, so the functions can be called in any order.
 */
#include "engine/text/Unicode.h"

#include <hb.h>

namespace eng::text {
namespace {

// The default table belongs to HarfBuzz and no reference is taken here, so the pointer must not be
// destroyed.
hb_unicode_funcs_t* ufuncs() {
    static hb_unicode_funcs_t* const funcs = hb_unicode_funcs_get_default();
    return funcs;
}

// Both ends are inclusive, as in Unicode block listings.
bool inRange(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

}  // namespace

std::u32string decodeUtf8(std::string_view bytes, bool* hadErrors) {
    std::u32string out;
    // A character takes at least one byte and an error replaces at least one, so the byte count is
    // an upper bound on the output length and the string does not grow in the loop.
    out.reserve(bytes.size());
    bool errors = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = p[i];
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int need = 0;
        char32_t cp = 0;
        // The first continuation byte's range rules out overlongs, surrogates and values
        // past U+10FFFF up front, so a bad lead consumes only itself.
        unsigned char lo = 0x80, hi = 0xBF;
        // C0 and C1 are left out because they could only encode values below 0x80, which fit in
        // one byte. Leads from F5 up are left out below because they would pass U+10FFFF.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            cp = b0 & 0x0F;
            // E0 9F BF would be U+07FF, which fits in two bytes, so after E0 the next byte starts
            // at A0.
            if (b0 == 0xE0) lo = 0xA0;
            // ED A0 80 would be U+D800, the first surrogate, so after ED the next byte stops at
            // 9F.
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            cp = b0 & 0x07;
            // F0 8F BF BF would be U+FFFF, which fits in three bytes.
            if (b0 == 0xF0) lo = 0x90;
            // F4 90 80 80 would be U+110000, one past the last code point.
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            // Reached by stray continuation bytes (80 to BF) and by the leads C0, C1 and F5 to FF;
            // each such byte gives its own U+FFFD.
            out.push_back(kReplacementChar);
            errors = true;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n || p[j] < lo || p[j] > hi) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 0x82, then
            // 0x20AC, the euro sign.
            cp = (cp << 6) | (p[j] & 0x3F);
            // Only the first continuation byte has a narrowed range. Without the reset, F0 90 80
            // 80 (U+10000) would fail at its third byte, because lo would still be 0x90.
            lo = 0x80;
            hi = 0xBF;
        }
        if (!ok) {
            out.push_back(kReplacementChar);
            errors = true;
            // j rests on the byte that did not fit, which is read again as a possible lead: E2 82
            // 41 gives one U+FFFD and then 'A'. j is at least i + 1, so the loop always advances.
            i = j;  // the maximal valid prefix is replaced as one
            continue;
        }
        out.push_back(cp);
        i = j;
    }
    // Written on success too, so the caller need not clear it. A U+FFFD properly encoded in the
    // input does not count as an error.
    if (hadErrors) *hadErrors = errors;
    return out;
}

// Looks at a single character, so both halves of a CR LF pair answer true; counting the pair once
// is left to the caller.
bool isLineSeparator(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

int generalCategory(char32_t c) {
    return hb_unicode_general_category(ufuncs(), c);
}

uint32_t scriptOf(char32_t c) {
    return hb_unicode_script(ufuncs(), c);
}

// Unknown is included so that characters without a known script take the script of the text around
// them in the shaper instead of splitting a run.
bool isCommonOrInherited(uint32_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

bool extendsCluster(char32_t c) {
    // The joiners are format characters, not marks, so the category test at the end would miss
    // them.
    if (c == 0x200C || c == 0x200D) return true;    // ZWNJ, ZWJ
    if (inRange(c, 0xFE00, 0xFE0F)) return true;    // variation selectors
    if (inRange(c, 0xE0100, 0xE01EF)) return true;  // ideographic variation selectors
    // These are modifier symbols by category, so they too need naming to stay with the emoji
    // before them.
    if (inRange(c, 0x1F3FB, 0x1F3FF)) return true;  // skin tone modifiers
    const int gc = generalCategory(c);
    return gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// The shaper's face choice does not require a glyph for these. A heart followed by U+FE0F can
// therefore stay in a face that has the heart but no entry for the selector.
bool isDefaultIgnorable(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || inRange(c, 0x115F, 0x1160) ||
           inRange(c, 0x17B4, 0x17B5) || inRange(c, 0x180B, 0x180F) || inRange(c, 0x200B, 0x200F) ||
           inRange(c, 0x202A, 0x202E) || inRange(c, 0x2060, 0x206F) || c == 0x3164 ||
           inRange(c, 0xFE00, 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || inRange(c, 0xFFF0, 0xFFF8) ||
           inRange(c, 0x1BCA0, 0x1BCA3) || inRange(c, 0x1D173, 0x1D17A) ||
           inRange(c, 0xE0000, 0xE0FFF);
}

bool isBreakingSpace(char32_t c) {
    // U+2007 lies inside the 2000 to 200A range below, so it has to be refused before that test.
    if (c == 0x00A0 || c == 0x2007 || c == 0x202F) return false;  // no-break spaces
    return c == U' ' || c == U'\t' || c == 0x1680 || inRange(c, 0x2000, 0x200A) || c == 0x205F ||
           c == 0x3000 || c == 0x200B;
}

// Adds the three no-break spaces back. Line separators such as LF are not whitespace here.
bool isWhitespace(char32_t c) {
    return isBreakingSpace(c) || c == 0x00A0 || c == 0x2007 || c == 0x202F;
}

// Whole blocks are taken, so punctuation such as U+3001 and U+300C answers true as well; the two
// prohibition tables below tell those apart.
bool isIdeographic(char32_t c) {
    return inRange(c, 0x1100, 0x11FF) ||    // hangul jamo
           inRange(c, 0x2E80, 0x2FDF) ||    // CJK radicals
           inRange(c, 0x3000, 0x303F) ||    // CJK symbols and punctuation
           inRange(c, 0x3040, 0x30FF) ||    // hiragana, katakana
           inRange(c, 0x3100, 0x31FF) ||    // bopomofo, kana extensions
           inRange(c, 0x3200, 0x4DBF) ||    // enclosed CJK, compatibility, extension A
           inRange(c, 0x4E00, 0x9FFF) ||    // unified ideographs
           inRange(c, 0xA960, 0xA97F) ||    // hangul jamo extended A
           inRange(c, 0xAC00, 0xD7FF) ||    // hangul syllables, jamo extended B
           inRange(c, 0xF900, 0xFAFF) ||    // compatibility ideographs
           inRange(c, 0xFE30, 0xFE4F) ||    // CJK compatibility forms
           inRange(c, 0xFF00, 0xFFEF) ||    // halfwidth and fullwidth forms
           inRange(c, 0x1B000, 0x1B16F) ||  // kana supplement
           inRange(c, 0x20000, 0x3FFFD);    // supplementary ideographic planes
}

bool isSpacelessScript(char32_t c) {
    return inRange(c, 0x0E00, 0x0EFF) ||  // Thai, Lao
           inRange(c, 0x1000, 0x109F) ||  // Myanmar
           inRange(c, 0x1780, 0x17FF) ||  // Khmer
           inRange(c, 0x19E0, 0x19FF);
}

// Straight quotes, which can open or close, are in neither this table nor the next.
bool prohibitedAtLineStart(char32_t c) {
    switch (c) {
        case U'!':
        case U')':
        case U',':
        case U'.':
        case U':':
        case U';':
        case U'?':
        case U']':
        case U'}':
        case 0x00BB:
        case 0x2019:
        case 0x201D:
        case 0x2026:
        case 0x3001:
        case 0x3002:
        case 0x3005:
        case 0x3009:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3015:
        case 0x3017:
        case 0x3019:
        case 0x301B:
        case 0x301E:
        case 0x301F:
        case 0x303B:
        case 0x3041:
        case 0x3043:
        case 0x3045:
        case 0x3047:
        case 0x3049:
        case 0x3063:
        case 0x3083:
        case 0x3085:
        case 0x3087:
        case 0x308E:
        case 0x3095:
        case 0x3096:
        case 0x309D:
        case 0x309E:
        case 0x30A0:
        case 0x30A1:
        case 0x30A3:
        case 0x30A5:
        case 0x30A7:
        case 0x30A9:
        case 0x30C3:
        case 0x30E3:
        case 0x30E5:
        case 0x30E7:
        case 0x30EE:
        case 0x30F5:
        case 0x30F6:
        case 0x30FB:
        case 0x30FC:
        case 0x30FD:
        case 0x30FE:
        case 0xFF01:
        case 0xFF09:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF1F:
        case 0xFF3D:
        case 0xFF5D:
        case 0xFF60:
        case 0xFF61:
        case 0xFF63:
        case 0xFF64:
            return true;
        default:
            return false;
    }
}

// Each opener here has its closing partner in the line-start table, so a new pair needs an entry
// in both.
bool prohibitedAtLineEnd(char32_t c) {
    switch (c) {
        case U'(':
        case U'[':
        case U'{':
        case 0x00AB:
        case 0x2018:
        case 0x201C:
        case 0x3008:
        case 0x300A:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3014:
        case 0x3016:
        case 0x3018:
        case 0x301A:
        case 0x301D:
        case 0xFF08:
        case 0xFF3B:
        case 0xFF5B:
        case 0xFF5F:
        case 0xFF62:
            return true;
        default:
            return false;
    }
}

// Performs one step only: U+1EA5 gives U+00E2 and U+0301, and U+00E2 can be split again. Both
// pointers must be valid; they are written only when the result is true. For a character that maps
// to a single other one, b receives 0.
bool decompose(char32_t c, char32_t* a, char32_t* b) {
    hb_codepoint_t x = 0, y = 0;
    if (!hb_unicode_decompose(ufuncs(), c, &x, &y)) return false;
    *a = x;
    *b = y;
    return true;
}

// The order of the tests is the rule: single exceptions first, then Arabic numbers and formatting
// characters, then the general category, then the right-to-left blocks, and letters last. Moving a
// later test up changes the answers; U+066A, for instance, is ET by name but would be AL by its
// block.
BidiClass bidiClass(char32_t c) {
    switch (c) {
        case 0x200E:
            // The three direction marks are format characters and would become BN by category,
            // losing the direction they exist to give.
            return BidiClass::L;  // LRM
        case 0x200F:
            return BidiClass::R;  // RLM
        case 0x061C:
            return BidiClass::AL;  // ALM
        case U'+':
        case U'-':
        case 0x207A:
        case 0x207B:
        case 0x208A:
        case 0x208B:
        case 0x2212:
        case 0xFB29:
        case 0xFE62:
        case 0xFE63:
        case 0xFF0B:
        case 0xFF0D:
            return BidiClass::ES;
        case U'#':
        case U'$':
        case U'%':
        case 0x00A2:
        case 0x00A3:
        case 0x00A4:
        case 0x00A5:
        case 0x00B0:
        case 0x00B1:
        case 0x066A:
        case 0x2030:
        case 0x2031:
        case 0x2032:
        case 0x2033:
        case 0x2034:
        case 0x2052:
        case 0xFF03:
        case 0xFF04:
        case 0xFF05:
            return BidiClass::ET;
        case U',':
        case U'.':
        case U'/':
        case U':':
        case 0x00A0:
        case 0x060C:
        case 0x202F:
        case 0x2044:
        case 0xFE50:
        case 0xFE52:
        case 0xFE55:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF0F:
        case 0xFF1A:
            return BidiClass::CS;
        case 0x00B2:
        case 0x00B3:
        case 0x00B9:
        case 0x06F0:
        case 0x06F1:
        case 0x06F2:
        case 0x06F3:
        case 0x06F4:
        case 0x06F5:
        case 0x06F6:
        case 0x06F7:
        case 0x06F8:
        case 0x06F9:
            return BidiClass::EN;
        default:
            break;
    }
    // Must come before the category test, where the digits U+0660 to U+0669 are decimal numbers
    // and would become EN.
    if (inRange(c, 0x0660, 0x0669) || c == 0x066B || c == 0x066C || inRange(c, 0x0600, 0x0605) ||
        c == 0x06DD || c == 0x08E2 || inRange(c, 0x10E60, 0x10E7E)) {
        return BidiClass::AN;
    }
    // Embedding, override and isolate controls are treated as taking no part, so they carry no
    // direction out of this function.
    if (inRange(c, 0x202A, 0x202E) || inRange(c, 0x2066, 0x2069) || c == 0x00AD || c == 0x200B ||
        c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF) {
        return BidiClass::BN;
    }
    const int gc = generalCategory(c);
    switch (gc) {
        // Tested ahead of the blocks so that Hebrew points and Arabic vowel signs are NSM, not R
        // or AL.
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return BidiClass::NSM;
        case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
            return BidiClass::EN;
        case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
            return BidiClass::WS;
        case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
            return BidiClass::WS;
        case HB_UNICODE_GENERAL_CATEGORY_CURRENCY_SYMBOL:
            return BidiClass::ET;
        case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
            return c == U'\t' ? BidiClass::WS : BidiClass::BN;
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
            return BidiClass::BN;
        default:
            break;
    }
    const bool arabicBlock = inRange(c, 0x0600, 0x07BF) || inRange(c, 0x0860, 0x08FF) ||
                             inRange(c, 0xFB50, 0xFDFF) || inRange(c, 0xFE70, 0xFEFF) ||
                             inRange(c, 0x1EE00, 0x1EEFF);
    if (arabicBlock) return BidiClass::AL;
    // Covers more than Hebrew: the other right-to-left ranges go here too. The gap between 1EDFF
    // and 1EF00 is the Arabic range already answered above.
    const bool hebrewBlock = inRange(c, 0x0590, 0x05FF) || inRange(c, 0x07C0, 0x085F) ||
                             inRange(c, 0xFB1D, 0xFB4F) || inRange(c, 0x10800, 0x10FFF) ||
                             inRange(c, 0x1E800, 0x1EDFF) || inRange(c, 0x1EF00, 0x1EFFF);
    if (hebrewBlock) return BidiClass::R;
    switch (gc) {
        case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER:
        case HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE:
            return BidiClass::L;
        default:
            // Punctuation and symbols not named above, such as '!' and '(', end here.
            return BidiClass::ON;
    }
}

}  // namespace eng::text
