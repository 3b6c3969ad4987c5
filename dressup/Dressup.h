#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace vm {

// The dress-up wardrobe (activity 4). For now: its background, and the back key to the
// chooser.
class Dressup : public eng::Layer {
  public:
    static eng::Ptr<Dressup> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "Dressup"; }

    // Back to the activity chooser through a 1.5 s round fade.
    void onBackKey() override;

    eng::Sprite* background() const { return background_; }

  private:
    Dressup() = default;
    eng::Sprite* background_ = nullptr;
};

}  // namespace vm
