#pragma once

#include <array>
#include <optional>

#include "engine/actions/Action.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "shell/Navigation.h"

namespace vm {

class SettingPanalHost;

// The panel every activity carries on top of itself: previous and next activity, and a
// settings button that unfolds a column of menu, music, sound effects and share. It steps
// through the activities in the order hair salon (whichLevel 1), spa, makeup, dress-up (4),
// returns to the chooser, switches the two sound channels and captures the activity to
// "Image_Save.png" for the host's share sheet. Each button is a one-item menu of its own; a
// menu is switched off while its button must not answer.
//
// The panel reads whichLevel when it is built, so the activity sets it first. It talks to
// its parent through SettingPanalHost when the parent is one.
class SettingPanal : public eng::Layer {
  public:
    static eng::Ptr<SettingPanal> create();
    // Builds a panel and adds it to the activity at z-order z: the one call an activity
    // makes. The panel, owned by the activity, or nothing when it cannot be built.
    static SettingPanal* attachTo(eng::Layer& activity, int z);
    bool init() override;
    std::string_view className() const override { return "SettingPanal"; }

    enum class Item { Next, Previous, Setting, Menu, Music, SoundEffect, Share };
    static constexpr int kItemCount = 7;

    // Puts the seven menus back at their places / parks them far to the right, changing
    // nothing else (activities hide the panel while a tool is dragged).
    void showSettingPanal();
    void hideSettingPanal();
    // The dress-up's finished layout: previous, menu and share in a row at the top.
    void isviewdone();

    // The buttons.
    void Setting();
    void Menu();
    void Sound();
    void Sound_effect();
    void Share();
    void Prev();
    void Next();

    // Timed members, run by the panel's own timers.
    void touchonSetting();
    void fun_settingTouchOn();
    void fun_settingTouchOff();
    void Opensheet() { fun_settingTouchOn(); }
    void keybak_true();
    void keyback_false();
    void replace_scene_prev();
    void replace_scene_next();

    // Where previous and next lead from an activity, and through how long a round fade;
    // nothing where the button is hidden.
    struct Step {
        Screen screen;
        double fadeSeconds;
    };
    static std::optional<Step> previousOf(int level);
    static std::optional<Step> nextOf(int level);

    static constexpr int kClosed = 1;
    static constexpr int kOpen = 2;
    int state() const { return state_; }
    bool layoutFlag() const { return layout_; }

    eng::MenuItemImage* item(Item i) const { return items_[index(i)]; }
    eng::Menu* menu(Item i) const { return menus_[index(i)]; }
    // The design point the menu of an item stands at.
    static eng::Vec2 placeOf(Item i);

    // What a share leaves behind; a test and the runner look at it.
    static constexpr const char* kShareFile = "Image_Save.png";

  private:
    SettingPanal() = default;
    static size_t index(Item i) { return static_cast<size_t>(i); }
    SettingPanalHost* host() const;
    eng::Layer* activity() const;

    void addItem(Item i, const char* picture, void (SettingPanal::*handler)(), int z, float scale);
    // The unfold and fold of the column; turn is +180 or -180 degrees.
    eng::Ptr<eng::FiniteTimeAction> pop(float delay, float turn, float endScale) const;
    eng::Ptr<eng::FiniteTimeAction> squash() const;
    // Draws the activity into "Image_Save.png"; false when there is no picture to share.
    bool captureActivity();
    // Saves the makeup look when leaving the makeup table; previous and next also start the
    // next visit with nothing painted.
    void saveLookBeforeLeaving(bool clearPainted);
    // The shared press of previous and next: both locked, the pressed one bounces.
    void pressNavigation(Item pressed);
    void leaveTo(const std::optional<Step>& step, const char* which);
    // Previous in the hair salon, next in the dress-up: never shown, never enabled.
    static bool isDeadEnd(Item i);
    void setNextPreviousEnabled();
    void setBackKey(bool enabled);

    std::array<eng::MenuItemImage*, kItemCount> items_{};
    std::array<eng::Menu*, kItemCount> menus_{};
    int state_ = kClosed;
    bool layout_ = false;
};

}  // namespace vm
