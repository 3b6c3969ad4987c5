#pragma once

#include <string>
#include <vector>

namespace host {

// Where the program's assets are, relative to the program for an installed copy.
inline constexpr const char* kInstalledAssetsFromBin = "../share/velvetmirror/assets";

// The folders the program searches without --assets:
//   installed: <folder of the program>/../share/velvetmirror/assets, when it exists;
//   otherwise the build tree's: the source tree's assets and the pictures the build makes,
//   those of them that exist.
// Each root is followed by its subfolders in name order (the assets are kept sorted by kind
// while the game asks for bare names).
std::vector<std::string> builtInAssetFolders(const std::string& programPath,
                                             const std::vector<std::string>& buildTreeFolders);

// The full path of the running program; empty when it cannot be told.
std::string runningProgramPath();

// --assets folders first, in the order given, then the built-in ones.
std::vector<std::string> assetSearchFolders(const std::vector<std::string>& requested);

}  // namespace host
