/*
 * Turns a file name into a path or its bytes by searching the asset folders in order and then the
 * writable folder. resolve does the search, steered by cached folder listings that are made on
 * first use and dropped when the disk contradicts them; readFile builds on it. The mutex guards
 * the listings and their counter but not the two folder settings, so those must not change while
 * another thread looks files up.
 */
#include "engine/io/FileLookup.h"

#include "engine/base/Log.h"
#include "engine/io/PathSafety.h"
#include "engine/io/PosixFile.h"
#include "engine/io/WritableFolder.h"

namespace eng {
namespace {

constexpr const char* kTag = "FileLookup";

}  // namespace

FileLookup::FileLookup() : writableFolder_(defaultWritableFolder()) {}

void FileLookup::addAssetFolder(const std::string& folder) {
    assetFolders_.push_back(posix::absolutePath(folder));
}

void FileLookup::setAssetFolders(const std::vector<std::string>& folders) {
    assetFolders_.clear();
    {
        // Starts over with fresh listings, so setting the same folders again also picks up files
        // added since.
        std::lock_guard lock(listingsMutex_);
        listings_.clear();
    }
    for (const auto& folder : folders)
        addAssetFolder(folder);
}

void FileLookup::setWritableFolder(const std::string& folder) {
    // An empty name stays empty and means there is no writable folder: writablePath then refuses
    // and resolve skips that step.
    writableFolder_ = folder.empty() ? std::string() : posix::absolutePath(folder);
}

std::optional<std::string> FileLookup::writablePath(std::string_view bareName) const {
    if (const char* problem = bareNameProblem(bareName)) {
        VM_LOGE(kTag, "refusing writable file name %s: %s", printableName(bareName).c_str(),
                problem);
        return std::nullopt;
    }
    if (writableFolder_.empty()) {
        VM_LOGE(kTag, "no writable folder (no home folder found) for %s",
                printableName(bareName).c_str());
        return std::nullopt;
    }
    if (const int error = posix::makeFolders(writableFolder_)) {
        VM_LOGE(kTag, "cannot create writable folder %s: %s",
                printableName(writableFolder_).c_str(), posix::errorText(error).c_str());
        return std::nullopt;
    }
    // The name was checked to hold no '/', so the result lies directly in the writable folder.
    return joinPath(writableFolder_, bareName);
}

std::optional<std::string> FileLookup::resolve(std::string_view name) const {
    if (isFullPath(name)) {
        // Full paths come from the host or the command line, not from game data: taken as
        // they are, apart from a NUL that would silently cut the name short.
        if (name.find('\0') != std::string_view::npos) {
            VM_LOGE(kTag, "refusing file name %s: NUL byte in name", printableName(name).c_str());
            return std::nullopt;
        }
        std::string path(name);
        if (posix::isRegularFile(path)) return path;
        return std::nullopt;
    }
    if (const char* problem = relativeNameProblem(name)) {
        VM_LOGE(kTag, "refusing file name %s: %s", printableName(name).c_str(), problem);
        return std::nullopt;
    }
    // The folder part of a name that reaches into a subfolder ("fx/fire.plist").
    const size_t slash = name.rfind('/');
    // For "fx/fire.plist" sub is "fx" and base "fire.plist", so with the asset folder "/a" the
    // listing consulted is that of "/a/fx".
    const std::string_view sub = slash == std::string_view::npos ? "" : name.substr(0, slash);
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    for (const auto& folder : assetFolders_) {
        const std::string holder = sub.empty() ? folder : joinPath(folder, sub);
        bool readable = false, listed = false;
        {
            // The lock covers only the listing, whose reference is dead once another thread may
            // erase it, so the two answers are copied out. It must be released before
            // forgetListing below, which takes the same non-recursive mutex.
            std::lock_guard lock(listingsMutex_);
            const Listing& l = listing(holder);
            readable = l.readable;
            listed = readable && l.names.count(base) > 0;
        }
        // A folder that could not be listed is checked as if there were no listings.
        if (readable && !listed) continue;
        std::string path = joinPath(folder, name);
        if (posix::isRegularFile(path)) return path;
        // Listed but gone: the listing is out of date.
        if (listed) forgetListing(holder);
    }
    if (!writableFolder_.empty()) {
        std::string path = joinPath(writableFolder_, name);
        if (posix::isRegularFile(path)) return path;
    }
    // In no listing and not written by the game: perhaps added to an asset folder after it
    // was listed.
    for (const auto& folder : assetFolders_) {
        std::string path = joinPath(folder, name);
        if (posix::isRegularFile(path)) {
            // Dropping the listing here makes the next lookup list the folder afresh and find the
            // new file on the first pass.
            forgetListing(sub.empty() ? folder : joinPath(folder, sub));
            return path;
        }
    }
    return std::nullopt;
}

// The caller must hold listingsMutex_, and the reference is good only while it does. A folder that
// cannot be listed is stored too, with readable false, so the failed attempt is not repeated on
// every lookup.
const FileLookup::Listing& FileLookup::listing(const std::string& folder) const {
    if (auto it = listings_.find(folder); it != listings_.end()) return it->second;
    Listing l;
    const auto entries = posix::listFolderFiles(folder);
    l.readable = entries.has_value();
    if (entries) l.names.insert(entries->begin(), entries->end());
    ++listingsMade_;
    return listings_.emplace(folder, std::move(l)).first->second;
}

void FileLookup::forgetListing(const std::string& folder) const {
    std::lock_guard lock(listingsMutex_);
    listings_.erase(folder);
}

size_t FileLookup::listingsMade() const {
    std::lock_guard lock(listingsMutex_);
    return listingsMade_;
}

std::optional<std::vector<uint8_t>> FileLookup::readFile(std::string_view name) const {
    const auto path = resolve(name);
    if (!path) {
        VM_LOGD(kTag, "no file %s", printableName(name).c_str());
        return std::nullopt;
    }
    int error = 0;
    auto bytes = posix::readAll(*path, &error);
    if (!bytes) {
        VM_LOGE(kTag, "cannot read %s: %s", printableName(*path).c_str(),
                posix::errorText(error).c_str());
    }
    return bytes;
}

}  // namespace eng
