/*
 * Turns the text of an asset list into entries, then tries each entry against the file lookup and
 * the font map. readAssetList() decides from the first meaningful line whether the text is a
 * table, and filters the rows. checkAssets() picks a test by kindOf() and records at most one
 * problem per entry. The splitting helpers return views into the caller's text, which must stay
 * alive while it is read; the entries hold their own copies.
 */
#include "host/app/AssetCheck.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/io/FileLookup.h"
#include "engine/io/PlistReader.h"
#include "engine/render/PngCodec.h"
#include "engine/text/FontMap.h"

namespace host {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Empty cells are kept so that columns stay aligned: "a\t\tb" gives three cells, and an empty line
// gives one empty cell.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> cells;
    for (;;) {
        const size_t tab = line.find('\t');
        cells.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return cells;
        line.remove_prefix(tab + 1);
    }
}

// Blank lines are kept, so an index plus one is the line number in the text. A final newline adds
// no extra line.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The kind a name is checked as: the table's word, or the name's ending.
std::string kindOf(const AssetEntry& e) {
    // Any other word in the kind column falls through to the name's ending, so a row of kind
    // "particle" named "x.plist" is still parsed as a plist.
    if (!e.kind.empty()) {
        const std::string k = lower(e.kind);
        if (k == "image") return "picture";
        if (k == "font") return "font";
    }
    const size_t dot = e.name.rfind('.');
    const std::string ending = dot == std::string::npos ? "" : lower(e.name.substr(dot + 1));
    if (ending == "png") return "picture";
    if (ending == "plist") return "plist";
    // A name with no ending is taken for a font only when the list gave no kind; otherwise it is
    // just a file to be found.
    if (ending.empty() && e.kind.empty()) return "font";
    return "file";
}

// One installed file is enough, so the search stops at the first the lookup finds. An empty result
// means no problem.
std::string fontProblem(const eng::FontMap& fonts, const std::string& name) {
    const auto* files = fonts.find(name);
    if (!files) return "font not named in the font map";
    for (const auto& f : *files) {
        if (!eng::findFontFile(f).empty()) return {};
    }
    return "none of the font's files is installed";
}

}  // namespace

const std::set<std::string, std::less<>>& gameWrittenFiles() {
    static const std::set<std::string, std::less<>> kFiles = {
        "Image_Save.png",         "imageBlushSet1.png",     "imageMackUpEyeShadow.png",
        "imageMackUpEyebarw.png", "imageMackUpLipstic.png",
    };
    return kFiles;
}

std::vector<AssetEntry> readAssetList(std::string_view text,
                                      const std::set<std::string, std::less<>>& skip) {
    const auto all = lines(text);
    size_t first = 0;
    while (first < all.size() &&
           (trimmed(all[first]).empty() || trimmed(all[first]).front() == '#'))
        ++first;
    // A single tab in the first line that is neither blank nor a comment makes the whole text a
    // table.
    const bool table = first < all.size() && all[first].find('\t') != std::string_view::npos;

    size_t nameColumn = 0;
    std::optional<size_t> kindColumn, roleColumn, sourceColumn;
    if (table) {
        const auto header = splitTabs(all[first]);
        for (size_t i = 0; i < header.size(); ++i) {
            const std::string h = lower(trimmed(header[i]));
            if (h == "name") nameColumn = i;
            if (h == "kind") kindColumn = i;
            if (h == "role") roleColumn = i;
            if (h == "source") sourceColumn = i;
        }
        ++first;
    }

    std::vector<AssetEntry> entries;
    std::set<std::string, std::less<>> seen;
    for (size_t i = first; i < all.size(); ++i) {
        const std::string_view line = all[i];
        if (trimmed(line).empty() || trimmed(line).front() == '#') continue;
        AssetEntry e;
        e.line = static_cast<int>(i) + 1;
        if (table) {
            const auto cells = splitTabs(line);
            // A column the header lacks, or a row too short to reach it, reads as empty instead of
            // running past the cells.
            auto cell = [&](std::optional<size_t> c) {
                return c && *c < cells.size() ? trimmed(cells[*c]) : std::string_view();
            };
            e.name = std::string(cell(nameColumn));
            e.kind = std::string(cell(kindColumn));
            auto writtenAtRunTime = [&](std::optional<size_t> c) {
                return lower(cell(c)).find("written at run time") != std::string::npos;
            };
            if (writtenAtRunTime(roleColumn) || writtenAtRunTime(sourceColumn)) continue;
        } else {
            e.name = std::string(trimmed(line));
        }
        if (e.name.empty() || e.name == "-" || skip.count(e.name)) continue;
        // The first listing wins, so a later row with the same name is dropped even if its kind
        // differs.
        if (!seen.insert(e.name).second) continue;
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<AssetProblem> checkAssets(const eng::FileLookup& files, const eng::FontMap& fonts,
                                      const std::vector<AssetEntry>& entries) {
    std::vector<AssetProblem> problems;
    for (const auto& e : entries) {
        const std::string kind = kindOf(e);
        std::string reason;
        // Fonts come first because their names are keys of the font map, not files that resolve()
        // could find.
        if (kind == "font") {
            reason = fontProblem(fonts, e.name);
        } else if (!files.resolve(e.name)) {
            reason = "not found";
        } else if (kind == "picture") {
            // A name can resolve and still fail to open, so reading has its own reason, apart from
            // decoding.
            const auto bytes = files.readFile(e.name);
            if (!bytes)
                reason = "cannot be read";
            else if (!eng::decodePng(*bytes, e.name))
                reason = "not a picture that decodes";
        } else if (kind == "plist") {
            const auto result = eng::readPlist(files, e.name);
            if (!result.ok()) reason = "does not parse: " + result.error.describe();
        }
        if (!reason.empty()) problems.push_back({e.name, std::move(reason)});
    }
    return problems;
}

}  // namespace host
