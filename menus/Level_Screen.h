#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "shell/Navigation.h"

namespace vm {

// The activity chooser: four round activity icons with their localised captions spin into a
// frame, with a back button (to the title) and a language button above them. Tapping an
// icon bounces it, bursts stars there and opens the activity 1.0 s later through a 1.5 s
// round fade. Touches are off for the first 5.0 s and the back key for the first 4.0 s.
class Level_Screen : public eng::Layer {
  public:
    static eng::Ptr<Level_Screen> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "Level_Screen"; }

    // Timed members, run by the screen's own timers.
    void show_morebutton();
    void touch_on();
    void manage_keyback();
    // Opens the selected activity through a 1.5 s round fade.
    void Open_Level();
    // Opens the language popup on top of the chooser (z-order 10,000,000).
    void open_multilang();

    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    void onBackKey() override;

    static constexpr int kActivityCount = 4;
    static constexpr int kPopupZ = 10000000;
    // The activity an icon opens: 0 hair salon, 1 spa, 2 makeup, 3 dress-up.
    static Screen activityOf(int index);

    eng::Sprite* icon(int i) const { return icons_[static_cast<size_t>(i)]; }
    eng::Label* caption(int i) const { return captions_[static_cast<size_t>(i)]; }
    eng::Sprite* background() const { return background_; }
    eng::Sprite* backButton() const { return backButton_; }
    eng::Sprite* languageButton() const { return languageButton_; }
    eng::Sprite* frame() const { return frame_; }
    eng::ParticleSystem* stars() const { return stars_; }
    int selectedActivity() const { return selected_; }
    eng::Layer* popup() const { return popup_; }
    eng::Vec2 lastTouchPoint() const { return lastTouch_; }

  private:
    Level_Screen() = default;
    void buildIcons();
    void closePopup();

    std::array<eng::Sprite*, kActivityCount> icons_{};
    std::array<eng::Label*, kActivityCount> captions_{};
    eng::Sprite* background_ = nullptr;
    eng::Sprite* backButton_ = nullptr;
    eng::Sprite* languageButton_ = nullptr;
    eng::Sprite* frame_ = nullptr;
    eng::ParticleSystem* stars_ = nullptr;
    int selected_ = 0;
    // The open popup; compared with the children, never followed, since its own close
    // button may already have removed it.
    eng::Layer* popup_ = nullptr;
    eng::Vec2 lastTouch_;
};

}  // namespace vm
