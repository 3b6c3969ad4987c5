#include "host/app/AssetFolders.h"

#include <filesystem>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::vector<std::string> builtInAssetFolders(const std::string& programPath,
                                             const std::vector<std::string>& buildTreeFolders) {
    if (!programPath.empty()) {
        const fs::path installed =
            (fs::path(programPath).parent_path() / kInstalledAssetsFromBin).lexically_normal();
        if (isFolder(installed)) return {installed.string()};
    }
    std::vector<std::string> folders;
    for (const auto& folder : buildTreeFolders) {
        if (!folder.empty() && isFolder(folder)) folders.push_back(folder);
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
