/*
 * Sends the engine's log to the console and, if asked, a file. open() installs a sink that shares
 * a Target with this object, and the destructor puts the previous sink back before closing the
 * file.
 */
#include "host/app/LogOutput.h"

#include <cerrno>
#include <cstring>

namespace host {
namespace {

void writeLine(std::FILE* to, eng::LogLevel level, std::string_view tag, std::string_view msg) {
    std::fprintf(to, "[%.*s]%s %.*s\n", static_cast<int>(tag.size()), tag.data(),
                 level == eng::LogLevel::Error ? " error:" : "", static_cast<int>(msg.size()),
                 msg.data());
}

}  // namespace

bool LogOutput::open(bool verbose, const std::string& file, std::string* error) {
    auto target = std::make_shared<Target>();
    target->verbose = verbose;
    if (!file.empty()) {
        target->file = std::fopen(file.c_str(), "w");
        if (!target->file) {
            if (error)
                *error = "cannot write the log file \"" + file + "\": " + std::strerror(errno);
            return false;
        }
    }
    // Reached only once the file is open, so a failure leaves the current sink in place.
    target_ = target;
    previous_ =
        eng::setLogSink([target](eng::LogLevel level, std::string_view tag, std::string_view msg) {
            if (level == eng::LogLevel::Debug && !target->verbose) return;
            std::lock_guard lock(target->mutex);
            if (target->file) {
                writeLine(target->file, level, tag, msg);
                std::fflush(target->file);  // a crash keeps every line before it
            }
            // Errors reach stderr even when a file is in use; other lines go to stdout only
            // without one.
            if (level == eng::LogLevel::Error) {
                writeLine(stderr, level, tag, msg);
            } else if (!target->file) {
                writeLine(stdout, level, tag, msg);
                std::fflush(stdout);
            }
        });
    installed_ = true;
    return true;
}

LogOutput::~LogOutput() {
    if (installed_) eng::setLogSink(std::move(previous_));
    if (!target_) return;
    std::lock_guard lock(target_->mutex);
    if (target_->file) std::fclose(target_->file);
    // Cleared under the lock, so a sink call still waiting for it finds no file instead of a
    // closed one.
    target_->file = nullptr;
}

}  // namespace host
