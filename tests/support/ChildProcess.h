#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace eng::test {

// A forked child that must not outlive the test whatever assertion fails: it is killed and
// reaped when this goes, unless kill() has done so already.
class ChildProcess {
  public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess() { kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Kills it now and waits for it; its wait status, or -1 when it was already gone.
    int kill() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGKILL);
        int status = 0;
        const pid_t reaped = ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return reaped > 0 ? status : -1;
    }

  private:
    pid_t pid_;
};

}  // namespace eng::test
