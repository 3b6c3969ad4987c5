#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <variant>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchDispatcher.h"

namespace eng {

class Engine;

// What one frame shows: a scene and a full-frame overlay colour (a fade transition).
struct FrameDescription {
    Scene* scene = nullptr;
    Color3 overlayColor;
    uint8_t overlayOpacity = 0;
};

// Receives the frame at the end of every tick (the renderer; tests may record).
class FrameRenderer {
  public:
    virtual ~FrameRenderer() = default;
    virtual void renderFrame(const FrameDescription& frame) = 0;
};

// A scene change through a fade out to a colour and back in ("round fade").
struct FadeTransition {
    double duration = 0;
    Color3 color = colors::kBlack;
};

// Runs the scene and advances time in ticks:
//   1. queued input and host callbacks, in arrival order;
//   2. timers and per-tick updates, then actions;
//   3. scene replacement and transitions;
//   4. the frame.
class Director {
  public:
    static constexpr double kFixedDt = 1.0 / 60.0;
    // A measured frame longer than this is treated as this long, so a stall is not
    // replayed as a jump.
    static constexpr double kMaxMeasuredDt = 0.1;
    // Picture decoding without decoder threads begins nothing this far into a tick, and
    // it learns what a picture costs, so that one begun just before ends well inside a frame.
    static constexpr double kSpareDecodeUntil = 0.010;
    // The engine's spare work begins no step this far into a tick: its steps are of any
    // size up to a few milliseconds, so that one begun just before still fits the frame.
    static constexpr double kSpareWorkUntil = 0.005;

    explicit Director(Engine& engine);
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    ~Director();

    // The design frame the game lays out in (768 × 1024 points).
    Size designSize() const { return designSize_; }
    // The logical window size the host reports (the design size unless told otherwise).
    Size windowSize() const { return windowSize_; }
    void setWindowSize(Size s) { windowSize_ = s; }

    // --- scenes ----------------------------------------------------------------------
    Scene* runningScene() const { return running_.get(); }
    // Runs the first scene at once.
    void runWithScene(Ptr<Scene> scene);
    // Replaces the running scene in step 3 of the tick; the last request of a tick wins.
    void replaceScene(Ptr<Scene> scene);
    void replaceScene(Ptr<Scene> scene, FadeTransition transition);
    bool isInTransition() const { return static_cast<bool>(outgoing_) || transitionActive_; }
    // Ends everything: the scenes exit and are destroyed.
    void shutdown();

    // --- time ------------------------------------------------------------------------
    // One tick of dt seconds.
    void tick(double dt);
    // Ticks of the fixed headless clock.
    void advanceTicks(int n);
    // Advances the fixed clock by at least s seconds (whole ticks).
    void advanceSeconds(double s);
    // One tick of the measured clock: dt is the real time since the last call, capped.
    void tickMeasured(double nowSeconds);
    uint64_t tickIndex() const { return tick_; }
    double time() const { return time_; }

    // --- the animation loop ----------------------------------------------------------
    // Stopped while the app is in the background: a tick then does nothing. Time, timers,
    // actions and transitions stand still and nothing is drawn, so no scene can be built
    // (and turn its music up) while the app is away. Touches and back keys that arrive
    // meanwhile are dropped; host callbacks wait for the restart.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // --- input and host callbacks ----------------------------------------------------
    // Queues a touch event in world points; non-finite points are dropped with a log line
    // and huge ones clamped. Thread-safe.
    void queueTouch(TouchPhase phase, int id, Vec2 location);
    void queueBackKey();
    // Queues a callback to run on the main thread at the start of the next tick. Thread-safe.
    void post(std::function<void()> fn);
    TouchDispatcher& input() { return input_; }

    // --- drawing ---------------------------------------------------------------------
    void setFrameRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    // The frame the running state shows now.
    FrameDescription currentFrame() const;

  private:
    struct TouchEvent {
        TouchPhase phase;
        int id;
        Vec2 location;
    };
    struct BackKeyEvent {};
    using QueuedEvent = std::variant<TouchEvent, BackKeyEvent, std::function<void()>>;

    void deliverQueued();
    void dropQueuedInput();
    void applyReplacement();
    void advanceTransition(double dt);
    void finishTransition();
    static void retire(Ptr<Scene>& scene);
    // Frees the pictures nothing uses any more once a scene has gone: only the chooser
    // empties the cache otherwise, and an activity reached from another would keep both
    // activities' pictures.
    void freeUnusedPictures();

    Engine& engine_;
    Size designSize_{768, 1024};
    Size windowSize_{768, 1024};

    Ptr<Scene> running_;
    Ptr<Scene> pending_;
    FadeTransition pendingTransition_;
    bool pendingHasTransition_ = false;

    Ptr<Scene> outgoing_;  // the scene a transition is covering
    bool transitionActive_ = false;
    FadeTransition transition_;
    double transitionElapsed_ = 0;
    uint64_t transitionStartTick_ = 0;
    bool sceneRetired_ = false;  // freeUnusedPictures() after this tick's frame

    uint64_t tick_ = 0;
    double time_ = 0;
    double lastMeasured_ = -1;
    bool inTick_ = false;
    bool animating_ = true;

    std::mutex queueMutex_;
    std::deque<QueuedEvent> queue_;
    TouchDispatcher input_;
    FrameRenderer* renderer_ = nullptr;
    uint64_t aheadMark_ = 0;  // the loaded-ahead store's mark at the last scene change
};

}  // namespace eng
