#pragma once

#include <cstddef>
#include <string_view>

// A test seam in the file layer: every file the engine writes goes through engine/io/PosixFile,
// which asks here before each create, write, fsync and rename. Nothing is armed unless a test
// arms it, so the game never pays more than one relaxed load per call.
//
// A fault stands for what a misbehaving disk does: a folder that refuses new files (EACCES,
// EROFS), a disk that fills up part way through a file (a short write, then ENOSPC), a sync
// that reports an I/O error (EIO), a rename that is refused.
namespace eng::posix {

enum class FileCall { Create, Write, Sync, Rename };

struct FileFault {
    FileCall call = FileCall::Write;
    // The nth call of that kind from the arming on fails (1: the next one).
    int nth = 1;
    int error = 28;  // ENOSPC
    // Write only: the failing write first stores this many bytes (at most what it was given)
    // and reports them, as a nearly full disk does; the next write then fails with `error`.
    size_t partialBytes = 0;
    // A full disk stays full: every later call of that kind fails as well.
    bool sticky = true;
    // When set, only calls on a file whose name (the part after the last '/') starts with this
    // are counted and failed, so that one of several files written at the same time, in
    // whatever order the threads reach the disk, is the one that fails. A temporary file
    // named after its destination counts as that file.
    const char* file = nullptr;
};

// Arms one fault, replacing any armed one, and restarts the call counts.
void armFault(const FileFault& fault);
void disarmFaults();

// Calls of that kind seen since the last armFault (counted only while one is armed, and only
// on the armed fault's file when it names one).
int faultCallsSeen(FileCall call);

// Disarms on scope exit, so a failing test cannot leave the next one's disk broken.
class ScopedFileFault {
  public:
    explicit ScopedFileFault(const FileFault& fault) { armFault(fault); }
    ~ScopedFileFault() { disarmFaults(); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

// For PosixFile: the error the next call of that kind on path is to fail with (0 for none).
// For a write, *allowBytes is set to how much of it may still be stored before failing (0:
// none), and the call then reports that short count instead of failing.
int faultFor(FileCall call, std::string_view path, size_t* allowBytes = nullptr);

}  // namespace eng::posix
