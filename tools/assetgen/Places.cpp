/*
 * Works out how much a picture is pre-stretched and loads the table of named places that carry
 * those factors. Each factor is written in the table and also recomputed from the scales, so a
 * mistake in either is caught on reading. find returns a pointer into the map, which later
 * insertions do not move; it is valid only while the table lives.
 */
#include "tools/assetgen/Places.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace art {

// At scales 1 and 1 the factor is 0.75. vscale must not be zero, which parseRatio ensures for
// table rows.
double stretchFor(double hscale, double vscale) {
    return 3.0 * hscale / (4.0 * vscale);
}

double lookHeight(double drawn, double factor) {
    return drawn / factor;
}

// Halves round away from zero: 150 look units at factor 0.75 make 112.5, drawn as 113 pixels.
int drawnHeight(double look, double factor) {
    return static_cast<int>(std::lround(look * factor));
}

std::optional<double> parseRatio(std::string_view text) {
    auto number = [](std::string_view s) -> std::optional<double> {
        if (s.empty()) return std::nullopt;
        // strtod needs a terminated string, which a view does not promise. The end check then
        // refuses trailing characters such as "2x".
        std::string copy(s);
        char* end = nullptr;
        double v = std::strtod(copy.c_str(), &end);
        if (end != copy.c_str() + copy.size() || !std::isfinite(v) || v <= 0) return std::nullopt;
        return v;
    };
    // Splits at the first slash, so "1/2/3" leaves "2/3" as the divisor and is refused.
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return number(text);
    auto a = number(text.substr(0, slash));
    auto b = number(text.substr(slash + 1));
    if (!a || !b) return std::nullopt;
    return *a / *b;
}

bool PlaceTable::parse(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::stringstream ls(line);
        std::string col;
        while (std::getline(ls, col, '\t'))
            cols.push_back(col);
        // getline yields no column after a final tab, so a row with an empty reason counts four
        // columns and fails here.
        if (cols.size() < 5) {
            error = "line " + std::to_string(lineNo) + ": want place, h, v, factor, reason";
            return false;
        }
        auto h = parseRatio(cols[1]);
        auto v = parseRatio(cols[2]);
        auto f = parseRatio(cols[3]);
        if (!h || !v || !f) {
            error = "line " + std::to_string(lineNo) + ": bad number";
            return false;
        }
        double expect = stretchFor(*h, *v);
        // The tolerance is relative, leaving room for rounded factors: scales 1 and 1.05 give
        // 0.714286, and "0.714" passes.
        if (std::abs(*f - expect) > 0.005 * expect) {
            error = "line " + std::to_string(lineNo) + ": place " + cols[0] + " has factor " +
                    cols[3] + " but its scales give " + std::to_string(expect);
            return false;
        }
        if (places_.count(cols[0])) {
            error = "line " + std::to_string(lineNo) + ": place " + cols[0] + " given twice";
            return false;
        }
        places_[cols[0]] = Place{cols[0], *h, *v, *f, cols[4]};
    }
    if (places_.empty()) {
        error = "no places";
        return false;
    }
    return true;
}

bool PlaceTable::load(const std::string& path, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), error);
}

const Place* PlaceTable::find(std::string_view name) const {
    auto it = places_.find(name);
    return it == places_.end() ? nullptr : &it->second;
}

}  // namespace art
