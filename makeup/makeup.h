#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace vm {

// The makeup table (activity 3). For now: its background, the back key to the chooser, and
// a look capture that only empties the texture cache.
class makeup : public eng::Layer {
  public:
    static eng::Ptr<makeup> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "makeup"; }

    // Back to the activity chooser through a 1.5 s round fade.
    void onBackKey() override;

    // Saves part `part` (1 eyebrows, 2 eye shadow, 3 lips, 4 blush) of the look. For now it
    // only empties the texture cache, as every capture does first.
    void saveImages(int part);

    eng::Sprite* background() const { return background_; }

  private:
    makeup() = default;
    eng::Sprite* background_ = nullptr;
};

}  // namespace vm
