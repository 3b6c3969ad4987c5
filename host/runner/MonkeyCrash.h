#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// Makes a crash, an abort or a sanitizer's report during a monkey run end with one line that
// names the seed and the event being played, so the run can be replayed to that event:
//   "monkey: crashed (signal 11) in event 1234 of seed 7: tap 100 200"
// Sanitizers that catch the fault themselves print their report first and then this line
// through their death callback; signals nobody handles are caught here.
class CrashNote {
  public:
    // Installs the handlers (once per process) and starts naming events of this seed.
    static void arm(uint64_t seed);
    // The event now playing: its 1-based index and its script line(s).
    static void setEvent(uint64_t index, std::string_view text);
    // Stops naming events; a crash after this is reported as usual.
    static void disarm();

    // True when a sanitizer has reported a problem since arm(), for sanitizers that are set
    // to carry on after a report.
    static bool sanitizerReported();
};

}  // namespace host
