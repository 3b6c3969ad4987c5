/*
 * Turns UTF-8 text into glyphs placed in a picture of known size. Each paragraph is shaped once,
 * cut into lines by summing the shaped advances, and each line is placed with its pen starting at
 * zero. Line height, picture size and alignment depend on the ink and width of all lines, so the
 * glyphs wait in a list and a second pass gives them their final positions. Shaping and breaking
 * count characters from the paragraph's start; layoutText shifts those indices so that the result
 * refers to the whole text.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/text/Bidi.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextShaper.h"
#include "engine/text/Unicode.h"

namespace eng {
namespace {

constexpr const char* kTag = "text";
// Widths are sums of float advances; a line that matches the box exactly must still fit.
constexpr float kFitSlack = 0.01f;

// Characters [start, end) of the cleaned text, without the line break that ends them.
struct Paragraph {
    int start = 0;
    int end = 0;
};

// Decoded text without control characters, and its paragraphs.
std::u32string cleanText(std::string_view utf8, std::vector<Paragraph>& paragraphs) {
    bool invalid = false;
    const std::u32string decoded = text::decodeUtf8(utf8, &invalid);
    if (invalid) VM_LOGI(kTag, "text is not valid UTF-8; the broken bytes show as U+FFFD");
    std::u32string out;
    out.reserve(decoded.size());
    int start = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        char32_t c = decoded[i];
        // Separators are tested before the control filter below, which would otherwise drop CR and
        // LF as characters under 0x20.
        if (text::isLineSeparator(c)) {
            // Positions are counted in the output, not in the decoded input, because dropped
            // characters and CR LF pairs make the two drift apart.
            paragraphs.push_back({start, static_cast<int>(out.size())});
            if (c == U'\r' && i + 1 < decoded.size() && decoded[i + 1] == U'\n') ++i;
            out.push_back(U'\n');
            start = static_cast<int>(out.size());
            continue;
        }
        if (c == U'\t') c = U' ';
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;  // no glyph means anything here
        out.push_back(c);
    }
    // Text ending in a break gets a last empty paragraph: "a\n" gives [0, 1) and [2, 2), so two
    // lines. Text with no characters left gives no paragraph at all.
    if (!out.empty()) paragraphs.push_back({start, static_cast<int>(out.size())});
    return out;
}

struct LineRange {
    int start = 0;
    int end = 0;      // where the next line starts
    int drawEnd = 0;  // without the spaces a wrapped line hangs
};

enum class BreakKind : uint8_t { None, Normal, LastResort };

// Where a line may start, per character: after spaces, around ideographs (except before
// closing and after opening punctuation), after a hyphen inside a word; and, only when
// nothing else fits, between any two graphemes of Thai and its neighbours.
std::vector<BreakKind> breakOpportunities(std::u32string_view t, const ShapedParagraph& sp) {
    const size_t n = t.size();
    std::vector<BreakKind> kinds(n, BreakKind::None);
    for (size_t p = 1; p < n; ++p) {
        // A line may start only where a shaped cluster starts, so a ligature is never divided, and
        // a combining mark stays with its base.
        if (!sp.clusterStart[p] || text::extendsCluster(t[p])) continue;
        const char32_t prev = t[p - 1], cur = t[p];
        // In "a  b" positions 1 and 2 are spaces and get no break; position 3 does, so both spaces
        // stay at the end of the first line.
        if (text::isBreakingSpace(cur)) continue;  // breaks come after the spaces
        if (text::isBreakingSpace(prev)) {
            kinds[p] = BreakKind::Normal;
        } else if ((text::isIdeographic(prev) || text::isIdeographic(cur)) &&
                   !text::prohibitedAtLineStart(cur) && !text::prohibitedAtLineEnd(prev)) {
            kinds[p] = BreakKind::Normal;
        } else if ((prev == U'-' || prev == 0x2010) && p >= 2 && !text::isWhitespace(t[p - 2]) &&
                   text::bidiClass(cur) == text::BidiClass::L) {
            kinds[p] = BreakKind::Normal;
        } else if (text::isSpacelessScript(prev) || text::isSpacelessScript(cur) ||
                   text::isIdeographic(prev) || text::isIdeographic(cur)) {
            kinds[p] = BreakKind::LastResort;
        }
    }
    return kinds;
}

// Greedy: each line takes the furthest break that fits. The ranges returned join without gaps,
// each starting where the one before ended, and cover the whole paragraph.
std::vector<LineRange> breakLines(std::u32string_view t, const ShapedParagraph& sp,
                                  float maxWidth) {
    const int n = static_cast<int>(t.size());
    // prefix[i] is the advance of all characters before i, so the width of [s, e) is one
    // subtraction however long the line is.
    std::vector<float> prefix(static_cast<size_t>(n) + 1, 0.0f);
    for (int i = 0; i < n; ++i) {
        prefix[static_cast<size_t>(i) + 1] =
            prefix[static_cast<size_t>(i)] + sp.advance[static_cast<size_t>(i)];
    }
    auto trimmed = [&](int s, int e) {
        while (e > s && text::isBreakingSpace(t[static_cast<size_t>(e - 1)])) {
            --e;
        }
        return e;
    };
    // Trailing spaces do not count against the box. With advances of 10 and a box of 45, "ab cd"
    // is too wide at 50, but "ab " measures 20 and fits, giving the ranges [0, 3), drawn to 2, and
    // [3, 5).
    auto fits = [&](int s, int e) {
        return prefix[static_cast<size_t>(trimmed(s, e))] - prefix[static_cast<size_t>(s)] <=
               maxWidth + kFitSlack;
    };

    std::vector<LineRange> lines;
    if (maxWidth <= 0 || n == 0) {
        // Without a width limit the trailing spaces stay in the drawn part and count towards the
        // line's width. An empty paragraph still yields one line, which keeps blank lines in the
        // layout.
        lines.push_back({0, n, n});
        return lines;
    }
    const std::vector<BreakKind> kinds = breakOpportunities(t, sp);
    std::vector<int> normal, any;
    for (int p = 1; p < n; ++p) {
        if (kinds[static_cast<size_t>(p)] == BreakKind::None) continue;
        any.push_back(p);
        if (kinds[static_cast<size_t>(p)] == BreakKind::Normal) normal.push_back(p);
    }
    // Both cursors only move forward, since s grows with each line; breaks at or before s are
    // passed once and never looked at again.
    size_t ni = 0, ai = 0;
    int s = 0;
    while (s < n) {
        if (fits(s, n)) {
            lines.push_back({s, n, trimmed(s, n)});
            break;
        }
        while (ni < normal.size() && normal[ni] <= s) {
            ++ni;
        }
        while (ai < any.size() && any[ai] <= s) {
            ++ai;
        }
        int best = -1;
        for (size_t k = ni; k < normal.size() && fits(s, normal[k]); ++k) {
            best = normal[k];
        }
        // The list holds both kinds of break, but no normal one fits at this point, so a hit here
        // is a last resort.
        if (best < 0) {
            for (size_t k = ai; k < any.size() && fits(s, any[k]); ++k) {
                best = any[k];
            }
        }
        // Nothing fits: the word (or grapheme) that overflows gets a line of its own.
        if (best < 0) best = ai < any.size() ? any[ai] : n;
        lines.push_back({s, best, trimmed(s, best)});
        s = best;
    }
    return lines;
}

// A glyph before alignment: x counts from the line's left edge and up rises from the baseline. The
// cluster is an index in the paragraph until layoutText adds the paragraph's start.
struct PlacedGlyph {
    FontFace* face;
    uint32_t glyph;
    int cluster;
    float x;
    float up;
};

// Glyphs of characters [s, e) of a paragraph in visual order, x from the line's start.
float placeLine(std::u32string_view t, const ShapedParagraph& sp, int s, int e,
                std::vector<PlacedGlyph>& out) {
    if (e <= s) return 0;
    // A copy, because spaces at the end of a line take the paragraph's level, and where a line
    // ends differs from line to line. The levels in sp must stay as they are for the other lines.
    std::vector<uint8_t> levels(sp.levels.begin() + s, sp.levels.begin() + e);
    text::resetTrailingWhitespace(t.substr(static_cast<size_t>(s), static_cast<size_t>(e - s)),
                                  sp.baseLevel, levels);
    // A stretch of characters sharing one shaped run and one level. Both are compared, since the
    // whitespace reset can give the end of a run a level of its own.
    struct Segment {
        int run, start, end;
    };
    std::vector<Segment> segments;
    std::vector<uint8_t> segmentLevels;
    for (int i = s; i < e; ++i) {
        const int run = sp.runOf[static_cast<size_t>(i)];
        const uint8_t level = levels[static_cast<size_t>(i - s)];
        if (segments.empty() || segments.back().run != run || segmentLevels.back() != level) {
            segments.push_back({run, i, i + 1});
            segmentLevels.push_back(level);
        } else {
            segments.back().end = i + 1;
        }
    }
    float pen = 0;
    // Segments are visited from left to right as they appear on screen, so the pen simply advances
    // whatever the direction of each.
    for (int index : text::visualOrder(segmentLevels)) {
        const Segment& seg = segments[static_cast<size_t>(index)];
        const ShapedRun& run = sp.runs[static_cast<size_t>(seg.run)];
        // HarfBuzz keeps clusters monotonic (rising, or falling in a right-to-left run),
        // so a segment's glyphs are one stretch of the run: found by bisection, which keeps
        // a long paragraph of one run from costing lines × glyphs.
        const auto& glyphs = run.glyphs;
        auto first = glyphs.begin(), last = glyphs.end();
        if (run.rightToLeft()) {
            // In a right-to-left run with clusters 5 4 3 2, the segment [3, 5) skips 5 here and
            // stops before 2 below, leaving the glyphs of 4 and 3 in drawing order.
            first = std::partition_point(glyphs.begin(), glyphs.end(), [&](const ShapedGlyph& g) {
                return g.cluster >= seg.end;
            });
            last = std::partition_point(
                first, glyphs.end(), [&](const ShapedGlyph& g) { return g.cluster >= seg.start; });
        } else {
            first = std::partition_point(glyphs.begin(), glyphs.end(), [&](const ShapedGlyph& g) {
                return g.cluster < seg.start;
            });
            last = std::partition_point(first, glyphs.end(),
                                        [&](const ShapedGlyph& g) { return g.cluster < seg.end; });
        }
        for (auto g = first; g != last; ++g) {
            // Offsets shift this glyph alone; the pen moves by the advance, so a mark placed over
            // its base does not push what follows.
            out.push_back({run.face, g->glyph, g->cluster, pen + g->offsetX, g->offsetY});
            pen += g->advance;
        }
    }
    return pen;
}

// Rounds a side up to whole pixels, forgiving float noise: 100.004 gives 100, while 100.2 gives
// 101. The negated test also sends NaN to 0.
int clampSide(float side, const char* what) {
    if (!(side > 0)) return 0;
    const float up = std::ceil(side - kFitSlack);
    if (up > static_cast<float>(kMaxTextPictureSide)) {
        VM_LOGI(kTag, "text picture %s %.0f is cut to %d pixels", what, static_cast<double>(side),
                kMaxTextPictureSide);
        return kMaxTextPictureSide;
    }
    return static_cast<int>(up);
}

}  // namespace

float clampFontSize(float size) {
    // Written as a negation because every comparison with NaN is false, so NaN takes this branch
    // too.
    if (!(size >= kMinFontSize)) {
        VM_LOGI(kTag, "font size %g is too small; using %g", static_cast<double>(size),
                static_cast<double>(kMinFontSize));
        return kMinFontSize;
    }
    if (size > kMaxFontSize) {
        VM_LOGI(kTag, "font size %g is too large; using %g", static_cast<double>(size),
                static_cast<double>(kMaxFontSize));
        return kMaxFontSize;
    }
    return size;
}

TextLayout layoutText(std::string_view utf8, const TextStyle& style) {
    return layoutText(utf8, style, FontLibrary::shared());
}

TextLayout layoutText(std::string_view utf8, const TextStyle& style, FontLibrary& library) {
    TextLayout out;
    out.fontSize = clampFontSize(style.fontSize);
    const float size = out.fontSize;
    // An infinite or NaN side counts as free. A wide box is capped here as well as in clampSide,
    // so that lines wrap at the width the picture really gets.
    const float boxWidth = std::isfinite(style.width)
                               ? std::min(style.width, static_cast<float>(kMaxTextPictureSide))
                               : 0.0f;
    const float boxHeight = std::isfinite(style.height)
                                ? std::min(style.height, static_cast<float>(kMaxTextPictureSide))
                                : 0.0f;

    std::vector<Paragraph> paragraphs;
    out.text = cleanText(utf8, paragraphs);
    const std::vector<FontFace*>& chain = library.chain(style.fontName);
    // With no face the result has no lines or glyphs, yet a fixed box still sets the picture's
    // size; a free side becomes 0.
    if (chain.empty()) {
        if (!out.text.empty()) VM_LOGE(kTag, "no font to draw text with; the label is empty");
        out.text.clear();
        paragraphs.clear();
    }
    const FontFace* primary = chain.empty() ? nullptr : chain.front();

    // A line with its stretch [firstGlyph, glyphEnd) of the placed list, held until the alignment
    // is known.
    struct PendingLine {
        LaidLine line;
        size_t firstGlyph, glyphEnd;
    };
    std::vector<PendingLine> pending;
    std::vector<PlacedGlyph> placed;
    // Both are distances from the baseline, positive away from it, and are gathered over all lines
    // so that every line gets the same box.
    float inkTop = 0, inkBottom = 0;
    const std::u32string_view all(out.text);
    for (const Paragraph& para : paragraphs) {
        const std::u32string_view t =
            all.substr(static_cast<size_t>(para.start), static_cast<size_t>(para.end - para.start));
        const ShapedParagraph sp = shapeParagraph(t, chain, size);
        out.missingCharacters += sp.missing;
        for (const LineRange& range : breakLines(t, sp, boxWidth)) {
            PendingLine pl;
            pl.line.start = para.start + range.start;
            pl.line.end = para.start + range.end;
            pl.line.rightToLeft = sp.baseLevel % 2 != 0;
            pl.firstGlyph = placed.size();
            pl.line.width = placeLine(t, sp, range.start, range.drawEnd, placed);
            pl.glyphEnd = placed.size();
            for (size_t g = pl.firstGlyph; g < pl.glyphEnd; ++g) {
                placed[g].cluster += para.start;
                float top = 0, bottom = 0;
                placed[g].face->inkExtents(placed[g].glyph, &top, &bottom);
                // The extents are scaled by the font size, and a raised glyph gains above what it
                // loses below: up = 3 adds 3 to its top and takes 3 from its bottom.
                inkTop = std::max(inkTop, top * size + placed[g].up);
                inkBottom = std::max(inkBottom, bottom * size - placed[g].up);
            }
            out.widestLine = std::max(out.widestLine, pl.line.width);
            pending.push_back(pl);
        }
    }
    if (out.missingCharacters > 0) {
        VM_LOGI(kTag, "%d characters have no glyph in any font of '%s'", out.missingCharacters,
                style.fontName.c_str());
    }

    if (primary) {
        // Ink past the face's own ascender or descender (stacked marks, fallback scripts)
        // widens the line box; a pixel more leaves room for antialiasing and for hinting,
        // which may move an edge by a fraction of a pixel.
        out.ascent = std::ceil(std::max(primary->ascender() * size, inkTop + 1));
        out.descent = std::ceil(std::max(primary->descender() * size, inkBottom + 1));
        out.lineHeight = out.ascent + out.descent + primary->lineGap() * size;
    }
    // The line gap counts between lines but not after the last. Three lines with ascent 20,
    // descent 5 and line height 27 take 2 × 27 + 25 = 79 pixels.
    const float block = pending.empty() ? 0.0f
                                        : static_cast<float>(pending.size() - 1) * out.lineHeight +
                                              out.ascent + out.descent;
    out.width = boxWidth > 0 ? clampSide(boxWidth, "width") : clampSide(out.widestLine, "width");
    out.height = boxHeight > 0 ? clampSide(boxHeight, "height") : clampSide(block, "height");

    float top = 0;
    if (boxHeight > 0) {
        if (style.vAlign == TextVAlignment::Center) {
            // Negative when the lines are taller than the box: a block of 79 in a box of 50 starts
            // at -14.5, losing as much above as below. Bottom alignment loses the first lines
            // instead.
            top = (static_cast<float>(out.height) - block) / 2;
        }
        if (style.vAlign == TextVAlignment::Bottom) top = static_cast<float>(out.height) - block;
    }
    const float pictureWidth = static_cast<float>(out.width);
    out.lines.reserve(pending.size());
    out.glyphs.reserve(placed.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        LaidLine line = pending[i].line;
        // Each baseline is rounded from the exact sum, not from the previous one, so errors do not
        // pile up: a line height of 27.4 gives offsets 27, 55 and 82.
        line.baseline = std::round(top + out.ascent + static_cast<float>(i) * out.lineHeight);
        // With a free width the picture is as wide as the widest line, so shorter lines are
        // aligned against that one. A line wider than the picture gets a negative x.
        if (style.hAlign == TextHAlignment::Center) line.x = (pictureWidth - line.width) / 2;
        if (style.hAlign == TextHAlignment::Right) line.x = pictureWidth - line.width;
        for (size_t g = pending[i].firstGlyph; g < pending[i].glyphEnd; ++g) {
            const PlacedGlyph& p = placed[g];
            // The y axis turns over here: up counts upwards from the baseline, while picture rows
            // count downwards.
            out.glyphs.push_back({p.face, p.glyph, p.cluster, line.x + p.x, line.baseline - p.up});
        }
        out.lines.push_back(line);
    }
    return out;
}

// The style's width stays 0, so nothing wraps and spaces at the end are measured too. The result
// is not limited by the largest picture side, and is 0 when no font opens.
float measureSingleLineWidth(std::string_view utf8, std::string_view fontName, float fontSize) {
    TextStyle style;
    style.fontName = std::string(fontName);
    style.fontSize = fontSize;
    return layoutText(utf8, style).widestLine;
}

}  // namespace eng
