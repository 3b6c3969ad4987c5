#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "toolkit/SettingPanal.h"
#include "toolkit/SettingPanalHost.h"

namespace vm {

// The makeup table (activity 3). For now: its background, the settings panel, the activity
// framing, the back key to the chooser, and a look capture that only empties the texture
// cache.
class makeup : public eng::Layer, public SettingPanalHost {
  public:
    static eng::Ptr<makeup> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "makeup"; }

    // Back to the activity chooser through a 1.5 s round fade; it does not save the look.
    void onBackKey() override;

    // Saves part `part` (1 eyebrows, 2 eye shadow, 3 lips, 4 blush) of the look. For now it
    // only empties the texture cache, as every capture does first.
    void saveImages(int part);
    // The panel leaving the table saves the four parts in order.
    void saveLook() override;

    eng::Sprite* background() const { return background_; }
    SettingPanal* settingPanal() const { return panel_; }

    static constexpr int kPanelZ = 100000;

  private:
    makeup() = default;
    eng::Sprite* background_ = nullptr;
    SettingPanal* panel_ = nullptr;
};

}  // namespace vm
