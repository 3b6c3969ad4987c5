// The game's asset manifest (assets/manifest.tsv): every file the game loads, by kind, and
// where it comes from. Read here to keep it in step with the recipes, which decide the drawn
// pictures, and with the data committed under assets/.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/Recipes.h"

namespace art {

// Where a manifest row says its file comes from, besides "assets/FOLDER" (or "assets").
inline constexpr std::string_view kDrawn = "drawn";
inline constexpr std::string_view kFontMap = "font map";
inline constexpr std::string_view kWrittenAtRunTime = "written at run time";

struct ManifestRow {
    std::string name;
    std::string kind;
    std::string source;
    int line = 0;
};

struct Manifest {
    std::vector<ManifestRow> rows;
    std::vector<std::string> errors;  // lines that are not a row of three cells, or no header
};

// Reads "name <tab> kind <tab> source" rows after a "name kind source" header; lines starting
// with '#' and blank lines are skipped. Names are kept exactly, spaces included.
Manifest parseManifest(std::string_view text);

// The files under an assets folder, as paths relative to it ("sounds/GOOD JOB .mp3"),
// sorted; the recipe folder, the manifest itself and the notes beside the data are left out,
// since the game loads none of them.
std::vector<std::string> committedAssetFiles(const std::filesystem::path& assetsRoot);

// Everything that keeps the manifest from matching what ships: a drawn picture it does not
// list, a row whose file nothing ships, a committed file it does not list, a name listed
// twice, a file the game writes that ships anyway, an unknown kind or source. One message
// each, saying what to add or remove; empty when the manifest is in step.
std::vector<std::string> manifestProblems(const Manifest& manifest, const std::vector<Job>& drawn,
                                          const std::vector<std::string>& committed);

// The manifest text with its drawn rows replaced by one row per picture the recipes draw,
// sorted by name, where the first drawn row stood (at the end when there was none). Every
// other line is kept as it is.
std::string withDrawnRows(std::string_view text, const std::vector<Job>& drawn);

}  // namespace art
