#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Finds the game's files: a list of asset folders searched in order, then the writable folder
// (where saves and settings live, so a file written there is found like an asset). A full
// path ("/...") is used as given. Names are checked before they touch the file system (see
// PathSafety.h); a refused name logs one error line naming it and is treated as missing.
//
// An instance, not a global: each engine context and each test has its own.
class FileLookup {
  public:
    // No asset folders yet; the writable folder is the platform's per-user data folder.
    FileLookup();

    // Folders are kept as full paths; a relative one is taken against the working folder now.
    void addAssetFolder(const std::string& folder);
    void setAssetFolders(const std::vector<std::string>& folders);
    const std::vector<std::string>& assetFolders() const { return assetFolders_; }

    // For the host's --data-dir. The folder is created when something is first written there.
    void setWritableFolder(const std::string& folder);
    const std::string& writableFolder() const { return writableFolder_; }

    // The full path of bareName in the writable folder, creating the folder (mkdir -p) first.
    // Nullopt, with a log line, for an unsafe name, one with a '/', or a folder that cannot be
    // made. The file itself need not exist.
    std::optional<std::string> writablePath(std::string_view bareName) const;

    // The full path of an existing regular file: asset folders in order, then the writable
    // folder. Relative names may reach into subfolders ("fx/fire.plist") but never out.
    std::optional<std::string> resolve(std::string_view name) const;

    // The bytes of the file resolve() finds. A file that exists but cannot be read logs why.
    std::optional<std::vector<uint8_t>> readFile(std::string_view name) const;

  private:
    std::vector<std::string> assetFolders_;
    std::string writableFolder_;
};

}  // namespace eng
