/*
 * Plays a script's commands against the engine one at a time and stops at the first that fails.
 * Input is queued and then the clock moves on by a tick, so its effect is in place before the next
 * command; pictures and expectations read the state without moving time. An empty optional means
 * success, and a string is the reason for a failure, which run() joins to the script line. The
 * frame renderer belongs to the runner but is lent to the director, so the engine must outlive the
 * runner.
 */
#include "host/runner/HeadlessRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/io/FileLookup.h"
#include "engine/render/PngCodec.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/app/HostEvents.h"
#include "host/runner/FrameView.h"
#include "host/runner/ShownPictures.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using Kind = Command::Kind;

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Up to a handful of names, each once, for failure messages that say what was there instead.
std::string listed(const std::vector<std::string>& all) {
    std::vector<std::string> names;
    for (const auto& n : all) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    if (names.empty()) return "none";
    std::string out;
    // Ten different names come out as the first eight, then "and 2 more".
    const size_t shown = std::min<size_t>(names.size(), 8);
    for (size_t i = 0; i < shown; ++i)
        out += (i ? ", " : "") + inQuotes(names[i]);
    if (names.size() > shown) out += " and " + std::to_string(names.size() - shown) + " more";
    return out;
}

}  // namespace

HeadlessRunner::HeadlessRunner(eng::Engine& engine, const HostEvents& events,
                               RunnerSettings settings)
    : engine_(engine), events_(events), settings_(std::move(settings)) {
    // A forced draw wins, a missing policy means draw, and otherwise the policy decides. The tick
    // is noted so that currentFrame() can tell whether the picture is up to date. The callback
    // holds this, so the runner must not move in memory.
    renderer_.setDrawPolicy([this](uint64_t tick) {
        const bool draw = forceDraw_ || !policy_ || policy_(tick);
        if (draw) drawnTick_ = tick;
        return draw;
    });
    renderer_.setCheckRedraw(settings_.checkRedraw);
    engine_.director().setFrameRenderer(&renderer_);
}

HeadlessRunner::~HeadlessRunner() {
    // The renderer is a member about to be destroyed, so the director must let go of it first.
    engine_.director().setFrameRenderer(nullptr);
}

void HeadlessRunner::setDrawPolicy(std::function<bool(uint64_t)> policy) {
    policy_ = std::move(policy);
}

// Draws the present tick on demand if the policy skipped it. forceDraw_ is raised just for that
// call, so that the policy cannot refuse. The result refers to the renderer's own picture, not to
// a copy, so use it before time moves on.
const eng::Image& HeadlessRunner::currentFrame() {
    auto& director = engine_.director();
    if (drawnTick_ != director.tickIndex()) {
        forceDraw_ = true;
        renderer_.renderFrame(director.currentFrame());
        forceDraw_ = false;
    }
    return renderer_.frame();
}

std::optional<ScriptError> HeadlessRunner::run(const Script& script) {
    for (const Command& c : script.commands) {
        if (auto failure = execute(c)) return ScriptError{script.file, c.line, c.text, *failure};
    }
    return std::nullopt;
}

// Gives each phase a tick of its own, so that a press and its release do not fall into the same
// one; a tap therefore takes two ticks.
void HeadlessRunner::touch(eng::TouchPhase phase, int finger, eng::Vec2 at) {
    engine_.director().queueTouch(phase, finger, at);
    engine_.director().advanceTicks(1);
}

std::optional<std::string> HeadlessRunner::execute(const Command& c) {
    auto& director = engine_.director();
    switch (c.kind) {
        case Kind::Wait:
            director.advanceSeconds(c.seconds);
            return std::nullopt;
        case Kind::Tap:
            touch(eng::TouchPhase::Began, c.finger, c.from);
            touch(eng::TouchPhase::Ended, c.finger, c.from);
            return std::nullopt;
        case Kind::Down:
            touch(eng::TouchPhase::Began, c.finger, c.from);
            return std::nullopt;
        case Kind::Move:
            touch(eng::TouchPhase::Moved, c.finger, c.from);
            return std::nullopt;
        case Kind::Up:
            touch(eng::TouchPhase::Ended, c.finger, c.from);
            return std::nullopt;
        case Kind::Drag: {
            touch(eng::TouchPhase::Began, c.finger, c.from);
            // One move per tick. At a 1/60 s tick, 0.5 s gives 30 steps, and the 1e-6 keeps a
            // quotient a hair above 30 from rounding up to 31. With the press and the release that
            // drag takes 32 ticks. Zero seconds gives no moves, just a press at the start and a
            // release at the end point.
            const int steps =
                c.seconds > 0
                    ? static_cast<int>(std::ceil(c.seconds / eng::Director::kFixedDt - 1e-6))
                    : 0;
            for (int i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                touch(eng::TouchPhase::Moved, c.finger,
                      {c.from.x + (c.to.x - c.from.x) * t, c.from.y + (c.to.y - c.from.y) * t});
            }
            touch(eng::TouchPhase::Ended, c.finger, c.to);
            return std::nullopt;
        }
        case Kind::Back:
            director.queueBackKey();
            director.advanceTicks(1);
            return std::nullopt;
        case Kind::Background:
        case Kind::Foreground: {
            const auto& hook =
                c.kind == Kind::Background ? settings_.enterBackground : settings_.enterForeground;
            // Checked before away_ changes, so a command that fails here leaves the state as it
            // was.
            if (!hook) return std::string("this run has no app to send away and back");
            away_ = c.kind == Kind::Background;
            hook();
            director.advanceTicks(1);
            return std::nullopt;
        }
        case Kind::Host:
            events_.post(director, c.name, c.arg);
            // post() leaves the event waiting; this tick delivers it.
            director.advanceTicks(1);
            return std::nullopt;
        case Kind::Shot:
        case Kind::View:
            return savePicture(c);
        default:
            return expect(c);
    }
}

