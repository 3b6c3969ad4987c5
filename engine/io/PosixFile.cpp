/*
 * Wraps POSIX file calls so that failures come back as errno values or empty results, and nothing
 * is logged here. Descriptors sit in a small owner that closes them on early returns, and
 * interrupted opens, reads and writes are tried again. To replace a file durably, a caller runs
 * writeAndSync on a temporary name, renameFile onto the real one, then syncFolder on the parent.
 * faultFor is asked before a file is created, written, synced or renamed, and its answer can stand
 * in for a real error.
 */
#include "engine/io/PosixFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/io/FileFaults.h"

namespace eng::posix {
namespace {

// Closes on every path out, keeping the first error seen.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives the close error, which the destructor has no way to return. fd_ becomes -1 even on
    // failure, so the destructor can't close the same number again after another thread has been
    // given it.
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

std::optional<std::vector<uint8_t>> readAll(const std::string& path, int* error, size_t maxBytes) {
    *error = 0;
    Fd fd(openRetrying(path.c_str(), O_RDONLY));
    if (fd.get() < 0) {
        *error = errno;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        *error = errno;
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = EISDIR;
        return std::nullopt;
    }
    // Refuses an oversized file before reading any of it. The loop below checks again, since
    // st_size can be 0 for files whose content is made on the fly, and a file of 80 bytes may grow
    // past a limit of 100 while it is read.
    if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) {
        *error = EFBIG;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    // The size is a hint only: the file may grow or shrink while it is read.
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            return std::nullopt;
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            *error = EFBIG;
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int makeFolders(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (isFolder(path)) return 0;
    // Walk the prefixes; a prefix that already exists is fine whether or not this call made it,
    // so two processes creating the same tree do not trip over each other.
    for (size_t end = 1; end <= path.size(); ++end) {
        // For "a/b//c" the prefixes tried are "a", "a/b" and "a/b//c"; "a/b/" is skipped because
        // it ends in a slash. Starting at 1 keeps the empty text before a leading slash from being
        // a prefix.
        if (end != path.size() && path[end] != '/') continue;
        const std::string prefix = path.substr(0, end);
        if (prefix.back() == '/') continue;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        // EEXIST is also what mkdir gives when a plain file has the name, so the kind is checked.
        if (!isFolder(prefix)) return ENOTDIR;
    }
    return 0;
}

// On failure the file may be left behind half written; removing it is up to the caller, as
// SettingsStore::flush does.
int writeAndSync(const std::string& path, std::string_view bytes, WriteMode mode) {
    if (const int fault = faultFor(FileCall::Create, path)) return fault;
    const int flags = O_WRONLY | O_CREAT | (mode == WriteMode::NewFile ? O_EXCL : O_TRUNC);
    Fd fd(openRetrying(path.c_str(), flags, mode == WriteMode::NewFile ? 0644 : 0600));
    if (fd.get() < 0) return errno;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        size_t take = left;
        size_t allowed = 0;
        // A fault with allowed above zero shortens the write instead of failing it: with 100 bytes
        // left and 10 allowed, at most 10 are written and the loop asks again for the rest.
        if (const int fault = faultFor(FileCall::Write, path, &allowed)) {
            if (allowed == 0) return fault;
            take = std::min(allowed, left);
        }
        const ssize_t n = ::write(fd.get(), p, take);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A file that takes nothing more will not take the rest either.
        if (n == 0) return EIO;
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (const int fault = faultFor(FileCall::Sync, path)) return fault;
    // The data must be on disk before a caller renames the file into place, or a power loss could
    // leave the new name on an empty file.
    if (::fsync(fd.get()) != 0) return errno;
    return fd.close();
}

int syncFolder(const std::string& folder) {
    Fd fd(openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (fd.get() < 0) return errno;
    // Some file systems refuse fsync on a folder; the rename already happened, so that is not
    // worth failing over.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return fd.close();
}

int renameFile(const std::string& from, const std::string& to) {
    if (const int fault = faultFor(FileCall::Rename, from)) return fault;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

// A folder that can't be opened gives the same empty list as an empty one; listFolderFiles tells
// the two apart.
std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::optional<std::vector<std::string>> listFolderFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        // Links and unknown kinds are kept: they may lead to a file.
        if (entry->d_type == DT_DIR) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// Signal 0 sends nothing and only checks the process. EPERM means it exists but belongs to someone
// else, so just ESRCH counts as gone. Values of 0 and below are turned away first because kill
// takes them as process groups.
bool processMayBeAlive(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

long currentProcessId() {
    return static_cast<long>(::getpid());
}

std::string homeFromPasswordDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return {};
    }
    // pw_dir points into buffer, so it is copied into the returned string before buffer goes away.
    return found->pw_dir;
}

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

std::string errorText(int error) {
    char buffer[256] = "unknown error";
    // GNU strerror_r returns the text (maybe not in the buffer), the POSIX one an int: both
    // spellings are handled so the engine builds against either C library.
    struct Pick {
        const char* buffer;
        const char* operator()(const char* text) const { return text; }
        const char* operator()(int rc) const { return rc == 0 ? buffer : "unknown error"; }
    };
    return Pick{buffer}(::strerror_r(error, buffer, sizeof buffer));
}

std::string absolutePath(const std::string& path) {
    std::string out;
    if (!path.empty() && path.front() == '/') {
        out = path;
    } else {
        std::vector<char> cwd(4096);
        while (!::getcwd(cwd.data(), cwd.size())) {
            // Without a working folder to build on, the path goes back unchanged, so the result
            // can still be relative.
            if (errno != ERANGE) return path;
            cwd.resize(cwd.size() * 2);
        }
        out = cwd.data();
        if (!path.empty() && path != ".") {
            if (out.back() != '/') out += '/';
            out += path;
        }
    }
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

// Expects no trailing slash: "dir/name/" would give "dir/name".
std::string parentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace eng::posix
