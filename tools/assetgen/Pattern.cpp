/*
 * Expands a numbered name pattern and its id lists into every concrete name. expandFamily matches
 * one list to each placeholder, has the lists parsed into values, then counts through all
 * combinations and fills the pattern for each. Any malformed part makes the whole result empty
 * instead of partial.
 */
#include "tools/assetgen/Pattern.h"

#include <charconv>

namespace art {

namespace {

// The whole text must be a number: "3x", " 3", "+3" and values too big for int are refused. A
// minus sign is accepted, so callers test for negatives themselves.
std::optional<int> parseInt(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Empty parts are kept, and an empty text gives one empty part. That is how "1,,2" comes to be
// refused: parseInt rejects the gap.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        out.push_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

std::optional<std::vector<int>> parseNumberList(std::string_view text) {
    std::vector<int> values;
    for (std::string_view part : split(text, ',')) {
        size_t dash = part.find('-', 1);  // a leading '-' would be a sign, which we refuse below
        if (dash == std::string_view::npos) {
            auto v = parseInt(part);
            if (!v || *v < 0) return std::nullopt;
            values.push_back(*v);
            continue;
        }
        auto lo = parseInt(part.substr(0, dash));
        auto hi = parseInt(part.substr(dash + 1));
        // "5-5" is a valid range of one value, while "3-" fails on its empty end. Repeats across
        // parts, as in "1,1", are kept.
        if (!lo || !hi || *lo < 0 || *hi < *lo) return std::nullopt;
        for (int v = *lo; v <= *hi; ++v)
            values.push_back(v);
    }
    if (values.empty()) return std::nullopt;
    return values;
}

int countPlaceholders(std::string_view pattern) {
    int n = 0;
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (pattern[i + 1] == 'd') ++n;
        ++i;  // skip the character after '%', so "%%d" is a literal "%d"
    }
    return n;
}

// Numbers are used from left to right; "a%%d%d" with 4 gives "a%d4". A %d left without a number
// stays as text, and surplus numbers are ignored.
std::string fillPattern(std::string_view pattern, const std::vector<int>& numbers) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 'd' && next < numbers.size()) {
                out += std::to_string(numbers[next++]);
                ++i;
                continue;
            }
            if (pattern[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::optional<std::vector<Expanded>> expandFamily(std::string_view pattern, std::string_view ids) {
    int holes = countPlaceholders(pattern);
    if (ids == "-") ids = "";
    if (holes == 0) {
        if (!ids.empty()) return std::nullopt;
        // Even a plain name goes through fillPattern, so that "%%" becomes "%".
        return std::vector<Expanded>{{fillPattern(pattern, {}), {}}};
    }
    std::vector<std::string_view> lists = split(ids, ';');
    if (static_cast<int>(lists.size()) != holes) return std::nullopt;
    std::vector<std::vector<int>> values;
    for (auto l : lists) {
        auto v = parseNumberList(l);
        if (!v) return std::nullopt;
        values.push_back(std::move(*v));
    }
    std::vector<Expanded> out;
    // One index per list. "1-2;5-6" yields (1,5), (1,6), (2,5), (2,6). Starting at 0 is valid
    // because parseNumberList never returns an empty list.
    std::vector<size_t> at(values.size(), 0);
    while (true) {
        Expanded e;
        for (size_t k = 0; k < values.size(); ++k)
            e.numbers.push_back(values[k][at[k]]);
        e.name = fillPattern(pattern, e.numbers);
        out.push_back(std::move(e));
        // odometer: the last placeholder turns fastest
        size_t k = values.size();
        while (k > 0) {
            --k;
            // An index that still fits ends the carry; one that runs out returns to 0 and moves
            // the carry left. Running out at the leftmost list means every combination is done.
            if (++at[k] < values[k].size()) break;
            at[k] = 0;
            if (k == 0) return out;
        }
    }
}

}  // namespace art