std::optional<std::string> HeadlessRunner::savePicture(const Command& c) {
    fs::path path(c.name);
    if (path.is_relative() && !settings_.shotsFolder.empty())
        path = fs::path(settings_.shotsFolder) / path;
    // An error here is not reported on its own: if the folder is still missing, the save below
    // fails and the message names the path.
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const eng::Image& frame = currentFrame();
    const bool saved =
        c.kind == Kind::Shot
            ? eng::savePngFile(frame, path.string())
            : eng::savePngFile(resampleBox(frame, kViewWidth, kViewHeight), path.string());
    if (!saved) return "cannot write " + inQuotes(path.string());
    return std::nullopt;
}

std::optional<std::string> HeadlessRunner::expect(const Command& c) {
    auto& director = engine_.director();
    const eng::Scene* scene = director.runningScene();
    switch (c.kind) {
        case Kind::ExpectScene: {
            if (!scene) return std::string("no scene is running");
            const eng::Layer* layer = screenLayer(*scene);
            if (!layer) return std::string("the running scene has no layer");
            if (layer->className() == c.name) return std::nullopt;
            return "the screen layer is " + inQuotes(layer->className());
        }
        case Kind::ExpectSound:
        case Kind::ExpectSilent:
            return expectSound(c.name, c.kind == Kind::ExpectSound);
        case Kind::ExpectFile: {
            const std::string& folder = engine_.files().writableFolder();
            std::error_code ec;
            // A directory of that name does not count, and the error code keeps a file system
            // error from throwing.
            if (!folder.empty() && fs::is_regular_file(fs::path(folder) / c.name, ec))
                return std::nullopt;
            return "no file " + inQuotes(c.name) + " in the writable folder " + inQuotes(folder);
        }
        case Kind::ExpectShown:
        case Kind::ExpectHidden: {
            if (!scene) return std::string("no scene is running");
            const eng::Size frame = director.designSize();
            const bool shown = showsPicture(*scene, c.name, frame);
            // Passes when the picture is shown and wanted, or absent and unwanted. After this
            // line, shown alone tells which message fits.
            if (shown == (c.kind == Kind::ExpectShown)) return std::nullopt;
            if (shown) return inQuotes(c.name) + " is on screen";
            return inQuotes(c.name) +
                   " is not on screen; shown: " + listed(shownPictures(*scene, frame));
        }
        default:
            return std::string("command not understood");
    }
}

// Looks at the sounds started since the last sound check and moves the mark to the end whether the
// check passes or not. If two sounds start between checks, the first check uses up both, and a
// second one right after it finds none.
std::optional<std::string> HeadlessRunner::expectSound(const std::string& file, bool wanted) {
    const auto* recorder = dynamic_cast<const eng::RecordingAudioPlayer*>(&engine_.audio());
    if (!recorder) return std::string("sounds are not recorded (a real audio player is in use)");
    const auto& events = recorder->events();
    if (soundMark_ > events.size()) soundMark_ = 0;  // the record was cleared meanwhile
    std::vector<std::string> started;
    for (size_t i = soundMark_; i < events.size(); ++i) {
        const auto& e = events[i];
        if (e.call == eng::RecordingAudioPlayer::Call::PlayMusic ||
            e.call == eng::RecordingAudioPlayer::Call::PlayEffect)
            started.push_back(e.file);
    }
    soundMark_ = events.size();
    const bool found = std::any_of(started.begin(), started.end(),
                                   [&](const std::string& s) { return assetNameMatches(s, file); });
    if (found == wanted) return std::nullopt;
    if (found) return inQuotes(file) + " was started";
    return inQuotes(file) + " was not started; started: " + listed(started);
}

}  // namespace host
