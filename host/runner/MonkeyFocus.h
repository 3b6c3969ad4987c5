#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "host/runner/MonkeyGestures.h"
#include "host/runner/Script.h"

namespace host {

// When the monkey works one screen like a player, and what it keeps its fingers off
// meanwhile. A purely random mix leaves most screens within a few dozen events (a back key,
// a host callback, a tap on a home button), so it never gets past the first page of an
// activity. Now and then, on arriving at a screen, the plan starts a focus stretch: for
// hundreds of events the monkey stays there and plays the focused mix. It learns, screen by
// screen, where a lifted finger took it away (a home or next button), and while focused
// aims nowhere near those places. A stretch ends when its events are used up, when the
// screen goes anyway, or when the screen has shown nothing new for a long while: it is
// worked out, or not worth working.
class FocusPlan {
  public:
    struct Settings {
        // The chance that arriving at a screen starts a stretch.
        double startChance = 0.85;
        // The chance is this much smaller for each stretch in a row on the screen that
        // found no sound not heard there before.
        double staleFactor = 0.3;
        // And smaller the more events stretches have spent there already: after this many
        // it is half, so that one screen rich in sounds does not take a whole run.
        uint64_t shareEvents = 3000;
        // A stretch's length in events, drawn evenly from this range.
        uint64_t shortest = 1500;
        uint64_t longest = 4000;
        // Events without a new look of the screen that end a stretch.
        uint64_t idleEvents = 300;
        // Events without a sound not heard on this visit of the screen that end a stretch:
        // a screen whose every touch has been answered the same way is worked out.
        uint64_t quietEvents = 1200;
        // A lift this long before a screen change, in game seconds, took the monkey away.
        double exitWindow = 1.5;
        // Targets this close to a place that took the monkey away are left alone.
        float exitRadius = 16;
        // Places remembered per screen; the oldest go first.
        size_t exitsPerScreen = 48;
        // Touches are counted by square cells of this side.
        float touchCell = 16;
        // The same picture in the same place on this many screens is the frame's (the panel
        // every activity shows), worth this much of the screen's own; a screen's own tool
        // where another screen has another thing is not.
        size_t chromeScreens = 2;
        float chromeWeight = 0.15f;
    };

    FocusPlan() = default;
    explicit FocusPlan(Settings settings) : settings_(settings) {}

    // Before each gesture: the running screen, the index of the next event, the last event
    // that showed a new look of it, how many distinct sounds this visit has started, and
    // how many the screen has started over the whole run.
    void beforeGesture(MonkeyRandom& random, std::string_view screen, uint64_t event,
                       uint64_t lastProgressEvent, size_t soundsHeard, size_t soundsEver);
    // After each event, of a gesture of this kind: the event played, the game time and the
    // screen changes so far.
    void afterEvent(GestureKind kind, const Command& command, double time, uint64_t sceneChanges);
    // After the survey of that event: whether the screen showed a look not seen on this visit.
    void afterLook(bool newLook);

    bool focused() const { return left_ > 0; }
    // A place on the running screen whose press showed something new, to press again.
    const std::optional<eng::Vec2>& answered() const { return answered_; }
    uint64_t eventsLeft() const { return left_; }
    // The stretches started so far.
    uint64_t stretches() const { return stretches_; }

    // Takes the learned ways out of the running screen, and the places in alsoOff, out of
    // the targets, keeping the grouping and the kinds beside them (see TreeSurvey); only
    // while focused. Kinds may be empty.
    void keepOffExits(std::vector<eng::Vec2>& targets, std::vector<size_t>& groups,
                      std::vector<uint64_t>& kinds,
                      const std::vector<eng::Vec2>* alsoOff = nullptr) const;
    // Notes where the running screen shows targets and what they are (kinds parallel to the
    // targets, or empty), to tell the frame's own buttons (the settings and navigation
    // panel that every activity shows in the same places) from the screen's.
    void noteTargets(const std::vector<eng::Vec2>& targets, const std::vector<uint64_t>& kinds);
    // How much each target is worth a try on this visit: 1 for a place not touched yet,
    // less the more often a touch began there, and little for the frame's own buttons
    // (kinds as for noteTargets).
    std::vector<float> weigh(const std::vector<eng::Vec2>& targets,
                             const std::vector<uint64_t>& kinds) const;
    // The places that took the monkey away from a screen, oldest first.
    const std::vector<eng::Vec2>* exitsOf(std::string_view screen) const;

  private:
    struct Lift {
        eng::Vec2 at;
        double time;
    };
    void learnExits(double changeTime);
    void judgePress();

    Settings settings_;
    // The screen the lifts were made on, and the screen changes counted when it came.
    std::string screen_;
    uint64_t sceneChanges_ = 0;
    // A screen change was seen and the next gesture has not yet been made.
    bool arrived_ = true;
    uint64_t left_ = 0;
    uint64_t stretches_ = 0;
    size_t soundsHeard_ = 0;
    // The stretch under way (or just ended): its screen, and the screen's distinct sounds
    // over the run when it began and at most since.
    struct Stretch {
        std::string screen;
        size_t soundsAtStart = 0;
        size_t soundsMost = 0;
    };
    std::optional<Stretch> stretch_;
    std::map<std::string, uint32_t, std::less<>> stale_;
    std::map<std::string, uint64_t, std::less<>> spent_;
    uint64_t lastNews_ = 0;  // the event before which a sound was first heard
    // Lifts on the running screen within the exit window, and whether the last gesture was
    // one that leaves a screen by itself (its change is no button's doing).
    std::vector<Lift> lifts_;
    // When the last back key, host callback or trip away was sent, which leave a screen
    // by themselves: a change that follows one is no button's doing.
    double lastSelfLeave_ = -1e9;
    std::map<std::string, std::vector<eng::Vec2>, std::less<>> exits_;
    // The last tap of the gesture under way if it is a press or a tap, and whether a new
    // look followed it.
    GestureKind kind_ = GestureKind::Wait;
    std::optional<eng::Vec2> tapped_;
    bool tapAnswered_ = false;
    bool tapJustPlayed_ = false;
    std::optional<eng::Vec2> answered_;
    // Touches begun on this visit, by cell of the frame.
    std::unordered_map<uint64_t, uint32_t> touched_;
    // The screens (by bit, in order of first focus) that showed a target in a cell.
    std::map<std::string, int, std::less<>> screenBits_;
    std::unordered_map<uint64_t, uint64_t> shownOn_;
};

}  // namespace host
