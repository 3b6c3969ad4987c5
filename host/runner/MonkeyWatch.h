#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Engine;
class Node;
class RecordingAudioPlayer;
class Scene;
}  // namespace eng

namespace host {

// One look at a scene's node tree, cheap enough to take after every monkey event.
struct TreeSurvey {
    // Changes when a node appears or goes, is shown or hidden, moves by a few points, fades
    // by a step, or shows another picture. Scale and rotation are left out: pulses and
    // wobbles of idle buttons are not progress.
    uint64_t signature = 0;
    size_t nodes = 0;
    // The first node whose transform is not a finite number, described; empty when none.
    std::string fault;
    // The world centres of the visible nodes a player could aim at: shown with all their
    // ancestors, not transparent, smaller than most of the frame, centre inside the frame.
    // They come grouped by the picture they show (a node without one is a group of its
    // own), each group's first index in targetGroups, so that an aim can pick a kind of
    // thing first: the one comb among three hundred hair strands is then a fair pick.
    std::vector<eng::Vec2> targets;
    std::vector<size_t> targetGroups;
    // What each target is, parallel to targets: its picture and whether it shows dimmed, so
    // that a tool on a new page where another lay before, or a button that has come on, is
    // told from what was tried there (0 for a node without a picture).
    std::vector<uint64_t> targetKinds;
};

// Positions are quantised to this many points and opacity to this many levels of 256.
inline constexpr float kSurveyPositionStep = 8.0f;
inline constexpr int kSurveyOpacityStep = 32;

TreeSurvey surveyTree(const eng::Node& root, eng::Size frame);

// Counts what a headless run goes through, tick by tick: the screens it shows and for how
// many ticks, the scene changes and the sounds started. A script replaying a monkey run
// counts the same, so the two summaries can be compared.
class RunWatch {
  public:
    explicit RunWatch(eng::Engine& engine);

    // Called at the end of every tick; true when the running scene is not the one of the
    // previous tick.
    bool onTick();

    // Counts the sounds recorded so far and empties the record, so a long run does not
    // keep every call it ever made. Only for runs that never `expect sound`.
    void forgetSounds();

    uint64_t ticks() const { return ticks_; }
    uint64_t sceneChanges() const { return sceneChanges_; }
    uint64_t soundsStarted() const;
    // The screen layer's class of the running scene as of the last tick ("none" before).
    std::string_view currentScreen() const;
    // Screen classes in order of first visit, with the ticks spent on each.
    const std::vector<std::pair<std::string, uint64_t>>& screens() const { return screens_; }

    // "summary: N events, T ticks, C scene changes, S sounds started; screens: A 12, B 40"
    std::string summary(uint64_t events) const;
    // The distinct files started (music or effect) on each screen, in the order of first
    // visit and in name order: "sounds: A 2 (a.mp3, b.mp3); B 0". It shows what a run reached
    // inside each screen (every tool whose working sound played), which the counts cannot.
    std::string soundsByScreen() const;
    // The distinct files started while the named screen was running.
    const std::set<std::string>* soundsOf(std::string_view screen) const;
    // The distinct files started since the running screen came, on this visit of it.
    size_t soundsThisVisit() const { return visitSounds_.size(); }

  private:
    size_t screenIndex(std::string_view name);
    void countSounds();

    eng::Engine& engine_;
    eng::RecordingAudioPlayer* recorder_ = nullptr;
    const eng::Scene* lastScene_ = nullptr;
    bool sawScene_ = false;
    bool layerFound_ = false;
    size_t current_ = 0;  // index into screens_, meaningful once sawScene_
    uint64_t ticks_ = 0;
    uint64_t sceneChanges_ = 0;
    uint64_t sounds_ = 0;
    size_t soundMark_ = 0;
    std::vector<std::pair<std::string, uint64_t>> screens_;
    std::vector<std::set<std::string>> screenSounds_;  // parallel to screens_
    std::set<std::string> visitSounds_;
};

}  // namespace host
