#include "host/runner/MonkeyWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "host/runner/ShownPictures.h"

namespace host {
namespace {

uint64_t mix(uint64_t h, uint64_t v) {
    // splitmix64's finaliser over the running value: cheap and well spread.
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

uint64_t quantised(float v, float step) {
    // Parked sprites sit at 10000 or 1000000; clamp so the cast stays defined.
    const double q = std::floor(std::clamp(static_cast<double>(v), -1e9, 1e9) / step);
    return static_cast<uint64_t>(static_cast<int64_t>(q));
}

std::string describe(const eng::Node& node, const char* what) {
    std::string out(node.className());
    if (!node.name().empty()) out += " \"" + node.name() + "\"";
    if (node.tag() != eng::kNoTag) out += " tag " + std::to_string(node.tag());
    const std::string_view picture = pictureOf(node);
    if (!picture.empty()) out += " showing \"" + std::string(picture) + "\"";
    for (const eng::Node* p = node.parent(); p; p = p->parent()) {
        out += " in ";
        out += p->className();
    }
    return out + " has a non-finite " + what;
}

struct Surveyor {
    eng::Size frame;
    TreeSurvey out;
    // The aims, by picture in the order first seen; a node without a picture has its own.
    struct Aim {
        eng::Vec2 at;
        uint64_t kind;
    };
    std::vector<std::vector<Aim>> groups;
    std::unordered_map<std::string_view, size_t> groupOf;

    void finish() {
        for (auto& group : groups) {
            out.targetGroups.push_back(out.targets.size());
            for (const Aim& a : group) {
                out.targets.push_back(a.at);
                out.targetKinds.push_back(a.kind);
            }
        }
    }

    void visit(const eng::Node& node, const eng::Affine& parentWorld, bool shown) {
        ++out.nodes;
        const eng::Vec2 p = node.position();
        if (out.fault.empty()) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                out.fault = describe(node, "position");
            else if (!std::isfinite(node.scaleX()) || !std::isfinite(node.scaleY()))
                out.fault = describe(node, "scale");
            else if (!std::isfinite(node.rotation()))
                out.fault = describe(node, "rotation");
        }
        const std::string_view picture = pictureOf(node);
        uint64_t h = mix(out.signature, node.childCount());
        h = mix(h, node.isVisible() ? 1 : 2);
        h = mix(h, quantised(p.x, kSurveyPositionStep));
        h = mix(h, quantised(p.y, kSurveyPositionStep));
        h = mix(h, node.opacity() / kSurveyOpacityStep);
        if (!picture.empty()) h = mix(h, std::hash<std::string_view>{}(picture));
        out.signature = h;

        shown = shown && node.isVisible();
        const eng::Affine world = parentWorld * node.nodeToParentTransform();
        if (shown && node.opacity() > 0) aim(node, world);
        for (const auto& child : node.children())
            visit(*child, world, shown);
    }

    bool inFrame(eng::Vec2 p) const {
        return p.x >= 0 && p.x < frame.width && p.y >= 0 && p.y < frame.height;
    }

    void aim(const eng::Node& node, const eng::Affine& world) {
        const eng::Size size = node.contentSize();
        if (!(size.width > 0 && size.height > 0)) return;
        const eng::Rect box = world.applyRect({0, 0, size.width, size.height});
        // Backgrounds and frame-sized layers would take every other aimed touch to the
        // middle of the screen.
        if (box.size.width * box.size.height > 0.5f * frame.width * frame.height) return;
        eng::Vec2 centre = world.apply({size.width * 0.5f, size.height * 0.5f});
        if (!inFrame(centre)) {
            // A node partly off the frame (a shower whose hose hangs below the edge) is aimed
            // at the middle of the part that shows; a parked one shows nothing.
            const float left = std::max(box.origin.x, 0.0f);
            const float right = std::min(box.origin.x + box.size.width, frame.width);
            const float bottom = std::max(box.origin.y, 0.0f);
            const float top = std::min(box.origin.y + box.size.height, frame.height);
            if (!(left < right && bottom < top)) return;  // a NaN fails these tests as well
            centre = {(left + right) * 0.5f, (bottom + top) * 0.5f};
            if (!inFrame(centre)) return;
        }
        const std::string_view picture = pictureOf(node);
        if (picture.empty()) {
            groups.push_back({{centre, 0}});
            return;
        }
        // Screens dim what does not answer yet (a page button on the last page, a towel
        // before there is anything to dry).
        const bool dimmed = node.opacity() <= 200;
        const uint64_t kind = mix(std::hash<std::string_view>{}(picture), dimmed ? 1 : 2);
        const auto [it, added] = groupOf.emplace(picture, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back({centre, kind});
    }
};

}  // namespace

TreeSurvey surveyTree(const eng::Node& root, eng::Size frame) {
    Surveyor s{frame, {}, {}, {}};
    s.visit(root, eng::Affine::identity(), true);
    s.finish();
    return std::move(s.out);
}

RunWatch::RunWatch(eng::Engine& engine)
    : engine_(engine), recorder_(dynamic_cast<eng::RecordingAudioPlayer*>(&engine.audio())) {
    // The screen already running is the first visited, so that a change in the very first
    // tick counts as one and the screen it left is listed.
    if (const eng::Scene* scene = engine_.director().runningScene()) {
        const eng::Layer* layer = screenLayer(*scene);
        layerFound_ = layer != nullptr;
        current_ = screenIndex(layer ? layer->className() : std::string_view("(no layer)"));
        sawScene_ = true;
        lastScene_ = scene;
    }
}

size_t RunWatch::screenIndex(std::string_view name) {
    for (size_t i = 0; i < screens_.size(); ++i) {
        if (screens_[i].first == name) return i;
    }
    screens_.emplace_back(std::string(name), 0);
    screenSounds_.emplace_back();
    return screens_.size() - 1;
}

bool RunWatch::onTick() {
    ++ticks_;
    const eng::Scene* scene = engine_.director().runningScene();
    const bool changed = sawScene_ && scene != lastScene_;
    if (changed) {
        ++sceneChanges_;
        visitSounds_.clear();
    }
    // A scene is only compared with the one of the tick before, while that one is still
    // alive or has just been retired, so a new scene never shares the old one's address.
    if (!sawScene_ || changed || !layerFound_) {
        const eng::Layer* layer = scene ? screenLayer(*scene) : nullptr;
        layerFound_ = layer != nullptr;  // a scene without its layer yet: look again
        current_ = screenIndex(layer ? layer->className()
                                     : std::string_view(scene ? "(no layer)" : "(no scene)"));
    }
    sawScene_ = true;
    lastScene_ = scene;
    ++screens_[current_].second;
    countSounds();
    return changed;
}

void RunWatch::countSounds() {
    if (!recorder_) return;
    const auto& events = recorder_->events();
    if (soundMark_ > events.size()) soundMark_ = 0;  // cleared by someone else
    for (size_t i = soundMark_; i < events.size(); ++i) {
        const auto call = events[i].call;
        if (call == eng::RecordingAudioPlayer::Call::PlayMusic ||
            call == eng::RecordingAudioPlayer::Call::PlayEffect) {
            ++sounds_;
            // Sounds before the first tick belong to the screen that was running then.
            if (sawScene_) screenSounds_[current_].insert(events[i].file);
            visitSounds_.insert(events[i].file);
        }
    }
    soundMark_ = events.size();
}

void RunWatch::forgetSounds() {
    if (!recorder_) return;
    countSounds();
    recorder_->clearEvents();
    soundMark_ = 0;
}

uint64_t RunWatch::soundsStarted() const {
    return sounds_;
}

std::string_view RunWatch::currentScreen() const {
    return sawScene_ ? std::string_view(screens_[current_].first) : std::string_view("none");
}

std::string RunWatch::summary(uint64_t events) const {
    std::string out = "summary: " + std::to_string(events) + " events, " + std::to_string(ticks_) +
                      " ticks, " + std::to_string(sceneChanges_) + " scene changes, " +
                      std::to_string(sounds_) + " sounds started; screens:";
    bool first = true;
    for (const auto& [name, ticks] : screens_) {
        out += (first ? " " : ", ") + name + " " + std::to_string(ticks);
        first = false;
    }
    if (first) out += " none";
    return out;
}

std::string RunWatch::soundsByScreen() const {
    std::string out = "sounds:";
    for (size_t i = 0; i < screens_.size(); ++i) {
        out += (i ? "; " : " ") + screens_[i].first + " " + std::to_string(screenSounds_[i].size());
        if (screenSounds_[i].empty()) continue;
        out += " (";
        bool first = true;
        for (const std::string& file : screenSounds_[i]) {
            out += (first ? "" : ", ") + file;
            first = false;
        }
        out += ")";
    }
    if (screens_.empty()) out += " none";
    return out;
}

const std::set<std::string>* RunWatch::soundsOf(std::string_view screen) const {
    for (size_t i = 0; i < screens_.size(); ++i) {
        if (screens_[i].first == screen) return &screenSounds_[i];
    }
    return nullptr;
}

}  // namespace host
