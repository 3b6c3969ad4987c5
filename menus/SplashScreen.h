#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace vm {

// The first screen: the splash picture for half a second, then the title screen.
class SplashScreen : public eng::Layer {
  public:
    static eng::Ptr<SplashScreen> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "SplashScreen"; }

    bool onTouchBegan(const eng::Touch&) override { return true; }

  private:
    SplashScreen() = default;
    eng::Sprite* splash_ = nullptr;
};

}  // namespace vm
