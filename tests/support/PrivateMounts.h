#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace eng::test {

// Real mounts for the disk-fault tests: a small tmpfs that fills up, a folder made read-only
// by a bind mount (as root, chmod does not stop writes). The test process first moves into a
// mount namespace of its own, so nothing it mounts is seen outside it or outlives it, even
// when a test dies half way. Each call gives an empty string on success, else why the machine
// does not allow it (not root, no CAP_SYS_ADMIN), for the test to skip with.
inline std::string enterPrivateMounts() {
    static const std::string why = []() -> std::string {
        if (::geteuid() != 0) return "not root: no mounts of our own";
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("cannot get a mount namespace: ") + std::strerror(errno);
        // Nothing mounted here propagates back to the machine's namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        return {};
    }();
    return why;
}

// A tmpfs of `bytes` (rounded up to whole pages by the kernel) on folder.
inline std::string mountSmallTmpfs(const std::string& folder, size_t bytes) {
    if (std::string why = enterPrivateMounts(); !why.empty()) return why;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return {};
}

// folder, bound onto itself and remounted read-only.
inline std::string mountReadOnly(const std::string& folder) {
    if (std::string why = enterPrivateMounts(); !why.empty()) return why;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return std::string("cannot bind the folder: ") + std::strerror(errno);
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return std::string("cannot make the folder read-only: ") + std::strerror(errno);
    return {};
}

inline void unmount(const std::string& folder) {
    ::umount2(folder.c_str(), MNT_DETACH);
}

}  // namespace eng::test
