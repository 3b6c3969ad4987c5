/*
 * Holds at most one armed fault and decides, call by call, whether a file operation is to fail.
 * armFault stores the fault and zeroes the counts; faultFor then counts each matching call and
 * reports the error once the nth one arrives. The state sits behind one mutex, with an atomic flag
 * in front so that calls return without locking while nothing is armed.
 */
#include "engine/io/FileFaults.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace eng::posix {
namespace {

struct Armed {
    std::mutex lock;
    FileFault fault;
    std::array<int, 4> seen{};
    bool partialDone = false;
    bool tripped = false;
};

std::atomic<bool> g_armed{false};

Armed& armed() {
    static Armed a;
    return a;
}

size_t slot(FileCall call) {
    return static_cast<size_t>(call);
}

bool concerns(const FileFault& fault, std::string_view path) {
    if (!fault.file) return true;
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.starts_with(fault.file);
}

}  // namespace

void armFault(const FileFault& fault) {
    Armed& a = armed();
    std::lock_guard<std::mutex> hold(a.lock);
    a.fault = fault;
    a.seen = {};
    a.partialDone = false;
    a.tripped = false;
    g_armed.store(true, std::memory_order_release);
}

void disarmFaults() {
    Armed& a = armed();
    std::lock_guard<std::mutex> hold(a.lock);
    g_armed.store(false, std::memory_order_release);
    a.seen = {};
}

int faultCallsSeen(FileCall call) {
    Armed& a = armed();
    std::lock_guard<std::mutex> hold(a.lock);
    return a.seen[slot(call)];
}

int faultFor(FileCall call, std::string_view path, size_t* allowBytes) {
    if (allowBytes) *allowBytes = 0;
    if (!g_armed.load(std::memory_order_acquire)) return 0;
    Armed& a = armed();
    std::lock_guard<std::mutex> hold(a.lock);
    if (!concerns(a.fault, path)) return 0;
    // Counted before the kind is compared, so faultCallsSeen also reports kinds the fault does not
    // fail.
    const int n = ++a.seen[slot(call)];
    if (call != a.fault.call) return 0;
    const bool due = n == a.fault.nth || (a.fault.sticky && a.tripped);
    if (!due) return 0;
    if (call == FileCall::Write && a.fault.partialBytes > 0 && !a.partialDone) {
        // The short write: part of the data lands, the count says so, and the disk is full
        // from the next write on.
        a.partialDone = true;
        a.tripped = true;
        // Moves the fault to the very next write, so a non-sticky fault still fails it: with nth
        // 3, write 3 is short and write 4 fails outright.
        a.fault.nth = n + 1;
        if (allowBytes) *allowBytes = a.fault.partialBytes;
        return a.fault.error;
    }
    a.tripped = true;
    return a.fault.error;
}

}  // namespace eng::posix
