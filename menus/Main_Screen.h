#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "engine/base/SpareWork.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/fx/skeleton/SkeletonNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace vm {

// The title screen: three animated girls in front of the background, the game's title (a
// picture for eleven languages, the red localised text otherwise) and a row of buttons that
// fly in from below: play (to the activity chooser), music, sound effects and language.
// Touches are off for the first 4.0 s and the back key for the first 6.0 s.
class Main_Screen : public eng::Layer {
  public:
    static eng::Ptr<Main_Screen> create();
    static eng::Ptr<eng::Scene> scene();
    // Queues, as spare work, the loading of what the screen's build reads: the girls'
    // skeletons, the stars' list and the written title's fonts. The screen before it calls
    // this, so that the title's first frame need not read them.
    static void prepareAhead(eng::SpareWork& work);
    bool init() override;
    std::string_view className() const override { return "Main_Screen"; }

    // Timed members, run by the screen's own timers.
    void title_true();  // the title may be tapped again
    void setTouchOn();
    void key_true();
    void play_music();
    void ShowCustPopup();
    void titleVocal();
    void ideleffect();
    void Random_Expression_girl1();
    void exp1_finish();  // the girls may change expression again

    // To the activity chooser through a 1.0 s round fade.
    void play();
    // Opens the language popup on top of the title (z-order 100).
    void MultiLanguage_Action();

    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    void onBackKey() override;

    // The nodes, for the runner and the tests. A character whose files are missing is null.
    eng::Sprite* background() const { return background_; }
    eng::SkeletonNode* character(int i) const { return characters_[static_cast<size_t>(i)]; }
    eng::Sprite* panel() const { return panel_; }
    eng::Sprite* playButton() const { return playButton_; }
    eng::Sprite* musicButton() const { return musicButton_; }
    eng::Sprite* soundButton() const { return soundButton_; }
    eng::Sprite* languageButton() const { return languageButton_; }
    eng::Sprite* titlePicture() const { return titlePicture_; }
    eng::Label* titleLabel() const { return titleLabel_; }
    bool usesTitleLabel() const { return usesLabel_; }
    bool isExpressionBusy() const { return expressionBusy_; }
    bool isTitleReady() const { return titleReady_; }
    eng::ParticleSystem* stars() const { return stars_; }
    eng::Vec2 lastTouchPoint() const { return lastTouch_; }

    static constexpr int kCharacterCount = 3;
    static constexpr int kPopupZ = 100;

  private:
    Main_Screen() = default;
    void buildCharacters();
    void buildButtons();
    void buildTitle();
    eng::Sprite* addButton(const char* picture, eng::Vec2 start, int z);
    // The four wobble steps, then a last step to `rest`.
    void wobble(eng::Node& node, float rest);
    void toggleMusic();
    void toggleEffects();
    void closePopup();

    eng::Sprite* background_ = nullptr;
    std::array<eng::SkeletonNode*, kCharacterCount> characters_{};
    eng::Sprite* panel_ = nullptr;
    eng::Sprite* playButton_ = nullptr;
    eng::Sprite* musicButton_ = nullptr;
    eng::Sprite* soundButton_ = nullptr;
    eng::Sprite* languageButton_ = nullptr;
    eng::Sprite* titlePicture_ = nullptr;
    eng::Label* titleLabel_ = nullptr;
    bool usesLabel_ = false;
    bool expressionBusy_ = false;
    bool titleReady_ = false;
    eng::ParticleSystem* stars_ = nullptr;
    eng::Vec2 lastTouch_;
};

}  // namespace vm
