#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace vm {

// The activities' hints: a pointing hand that travels from one point to another to show what
// to drag, and a pulsing circle that marks a target. Points are scene points (already
// multiplied by POSX and POSY). The owner adds the layer to its scene once and drives it.
class HintAnimation : public eng::Layer {
  public:
    static eng::Ptr<HintAnimation> create();
    bool init() override;
    std::string_view className() const override { return "HintAnimation"; }

    // The hand, placed 50 × POSX to the right of the points: shown at `from` after `delay`,
    // then `repeats` times glides to `to` in moveSeconds, vanishes and reappears at `from`
    // 0.2 s later. 2147483647 repeats is endless.
    void OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                             int repeats, int moveSeconds);
    // Stops the hand where it is and parks it, transparent.
    void HideHint();
    // The circle at a point: nothing for `delay`, then it pulses between 0.8 and 1.5 ViewScale.
    void RoundHint(eng::Vec2 point, float delay);
    // Stops the circle and parks it, transparent.
    void HideRoundHint();

    // Applied to the hand and the circle at every hint start (degrees; 0 after creation).
    void setHintRotation(int degrees) { hintRotation_ = degrees; }
    int hintRotation() const { return hintRotation_; }

    eng::Sprite* hand() const { return hand_; }
    eng::Sprite* circle() const { return circle_; }
    // Where the last touch was, in this layer's coordinates.
    eng::Vec2 lastTouchPoint() const { return lastTouch_; }

    // The touches are only remembered, never swallowed.
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    HintAnimation() = default;
    void remember(const eng::Touch& touch);

    eng::Sprite* hand_ = nullptr;
    eng::Sprite* circle_ = nullptr;
    int hintRotation_ = 0;
    eng::Vec2 lastTouch_;
};

}  // namespace vm
