#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "host/runner/MonkeyFocus.h"
#include "host/runner/MonkeyGestures.h"
#include "host/runner/MonkeyPages.h"
#include "host/runner/MonkeyReach.h"
#include "host/runner/MonkeyWatch.h"

namespace eng {
class Engine;
}

namespace host {

class HeadlessRunner;
class HostEvents;

struct MonkeySettings {
    uint64_t seed = 1;
    uint64_t events = 1000;
    // Where the played events go as a runner script; none when empty.
    std::string logFile;
    // Game time without a new screen or a new look of the node tree that counts as stuck.
    double stuckSeconds = 120;
    // A frame is drawn on every tick that is a multiple of this, and on every scene change.
    int drawEvery = 30;
    // A progress line on stderr every this many events; none when 0.
    uint64_t progressEvery = 0;
    // The peak resident memory is noted at the start, every this many events and at the end,
    // so that a leak shows as growth along a long run; never when 0.
    uint64_t memoryEvery = 0;
    // When the monkey stays on a screen and works it like a player.
    FocusPlan::Settings focus;
    // The game's own check of its state after every event, told whether the app is in the
    // background: what is wrong, empty if nothing.
    std::function<std::string(bool away)> stateCheck;
};

struct MonkeyReport {
    uint64_t eventsPlayed = 0;
    std::string summary;  // RunWatch::summary of the run
    std::string failure;  // what went wrong, with seed and event; empty when nothing did
    // "memory: peak resident 49.8 MB at event 0, 170.0 MB at 50000, ..." when noted; empty
    // where the system does not tell. Not part of the summary, which a replay must match.
    std::string memory;
    bool passed() const { return failure.empty(); }
};

// Plays random events against the running game on the fixed clock: taps, drags, touches of
// two and three fingers, touches held across a scene change, the back key, waits and host
// callbacks with good and bad arguments; and in focus stretches (see FocusPlan) it stays on
// a screen and plays it: buttons pressed again and again, tools carried and held. Every event is
// one line of the runner's script language, read back by the script parser and played by the
// runner, so the log is exactly what was played and replays the run. After every event it checks
// the node tree (finite transforms, a sane size) and that the game is not stuck.
class Monkey {
  public:
    Monkey(eng::Engine& engine, const HostEvents& events, HeadlessRunner& runner,
           MonkeySettings settings);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Plays the events; call once, after the application has launched.
    MonkeyReport run();

    const RunWatch& watch() const { return watch_; }
    const FocusPlan& focus() const { return focus_; }
    // Quit requests of the title's back key that were logged and ignored.
    uint64_t quitRequestsIgnored() const { return quitRequests_; }

    // Node trees larger than this are taken for a leak.
    static constexpr size_t kMaxNodes = 200000;

  private:
    void ignoreQuitRequests();
    bool openLog(std::string* error);
    // The failure of the event just played (the index-th), if any.
    std::string checkAfterEvent(uint64_t index);
    std::string stuckReport() const;
    std::string failureAt(uint64_t index, const std::string& line, const std::string& why) const;
    void noteMemory(uint64_t index);

    eng::Engine& engine_;
    const HostEvents& events_;
    HeadlessRunner& runner_;
    MonkeySettings settings_;
    MonkeyRandom random_;
    RunWatch watch_;
    std::FILE* log_ = nullptr;
    uint64_t quitRequests_ = 0;

    FocusPlan focus_;
    CarryReach reach_;
    PagePacer pages_;
    uint64_t pagesSeenAt_ = ~uint64_t{0};
    TreeSurvey survey_;
    // The targets of the survey after the last event, for a touch that begins now.
    std::vector<eng::Vec2> lastTargets_;
    std::vector<uint64_t> lastKinds_;
    // What the tree has looked like on this visit of the screen; a look not seen before is
    // progress, so an idle loop (a pulsing hint) does not hide a frozen screen.
    std::unordered_set<uint64_t> seen_;
    uint64_t changesSeen_ = 0;
    double progressTime_ = 0;
    uint64_t progressEvent_ = 0;
    uint64_t sentSinceProgress_[kGestureKinds] = {};
    std::deque<std::string> lastLines_;
    std::string memory_;
};

// "VmRSS 123456 kB, VmHWM 234567 kB" of this process; empty where /proc is not there.
std::string memoryStatus();
// The peak resident memory of this process in kB (VmHWM); 0 where /proc is not there.
uint64_t peakResidentKb();

}  // namespace host
