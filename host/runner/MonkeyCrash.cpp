#include "host/runner/MonkeyCrash.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

// Hooks of the address and undefined-behaviour sanitizers; absent (null) in a plain build.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)(void));

namespace host {
namespace {

// Written by the main thread between events, read by a handler that may interrupt it; the
// handler only reads, and a torn event text is still a useful hint.
std::atomic<bool> gArmed{false};
std::atomic<bool> gNoted{false};
std::atomic<bool> gSanitizerReported{false};
uint64_t gSeed = 0;
std::atomic<uint64_t> gEvent{0};
char gText[240];
std::atomic<size_t> gTextLength{0};

void writeAll(const char* s, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(STDERR_FILENO, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

void writeText(const char* s) {
    writeAll(s, std::strlen(s));
}

void writeNumber(uint64_t v) {
    char buf[24];
    char* p = buf + sizeof buf;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    writeAll(p, static_cast<size_t>(buf + sizeof buf - p));
}

// Async-signal-safe: only write(2) and atomics.
void note(const char* what, int signal) {
    if (!gArmed.load() || gNoted.exchange(true)) return;
    writeText("\nmonkey: ");
    writeText(what);
    if (signal) {
        writeText(" (signal ");
        writeNumber(static_cast<uint64_t>(signal));
        writeText(")");
    }
    writeText(" in event ");
    writeNumber(gEvent.load());
    writeText(" of seed ");
    writeNumber(gSeed);
    writeText(": ");
    writeAll(gText, std::min(gTextLength.load(), sizeof gText));
    writeText("\n");
}

void onFatalSignal(int signal) {
    note("crashed", signal);
    // SA_RESETHAND put the default action back: the process ends as it would have.
    ::raise(signal);
}

void onSanitizerDeath() {
    note("stopped by a sanitizer report", 0);
}

void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(onSanitizerDeath);

    // A stack overflow has no stack left to run a handler on.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);

    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0) continue;
        // A sanitizer's own handler reports better than a re-raise could; it ends in the
        // death callback above.
        if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
        struct sigaction act {};
        act.sa_handler = onFatalSignal;
        sigemptyset(&act.sa_mask);
        act.sa_flags = SA_RESETHAND | SA_ONSTACK;
        ::sigaction(signal, &act, nullptr);
    }
}

}  // namespace

void CrashNote::arm(uint64_t seed) {
    installHandlers();
    gSeed = seed;
    gEvent = 0;
    gTextLength = 0;
    gNoted = false;
    gSanitizerReported = false;
    gArmed = true;
}

void CrashNote::setEvent(uint64_t index, std::string_view text) {
    gEvent = index;
    const size_t n = std::min(text.size(), sizeof gText);
    for (size_t i = 0; i < n; ++i)
        gText[i] = text[i] == '\n' ? ';' : text[i];
    gTextLength = n;
}

void CrashNote::disarm() {
    gArmed = false;
}

bool CrashNote::sanitizerReported() {
    return gSanitizerReported.load();
}

}  // namespace host

// Called by the sanitizers for every report they print; the default prints the summary
// line, which this keeps doing.
extern "C" void __sanitizer_report_error_summary(const char* summary) {
    host::writeText(summary);
    host::writeText("\n");
    host::gSanitizerReported = true;
}
