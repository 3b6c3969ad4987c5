#include "engine/scene/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Engine.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/LoadedAhead.h"
#include "engine/base/Log.h"
#include "engine/base/SpareWork.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/TextureCache.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/Scheduler.h"

namespace eng {
namespace {

// Touches beyond this distance from the frame cannot hit anything; clamping keeps the
// arithmetic of hit tests finite.
constexpr float kTouchClamp = 1e7f;

}  // namespace

Director::Director(Engine& engine) : engine_(engine) {}

Director::~Director() {
    shutdown();
}

void Director::runWithScene(Ptr<Scene> scene) {
    if (!scene) {
        VM_LOGE("director", "runWithScene: no scene given");
        return;
    }
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
}

void Director::replaceScene(Ptr<Scene> scene) {
    if (!scene) {
        VM_LOGE("director", "replaceScene: no scene given; the running scene stays");
        return;
    }
    pending_ = std::move(scene);
    pendingHasTransition_ = false;
}

void Director::replaceScene(Ptr<Scene> scene, FadeTransition transition) {
    replaceScene(std::move(scene));
    if (!pending_) return;
    pendingHasTransition_ = std::isfinite(transition.duration) && transition.duration > 0;
    pendingTransition_ = transition;
}

void Director::retire(Ptr<Scene>& scene) {
    if (!scene) return;
    Ptr<Scene> old = std::move(scene);
    if (old->isRunning()) old->onExit();
    old->cleanup();
    // `old` goes out of scope here and takes the scene's tree with it.
}

void Director::shutdown() {
    pending_ = nullptr;
    retire(outgoing_);
    transitionActive_ = false;
    retire(running_);
    input_.reset();
    std::lock_guard lock(queueMutex_);
    queue_.clear();
}

void Director::applyReplacement() {
    if (!pending_) return;
    Ptr<Scene> next = std::move(pending_);
    if (next == running_) return;
    // A new request ends a transition in progress: its old scene goes now.
    if (transitionActive_) finishTransition();
    // What is loaded ahead from here on is for the new scene, even while the old one fades.
    aheadMark_ = engine_.loadedAhead().mark();
    input_.reset();
    if (pendingHasTransition_) {
        outgoing_ = std::move(running_);
        transition_ = pendingTransition_;
        transitionElapsed_ = 0;
        transitionStartTick_ = tick_;
        transitionActive_ = true;
    } else {
        retire(running_);
        sceneRetired_ = true;
    }
    running_ = std::move(next);
    running_->onEnter();
}

void Director::advanceTransition(double dt) {
    if (!transitionActive_ || tick_ <= transitionStartTick_) return;
    transitionElapsed_ += dt;
    if (transitionElapsed_ + kTimeEpsilon >= transition_.duration) finishTransition();
}

void Director::finishTransition() {
    retire(outgoing_);
    sceneRetired_ = true;
    transitionActive_ = false;
    transitionElapsed_ = 0;
}

FrameDescription Director::currentFrame() const {
    FrameDescription f;
    f.scene = running_.get();
    if (!transitionActive_) return f;
    f.overlayColor = transition_.color;
    const double half = transition_.duration * 0.5;
    const double t = transitionElapsed_;
    if (t + kTimeEpsilon < half && outgoing_) {
        // The old scene stays on screen until the colour has covered it.
        f.scene = outgoing_.get();
        f.overlayOpacity =
            static_cast<uint8_t>(std::lround(255.0 * std::clamp(t / half, 0.0, 1.0)));
    } else {
        const double back = half > 0 ? (t - half) / half : 1.0;
        f.overlayOpacity =
            static_cast<uint8_t>(std::lround(255.0 * (1.0 - std::clamp(back, 0.0, 1.0))));
    }
    return f;
}

void Director::tick(double dt) {
    if (!animating_) {
        dropQueuedInput();
        return;
    }
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ++tick_;
    time_ += dt;
    inTick_ = true;
    const PictureDecoder::Clock::time_point start = PictureDecoder::Clock::now();
    deliverQueued();
    engine_.scheduler().update(dt, tick_);
    engine_.actions().update(dt, tick_);
    advanceTransition(dt);
    applyReplacement();
    if (renderer_) renderer_->renderFrame(currentFrame());
    if (sceneRetired_) freeUnusedPictures();
    // Where the decoder has no threads, pictures loaded for a coming screen are decoded in
    // what is left of this tick's time, so that the frame that first shows them need not;
    // pictures first, as the next frames may draw them, then the work that can wait.
    const auto after = [start](double seconds) {
        return start + std::chrono::duration_cast<PictureDecoder::Clock::duration>(
                           std::chrono::duration<double>(seconds));
    };
    engine_.pictures().decodeFor(after(kSpareDecodeUntil));
    engine_.spareWork().runUntil(after(kSpareWorkUntil));
    inTick_ = false;
}

void Director::freeUnusedPictures() {
    sceneRetired_ = false;
    // What was loaded ahead before the scene change and not taken by the new scene's build
    // never will be; it goes first, for the pictures it holds.
    engine_.loadedAhead().dropKeptBefore(aheadMark_);
    // After the frame, so that the rasteriser has let go of what only the old scene drew.
    engine_.rasterizer().releaseTexturesNotInLastDraw();
    engine_.textures().removeUnused();
}

void Director::advanceTicks(int n) {
    for (int i = 0; i < n; ++i)
        tick(kFixedDt);
}

void Director::advanceSeconds(double s) {
    if (!std::isfinite(s) || s <= 0) return;
    advanceTicks(static_cast<int>(std::ceil(s / kFixedDt - 1e-6)));
}

void Director::tickMeasured(double nowSeconds) {
    double dt = kFixedDt;
    if (lastMeasured_ >= 0 && std::isfinite(nowSeconds))
        dt = std::clamp(nowSeconds - lastMeasured_, 0.0, kMaxMeasuredDt);
    lastMeasured_ = nowSeconds;
    tick(dt);
}

void Director::stopAnimation() {
    if (!animating_) return;
    animating_ = false;
    VM_LOGD("director", "animation stopped at tick %llu", static_cast<unsigned long long>(tick_));
}

void Director::startAnimation() {
    if (animating_) return;
    animating_ = true;
    // The time away is not a frame: the first measured tick after it is a plain one.
    lastMeasured_ = -1;
    VM_LOGD("director", "animation started again at tick %llu",
            static_cast<unsigned long long>(tick_));
}

void Director::dropQueuedInput() {
    size_t dropped = 0;
    {
        std::lock_guard lock(queueMutex_);
        dropped = std::erase_if(queue_, [](const QueuedEvent& ev) {
            return !std::holds_alternative<std::function<void()>>(ev);
        });
    }
    if (dropped) VM_LOGD("director", "%zu touch or key events dropped while stopped", dropped);
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 location) {
    if (!location.isFinite()) {
        VM_LOGE("input", "touch %d at a non-finite point dropped", id);
        return;
    }
    location.x = std::clamp(location.x, -kTouchClamp, kTouchClamp);
    location.y = std::clamp(location.y, -kTouchClamp, kTouchClamp);
    std::lock_guard lock(queueMutex_);
    queue_.emplace_back(TouchEvent{phase, id, location});
}

void Director::queueBackKey() {
    std::lock_guard lock(queueMutex_);
    queue_.emplace_back(BackKeyEvent{});
}

void Director::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(queueMutex_);
    queue_.emplace_back(std::move(fn));
}

void Director::deliverQueued() {
    std::deque<QueuedEvent> events;
    {
        std::lock_guard lock(queueMutex_);
        events.swap(queue_);
    }
    for (QueuedEvent& ev : events) {
        if (auto* fn = std::get_if<std::function<void()>>(&ev)) {
            (*fn)();
            continue;
        }
        // Input is ignored while a scene change is pending or a transition runs.
        if (isInTransition() || pending_ || !running_) continue;
        Ptr<Scene> scene = running_;  // a handler may replace the scene
        if (auto* touch = std::get_if<TouchEvent>(&ev))
            input_.dispatchTouch(scene.get(), touch->phase, touch->id, touch->location);
        else
            input_.dispatchBackKey(scene.get());
    }
}

}  // namespace eng
