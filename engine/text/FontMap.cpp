/*
 * Parses font map text into a table from normalised names to file lists, and turns bare file names
 * into full paths through one process-wide index of font folders. The two halves meet in loadFile:
 * after parsing it registers the map's own folder, which marks the index stale, and the next
 * findFontFile call with a bare name scans the folders again. Lookup and parsing both go through
 * key, so the spelling in the map and the spelling a caller uses reduce to the same form.
 */
#include "engine/text/FontMap.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "engine/base/Log.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTag = "font";

// Returns a view into the caller's characters, so it lives no longer than they do. The casts
// matter because isspace is undefined for a negative char, which bytes of UTF-8 text can be.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// File name → full path for every font file under the search folders. Built on first
// use; a folder added later rebuilds it.
struct FontIndex {
    std::vector<std::string> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
    std::unordered_map<std::string, std::string> byName;
    bool built = false;

    void build() {
        byName.clear();
        // Earlier folders win, so fonts shipped beside the map override system ones.
        for (const std::string& folder : folders) {
            std::error_code ec;
            fs::recursive_directory_iterator it(folder,
                                                fs::directory_options::skip_permission_denied, ec);
            // A folder that is missing or cannot be opened is skipped, and the remaining folders
            // are still indexed.
            if (ec) continue;
            for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
                if (ec) break;
                std::error_code fileEc;
                if (!it->is_regular_file(fileEc)) continue;
                // try_emplace keeps the path stored first, which is what gives earlier folders
                // precedence. The key is the exact file name with its ending and letter case.
                byName.try_emplace(it->path().filename().string(), it->path().string());
            }
        }
        built = true;
    }
};

FontIndex& fontIndex() {
    static FontIndex index;
    return index;
}

// Blank items vanish: "a.ttf, ,b.ttf," gives a.ttf and b.ttf. A list of nothing but commas gives
// an empty result, which parse treats as malformed.
std::vector<std::string> splitFiles(std::string_view list) {
    std::vector<std::string> files;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = trim(list.substr(0, comma));
        if (!item.empty()) files.emplace_back(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return files;
}

// Tries the starting folder and its parents, eight folders at most. An empty path ends the search
// at once, and so does the root, which is its own parent.
std::string findMapUpward(fs::path dir) {
    for (int depth = 0; depth < 8 && !dir.empty(); ++depth) {
        std::error_code ec;
        const fs::path candidate = dir / "assets" / "fonts.map";
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
        const fs::path parent = dir.parent_path();
        if (parent == dir) break;
        dir = parent;
    }
    return {};
}

}  // namespace

std::string FontMap::key(std::string_view fontName) {
    std::string_view s = trim(fontName);
    const size_t slash = s.find_last_of("/\\");
    if (slash != std::string_view::npos) s.remove_prefix(slash + 1);
    std::string k = lower(trim(s));
    for (std::string_view ending : {".ttf", ".otf", ".ttc"}) {
        // The size test keeps a name that is nothing but an ending, such as ".ttf", from becoming
        // empty. One ending at most is removed, so "a.ttf.otf" becomes "a.ttf".
        if (k.size() > ending.size() && k.ends_with(ending)) {
            k.resize(k.size() - ending.size());
            break;
        }
    }
    // Removing the ending can expose a space: "Arial .ttf" is cut to "arial " and needs this
    // second trim.
    return std::string(trim(k));
}

bool FontMap::parse(std::string_view text) {
    entries_.clear();
    default_.clear();
    fallback_.clear();
    source_.clear();
    bool clean = true;
    int lineNo = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNo;
        // A hash starts a comment anywhere on the line, so neither names nor file names can
        // contain one.
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        const std::string_view name =
            eq == std::string_view::npos ? std::string_view() : trim(line.substr(0, eq));
        std::vector<std::string> files = eq == std::string_view::npos
                                             ? std::vector<std::string>()
                                             : splitFiles(line.substr(eq + 1));
        // The key is tested as well as the name, because a name like "fonts/" is not empty but
        // normalises to nothing.
        if (name.empty() || files.empty() || key(name).empty()) {
            VM_LOGE(kTag, "font map line %d is not 'name = file, file': %.*s", lineNo,
                    static_cast<int>(line.size()), line.data());
            clean = false;
            continue;
        }
        // The two special names are compared exactly as written, before normalising, so "@Default"
        // would become an ordinary entry.
        if (name == kDefaultKey) {
            default_ = std::move(files);
        } else if (name == kFallbackKey) {
            fallback_ = std::move(files);
        } else {
            const std::string k = key(name);
            // A later line with the same key replaces the whole earlier entry, its written name
            // included.
            entries_[k] = Entry{std::string(name), std::move(files)};
        }
    }
    return clean;
}

bool FontMap::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        VM_LOGE(kTag, "cannot read the font map %s", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const bool clean = parse(text.str());
    // Has to follow parse, which clears source_.
    source_ = path;
    const fs::path folder = fs::path(path).parent_path();
    // The folder is registered even when some lines were malformed, since the good lines are in
    // use. A path without a folder part adds nothing.
    if (!folder.empty()) addFontSearchFolder(folder.string());
    return clean;
}

// The returned pointer refers into the map's own entry, so do not keep it across another parse or
// loadFile.
const std::vector<std::string>* FontMap::find(std::string_view fontName) const {
    const auto it = entries_.find(key(fontName));
    return it == entries_.end() ? nullptr : &it->second.files;
}

// The order is that of the normalised keys, not that of the lines in the file.
std::vector<std::string> FontMap::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [k, entry] : entries_) {
        out.push_back(entry.name);
    }
    return out;
}

std::string findFontFile(std::string_view fileName) {
    if (fileName.empty()) return {};
    std::error_code ec;
    if (fileName.front() == '/') {
        // An absolute path is checked on disk at each call and never touches the index.
        return fs::is_regular_file(fs::path(fileName), ec) ? std::string(fileName) : std::string();
    }
    FontIndex& index = fontIndex();
    if (!index.built) index.build();
    const auto it = index.byName.find(std::string(fileName));
    return it == index.byName.end() ? std::string() : it->second;
}

// A new folder goes in front of those added before it. One already listed, compared as plain text,
// keeps its place and causes no rebuild.
void addFontSearchFolder(const std::string& folder) {
    FontIndex& index = fontIndex();
    if (std::find(index.folders.begin(), index.folders.end(), folder) != index.folders.end()) {
        return;
    }
    index.folders.insert(index.folders.begin(), folder);
    index.built = false;
}

std::string locateFontMapFile() {
    if (const char* env = std::getenv("VM_FONT_MAP"); env && *env) {
        std::error_code ec;
        if (fs::is_regular_file(env, ec)) return env;
        // A bad value is logged and the search goes on below, so it does not prevent a map from
        // being found.
        VM_LOGE(kTag, "VM_FONT_MAP names %s, which is not a file", env);
    }
    std::error_code ec;
    if (std::string found = findMapUpward(fs::current_path(ec)); !found.empty()) return found;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return findMapUpward(exe.parent_path());
    return {};
}

}  // namespace eng
