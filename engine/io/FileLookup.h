#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Finds the game's files: a list of asset folders searched in order, then the writable folder
// (where saves and settings live, so a file written there is found like an asset). A full
// path ("/...") is used as given. Names are checked before they touch the file system (see
// PathSafety.h); a refused name logs one error line naming it and is treated as missing.
//
// Each asset folder (and subfolder a name reaches into) is listed once, on first use, so
// that finding a file costs one check of the folder that holds it instead of one per folder
// searched before it (where every check is a call out of the program, as in a browser, that
// is most of a screen's file lookups). The listing only steers the search: a file it names is
// still checked before it is given out, and a name no listing holds is looked for folder by
// folder as before, so a file added or removed after a listing is still found or missed. The
// one answer that can lag: a name added to a listed folder while a later folder holds it too
// is found in the later one until the earlier folder is listed again (asset folders do not
// change under a running game; the writable folder, which does, is never listed).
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

    // How many folders have been listed (they are listed again after a file was found
    // missing from or added to them), for tests and the log.
    size_t listingsMade() const;

  private:
    // The regular files (and entries of unknown kind) of one folder, or nothing when it could
    // not be listed.
    struct Listing {
        bool readable = false;
        std::set<std::string, std::less<>> names;
    };
    // The listing of a folder, made now when there is none.
    const Listing& listing(const std::string& folder) const;
    void forgetListing(const std::string& folder) const;

    std::vector<std::string> assetFolders_;
    std::string writableFolder_;
    mutable std::mutex listingsMutex_;
    mutable std::map<std::string, Listing, std::less<>> listings_;
    mutable size_t listingsMade_ = 0;
};

}  // namespace eng
