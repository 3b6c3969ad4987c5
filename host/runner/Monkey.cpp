/*
 * Plays a seeded stream of random input against the running game, one script line at a time, and
 * checks the game as it goes. The loop in run() turns the latest tree survey into a gesture
 * context, has a gesture made from it, then parses, plays and checks its lines until the event
 * budget is spent or a failure text appears. The survey ties the steps together: checkAfterEvent()
 * fills survey_, the focus, page and carry helpers compare it with the lists from before the
 * event, and then its targets move into lastTargets_ and lastKinds_ for the next round. The /proc
 * readers supply the memory figures.
 */
#include "host/runner/Monkey.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/Director.h"
#include "host/app/HostEvents.h"
#include "host/runner/HeadlessRunner.h"
#include "host/runner/MonkeyCrash.h"
#include "host/runner/Script.h"
#include "shell/HostClasses.h"

namespace host {
namespace {

constexpr const char* kTag = "monkey";
constexpr size_t kRememberedLines = 6;
// A screen whose tree takes this many looks is plainly alive; start the list again.
constexpr size_t kMaxLooks = 8192;

}  // namespace

std::string memoryStatus() {
    std::ifstream in("/proc/self/status");
    std::string line, rss, hwm;
    while (std::getline(in, line)) {
        // Cuts the key and the blanks after it, so "VmRSS:\t  1234 kB" gives "1234 kB"; the unit
        // stays in the text.
        auto value = [&](const char* key) {
            const std::string s = line.substr(std::strlen(key));
            const size_t start = s.find_first_not_of(" \t");
            return start == std::string::npos ? std::string() : s.substr(start);
        };
        if (line.rfind("VmRSS:", 0) == 0) rss = value("VmRSS:");
        if (line.rfind("VmHWM:", 0) == 0) hwm = value("VmHWM:");
    }
    if (rss.empty() && hwm.empty()) return {};
    return "VmRSS " + rss + ", VmHWM " + hwm;
}

uint64_t peakResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The key is six characters long; strtoull skips the blanks after it and stops at the
        // unit, so "VmHWM:\t  51200 kB" gives 51200.
        if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// random_ and focus_ are built from settings_, not from the moved parameter, so settings_ has to
// stay declared before them in the class.
Monkey::Monkey(eng::Engine& engine, const HostEvents& events, HeadlessRunner& runner,
               MonkeySettings settings)
    : engine_(engine),
      events_(events),
      runner_(runner),
      settings_(std::move(settings)),
      random_(settings_.seed),
      watch_(engine),
      focus_(settings_.focus) {
    // run() takes tick numbers modulo this value: zero would divide by zero, and a negative one
    // would turn into a huge unsigned number.
    if (settings_.drawEvery < 1) settings_.drawEvery = 1;
}

Monkey::~Monkey() {
    // The runner may tick again after the monkey is gone; it must not call back into it.
    runner_.setDrawPolicy({});
    if (log_) std::fclose(log_);
    CrashNote::disarm();
}

void Monkey::ignoreQuitRequests() {
    // The title's back key asks the host to close the game; a monkey run has to go on.
    using namespace vm::hostclass;
    engine_.hostBridge().registerMethod(
        kMainActivity, kGetInstance, kPromotionSignature,
        [this](const std::vector<std::string>&) -> std::optional<std::string> {
            ++quitRequests_;
            VM_LOGI(kTag, "the title's back key asks the host to quit; ignored in a monkey run");
            return std::nullopt;
        });
}

bool Monkey::openLog(std::string* error) {
    // Without a file name log_ stays null, which counts as success; the loop in run() tests log_
    // before it writes.
    if (settings_.logFile.empty()) return true;
    log_ = std::fopen(settings_.logFile.c_str(), "w");
    if (!log_) {
        *error =
            "cannot write the monkey log \"" + settings_.logFile + "\": " + std::strerror(errno);
        return false;
    }
    std::fprintf(log_,
                 "# A monkey run of %llu events with seed %llu, from a first launch.\n"
                 "# Replay: velvetmirror --headless --seed %llu --summary --data-dir EMPTY_DIR "
                 "--script THIS_FILE\n"
                 "# Event n is on line n + 3.\n",
                 static_cast<unsigned long long>(settings_.events),
                 static_cast<unsigned long long>(settings_.seed),
                 static_cast<unsigned long long>(settings_.seed));
    return true;
}

std::string Monkey::failureAt(uint64_t index, const std::string& line,
                              const std::string& why) const {
    return "monkey: seed " + std::to_string(settings_.seed) + ", event " + std::to_string(index) +
           " (\"" + line + "\") on " + std::string(watch_.currentScreen()) + ": " + why;
}

void Monkey::noteMemory(uint64_t index) {
    const uint64_t kb = peakResidentKb();
    // Zero means the peak could not be read; adding nothing keeps memory_ empty on such systems.
    if (kb == 0) return;
    char text[64];
    // The first entry alone carries the words "event" and "peak resident": 51200 kB at 0 and then
    // 174080 kB at 50000 read "memory: peak resident 50.0 MB at event 0, 170.0 MB at 50000".
    std::snprintf(text, sizeof text, "%.1f MB at %s%llu", static_cast<double>(kb) / 1024.0,
                  memory_.empty() ? "event " : "", static_cast<unsigned long long>(index));
    memory_ += (memory_.empty() ? "memory: peak resident " : ", ") + std::string(text);
}

std::string Monkey::stuckReport() const {
    std::string sent;
    // Counts script lines rather than gestures, because run() adds one for each line played; kinds
    // with no line since the last progress are left out.
    for (int k = 0; k < kGestureKinds; ++k) {
        if (sentSinceProgress_[k] == 0) continue;
        sent += (sent.empty() ? "" : ", ") + std::to_string(sentSinceProgress_[k]) + " " +
                gestureName(static_cast<GestureKind>(k));
    }
    std::string last;
    // These lines are not cleared on progress, so they can reach back to before progressEvent_.
    for (const auto& l : lastLines_)
        last += (last.empty() ? "" : "; ") + l;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.0f", settings_.stuckSeconds);
    return std::string("stuck: no screen change and no change of the node tree for ") + seconds +
           " s of game time on " + std::string(watch_.currentScreen()) + " since event " +
           std::to_string(progressEvent_) +
           "; sent meanwhile: " + (sent.empty() ? "nothing" : sent) + "; the last events: " + last;
}

std::string Monkey::checkAfterEvent(uint64_t index) {
    auto& director = engine_.director();
    const eng::Scene* scene = director.runningScene();
    if (!scene) return "no scene is running";
    // Replaces the whole survey, including the target lists run() moved out after the previous
    // event. The first fault found below is the one reported, so later checks may count on a
    // running scene.
    survey_ = surveyTree(*scene, director.designSize());
    if (!survey_.fault.empty()) return survey_.fault;
    if (survey_.nodes > kMaxNodes)
        return "the running scene has " + std::to_string(survey_.nodes) +
               " nodes; something keeps adding them";
    if (CrashNote::sanitizerReported()) return "a sanitizer reported a problem (see above)";
    if (settings_.stateCheck) {
        if (std::string fault = settings_.stateCheck(runner_.isAway()); !fault.empty())
            return fault;
    }

    const bool newScreen = watch_.sceneChanges() != changesSeen_;
    // Clearing the set makes the insert below succeed, so both a new screen and an overfull set
    // count as progress and restart the stuck timer.
    if (newScreen || seen_.size() > kMaxLooks) seen_.clear();
    const bool newLook = seen_.insert(survey_.signature).second;
    if (newScreen || newLook) {
        changesSeen_ = watch_.sceneChanges();
        progressTime_ = director.time();
        progressEvent_ = index;
        std::fill(std::begin(sentSinceProgress_), std::end(sentSinceProgress_), 0);
        return {};
    }
    // Measured in game time, and looked at after an event has been played: with a limit of 120 s
    // and the last new look at 300 s, the first event that ends at 420 s or later reports the game
    // as stuck.
    if (director.time() - progressTime_ >= settings_.stuckSeconds) return stuckReport();
    return {};
}

MonkeyReport Monkey::run() {
    MonkeyReport report;
    if (std::string error; !openLog(&error)) {
        report.failure = "monkey: " + error;
        return report;
    }
    ignoreQuitRequests();
    CrashNote::arm(settings_.seed);
    const uint64_t every = static_cast<uint64_t>(settings_.drawEvery);
    runner_.setDrawPolicy([this, every](uint64_t tick) {
        // The watch has to see the tick even when the tick is drawn anyway, so it is called before
        // the test; placed behind the || it would be skipped on every multiple of the interval.
        const bool changed = watch_.onTick();
        return changed || tick % every == 0;
    });

    auto& director = engine_.director();
    GestureContext context;
    context.hostCallbacks = events_.names();
    context.frame = director.designSize();
    if (const eng::Scene* scene = director.runningScene())
        survey_ = surveyTree(*scene, context.frame);
    // The opening look is already known, so seeing it again after the first event is not progress.
    seen_.insert(survey_.signature);
    progressTime_ = director.time();

    uint64_t played = 0;
    if (settings_.memoryEvery) noteMemory(0);
    while (played < settings_.events && report.failure.empty()) {
        const std::set<std::string>* ever = watch_.soundsOf(watch_.currentScreen());
        focus_.beforeGesture(random_, watch_.currentScreen(), played + 1, progressEvent_,
                             watch_.soundsThisVisit(), ever ? ever->size() : 0);
        context.focused = focus_.focused();
        // After the first event the survey's targets have been handed on to lastTargets_,
        // which a touch beginning in this gesture still needs unfiltered.
        const bool handedOn = played > 0;
        context.targets = handedOn ? lastTargets_ : std::move(survey_.targets);
        // Chosen by the same condition as the targets, because the two lists are parallel: entry i
        // of one describes entry i of the other.
        std::vector<uint64_t> kinds = handedOn ? lastKinds_ : std::move(survey_.targetKinds);
        // The groups are not handed on after an event, so they come from the latest survey on the
        // first pass and on later ones alike.
        context.targetGroups = std::move(survey_.targetGroups);
        // pagesSeenAt_ starts at the largest uint64_t, so the first pass counts as an arrival too.
        if (watch_.sceneChanges() != pagesSeenAt_) {
            pagesSeenAt_ = watch_.sceneChanges();
            pages_.arrived();
        }
        pages_.look(watch_.currentScreen(), played + 1, kinds);
        context.pageTurner = pages_.turner();
        const std::vector<eng::Vec2> pageButtons = pages_.keepOff(watch_.currentScreen());
        context.answered = pages_.dwelt() ? focus_.answered() : std::nullopt;
        focus_.noteTargets(context.targets, kinds);
        focus_.keepOffExits(context.targets, context.targetGroups, kinds, &pageButtons);
        // Weighed after keepOffExits(), so that the weights belong to the target list the gesture
        // is made from; outside a focus stretch the list of weights is empty.
        context.targetWeights =
            focus_.focused() ? focus_.weigh(context.targets, kinds) : std::vector<float>{};
        context.carries.clear();
        // Rebuilt for each gesture from the unfiltered lists: a target becomes a known carry when
        // reach_ has an offset for its kind on this screen.
        for (size_t i = 0; i < lastTargets_.size() && i < lastKinds_.size(); ++i) {
            const auto offset = reach_.offsetFor(watch_.currentScreen(), lastKinds_[i]);
            if (!offset) continue;
            KnownCarry known{lastTargets_[i], *offset, std::nullopt, {}};
            if (const CarryReach::Work* work =
                    reach_.workFor(watch_.currentScreen(), lastKinds_[i])) {
                known.reach = work->reach;
                // Collects every present target of a kind the work lists. With work kinds 5 and 9
                // and present kinds 3, 5, 9, 5, the aims are the targets at indexes 1, 2 and 3.
                for (size_t j = 0; j < lastTargets_.size() && j < lastKinds_.size(); ++j) {
                    if (std::find(work->kinds.begin(), work->kinds.end(), lastKinds_[j]) !=
                        work->kinds.end())
                        known.aims.push_back(lastTargets_[j]);
                }
            }
            context.carries.push_back(std::move(known));
        }
        const Gesture gesture = makeGesture(random_, context);
        for (const std::string& line : gesture.lines) {
            // The budget counts lines, so it can cut a gesture short: with 1000 events and 998
            // played, a gesture of three lines plays two.
            if (played >= settings_.events) break;
            ++played;
            // Set before the line is played, so that a crash inside it names this event and not
            // the one before.
            CrashNote::setEvent(played, line);
            if (log_) {
                std::fprintf(log_, "%s\n", line.c_str());
                // A crash must leave the events that led to it.
                std::fflush(log_);
            }
            auto parsed = parseScript(line, "monkey");
            // One line must be exactly one command; otherwise event numbers would no longer match
            // the lines of the log.
            if (!parsed.script || parsed.script->commands.size() != 1) {
                report.failure =
                    failureAt(played, line, "the runner cannot read it: " + parsed.error.message);
                break;
            }
            if (auto error = runner_.run(*parsed.script)) {
                report.failure = failureAt(played, line, error->message);
                break;
            }
            const Command& command = parsed.script->commands.front();
            // The touch was aimed at the tree as it stood before this event, so it is matched
            // against the last lists and not a new survey.
            if (command.kind == Command::Kind::Down && command.finger == 1)
                reach_.down(watch_.currentScreen(), command.from, lastTargets_, lastKinds_);
            focus_.afterEvent(gesture.kind, command, director.time(), watch_.sceneChanges());
            focus_.afterLook(progressEvent_ == played);
            ++sentSinceProgress_[static_cast<int>(gesture.kind)];
            lastLines_.push_back(line);
            if (lastLines_.size() > kRememberedLines) lastLines_.pop_front();
            watch_.forgetSounds();
            if (std::string why = checkAfterEvent(played); !why.empty()) {
                report.failure = failureAt(played, line, why);
                break;
            }
            if (command.kind == Command::Kind::Tap) pages_.tapped(command.from);
            if (command.finger == 1 &&
                (command.kind == Command::Kind::Tap || command.kind == Command::Kind::Down ||
                 command.kind == Command::Kind::Drag)) {
                // Still needs the lists from before the event, since the touch may have changed
                // the tree; this has to come before they are replaced below.
                if (const auto kind = kindTouched(command.from, lastTargets_, lastKinds_))
                    pages_.touched(*kind);
            }
            if (command.kind == Command::Kind::Wait)
                reach_.looked(survey_.targets, survey_.targetKinds);
            if (command.finger == 1) {
                if (command.kind == Command::Kind::Move)
                    reach_.moved(command.from, survey_.targets, survey_.targetKinds);
                else if (command.kind == Command::Kind::Up || command.kind == Command::Kind::Tap ||
                         command.kind == Command::Kind::Drag)
                    reach_.lifted();
            }
            // Leaves the survey's target lists moved from until the next checkAfterEvent(), so
            // anything that reads them for this event belongs above.
            lastTargets_ = std::move(survey_.targets);
            lastKinds_ = std::move(survey_.targetKinds);
            // The last event is left out because the note after the loop covers it; otherwise a
            // run of 1000 events noted every 100 would list 1000 twice.
            if (settings_.memoryEvery && played % settings_.memoryEvery == 0 &&
                played < settings_.events)
                noteMemory(played);
            if (settings_.progressEvery && played % settings_.progressEvery == 0) {
                std::fprintf(stderr,
                             "monkey: %llu of %llu events, %.0f s of game time, on %s; %s\n",
                             static_cast<unsigned long long>(played),
                             static_cast<unsigned long long>(settings_.events), director.time(),
                             std::string(watch_.currentScreen()).c_str(), memoryStatus().c_str());
            }
        }
    }
    CrashNote::disarm();
    if (settings_.memoryEvery) noteMemory(played);
    // A failing event is included, as it was counted before it was parsed and played.
    report.eventsPlayed = played;
    report.summary = watch_.summary(played);
    report.memory = memory_;
    return report;
}

}  // namespace host
