#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "toolkit/ParticleSetup.h"
#include "toolkit/SettingPanalHost.h"

namespace vm {

class SettingPanal;

// The dress-up wardrobe (activity 4): the girl full-length wearing the makeup look saved at
// the makeup table, seven wardrobe categories along the bottom and a column of nine item
// thumbnails per category on the right. A tapped thumbnail flies its item onto the girl; a
// second tap takes it off. Once an item of every category was put on during the visit the
// girl says a closing line and "Done.png" pulses; pressing it clears the wardrobe away for the
// finished look. Her eyes follow the finger. The back key returns to the activity chooser.
class Dressup : public eng::Layer, public SettingPanalHost {
  public:
    static constexpr int kCategories = 7;
    static constexpr int kItems = 9;
    // The settings panel and the completion bursts sit above the whole dress-up.
    static constexpr int kPanelZ = 100000;
    // Categories worn by their own sprite: 1 dress, 2 earrings, 3, 4 hair, 5 necklace, 6,
    // 7 footwear.
    enum Category { Dress = 1, Earrings, Third, Hair, Necklace, Sixth, Footwear };

    static eng::Ptr<Dressup> create();
    static eng::Ptr<eng::Scene> scene();
    bool init() override;
    std::string_view className() const override { return "Dressup"; }

    void onTouchesBegan(const std::vector<eng::Touch>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch>& touches) override;
    // Back to the activity chooser through a 1.5 s round fade.
    void onBackKey() override;

    // The eyeballs lean toward the touch point; StopEyeRotation puts them back.
    void EyeRotation();
    void StopEyeRotation();
    // Shows thumbnails 1 to 4 of the current category / stops, hides and shrinks all 63.
    void showtool();
    void hidetool();
    // The pop of a tapped button, unless it is already popping.
    void Tap_Effect(eng::Sprite* sprite);
    // The closing line and the "Done.png" pulse, once all seven categories were chosen.
    void check_all_tool();
    // A random compliment (none for three draws in fifteen), then 1.5 s without another.
    void AppritiationSound();
    void setTrueAppritiationSound();
    // Timed members, run by the screen's own timers.
    void start_keyback();
    void start_touch();
    void actionfinished();

    // Around a share capture: the wardrobe, the category panel and "Done.png" step out of the
    // picture, and come back unless the look is finished.
    void prepareShareCapture() override;
    void restoreAfterShareCapture() override;

    // --- state and nodes, for the settings panel, the runner and the tests ------------------
    int currentCategory() const { return category_; }
    int thumbnailPage() const { return page_; }
    bool categoryDone(int c) const { return done_[static_cast<size_t>(c - 1)]; }
    bool isLookComplete() const { return lookComplete_; }
    bool isFinished() const { return finished_; }
    bool categoryArrowsBusy() const { return arrowsBusy_; }
    bool appreciationAllowed() const { return appreciationAllowed_; }
    bool itemChosen() const { return itemChosen_; }
    eng::Vec2 touchPoint() const { return touchPoint_; }

    eng::Sprite* background() const { return background_; }
    eng::Layer* categoryPanel() const { return categoryPanel_; }
    eng::Sprite* categoryButton(int k) const { return buttons_[static_cast<size_t>(k - 1)]; }
    eng::Sprite* categoryRightArrow() const { return categoryRight_; }
    eng::Sprite* categoryLeftArrow() const { return categoryLeft_; }
    eng::Layer* wardrobe() const { return wardrobe_; }
    eng::Sprite* nextThumbnailsArrow() const { return thumbsNext_; }
    eng::Sprite* previousThumbnailsArrow() const { return thumbsPrevious_; }
    eng::Sprite* thumbnail(int c, int i) const {
        return thumbs_[static_cast<size_t>(c - 1)][static_cast<size_t>(i - 1)];
    }
    eng::Layer* characterLayer() const { return character_; }
    // The sprite that wears category c.
    eng::Sprite* wearer(int c) const { return wearers_[static_cast<size_t>(c - 1)]; }
    eng::Sprite* face() const { return face_; }
    eng::Sprite* eyeShadow() const { return eyeShadow_; }  // null without a saved eye shadow
    eng::Sprite* eyebrows() const { return eyebrows_; }
    eng::Sprite* lips() const { return lips_; }
    eng::Sprite* eyeballs() const { return eyeballs_; }
    eng::Sprite* eyeliner() const { return eyeliner_; }
    eng::Sprite* eyelashes() const { return eyelashes_; }
    eng::Sprite* doneButton() const { return doneButton_; }
    eng::Sprite* flyingItem() const { return flying_; }
    ParticleSetup* completionEffects() const { return effects_; }
    SettingPanal* settingPanal() const { return settingPanal_; }

  private:
    Dressup() = default;

    void buildCategoryPanel();
    void buildWardrobe();
    void buildCharacter();
    void buildLook();
    void wearEarlierChoices();
    // A sprite of the look saved at the makeup table, or nothing (logged) when the file
    // cannot be shown.
    eng::Ptr<eng::Sprite> savedLookSprite(const char* fileName);

    // Touch began, step by step; each says whether it handled the touch.
    bool pressDone();
    void pressCategoryArrows();
    bool pressCategoryButton();
    bool pressThumbnailArrows();
    void pressThumbnails();
    void tapThumbnail(int c, int i);
    void putOn(int c, int i, eng::Sprite* thumb);
    void takeOff(int c);
    void compliment(int c);
    void popIn(int c, int i, float wait);
    // Makes thumbnail i of category c visible, loading its picture the first time.
    void showThumbnail(int c, int i);
    void selectButton(int k);

    int category_ = 1;
    int page_ = 0;
    std::array<bool, kCategories> done_{};
    bool lookComplete_ = false;
    bool finished_ = false;
    bool arrowsBusy_ = false;
    bool appreciationAllowed_ = true;
    bool itemChosen_ = false;
    eng::Vec2 touchPoint_;

    eng::Sprite* background_ = nullptr;
    eng::Layer* categoryPanel_ = nullptr;
    std::array<eng::Sprite*, kCategories> buttons_{};
    eng::Sprite* categoryRight_ = nullptr;
    eng::Sprite* categoryLeft_ = nullptr;
    eng::Layer* wardrobe_ = nullptr;
    eng::Sprite* thumbsNext_ = nullptr;
    eng::Sprite* thumbsPrevious_ = nullptr;
    std::array<std::array<eng::Sprite*, kItems>, kCategories> thumbs_{};
    eng::Layer* character_ = nullptr;
    std::array<eng::Sprite*, kCategories> wearers_{};
    eng::Sprite* face_ = nullptr;
    eng::Sprite* eyeShadow_ = nullptr;
    eng::Sprite* eyebrows_ = nullptr;
    eng::Sprite* lips_ = nullptr;
    eng::Sprite* eyeballs_ = nullptr;
    eng::Sprite* eyeliner_ = nullptr;
    eng::Sprite* eyelashes_ = nullptr;
    eng::Sprite* doneButton_ = nullptr;
    eng::Sprite* flying_ = nullptr;
    ParticleSetup* effects_ = nullptr;
    SettingPanal* settingPanal_ = nullptr;
};

}  // namespace vm
