/*
 * Formats log lines and hands them to one process-wide sink. A single mutex covers both replacing
 * the sink and calling it, so lines from several threads reach it one at a time.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace eng {
namespace {

// A function-local static is built on first use, so logging works even during static
// initialisation.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

void defaultSink(LogLevel level, std::string_view tag, std::string_view message) {
    if (level == LogLevel::Debug) return;
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

LogSink& currentSink() {
    static LogSink sink = defaultSink;
    return sink;
}

}  // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink old = std::move(currentSink());
    // An empty sink restores the default, so currentSink() can be called without a check.
    currentSink() = sink ? std::move(sink) : LogSink(defaultSink);
    return old;
}

void logf(LogLevel level, const char* tag, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string message;
    if (n < 0) {
        message = "(unformattable log line)";
    } else if (static_cast<size_t>(n) < sizeof buffer) {
        message.assign(buffer, static_cast<size_t>(n));
    } else {
        // n leaves out the terminating zero, so a line of 1024 characters already lands here. The
        // first pass used up args, hence the second va_start.
        message.resize(static_cast<size_t>(n));
        va_start(args, format);
        std::vsnprintf(message.data(), message.size() + 1, format, args);
        va_end(args);
    }
    // The lock is held while the sink runs, so a sink must not call logf or setLogSink itself.
    std::lock_guard lock(sinkMutex());
    currentSink()(level, tag ? tag : "", message);
}

}  // namespace eng
