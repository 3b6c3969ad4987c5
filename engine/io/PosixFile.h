#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Thin wrappers over the POSIX file calls the io services need, so the rest of the engine
// never includes a system header. Every function reports failure through errno-style codes
// (0 for success) and leaves logging to the caller, which knows what the file was for.
namespace eng::posix {

// The whole file, or nullopt with *error set (ENOENT for a missing file, EISDIR for a folder,
// EFBIG for one longer than maxBytes, which is then not read).
std::optional<std::vector<uint8_t>> readAll(const std::string& path, int* error,
                                            size_t maxBytes = SIZE_MAX);

bool isRegularFile(const std::string& path);
bool isFolder(const std::string& path);

// mkdir -p with mode 0700 for the folders it creates; 0 when the folder exists afterwards.
int makeFolders(const std::string& path);

enum class WriteMode {
    Replace,  // create or truncate, mode 0600 (private settings)
    NewFile,  // create only, failing with EEXIST, mode 0644 (pictures the player may share)
};

// Creates path, writes all bytes, fsyncs and closes it. Every write of the engine comes
// through here (see FileFaults.h for the test seam).
int writeAndSync(const std::string& path, std::string_view bytes,
                 WriteMode mode = WriteMode::Replace);

// Makes a rename or unlink inside folder durable.
int syncFolder(const std::string& folder);

int renameFile(const std::string& from, const std::string& to);
int removeFile(const std::string& path);

// The names in a folder, without "." and "..".
std::vector<std::string> listFolder(const std::string& folder);
// The names of a folder's regular files and of the entries whose kind it does not say (so
// that a caller who checks each name misses none); nothing when it cannot be read.
std::optional<std::vector<std::string>> listFolderFiles(const std::string& folder);

// False only when the process surely does not exist any more.
bool processMayBeAlive(long pid);
long currentProcessId();

// The user's home folder from the password database, for when $HOME is unset.
std::string homeFromPasswordDatabase();

// "20240131T235959Z" for the wall clock now, in UTC.
std::string utcTimestamp();

std::string errorText(int error);

// path itself when it is full, else made full against the working folder; trailing slashes
// dropped. Does not touch the file system beyond asking for the working folder.
std::string absolutePath(const std::string& path);

// "dir" for "dir/name", "." for "name", "/" for "/name".
std::string parentFolder(const std::string& path);

}  // namespace eng::posix
