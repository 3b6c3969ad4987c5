#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace vm {

// The hair salon (activity 1). For now: its background, and the back key to the chooser.
class HairSalon : public eng::Layer {
  public:
    static eng::Ptr<HairSalon> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "HairSalon"; }

    // Back to the activity chooser through a 1.5 s round fade.
    void onBackKey() override;

    eng::Sprite* background() const { return background_; }

  private:
    HairSalon() = default;
    eng::Sprite* background_ = nullptr;
};

}  // namespace vm
