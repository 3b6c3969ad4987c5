#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "toolkit/SettingPanal.h"
#include "toolkit/SettingPanalHost.h"

namespace vm {

// The hair salon (activity 1). For now: its background, its (still empty) character layer,
// the settings panel, and the back key to the chooser.
class HairSalon : public eng::Layer, public SettingPanalHost {
  public:
    static eng::Ptr<HairSalon> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "HairSalon"; }

    // Back to the activity chooser through a 1.5 s round fade.
    void onBackKey() override;

    // The share capture of a small device stretches the character layer, not the salon.
    eng::Node* shareStretchedLayer() override { return characterLayer_; }

    eng::Sprite* background() const { return background_; }
    eng::Layer* characterLayer() const { return characterLayer_; }
    SettingPanal* settingPanal() const { return panel_; }

    static constexpr int kPanelZ = 1000000;

  private:
    HairSalon() = default;
    ~HairSalon() override;
    eng::Sprite* background_ = nullptr;
    eng::Layer* characterLayer_ = nullptr;
    SettingPanal* panel_ = nullptr;
};

}  // namespace vm
