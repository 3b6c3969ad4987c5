/*
 * Builds the buttons laid over an activity and turns their presses into volume changes, a captured
 * picture to share or a move to another screen. Each button is an item inside a menu of its own:
 * the item carries scale, animation and visibility, the menu carries position and whether presses
 * count. whichLevel decides where the arrows lead and which one is missing. Presses lock buttons
 * at once, and keyed callbacks do the delayed unlocking and leaving. What only the activity can do
 * is asked of the parent through SettingPanalHost.
 */
#include "toolkit/SettingPanal.h"

#include <string>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "toolkit/SettingPanalHost.h"
#include "toolkit/SoundEffectAction.h"

namespace vm {
namespace {

constexpr const char* kTag = "SettingPanal";
constexpr const char* kButtonSound = "Other button.mp3";
constexpr const char* kMusicOn = "soundon.png";
constexpr const char* kMusicOff = "soundof.png";
constexpr const char* kEffectsOn = "micon.png";
constexpr const char* kEffectsOff = "micof.png";

constexpr const char* kTouchOnSettingKey = "SettingPanal.touchonSetting";
constexpr const char* kTouchOnKey = "SettingPanal.fun_settingTouchOn";
constexpr const char* kTouchOffKey = "SettingPanal.fun_settingTouchOff";
constexpr const char* kOpenSheetKey = "SettingPanal.Opensheet";
constexpr const char* kBackKeyOnKey = "SettingPanal.keybak_true";
constexpr const char* kPrevKey = "SettingPanal.replace_scene_prev";
constexpr const char* kNextKey = "SettingPanal.replace_scene_next";

// Parked menus sit this far to the right, out of every hit test and every picture.
constexpr float kParkedX = 10000;

constexpr float kNavigationScale = 1.2f;
constexpr float kButtonScale = 1.1f;
constexpr double kNavigationDelay = 2.0;
// Longer than the slowest unfolding, the share button's 0.3 s wait plus its 0.5 s pop, so the
// column takes presses only once it stands still.
constexpr double kColumnDelay = 1.0;
constexpr double kShareLock = 3.0;
// Equals the two 0.1 s steps of the arrow's press animation, which is therefore seen to its end
// before the screen changes.
constexpr double kLeaveDelay = 0.2;

// The column unfolds one button after another, the share button last.
constexpr float kMenuDelay = 0.1f, kMusicDelay = 0.2f, kEffectsDelay = 0.2f, kShareDelay = 0.3f;

}  // namespace

// Places are in design units, and callers multiply them by POSX and POSY. The column hangs under
// the gear at x = 60, from 840 down to 505.
eng::Vec2 SettingPanal::placeOf(Item i) {
    switch (i) {
        case Item::Next:
            return {710, 960};
        case Item::Previous:
            return {170, 960};
        case Item::Setting:
            return {60, 960};
        case Item::Menu:
            return {60, 840};
        case Item::Music:
            return {60, 725};
        case Item::SoundEffect:
            return {60, 615};
        case Item::Share:
            return {60, 505};
    }
    return {};
}

// The levels run 1 hair salon, 2 spa, 3 makeup, 4 dress-up. Level 1 and unknown levels have no
// previous step, which leaveTo answers by staying. A change of order must be made here, in nextOf
// and in isDeadEnd together.
std::optional<SettingPanal::Step> SettingPanal::previousOf(int level) {
    switch (level) {
        case 2:
            return Step{Screen::HairSalon, 1.3};
        case 3:
            return Step{Screen::Spa, 1.3};
        case 4:
            return Step{Screen::Makeup, 1.3};
        default:
            return std::nullopt;
    }
}

std::optional<SettingPanal::Step> SettingPanal::nextOf(int level) {
    switch (level) {
        case 1:
            return Step{Screen::Spa, 1.4};
        case 2:
            return Step{Screen::Makeup, 1.3};
        case 3:
            return Step{Screen::Dressup, 1.3};
        default:
            return std::nullopt;
    }
}

eng::Ptr<SettingPanal> SettingPanal::create() {
    eng::Ptr<SettingPanal> layer(new SettingPanal());
    return layer->init() ? layer : nullptr;
}

// Null means the build failed, so callers must check. Otherwise the activity holds the panel as
// its child and the returned pointer is only borrowed.
SettingPanal* SettingPanal::attachTo(eng::Layer& activity, int z) {
    eng::Ptr<SettingPanal> panel = create();
    if (!panel) {
        VM_LOGE(kTag, "the settings panel cannot be built; the activity goes without it");
        return nullptr;
    }
    activity.addChild(panel.get(), z);
    return panel.get();
}

bool SettingPanal::init() {
    if (!eng::Layer::init()) return false;
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    audio.stopAllEffects();
    state_ = kClosed;
    layout_ = true;
    // The settings are applied anew by each panel that is built. Any value other than 0 counts as
    // on here.
    audio.setBackgroundMusicVolume(music != 0 ? 1.0f : 0.0f);
    audio.setEffectsVolume(effects != 0 ? 1.0f : 0.0f);

    const float v = ViewScale();
    addItem(Item::Next, "next.png", &SettingPanal::Next, 100,
            whichLevel == 4 ? 0.0f : kNavigationScale * v);
    addItem(Item::Previous, "pre.png", &SettingPanal::Prev, 101,
            whichLevel == 1 ? 0.0f : kNavigationScale * v);
    addItem(Item::Setting, "setting1.png", &SettingPanal::Setting, 499, kButtonScale * v);
    // The column is built at scale 0, so it cannot be seen until the gear's pop scales it up.
    addItem(Item::Menu, "menu.png", &SettingPanal::Menu, 502, 0);
    addItem(Item::Music, music == 0 ? kMusicOff : kMusicOn, &SettingPanal::Sound, 503, 0);
    addItem(Item::SoundEffect, effects == 0 ? kEffectsOff : kEffectsOn, &SettingPanal::Sound_effect,
            503, 0);
    addItem(Item::Share, "share1.png", &SettingPanal::Share, 504, 0);
    // Only the gear takes presses from the start. The arrows are unlocked by the callback
    // scheduled below, the column 1 s after it is opened.
    for (int i = 0; i < kItemCount; ++i) {
        if (static_cast<Item>(i) != Item::Setting)
            menus_[static_cast<size_t>(i)]->setEnabled(false);
    }
    // A button with nowhere to go is not merely shrunk away: nothing ever shows it.
    for (Item i : {Item::Next, Item::Previous})
        item(i)->setVisible(!isDeadEnd(i));

    // Raised and stretched so that the row sits at the top edge of a squeezed activity.
    setPositionY(positionY() + 250);
    setScaleY(scaleY() * 1.1f);

    scheduleOnce(kTouchOnSettingKey, kNavigationDelay, [this](float) { touchonSetting(); });
    return true;
}

void SettingPanal::addItem(Item i, const char* picture, void (SettingPanal::*handler)(), int z,
                           float scale) {
    auto item = eng::MenuItemImage::create(picture, "",
                                           [this, handler](eng::MenuItem*) { (this->*handler)(); });
    item->setScale(scale);
    // A menu for each item lets a single button be locked or moved without touching the others.
    auto menu = eng::Menu::create({eng::Ptr<eng::MenuItem>(item)});
    const eng::Vec2 at = placeOf(i);
    menu->setPosition(at.x * POSX(), at.y * POSY());
    addChild(menu.get(), z);
    // Plain pointers: they stay good only as long as the menu remains a child of this panel.
    items_[index(i)] = item.get();
    menus_[index(i)] = menu.get();
}

SettingPanalHost* SettingPanal::host() const {
    // Looked up at each call, so the result is null while the panel has no parent, as during init,
    // or when the parent does not implement the interface.
    return dynamic_cast<SettingPanalHost*>(parent());
}

eng::Layer* SettingPanal::activity() const {
    return dynamic_cast<eng::Layer*>(parent());
}

// --- showing -------------------------------------------------------------------------------

void SettingPanal::showSettingPanal() {
    // Undoes hideSettingPanal and also the places given by isviewdone. Scale, visibility and locks
    // are left as they are.
    for (int i = 0; i < kItemCount; ++i) {
        const eng::Vec2 at = placeOf(static_cast<Item>(i));
        menus_[static_cast<size_t>(i)]->setPosition(at.x * POSX(), at.y * POSY());
    }
}

void SettingPanal::hideSettingPanal() {
    for (eng::Menu* m : menus_)
        m->setPositionX(kParkedX);
}

void SettingPanal::isviewdone() {
    // Everything is parked first, and only Previous, Menu and Share get a place again below, with
    // Menu moving up to the gear's corner. Next may be visible and enabled, yet it stays parked
    // until showSettingPanal.
    hideSettingPanal();
    for (Item i : {Item::Menu, Item::Share, Item::Next, Item::Previous})
        item(i)->setVisible(!isDeadEnd(i));
    setNextPreviousEnabled();
    menu(Item::Share)->setEnabled(true);
    menu(Item::Menu)->setEnabled(true);
    const float end = kButtonScale * ViewScale();
    item(Item::Menu)->runAction(pop(0.1f, 180, end));
    item(Item::Share)->runAction(pop(0.1f, 180, end));
    // The previous button only comes up where there is an activity to go back to.
    if (!isDeadEnd(Item::Previous)) item(Item::Previous)->runAction(pop(0.1f, 180, end));
    menu(Item::Previous)->setPosition(170 * POSX(), 961 * POSY());
    menu(Item::Menu)->setPosition(60 * POSX(), 961 * POSY());
    menu(Item::Share)->setPosition(60 * POSX(), 845 * POSY());
}

// --- actions -------------------------------------------------------------------------------

eng::Ptr<eng::FiniteTimeAction> SettingPanal::pop(float delay, float turn, float endScale) const {
    std::vector<eng::Ptr<eng::FiniteTimeAction>> steps;
    if (delay > 0) steps.push_back(eng::DelayTime::create(delay));
    // First half, 0.3 s: the button turns while it is flattened to a twentieth of its height.
    steps.push_back(eng::Spawn::create(eng::RotateBy::create(0.3, turn),
                                       eng::ScaleTo::create(0.3, POSX(), 0.05f * POSY())));
    // Second half, 0.2 s: it springs to endScale, where 0 folds it away. The jump has no offset,
    // so after three hops of 10 the button is back where it was.
    steps.push_back(eng::Spawn::create(
        eng::EaseBackInOut::create(eng::ScaleTo::create(0.2, endScale)),
        eng::JumpBy::create(0.2, {0, 0}, 10, 3), eng::RotateBy::create(0.2, turn)));
    // Two turns of 180 make 360, and this sets the angle to exactly 0. It also clears the tilt
    // left by an earlier pop that was cut short, so rotation never builds up.
    steps.push_back(eng::RotateTo::create(0, 0));
    return eng::Sequence::create(std::move(steps));
}

// Ends on 1.1 ViewScale, the same size as kButtonScale gives, so a button of the open column comes
// to rest at its usual size after 0.3 s.
eng::Ptr<eng::FiniteTimeAction> SettingPanal::squash() const {
    const float v = ViewScale();
    return eng::Sequence::create(eng::ScaleTo::create(0.1, 1.1f * v),
                                 eng::ScaleTo::create(0.1, 0.9f * v),
                                 eng::ScaleTo::create(0.1, 1.1f * v));
}

// --- touch switches ------------------------------------------------------------------------

bool SettingPanal::isDeadEnd(Item i) {
    // Tests just the two ends of the run. A whichLevel outside 1 to 4 passes here and is caught
    // later by leaveTo.
    return (i == Item::Next && whichLevel == 4) || (i == Item::Previous && whichLevel == 1);
}

void SettingPanal::setNextPreviousEnabled() {
    for (Item i : {Item::Next, Item::Previous})
        menu(i)->setEnabled(!isDeadEnd(i));
}

void SettingPanal::touchonSetting() {
    setNextPreviousEnabled();
}

void SettingPanal::fun_settingTouchOn() {
    for (Item i : {Item::Music, Item::SoundEffect, Item::Share, Item::Menu})
        menu(i)->setEnabled(true);
    setNextPreviousEnabled();
}

void SettingPanal::fun_settingTouchOff() {
    // The gear is not in this list, so it can still be pressed while the other buttons are locked.
    for (Item i :
         {Item::Music, Item::SoundEffect, Item::Share, Item::Menu, Item::Next, Item::Previous})
        menu(i)->setEnabled(false);
}

void SettingPanal::setBackKey(bool enabled) {
    // The dress-up keeps its back key to itself.
    if (whichLevel < 1 || whichLevel > 3) return;
    // A parent that is not a Layer, or no parent at all, makes this do nothing.
    if (eng::Layer* a = activity()) a->setBackKeyEnabled(enabled);
}

void SettingPanal::keybak_true() {
    setBackKey(true);
}

void SettingPanal::keyback_false() {
    setBackKey(false);
}

// --- buttons -------------------------------------------------------------------------------

void SettingPanal::Setting() {
    eng::MenuItemImage* gear = item(Item::Setting);
    // Presses during the gear's own 0.5 s pop are dropped, so state_ cannot flip again in the
    // middle of it.
    if (gear->numberOfRunningActions() > 0) return;
    // The gear is done after 0.5 s but the share button only after 0.8 s, so a quick second press
    // can find the column still moving. Its old actions would fight the new pops over scale and
    // rotation.
    for (Item i : {Item::Setting, Item::Menu, Item::Music, Item::SoundEffect, Item::Share})
        item(i)->stopAllActions();
    eng::Engine::current().audio().playEffect(kButtonSound);
    const float v = ViewScale();
    const bool opening = state_ == kClosed;
    const float turn = opening ? 180.0f : -180.0f;
    // Closing uses the same pop as opening, turned the other way and ending at scale 0.
    const float columnEnd = opening ? kButtonScale * v : 0.0f;
    state_ = opening ? kOpen : kClosed;
    gear->runAction(pop(0, turn, kButtonScale * v));
    item(Item::Menu)->runAction(pop(kMenuDelay, turn, columnEnd));
    item(Item::Music)->runAction(pop(kMusicDelay, turn, columnEnd));
    item(Item::SoundEffect)->runAction(pop(kEffectsDelay, turn, columnEnd));
    item(Item::Share)->runAction(pop(kShareDelay, turn, columnEnd));
    if (opening) {
        scheduleOnce(kTouchOnKey, kColumnDelay, [this](float) { fun_settingTouchOn(); });
    } else {
        // A column closed between 0.5 s and 1 s after opening still has its unlock pending, which
        // would enable the folded buttons.
        unschedule(kTouchOnKey);
        unschedule(kTouchOffKey);
        fun_settingTouchOff();
    }
}

void SettingPanal::Sound() {
    eng::MenuItemImage* button = item(Item::Music);
    // Drops presses while the button is still squashing or unfolding, so one animation goes with
    // one switch.
    if (button->numberOfRunningActions() > 0) return;
    button->runAction(squash());
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    // Anything but 1 becomes 1, so after a press the value is 0 or 1.
    music = music == 1 ? 0 : 1;
    button->setNormalImage(music == 1 ? kMusicOn : kMusicOff);
    audio.setBackgroundMusicVolume(music == 1 ? 1.0f : 0.0f);
    if (music == 1) audio.playEffect(kButtonSound);
}

void SettingPanal::Sound_effect() {
    eng::MenuItemImage* button = item(Item::SoundEffect);
    if (button->numberOfRunningActions() > 0) return;
    button->runAction(squash());
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    effects = effects == 1 ? 0 : 1;
    button->setNormalImage(effects == 1 ? kEffectsOn : kEffectsOff);
    // The volume is set before the click is played, so that the click confirming effects are on
    // again can be heard.
    audio.setEffectsVolume(effects == 1 ? 1.0f : 0.0f);
    if (effects == 1) audio.playEffect(kButtonSound);
}

void SettingPanal::Menu() {
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    // Must come before the click, which it would otherwise cut off.
    audio.stopAllEffects();
    audio.playEffect(kButtonSound);
    // Locked at once, so a second press cannot ask for the chooser again.
    menu(Item::Menu)->setEnabled(false);
    item(Item::Menu)->runAction(squash());
    state_ = kClosed;
    if (whichLevel == 3) saveLookBeforeLeaving(false);
    goToScreen(Screen::Chooser, 1.5);
}

void SettingPanal::Prev() {
    pressNavigation(Item::Previous);
    // whichLevel is read when this fires, not at the press.
    scheduleOnce(kPrevKey, kLeaveDelay, [this](float) { replace_scene_prev(); });
}

void SettingPanal::Next() {
    pressNavigation(Item::Next);
    scheduleOnce(kNextKey, kLeaveDelay, [this](float) { replace_scene_next(); });
}

void SettingPanal::pressNavigation(Item pressed) {
    // The back key and both arrows are locked before the animation starts, so no second way out
    // can be chosen during the 0.2 s before leaving.
    keyback_false();
    menu(Item::Previous)->setEnabled(false);
    menu(Item::Next)->setEnabled(false);
    const float v = ViewScale();
    // Swells to 1.3 and settles at 1.2 ViewScale, the arrow's resting size, with the click
    // starting on the way back.
    item(pressed)->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.1, 1.3f * v),
                              eng::Spawn::create(SoundEffectAction::create(kButtonSound, 0.2f),
                                                 eng::ScaleTo::create(0.1, kNavigationScale * v))));
}

