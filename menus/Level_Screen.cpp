/*
 * Builds the activity chooser, animates it in and turns one tap into a change of screen. init()
 * creates the sprites and queues the timers that switch the back key and the touches on after the
 * entrance. onTouchBegan() does the choosing: an icon's index goes into selected_, which
 * Open_Level() reads a second later, while the back button starts the change to the title at once.
 * The language button adds a LanguageSelection as a child, and the shared flag
 * isMultiLanguagePopupOpen then makes the touch handler pass over the buttons behind it until the
 * popup closes.
 */
#include "menus/Level_Screen.h"

#include <string>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "menus/ButtonSquash.h"
#include "menus/LanguageSelection.h"
#include "menus/LumMultiLanguageString.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"

namespace vm {
namespace {

constexpr const char* kTag = "Level_Screen";
constexpr const char* kMusic = "LEVEL SCREEN MUSIC.mp3";
constexpr const char* kButtonSound = "Other button.mp3";
constexpr const char* kLaunchSound = "particle 1.mp3";
constexpr const char* kCaptionFont = "Arial Rounded MT Bold";
// A starting size only: buildIcons() lowers it for a caption wider than its icon.
constexpr float kCaptionSize = 50;
// Captions straddle the icon's lower rim, half on the icon's ribbon and half on the pale frame;
// a deep plum reads on both where the label's white default vanishes into the frame.
constexpr eng::Color3 kCaptionColor{118, 28, 92};

// Where each icon sits, in design units.
constexpr eng::Vec2 kIconPlaces[Level_Screen::kActivityCount] = {
    {240, 640}, {540, 640}, {240, 320}, {540, 320}};

// Turns design units into screen points: with POSX 2 and POSY 1.5, design(240, 640) gives (480,
// 960).
eng::Vec2 design(float x, float y) {
    return {x * POSX(), y * POSY()};
}

}  // namespace

Screen Level_Screen::activityOf(int index) {
    switch (index) {
        case 0:
            return Screen::HairSalon;
        case 1:
            return Screen::Spa;
        case 2:
            return Screen::Makeup;
        // Index 3 ends here, and so would a number outside 0 to 3, so the switch yields a screen
        // for every input.
        default:
            return Screen::Dressup;
    }
}

// The Ptr owns the new layer before init() runs, so when init() fails the layer is released on
// return and the caller gets null.
eng::Ptr<Level_Screen> Level_Screen::create() {
    eng::Ptr<Level_Screen> layer(new Level_Screen());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> Level_Screen::scene() {
    return eng::Scene::holding(create());
}

bool Level_Screen::init() {
    if (!eng::Layer::init()) return false;
    eng::Engine& engine = eng::Engine::current();
    GoogleAnalytics::sendScreen("velvetmirror_Level_Screen");
    // The cache is emptied before the first sprite below is created, so this screen's own pictures
    // are loaded after the drop and are not part of it.
    engine.textures().removeUnused();
    engine.textures().removeAll();

    // With the music switched off this step is skipped, and the player stays as the screen before
    // left it.
    if (music == 1) {
        eng::AudioPlayer& audio = engine.audio();
        audio.stopBackgroundMusic();
        audio.setBackgroundMusicVolume(1.0f);
        audio.playBackgroundMusic(kMusic, true);
    }

    setBackKeyEnabled(false);
    setTouchEnabled(false);
    // The language popup's close button reads this flag: while it is false, closing the popup does
    // not bring the home screen popup back.
    isMainScreen = false;
    demoClass::LUMPromotion_ShowHomeScreenPopup(false);

    auto background = eng::Sprite::create("lvl_bg.png");
    background->setPosition(design(384, 512));
    background->setScale(POSX(), POSY() * 1.2f);
    addChild(background);
    background_ = background.get();

    // Both top buttons wait above the picture at y 1200, then bounce down to y 960 between 1.0 s
    // and 1.8 s. The raw pointer returned stays valid because the layer holds the button as a
    // child.
    auto addTopButton = [this](const char* picture, float x) {
        auto button = eng::Sprite::create(picture);
        button->setPosition(design(x, 1200));
        button->setScale(buttonScaleX(), buttonScaleY());
        addChild(button);
        button->runAction(eng::Sequence::create(
            eng::DelayTime::create(1.0),
            eng::EaseBounceInOut::create(eng::MoveTo::create(0.8, design(x, 960)))));
        return button.get();
    };
    backButton_ = addTopButton("Back.png", 60);
    languageButton_ = addTopButton("multi.png", 160);

    auto frame = eng::Sprite::create("popup.png");
    frame->setPosition(design(384, 482));
    frame->setScale(0);
    addChild(frame);
    // The frame grows from nothing to 1.1 × ViewScale by 1.5 s and settles at its own scale by 2.0
    // s, just when the first icon starts.
    frame->runAction(eng::Sequence::create(eng::DelayTime::create(1.0),
                                           eng::ScaleTo::create(0.5, 1.1f * ViewScale()),
                                           eng::ScaleTo::create(0.5, POSX(), POSY())));
    frame_ = frame.get();

    buildIcons();

    scheduleOnce("show_morebutton", 1.5f, [this](float) { show_morebutton(); });
    scheduleOnce("touch_on", 5.0f, [this](float) { touch_on(); });
    scheduleOnce("manage_keyback", 4.0f, [this](float) { manage_keyback(); });

    eng::Ptr<eng::ParticleSystem> stars = eng::ParticleSystem::create("Pink_Star_Particle.plist");
    if (stars) {
        stars->setScale(ViewScale());
        stars->setPosition(design(384, 116));
        addChild(stars, 1000);
        // Added silent: the system gives no stars until onTouchBegan() restarts it at the tapped
        // icon.
        stars->stopSystem();
        stars_ = stars.get();
    } else {
        VM_LOGE(kTag, "the icons will open without a star burst");
    }
    LanguageSelection::prepareAhead(engine.spareWork());
    return true;
}

void Level_Screen::buildIcons() {
    for (int i = 0; i < kActivityCount; ++i) {
        const std::string n = std::to_string(i);
        auto icon = eng::Sprite::create("Level_" + n + ".png");
        icon->setScale(0);
        icon->setAnchorPoint({0.5f, 0.5f});
        addChild(icon);
        // The icons follow each other by half a second: icon 0 starts at (0 + 4) × 0.5 = 2.0 s and
        // icon 3 at 3.5 s, landing at 3.8 s. That is before the back key (4.0 s) and the touches
        // (5.0 s) come on, so no tap meets a half-grown icon. A later icon or a longer spin must
        // keep to that limit.
        icon->runAction(eng::Sequence::create(
            eng::DelayTime::create((i + 4) * 0.5),
            eng::Spawn::create(eng::ScaleTo::create(0.3, buttonScaleX(), buttonScaleY()),
                               eng::RotateBy::create(0.3, -360))));

        const eng::Size size = icon->contentSize();
        auto caption =
            eng::Label::create(LumMultiLanguageString("View_" + n), kCaptionFont, kCaptionSize);
        // The caption is a child of the icon, so it is placed in the icon's unscaled space and
        // grows and turns with it. Its height there is close to the lower edge: an icon 400 high
        // puts it at y 2.
        caption->setPosition(size.width * 0.5f, size.height / 200);
        caption->setColor(kCaptionColor);
        icon->addChild(caption);
        // The room is the icon's unscaled width, the space the caption is laid out in. A caption
        // 500 wide on an icon 400 wide goes from size 50 to 40.
        shrinkToFit(*caption, size.width);

        icons_[static_cast<size_t>(i)] = icon.get();
        captions_[static_cast<size_t>(i)] = caption.get();
    }
    for (int i = 0; i < kActivityCount; ++i)
        icons_[static_cast<size_t>(i)]->setPosition(design(kIconPlaces[i].x, kIconPlaces[i].y));
}

void Level_Screen::show_morebutton() {
    demoClass::LUMPromotion_ShowMoreButton();
    demoClass::ShowFullScreenAd();
}

void Level_Screen::touch_on() {
    setTouchEnabled(true);
}

void Level_Screen::manage_keyback() {
    setBackKeyEnabled(true);
}

// Runs 1.0 s after an icon tap, so it relies on selected_ keeping its value; the tap switches
// touches off so that no second icon can replace it.
void Level_Screen::Open_Level() {
    goToScreen(activityOf(selected_), 1.5);
}

// Called at the end of the language button's pop. Creating the popup already sets
// isMultiLanguagePopupOpen, so the buttons here stop answering before it is even added.
void Level_Screen::open_multilang() {
    eng::Ptr<LanguageSelection> popup = LanguageSelection::create();
    if (!popup) {
        VM_LOGE(kTag, "the language popup cannot be built");
        // The screen does not stay locked after this: the timers set by the tap switch touches and
        // the back key on again.
        return;
    }
    popup_ = popup.get();
    addChild(popup, kPopupZ);
}

bool Level_Screen::onTouchBegan(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
    // The touch is still claimed, but the buttons behind the popup must not react to it.
    if (isMultiLanguagePopupOpen) return true;
    const eng::Vec2 p = lastTouch_;
    eng::AudioPlayer& audio = eng::Engine::current().audio();

    for (int i = 0; i < kActivityCount; ++i) {
        eng::Sprite* icon = icons_[static_cast<size_t>(i)];
        if (!icon->boundingBox().containsPoint(p)) continue;
        // A running action would go on changing the icon against the pop, so all are stopped
        // first. The pop ends at the button scale, but it does not touch the rotation, which is
        // therefore put back by hand.
        icon->stopAllActions();
        icon->setRotation(0);
        selected_ = i;
        icon->runAction(buttonPop());
        if (stars_) {
            stars_->resetSystem();
            stars_->setPosition(icon->position());
        }
        audio.playEffect(kLaunchSound);
        // Input goes off for good here: from this point the delayed Open_Level() is the single way
        // on, and a back key press cannot start a second change of screen.
        setTouchEnabled(false);
        setBackKeyEnabled(false);
        demoClass::LUMPromotion_HideMoreButton();
        scheduleOnce("Open_Level", 1.0f, [this](float) { Open_Level(); });
        return true;
    }

    if (backButton_->boundingBox().containsPoint(p)) {
        setBackKeyEnabled(false);
        demoClass::LUMPromotion_HideMoreButton();
        setTouchEnabled(false);
        audio.stopAllEffects();
        audio.playEffect(kButtonSound);
        backButton_->runAction(buttonPop());
        // The squash is not waited for.
        goToScreen(Screen::Title, 1.5);
    } else if (languageButton_->boundingBox().containsPoint(p)) {
        setTouchEnabled(false);
        setBackKeyEnabled(false);
        // Two seconds outlast the 0.4 s pop, so the popup is up and its flag set before touches
        // return.
        scheduleOnce("touch_on", 2.0f, [this](float) { touch_on(); });
        scheduleOnce("manage_keyback", 2.0f, [this](float) { manage_keyback(); });
        audio.playEffect(kButtonSound);
        languageButton_->runAction(eng::Sequence::create(
            buttonPop(), eng::CallFunc::create([this] { open_multilang(); })));
        demoClass::LUMPromotion_HideMoreButton();
    }
    return true;
}

void Level_Screen::onTouchMoved(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
}

void Level_Screen::onTouchEnded(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
    if (!isMultiLanguagePopupOpen)
        VM_LOGD(kTag, "touch ended at (%.1f, %.1f)", lastTouch_.x, lastTouch_.y);
}

void Level_Screen::closePopup() {
    eng::Node* open = nullptr;
    for (const auto& child : children()) {
        if (child.get() == popup_) open = child.get();
    }
    // Removed after the loop, since removing a child inside it would change the list being walked.
    // When the popup has already gone, nothing matches and only the pointer is cleared.
    if (open) removeChild(open);
    popup_ = nullptr;
}

// With the popup open, the key closes just that and stays enabled, so the next press leaves for
// the title. The home screen popup is not shown again, as it belongs to the title.
void Level_Screen::onBackKey() {
    if (isMultiLanguagePopupOpen) {
        demoClass::LUMPromotion_ShowMoreButton();
        isMultiLanguagePopupOpen = false;
        closePopup();
    } else {
        // Switched off first, so that a repeated press during the fade cannot ask for the title
        // twice.
        setBackKeyEnabled(false);
        eng::Engine::current().audio().stopAllEffects();
        goToScreen(Screen::Title, 0.2);
    }
}

}  // namespace vm
