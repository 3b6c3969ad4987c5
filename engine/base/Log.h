#pragma once

#include <functional>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Error };

// Where log lines go. The host installs a sink that prints (errors always, debug
// lines when asked); tests install one that records.
using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

// Replaces the process's log sink and returns the previous one.
LogSink setLogSink(LogSink sink);

// printf-style log line with a tag.
void logf(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define VM_LOGD(tag, ...) ::eng::logf(::eng::LogLevel::Debug, tag, __VA_ARGS__)
#define VM_LOGI(tag, ...) ::eng::logf(::eng::LogLevel::Info, tag, __VA_ARGS__)
#define VM_LOGE(tag, ...) ::eng::logf(::eng::LogLevel::Error, tag, __VA_ARGS__)

}  // namespace eng
