/*
 * Turns the recipe text into a flat list of jobs, one for each picture. A line with placeholders
 * becomes many jobs that share its size, place, painter, arguments and line number. The place
 * table must be loaded first and must outlive the jobs, since each Job keeps a pointer into it.
 * Arguments stay as text and are converted when a painter asks for them.
 */
#include "tools/assetgen/Recipes.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/assetgen/Pattern.h"

namespace art {

std::string Args::str(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

double Args::num(std::string_view key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // parseRatio comes first so that "3/4" reads as 0.75; strtod alone would stop at the slash.
    // The fallback serves only a missing key: text that is no number gives 0.
    auto r = parseRatio(it->second);
    if (r) return *r;
    return std::strtod(it->second.c_str(), nullptr);  // zero and negatives are fine here
}

bool RecipeTable::parse(std::string_view text, const PlaceTable& places, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    std::set<std::string> seen;
    // Names from an earlier parse count too, so a second text cannot draw a picture again.
    for (const Job& j : jobs_)
        seen.insert(j.name);
    while (std::getline(in, line)) {
        ++lineNo;
        // Otherwise a CRLF file would leave '\r' on the last column, and the painter's name would
        // not match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::stringstream ls(line);
        std::string col;
        while (std::getline(ls, col, '\t'))
            cols.push_back(col);
        auto fail = [&](const std::string& why) {
            error = "recipes line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (cols.size() < 6) return fail("want name, ids, w, h, place, painter");
        int w = std::atoi(cols[2].c_str());
        int h = std::atoi(cols[3].c_str());
        // atoi gives 0 for text that is no number, so this range check refuses that as well.
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return fail("bad size");
        const Place* place = places.find(cols[4]);
        if (!place) return fail("unknown place " + cols[4]);
        auto names = expandFamily(cols[0], cols[1]);
        if (!names) return fail("ids do not fit the name " + cols[0]);
        Args args;
        if (cols.size() > 6) {
            std::stringstream as(cols[6]);
            std::string word;
            while (as >> word) {
                // Only the first '=' splits, so a value may contain more of them but no spaces. A
                // repeated key keeps its last value.
                size_t eq = word.find('=');
                if (eq == std::string::npos) return fail("argument without '=': " + word);
                args.set(word.substr(0, eq), word.substr(eq + 1));
            }
        }
        for (auto& e : *names) {
            if (!seen.insert(e.name).second) return fail(e.name + " is drawn twice");
            jobs_.push_back(Job{e.name, e.numbers, w, h, place, cols[5], args, lineNo});
        }
    }
    return true;
}

bool RecipeTable::load(const std::string& path, const PlaceTable& places, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), places, error);
}

}  // namespace art
