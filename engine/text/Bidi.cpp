#include "engine/text/Bidi.h"

#include <algorithm>

#include "engine/text/Unicode.h"

namespace eng::text {
namespace {

using BC = BidiClass;

bool isStrong(BC c) {
    return c == BC::L || c == BC::R || c == BC::AL;
}

bool isNeutral(BC c) {
    return c == BC::WS || c == BC::ON;
}

// Direction a resolved type pushes neutrals toward: numbers count as right to left.
BC strongDirection(BC c) {
    if (c == BC::L) return BC::L;
    return BC::R;  // R, AN, EN after the weak rules
}

}  // namespace

BidiParagraph resolveBidi(std::u32string_view text) {
    BidiParagraph para;
    const size_t n = text.size();
    para.levels.assign(n, 0);
    if (n == 0) return para;

    std::vector<BC> types(n);
    for (size_t i = 0; i < n; ++i) {
        types[i] = bidiClass(text[i]);
    }

    for (BC t : types) {
        if (isStrong(t)) {
            para.baseLevel = t == BC::L ? 0 : 1;
            break;
        }
    }
    const uint8_t base = para.baseLevel;
    const BC sos = base ? BC::R : BC::L;

    // Ignorable formatting characters take the type of what precedes them, so they
    // neither split nor steer a run.
    // W1: a mark takes the type of its base.
    for (size_t i = 0; i < n; ++i) {
        if (types[i] == BC::NSM || types[i] == BC::BN) {
            types[i] = i == 0 ? (types[i] == BC::BN ? BC::ON : sos) : types[i - 1];
        }
    }
    // W2: digits after Arabic letters are Arabic numbers. W3: Arabic letters are R.
    BC lastStrong = sos;
    for (size_t i = 0; i < n; ++i) {
        if (isStrong(types[i])) lastStrong = types[i];
        if (types[i] == BC::EN && lastStrong == BC::AL) types[i] = BC::AN;
    }
    for (BC& t : types) {
        if (t == BC::AL) t = BC::R;
    }
    // W4: one separator between two numbers of a kind joins them.
    for (size_t i = 1; i + 1 < n; ++i) {
        const BC prev = types[i - 1], next = types[i + 1];
        if (types[i] == BC::ES && prev == BC::EN && next == BC::EN) types[i] = BC::EN;
        if (types[i] == BC::CS && prev == next && (prev == BC::EN || prev == BC::AN)) {
            types[i] = prev;
        }
    }
    // W5: terminators next to European numbers belong to them.
    for (size_t i = 0; i < n; ++i) {
        if (types[i] != BC::ET) continue;
        size_t j = i;
        while (j < n && types[j] == BC::ET) {
            ++j;
        }
        const bool touchesEN = (i > 0 && types[i - 1] == BC::EN) || (j < n && types[j] == BC::EN);
        if (touchesEN) {
            std::fill(types.begin() + static_cast<long>(i), types.begin() + static_cast<long>(j),
                      BC::EN);
        }
        i = j - 1;
    }
    // W6: leftover separators and terminators are neutral.
    for (BC& t : types) {
        if (t == BC::ES || t == BC::ET || t == BC::CS) t = BC::ON;
    }
    // W7: European numbers in left to right context are left to right.
    lastStrong = sos;
    for (size_t i = 0; i < n; ++i) {
        if (types[i] == BC::L || types[i] == BC::R) lastStrong = types[i];
        if (types[i] == BC::EN && lastStrong == BC::L) types[i] = BC::L;
    }
    // N1/N2: neutrals between two runs of the same direction take it; others take the
    // paragraph's.
    for (size_t i = 0; i < n; ++i) {
        if (!isNeutral(types[i])) continue;
        size_t j = i;
        while (j < n && isNeutral(types[j])) {
            ++j;
        }
        const BC before = i == 0 ? sos : strongDirection(types[i - 1]);
        const BC after = j == n ? sos : strongDirection(types[j]);
        const BC resolved = before == after ? before : sos;
        std::fill(types.begin() + static_cast<long>(i), types.begin() + static_cast<long>(j),
                  resolved);
        i = j - 1;
    }
    // I1/I2.
    for (size_t i = 0; i < n; ++i) {
        const BC t = types[i];
        uint8_t level = base;
        if (base % 2 == 0) {
            if (t == BC::R) level = base + 1;
            if (t == BC::AN || t == BC::EN) level = base + 2;
        } else if (t == BC::L || t == BC::EN || t == BC::AN) {
            level = base + 1;
        }
        para.levels[i] = level;
    }
    return para;
}

void resetTrailingWhitespace(std::u32string_view line, uint8_t baseLevel,
                             std::vector<uint8_t>& lineLevels) {
    for (size_t i = std::min(line.size(), lineLevels.size()); i > 0; --i) {
        const BidiClass c = bidiClass(line[i - 1]);
        if (c != BidiClass::WS && c != BidiClass::BN) break;
        lineLevels[i - 1] = baseLevel;
    }
}

std::vector<int> visualOrder(const std::vector<uint8_t>& levels) {
    std::vector<int> order(levels.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    if (levels.empty()) return order;
    uint8_t highest = 0, lowestOdd = 255;
    for (uint8_t l : levels) {
        highest = std::max(highest, l);
        if (l % 2) lowestOdd = std::min(lowestOdd, l);
    }
    if (lowestOdd == 255) return order;  // nothing right to left
    for (int level = highest; level >= lowestOdd; --level) {
        size_t i = 0;
        while (i < order.size()) {
            if (levels[static_cast<size_t>(order[i])] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && levels[static_cast<size_t>(order[j])] >= level) {
                ++j;
            }
            std::reverse(order.begin() + static_cast<long>(i),
                         order.begin() + static_cast<long>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace eng::text
