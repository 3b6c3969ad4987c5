/*
 * Compares three views of the game's assets and words each mismatch as a message: the manifest's
 * rows, the jobs from the recipes, and the files found under assets/. The parsed manifest and the
 * walked file list both feed manifestProblems, which joins everything by bare file name. The
 * rewriting function works on the raw text instead of the parsed rows, so comments and blank lines
 * survive it. Nothing here writes to disk; results are returned as strings.
 */
#include "tools/assetgen/Manifest.h"

#include <algorithm>
#include <map>
#include <set>

namespace art {
namespace {

namespace fs = std::filesystem;

// What the game loads from a manifest row; ManifestTest and --check-assets read the kinds.
const std::set<std::string, std::less<>> kKinds = {"image",     "sound",        "voice",    "music",
                                                   "particles", "localisation", "skeleton", "atlas",
                                                   "font",      "font map"};

// Kept under assets/ for people and tools, never loaded by the game: the recipes the
// pictures are drawn from, this list itself and the particle pictures' notes.
constexpr std::string_view kRecipeFolder = "art";
// Compared with the whole path relative to assets/, so a manifest.tsv inside a subfolder would
// still count as a shipped file.
const std::set<std::string, std::less<>> kNotLoaded = {"manifest.tsv", "particles/TEXTURES.txt"};

constexpr std::string_view kAssetsSource = "assets";
constexpr const char* kRewrite = "cmake --build build --target update_manifest";

// The views point into text, which must outlive them. Blank lines stay in the list so that index +
// 1 is the line number: "a\n\nb\n" gives "a", "" and "b", with no extra entry for the final
// newline.
std::vector<std::string_view> splitLines(std::string_view text) {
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

// Keeps empty cells and returns at least one cell: "a\t\tb" gives three with the middle one empty,
// and a trailing tab adds an empty last cell. The cell counts checked by the callers depend on
// this.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> cells;
    for (;;) {
        const size_t tab = line.find('\t');
        cells.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return cells;
        line.remove_prefix(tab + 1);
    }
}

// Indentation does not matter: a '#' after spaces or tabs still makes a comment, so a file whose
// name starts with '#' cannot be listed.
bool skipped(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

bool isHeader(std::string_view line) {
    const auto cells = splitTabs(line);
    return cells.size() == 3 && cells[0] == "name" && cells[1] == "kind" && cells[2] == "source";
}

// The quotes make stray spaces in a name visible in a message, as in "GOOD JOB .mp3".
std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string at(const ManifestRow& row) {
    return "assets/manifest.tsv line " + std::to_string(row.line) + ": ";
}

// "assets" for a file at the root, "assets/sounds" for one in sounds/.
std::string sourceOf(const fs::path& relative) {
    const std::string folder = relative.parent_path().generic_string();
    return folder.empty() ? std::string(kAssetsSource) : std::string(kAssetsSource) + "/" + folder;
}

// Accepts the root or exactly one folder below it; 7 is the length of "assets/". "assets/sounds"
// passes, "assets/" fails on its size and "assets/a/b" on its second slash.
bool isFolderSource(std::string_view source) {
    return source == kAssetsSource || (source.starts_with("assets/") && source.size() > 7 &&
                                       source.find('/', 7) == std::string_view::npos);
}

std::string kindList() {
    std::string all;
    for (const auto& k : kKinds)
        all += (all.empty() ? "" : ", ") + k;
    return all;
}

std::string row(std::string_view name, std::string_view kind, std::string_view source) {
    return inQuotes(name) + ", " + inQuotes(kind) + ", " + inQuotes(source) + " (tab-separated)";
}

}  // namespace

Manifest parseManifest(std::string_view text) {
    Manifest m;
    bool header = false;
    const auto lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (skipped(line)) continue;
        const int number = static_cast<int>(i) + 1;
        if (!header) {
            header = isHeader(line);
            // Only the first line that is not skipped may be the header. Anything else there ends
            // parsing with this one error and no rows.
            if (!header) {
                m.errors.push_back("assets/manifest.tsv line " + std::to_string(number) +
                                   ": want the header \"name\", \"kind\", \"source\" first");
                return m;
            }
            continue;
        }
        const auto cells = splitTabs(line);
        // A refused line never reaches rows, so manifestProblems may also report its file as not
        // listed.
        if (cells.size() != 3 || cells[0].empty() || cells[1].empty() || cells[2].empty()) {
            m.errors.push_back("assets/manifest.tsv line " + std::to_string(number) +
                               ": want a name, a kind and a source separated by tabs");
            continue;
        }
        m.rows.push_back(
            {std::string(cells[0]), std::string(cells[1]), std::string(cells[2]), number});
    }
    // Reached without a header only when every line was blank or a comment, since a wrong first
    // line has already returned.
    if (!header)
        m.errors.push_back("assets/manifest.tsv: no header \"name\", \"kind\", \"source\"");
    return m;
}

std::vector<std::string> committedAssetFiles(const fs::path& assetsRoot) {
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code forms keep the walk from throwing on file system errors. A folder that cannot
    // be opened gives an empty list, and a failed step ends the walk with the files found so far.
    fs::recursive_directory_iterator it(assetsRoot, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(assetsRoot);
        // Only a top-level "art" folder is pruned; one deeper down is walked as usual. Without
        // disable_recursion_pending the next increment would descend into it despite the continue.
        if (it.depth() == 0 && it->is_directory(ec) && relative == kRecipeFolder) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        // The generic form uses forward slashes on every platform, as the names in kNotLoaded and
        // the manifest's sources do.
        const std::string name = relative.generic_string();
        if (!kNotLoaded.count(name)) files.push_back(name);
    }
    // Directory order is unspecified, so sorting keeps the order of later messages stable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> manifestProblems(const Manifest& manifest, const std::vector<Job>& drawn,
                                          const std::vector<std::string>& committed) {
    std::vector<std::string> problems = manifest.errors;
    std::map<std::string, const ManifestRow*, std::less<>> byName;
    for (const ManifestRow& r : manifest.rows) {
        // The first row with a name wins and is the one later checks look up. A repeat gets this
        // message only; byName holds pointers into manifest.rows, which stays unchanged
        // throughout.
        if (auto [first, fresh] = byName.emplace(r.name, &r); !fresh) {
            problems.push_back(at(r) + inQuotes(r.name) + " is listed again (first at line " +
                               std::to_string(first->second->line) + ")");
            continue;
        }
        // There is no continue here, so one row can earn two messages: kind "pic" with source
        // "drawn" is an unknown kind and also a bad pairing.
        if (!kKinds.count(r.kind)) {
            problems.push_back(at(r) + "unknown kind " + inQuotes(r.kind) + " (want one of " +
                               kindList() + ")");
        }
        const bool folder = isFolderSource(r.source);
        if (!folder && r.source != kDrawn && r.source != kFontMap &&
            r.source != kWrittenAtRunTime) {
            problems.push_back(at(r) + "unknown source " + inQuotes(r.source) +
                               " (want assets/FOLDER, drawn, font map or written at run time)");
        } else if ((r.source == kDrawn && r.kind != "image") ||
                   ((r.source == kFontMap) != (r.kind == "font"))) {
            // The pairing of fonts is tested both ways: kind "font" from "assets" fails, and so
            // does kind "image" from "font map". Kind "font map" is a different word from "font"
            // and may come from a folder.
            problems.push_back(
                at(r) + "a " + inQuotes(r.kind) + " cannot come from " + inQuotes(r.source) +
                " (drawn pictures are images; fonts, and only " + "fonts, come from the font map)");
        }
    }

    std::set<std::string, std::less<>> drawnNames;
    for (const Job& job : drawn) {
        drawnNames.insert(job.name);
        const std::string where = "assets/art/pictures.tsv line " + std::to_string(job.line) +
                                  " draws " + inQuotes(job.name);
        const auto found = byName.find(job.name);
        if (found == byName.end()) {
            problems.push_back(where + ", but the manifest does not list it: add the row " +
                               row(job.name, "image", kDrawn) + ", or run: " + kRewrite);
        } else if (found->second->source != kDrawn) {
            problems.push_back(at(*found->second) + inQuotes(job.name) + " is listed as from " +
                               inQuotes(found->second->source) + ", but " + where +
                               ": a file the game asks for by name must come from one place");
        }
    }
    for (const ManifestRow& r : manifest.rows) {
        // The pointer comparison lets only the first row of a repeated name report. The at()
        // lookup cannot throw, because the first loop entered every row's name.
        if (r.source == kDrawn && !drawnNames.count(r.name) && byName.at(r.name) == &r) {
            problems.push_back(at(r) + inQuotes(r.name) +
                               " is listed as drawn, but no recipe in assets/art/pictures.tsv "
                               "draws it, so nothing ships it: remove the row, or run: " +
                               kRewrite);
        }
    }

    // The folder is part of the key because two folders may hold the same file name. A row for one
    // copy is then satisfied by that copy alone, while the other copy is reported as a conflicting
    // source.
    std::set<std::string, std::less<>> shipped;  // "source/name" of every committed file
    for (const std::string& file : committed) {
        const fs::path relative(file);
        const std::string name = relative.filename().string();
        const std::string source = sourceOf(relative);
        shipped.insert(source + "/" + name);
        // A file such as "sounds/en/hi.mp3" has source "assets/sounds/en", too deep for any folder
        // source, so it is not compared with the rows.
        if (!isFolderSource(source)) {
            problems.push_back("assets/" + file +
                               " ships where the game does not look: it searches assets/ and "
                               "the folders right under it");
            continue;
        }
        const auto found = byName.find(name);
        if (found == byName.end()) {
            problems.push_back("assets/" + file +
                               " ships, but the manifest does not list it: add " + "the row " +
                               row(name, "KIND", source) + ", KIND one of " + kindList());
        } else if (found->second->source != source) {
            problems.push_back(at(*found->second) + inQuotes(name) + " is listed as from " +
                               inQuotes(found->second->source) + ", but assets/" + file +
                               " ships: a file the game asks for by name must come from one place");
        }
    }
    // Only rows with a folder source need a committed file; font map and run-time rows are not
    // asked for one.
    for (const ManifestRow& r : manifest.rows) {
        if (isFolderSource(r.source) && !shipped.count(r.source + "/" + r.name) &&
            byName.at(r.name) == &r) {
            problems.push_back(at(r) + inQuotes(r.name) + " is listed in " + r.source +
                               ", but nothing ships it: there is no file " + r.source + "/" +
                               r.name);
        }
    }
    return problems;
}

std::string withDrawnRows(std::string_view text, const std::vector<Job>& drawn) {
    std::vector<std::string> names;
    for (const Job& job : drawn)
        names.push_back(job.name);
    // Sorting makes the block independent of recipe order, so running this again on its own output
    // with the same jobs changes nothing.
    std::sort(names.begin(), names.end());
    std::string block;
    for (const auto& name : names)
        block += name + "\timage\t" + std::string(kDrawn) + "\n";

    // The header's third cell is "source", so it never reads as a drawn row.
    std::string out;
    bool placed = false;
    for (const std::string_view line : splitLines(text)) {
        if (!skipped(line)) {
            // Only the third cell decides, so a drawn row with a wrong kind or extra cells is
            // replaced too.
            if (const auto cells = splitTabs(line); cells.size() >= 3 && cells[2] == kDrawn) {
                // The whole block takes the place of the first drawn row; later drawn rows are
                // dropped wherever they stand.
                if (!placed) out += block;
                placed = true;
                continue;
            }
        }
        // splitLines removed the line endings, so CRLF text comes out with plain '\n' and a last
        // line without a newline gains one.
        out += std::string(line) + "\n";
    }
    if (!placed) out += block;
    return out;
}

}  // namespace art