// --- leaving -------------------------------------------------------------------------------

void SettingPanal::saveLookBeforeLeaving(bool clearPainted) {
    // Without a host the look is simply not saved. The flags are cleared when an arrow leaves
    // level 3 and kept when Menu does.
    if (SettingPanalHost* h = host()) h->saveLook();
    if (clearPainted) {
        Blush_okok = false;
        EyeShadow_okok = false;
        EyeBraw_okok = false;
    }
}

void SettingPanal::leaveTo(const std::optional<Step>& step, const char* which) {
    if (!step) {
        VM_LOGE(kTag, "no %s activity after activity %d; staying", which, whichLevel);
        return;
    }
    // Saved before the change of screen, because the look is asked of the activity being left.
    if (whichLevel == 3) saveLookBeforeLeaving(true);
    goToScreen(step->screen, step->fadeSeconds);
}

void SettingPanal::replace_scene_prev() {
    leaveTo(previousOf(whichLevel), "previous");
}

void SettingPanal::replace_scene_next() {
    leaveTo(nextOf(whichLevel), "next");
}

// --- share ---------------------------------------------------------------------------------

void SettingPanal::Share() {
    fun_settingTouchOff();
    keyback_false();
    // A second press while the first is still squashing only keeps everything locked until
    // the first press unlocks it.
    if (item(Item::Share)->numberOfRunningActions() > 0) return;
    keyback_false();
    item(Item::Share)->runAction(squash());
    eng::Engine::current().audio().playEffect(kButtonSound);

    // The panel unlocks whether or not there was a picture to share.
    scheduleOnce(kOpenSheetKey, kShareLock, [this](float) { Opensheet(); });
    scheduleOnce(kBackKeyOnKey, kShareLock, [this](float) { keybak_true(); });

    // The picture is on disk before the sheet is opened. A failed capture skips only the sheet, as
    // both unlocks are already scheduled.
    if (captureActivity()) demoClass::Open_Share_Sheet();
}

