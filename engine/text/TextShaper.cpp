#include "engine/text/TextShaper.h"

#include <hb.h>

#include <memory>

#include "engine/text/Bidi.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Unicode.h"

namespace eng {
namespace {

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

// Whether a face can draw every character of [from, to) that needs a glyph.
bool coversAll(const FontFace& face, std::u32string_view text, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (!text::isDefaultIgnorable(text[i]) && !face.covers(text[i])) return false;
    }
    return true;
}

// The chain index of the face for each character; -1 for the ones no face has.
std::vector<int> chooseFaces(std::u32string_view text, const std::vector<FontFace*>& chain,
                             int* missing) {
    const size_t n = text.size();
    std::vector<int> faceOf(n, -1);
    std::vector<uint8_t> deferred(n, 0);
    int previous = -1;
    size_t i = 0;
    while (i < n) {
        size_t j = i + 1;
        while (j < n && text::extendsCluster(text[j])) {
            ++j;
        }
        const char32_t base = text[i];
        int chosen = -1;
        bool defer = false;
        const bool neutral =
            text::isDefaultIgnorable(base) || text::isCommonOrInherited(text::scriptOf(base));
        if (neutral && previous >= 0 &&
            coversAll(*chain[static_cast<size_t>(previous)], text, i, j)) {
            chosen = previous;
        } else if (text::isDefaultIgnorable(base) && previous < 0) {
            defer = true;  // joins whatever follows
        } else {
            for (size_t k = 0; k < chain.size() && chosen < 0; ++k) {
                if (coversAll(*chain[k], text, i, j)) chosen = static_cast<int>(k);
            }
            for (size_t k = 0; k < chain.size() && chosen < 0; ++k) {
                if (chain[k]->covers(base)) chosen = static_cast<int>(k);
            }
            if (chosen < 0) ++*missing;
        }
        for (size_t t = i; t < j; ++t) {
            faceOf[t] = chosen;
            deferred[t] = defer ? 1 : 0;
        }
        // When no face has the whole grapheme, a mark its base's face lacks is better drawn
        // unattached by a face that has it than as a box.
        for (size_t t = i + 1; t < j && chosen >= 0; ++t) {
            const char32_t mark = text[t];
            if (text::isDefaultIgnorable(mark) ||
                chain[static_cast<size_t>(chosen)]->covers(mark)) {
                continue;
            }
            for (size_t k = 0; k < chain.size() && faceOf[t] == chosen; ++k) {
                if (chain[k]->covers(mark)) faceOf[t] = static_cast<int>(k);
            }
            if (faceOf[t] == chosen) ++*missing;
        }
        if (chosen >= 0) previous = chosen;
        i = j;
    }
    // Leading format characters take the face of the text after them.
    int next = -1;
    for (size_t t = n; t > 0; --t) {
        if (deferred[t - 1]) {
            faceOf[t - 1] = next;
        } else if (faceOf[t - 1] >= 0) {
            next = faceOf[t - 1];
        }
    }
    // Characters no face has draw as the first face's .notdef: a box shows that something
    // is missing, where dropping it would hide the fault.
    for (int& f : faceOf) {
        if (f < 0) f = 0;
    }
    return faceOf;
}

// Scripts per character, with common and inherited characters (spaces, digits, marks)
// taking the script of the text around them.
std::vector<uint32_t> resolveScripts(std::u32string_view text) {
    const size_t n = text.size();
    std::vector<uint32_t> scripts(n);
    uint32_t last = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t s = text::scriptOf(text[i]);
        if (!text::isCommonOrInherited(s)) last = s;
        scripts[i] = text::isCommonOrInherited(s) ? last : s;
    }
    uint32_t next = HB_SCRIPT_COMMON;
    for (size_t i = n; i > 0; --i) {
        if (!text::isCommonOrInherited(scripts[i - 1])) {
            next = scripts[i - 1];
        } else {
            scripts[i - 1] = next;
        }
    }
    return scripts;
}

}  // namespace

ShapedParagraph shapeParagraph(std::u32string_view text, const std::vector<FontFace*>& chain,
                               float sizePx) {
    ShapedParagraph out;
    const size_t n = text.size();
    out.advance.assign(n, 0.0f);
    out.clusterStart.assign(n, 0);
    out.runOf.assign(n, 0);
    if (n == 0 || chain.empty()) return out;

    text::BidiParagraph bidi = text::resolveBidi(text);
    out.baseLevel = bidi.baseLevel;
    out.levels = std::move(bidi.levels);
    const std::vector<int> faceOf = chooseFaces(text, chain, &out.missing);
    const std::vector<uint32_t> scripts = resolveScripts(text);

    // A run ends where the face, the script or the level changes, but not before a mark
    // drawn by the same face: it stays with its base whatever its bidi type or script.
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n) {
            const bool sameRun = faceOf[j] == faceOf[i] && scripts[j] == scripts[i] &&
                                 out.levels[j] == out.levels[i];
            const bool attached = faceOf[j] == faceOf[i] && text::extendsCluster(text[j]);
            if (!sameRun && !attached) break;
            ++j;
        }
        ShapedRun run;
        run.start = static_cast<int>(i);
        run.end = static_cast<int>(j);
        run.face = chain[static_cast<size_t>(faceOf[i])];
        run.script = scripts[i];
        run.level = out.levels[i];
        for (size_t t = i; t < j; ++t) {
            out.levels[t] = run.level;
            out.runOf[t] = static_cast<int>(out.runs.size());
        }
        out.runs.push_back(std::move(run));
        i = j;
    }

    // HarfBuzz sees the whole paragraph as context, so joining across a run boundary
    // (a font change inside an Arabic word) still picks the right forms.
    const std::vector<uint32_t> codepoints(text.begin(), text.end());
    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    for (ShapedRun& run : out.runs) {
        hb_buffer_t* buf = buffer.get();
        hb_buffer_clear_contents(buf);
        hb_buffer_add_codepoints(buf, codepoints.data(), static_cast<int>(n),
                                 static_cast<unsigned>(run.start), run.end - run.start);
        hb_buffer_set_direction(buf, run.rightToLeft() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, static_cast<hb_script_t>(run.script));
        unsigned flags = HB_BUFFER_FLAG_DEFAULT;
        if (run.start == 0) flags |= HB_BUFFER_FLAG_BOT;
        if (run.end == static_cast<int>(n)) flags |= HB_BUFFER_FLAG_EOT;
        hb_buffer_set_flags(buf, static_cast<hb_buffer_flags_t>(flags));
        hb_shape(run.face->hbFont(), buf, nullptr, 0);

        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        const float scale = sizePx / static_cast<float>(run.face->unitsPerEm());
        run.glyphs.reserve(count);
        out.clusterStart[static_cast<size_t>(run.start)] = 1;
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph glyph;
            glyph.glyph = infos[g].codepoint;
            glyph.cluster = static_cast<int>(infos[g].cluster);
            glyph.advance = static_cast<float>(pos[g].x_advance) * scale;
            glyph.offsetX = static_cast<float>(pos[g].x_offset) * scale;
            glyph.offsetY = static_cast<float>(pos[g].y_offset) * scale;
            const auto c = static_cast<size_t>(glyph.cluster);
            if (c < n) {
                out.advance[c] += glyph.advance;
                out.clusterStart[c] = 1;
            }
            run.glyphs.push_back(glyph);
        }
    }
    return out;
}

}  // namespace eng
