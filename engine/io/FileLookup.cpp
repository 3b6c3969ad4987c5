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
    for (const auto& folder : folders)
        addAssetFolder(folder);
}

void FileLookup::setWritableFolder(const std::string& folder) {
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
    for (const auto& folder : assetFolders_) {
        std::string path = joinPath(folder, name);
        if (posix::isRegularFile(path)) return path;
    }
    if (!writableFolder_.empty()) {
        std::string path = joinPath(writableFolder_, name);
        if (posix::isRegularFile(path)) return path;
    }
    return std::nullopt;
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
