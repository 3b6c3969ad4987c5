#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace host {

// The demo's screen: five balls bobbing on looping actions. A tap makes the touched ball
// hop; the back key spins them all once.
class DemoLayer : public eng::Layer {
  public:
    static eng::Ptr<DemoLayer> create();
    std::string_view className() const override { return "DemoLayer"; }
    bool init() override;

    static constexpr int kBalls = 5;
    // Makes ball 1..kBalls hop; false for any other number.
    bool hop(int ball);

    bool onTouchBegan(const eng::Touch& touch) override;
    void onBackKey() override;

  protected:
    DemoLayer() = default;

  private:
    std::vector<eng::Sprite*> balls_;
};

// A small scene that exercises the engine until the game's own screens exist. Its one
// picture, "demo_ball.png", is drawn in code, so it runs with no asset folder at all.
eng::Ptr<eng::Scene> makeDemoScene();

}  // namespace host
