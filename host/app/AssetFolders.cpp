#include "host/app/AssetFolders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The game asks for bare names ("Pink_Star_Particle.plist", "Bubble.mp3"), while the asset
// root keeps its data sorted by kind (sounds/, particles/, i18n/, skeletons/): the root is
// searched first, then each of its subfolders in name order.
void addRootAndKinds(const fs::path& root, std::vector<std::string>& folders) {
    folders.push_back(root.string());
    std::vector<std::string> kinds;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (isFolder(it->path())) kinds.push_back(it->path().string());
    }
    std::sort(kinds.begin(), kinds.end());
    folders.insert(folders.end(), kinds.begin(), kinds.end());
}

}  // namespace

std::vector<std::string> builtInAssetFolders(const std::string& programPath,
                                             const std::vector<std::string>& buildTreeFolders) {
    if (!programPath.empty()) {
        const fs::path installed =
            (fs::path(programPath).parent_path() / kInstalledAssetsFromBin).lexically_normal();
        if (isFolder(installed)) {
            std::vector<std::string> folders;
            addRootAndKinds(installed, folders);
            return folders;
        }
    }
    std::vector<std::string> folders;
    for (const auto& folder : buildTreeFolders) {
        if (!folder.empty() && isFolder(folder)) addRootAndKinds(folder, folders);
    }
    return folders;
}

std::string runningProgramPath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::vector<std::string> assetSearchFolders(const std::vector<std::string>& requested) {
    // The build bakes in where the source tree's assets and its own generated ones are, so
    // the program finds them when run from the build tree with no flags.
    static const std::vector<std::string> kBuildTree = {
#ifdef VM_SOURCE_ASSET_DIR
        VM_SOURCE_ASSET_DIR,
#endif
#ifdef VM_BUILD_ASSET_DIR
        VM_BUILD_ASSET_DIR,
#endif
    };
    std::vector<std::string> folders = requested;
    for (auto& f : builtInAssetFolders(runningProgramPath(), kBuildTree))
        folders.push_back(std::move(f));
    return folders;
}

}  // namespace host
