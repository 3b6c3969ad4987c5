#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/Log.h"

namespace host {

// Where the program's log lines go while it runs: the terminal (errors to stderr, the rest
// to stdout), or a file, with errors still echoed to stderr so a failing run says why.
// Debug lines only when verbose.
class LogOutput {
  public:
    // Installs the sink; false with a message when the log file cannot be opened.
    bool open(bool verbose, const std::string& file, std::string* error);
    ~LogOutput();

  private:
    struct Target {
        std::mutex mutex;  // the audio and window threads may log too
        std::FILE* file = nullptr;
        bool verbose = false;
    };
    std::shared_ptr<Target> target_;
    eng::LogSink previous_;
    bool installed_ = false;
};

}  // namespace host
