#pragma once

#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Touch.h"

namespace eng {

enum class TouchMode {
    Single,  // began / moved / ended per touch; moved and ended only for accepted touches
    Multi,   // every event of every touch that began while listening, as a set (one per set)
};

// A frame-sized node (768 × 1024, anchor at its centre, lower-left corner at its position)
// that can listen to touches and the back key. Both can be switched on and off at any time;
// while touches are off the layer receives nothing, not even the end of an earlier touch,
// and switching them back on does not bring back a touch that was already down.
class Layer : public Node {
  public:
    static Ptr<Layer> create();
    bool init() override;
    std::string_view className() const override { return "Layer"; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode touchMode() const { return touchMode_; }
    // A swallowing single-touch listener that accepts a touch hides it from every listener
    // below. Layers do not swallow unless asked; menus do.
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    bool swallowsTouches() const { return swallowsTouches_; }

    void setBackKeyEnabled(bool enabled) { backKeyEnabled_ = enabled; }
    bool isBackKeyEnabled() const { return backKeyEnabled_; }

    // Single-touch handlers; returning true from began claims the touch.
    virtual bool onTouchBegan(const Touch& /*touch*/) { return false; }
    virtual void onTouchMoved(const Touch& /*touch*/) {}
    virtual void onTouchEnded(const Touch& /*touch*/) {}
    virtual void onTouchCancelled(const Touch& touch) { onTouchEnded(touch); }

    // Multi-touch handlers.
    virtual void onTouchesBegan(const std::vector<Touch>& /*touches*/) {}
    virtual void onTouchesMoved(const std::vector<Touch>& /*touches*/) {}
    virtual void onTouchesEnded(const std::vector<Touch>& /*touches*/) {}
    virtual void onTouchesCancelled(const std::vector<Touch>& touches) { onTouchesEnded(touches); }

    virtual void onBackKey() {}

    void onExit() override;

  protected:
    Layer() = default;
    ~Layer() override;

    // Called when the layer stops hearing the touches it is part of: touches switched off,
    // touch mode changed, or the layer left the running scene. No end or cancel follows for
    // those touches, so a layer that keeps per-touch state (a pressed button, a drag) drops
    // it here.
    virtual void onTouchesDropped() {}

  private:
    // Gives up every claim on touches in progress and tells the layer.
    void dropTouches();

    bool touchEnabled_ = false;
    bool swallowsTouches_ = false;
    bool backKeyEnabled_ = false;
    TouchMode touchMode_ = TouchMode::Single;
};

}  // namespace eng