bool SettingPanal::captureActivity() {
    // Draws the parent into a picture the size of the window and writes it to kShareFile. Scale,
    // position and visibility are put back before the file is written, so a failed save leaves the
    // activity as it was on screen.
    eng::Engine& engine = eng::Engine::current();
    eng::Node* parentNode = parent();
    if (!parentNode) {
        VM_LOGE(kTag, "share: the panel is on no activity; nothing to capture");
        return false;
    }
    const eng::Size window = engine.director().windowSize();
    const int w = static_cast<int>(window.width);
    const int h = static_cast<int>(window.height);
    // Done before the window-sized target is made, so pictures that only the cache was holding no
    // longer take up memory beside it.
    engine.textures().removeAll();
    eng::Ptr<eng::RenderTexture> target = eng::RenderTexture::create(w, h);
    if (!target) {
        VM_LOGE(kTag, "share: no %d x %d picture can be made; not sharing", w, h);
        return false;
    }
    target->setPosition(window.width / 2, window.height / 2);

    SettingPanalHost* activityHooks = host();
    // Paired with restoreAfterShareCapture below. Nothing between the two may return early, or the
    // activity would stay in its capture state.
    if (activityHooks) activityHooks->prepareShareCapture();
    // The panel is a child of the node being drawn, so its buttons would appear in the picture.
    for (eng::MenuItemImage* i : items_)
        i->setVisible(false);
    const float scaleX = parentNode->scaleX();
    const float scaleY = parentNode->scaleY();
    // Takes off the activity's squeeze, for example a height scale of 0.7, for the length of the
    // drawing.
    parentNode->setScale(1.0f, 1.0f);

    // A small device shows the activity at its full height for the picture: the hair salon
    // by stretching its character layer, the others by moving the whole activity.
    const bool small = isIphone5 || isIphone;
    const eng::Vec2 position = parentNode->position();
    // Null on the other levels or without a host, and then both the stretching and the putting
    // back are skipped.
    eng::Node* stretched =
        whichLevel == 1 && activityHooks ? activityHooks->shareStretchedLayer() : nullptr;
    const float stretchedScaleY = stretched ? stretched->scaleY() : 0.0f;
    if (small) {
        if (whichLevel == 1) {
            if (stretched) stretched->setScaleY(POSY());
        } else {
            // Up 88 when only isIphone5 is set; with isIphone, 44 are taken off again, leaving 44.
            parentNode->setPositionY(parentNode->positionY() + 88);
            if (isIphone) parentNode->setPositionY(parentNode->positionY() - 44);
        }
    }

    // Starts from full transparency, so whatever the activity does not cover stays transparent in
    // the picture.
    target->clear({0, 0, 0, 0});
    target->drawNode(*parentNode);

    // Put back exactly what was there: the salon's character layer is squeezed by its own
    // build, so a fixed scale would leave it stretched after the capture.
    if (stretched) stretched->setScaleY(stretchedScaleY);
    // The position was read before the shift, so this one call undoes both the 88 and the 44.
    parentNode->setPosition(position);
    parentNode->setScale(scaleX, scaleY);
    // Visibility is worked out again rather than remembered: a dead-end arrow stays hidden, and a
    // folded column stays unseen through its scale of 0.
    for (int i = 0; i < kItemCount; ++i)
        items_[static_cast<size_t>(i)]->setVisible(!isDeadEnd(static_cast<Item>(i)));
    if (activityHooks) activityHooks->restoreAfterShareCapture();

    const std::optional<std::string> path = engine.files().writablePath(kShareFile);
    if (!path) {
        VM_LOGE(kTag, "share: no writable folder for \"%s\"; not sharing", kShareFile);
        return false;
    }
    if (!target->saveToFile(*path)) {
        VM_LOGE(kTag, "share: \"%s\" could not be saved; not sharing", path->c_str());
        return false;
    }
    VM_LOGI(kTag, "Image Captured Successfully");
    return true;
}

}  // namespace vm
