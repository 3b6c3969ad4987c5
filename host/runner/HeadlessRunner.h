#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/SoftwareFrameRenderer.h"
#include "host/runner/Script.h"

namespace eng {
class Engine;
class RecordingAudioPlayer;
}  // namespace eng

namespace host {

class HostEvents;

struct RunnerSettings {
    // Where relative `shot` and `view` files go; the working folder when empty.
    std::string shotsFolder;
    // The app going to the background and coming back, for `background` and `foreground`;
    // a script that uses them fails where they are not given.
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    // Each frame drawn in part is drawn whole as well and compared (see redrawMismatches).
    bool checkRedraw = false;
};

// Plays a script against a launched game on the fixed 1/60 s clock, drawing through the
// software renderer, with no window and no audio device. Every command that feeds the game
// (touches, back key, host callbacks) ticks until its events have been delivered, so the
// next line sees their effect.
class HeadlessRunner {
  public:
    HeadlessRunner(eng::Engine& engine, const HostEvents& events, RunnerSettings settings = {});
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Plays the commands in order and stops at the first that fails.
    std::optional<ScriptError> run(const Script& script);

    // Which ticks draw; every tick by default. Shots draw the current state themselves
    // when the last tick did not.
    void setDrawPolicy(std::function<bool(uint64_t tick)> policy);

    // The frame as the game stands now (drawn first if the last tick did not draw).
    const eng::Image& currentFrame();
    // Frames whose rows kept from the frame before differed from a whole draw.
    uint64_t redrawMismatches() const { return renderer_.redrawMismatches(); }

    // True between a `background` and the next `foreground`.
    bool isAway() const { return away_; }

  private:
    // A failure message, or nothing when the command passed.
    std::optional<std::string> execute(const Command& c);
    std::optional<std::string> expect(const Command& c);
    // `expect sound` (started must hold) and `expect silent` (started must not).
    std::optional<std::string> expectSound(const std::string& file, bool started);
    std::optional<std::string> savePicture(const Command& c);
    // Queues one touch event and ticks once, which delivers it.
    void touch(eng::TouchPhase phase, int finger, eng::Vec2 at);

    eng::Engine& engine_;
    const HostEvents& events_;
    RunnerSettings settings_;
    eng::SoftwareFrameRenderer renderer_;
    std::function<bool(uint64_t)> policy_;
    std::optional<uint64_t> drawnTick_;  // the tick the frame buffer shows
    bool forceDraw_ = false;
    bool away_ = false;
    size_t soundMark_ = 0;  // audio events before this were seen by an earlier sound expectation
};

}  // namespace host
