#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class FileLookup;
class FontMap;
}  // namespace eng

namespace host {

// One asset an asset list names. `kind` is the table's kind column ("image", "font", ...),
// or empty for a plain list, where the name's ending decides.
struct AssetEntry {
    std::string name;
    std::string kind;
    int line = 0;
};

// The game's own list of every file it loads, among the assets: what --check-assets checks
// when given no list.
inline constexpr const char* kAssetManifest = "manifest.tsv";

// The files the game writes into the writable folder itself, so no build ships them.
const std::set<std::string, std::less<>>& gameWrittenFiles();

// Reads a list of assets: one name per line ('#' comments and blank lines skipped), or a
// tab-separated table whose first line (after comments) is a header; then the "name" column
// (the first when none is called so) names the asset and rows whose "role" or "source" says
// the game writes them at run time are left out. Names in `skip` are left out too; a name
// listed twice is kept once.
std::vector<AssetEntry> readAssetList(std::string_view text,
                                      const std::set<std::string, std::less<>>& skip);

struct AssetProblem {
    std::string name;
    std::string reason;
};

// Looks every entry up as the game would: pictures must be found and decode, property lists
// must be found and parse, fonts must be named in the font map with a file that exists, and
// everything else must be found. The problems, in list order.
std::vector<AssetProblem> checkAssets(const eng::FileLookup& files, const eng::FontMap& fonts,
                                      const std::vector<AssetEntry>& entries);

}  // namespace host
