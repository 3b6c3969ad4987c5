#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "toolkit/SettingPanal.h"

namespace vm {

// The spa (activity 2). For now: its background, the settings panel, the activity framing
// and the back key to the chooser.
class SpaView : public eng::Layer {
  public:
    static eng::Ptr<SpaView> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "SpaView"; }

    // Back to the activity chooser through a 1.5 s round fade.
    void onBackKey() override;

    eng::Sprite* background() const { return background_; }
    SettingPanal* settingPanal() const { return panel_; }

    static constexpr int kPanelZ = 100000;

  private:
    SpaView() = default;
    eng::Sprite* background_ = nullptr;
    SettingPanal* panel_ = nullptr;
};

}  // namespace vm
