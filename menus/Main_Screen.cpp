/*
 * Builds the title screen, keeps it moving while idle and answers its buttons. prepareAhead()
 * queues the loading of skeletons, stars, pictures and text as small steps before the screen is
 * needed; init() then builds everything and starts the timers that unlock input and drive the idle
 * motion. Touches act on their start, in onTouchBegan(), which switches sound, wobbles the title,
 * or plays a squash whose closing callback opens the chooser or the language popup. The globals
 * music, effects, LanguageID and isMultiLanguagePopupOpen are shared with other screens, so the
 * state set here outlives this one.
 */
#include "menus/Main_Screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/LoadedAhead.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/text/TextRenderer.h"
#include "menus/ButtonSquash.h"
#include "menus/LanguageSelection.h"
#include "menus/LumMultiLanguageString.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"

namespace vm {
namespace {

constexpr const char* kTag = "Main_Screen";
constexpr const char* kMusic = "Main Screen.mp3";
constexpr const char* kTitleVoice = "VELVET MIRROR.mp3";
constexpr const char* kButtonSound = "Other button.mp3";
constexpr const char* kPlaySound = "particle 1.mp3";
constexpr const char* kBackgroundPicture = "main_Bgipad.png";
constexpr const char* kPanelPicture = "panel.png";
constexpr const char* kLanguagePicture = "Multi1.png";
constexpr const char* kPlayPicture = "play.png";
// The file names and the button fields cross over: this pair goes on musicButton_, while the Micon
// pair below goes on soundButton_, which switches the effects.
constexpr const char* kMusicOn = "soundonnn.png";
constexpr const char* kMusicOff = "SOundoff.png";
constexpr const char* kEffectsOn = "Micon1.png";
constexpr const char* kEffectsOff = "Micoff1.png";

// The languages that have a title picture of their own.
struct TitlePicture {
    int languageId;
    const char* file;
};
constexpr TitlePicture kTitlePictures[] = {
    {54, "Chinese(Simplified).png"},
    {13, "title.png"},
    {19, "French.png"},
    {10, "German.png"},
    {15, "Spanish.png"},
    {34, "Dutch.png"},
    {41, "Russian.png"},
    {29, "Korean.png"},
    {26, "Japanese.png"},
    {2, "Arabic.png"},
    {21, "Hindi.png"},
};

// Null tells buildTitle() to write the title as a label instead: id 10 gives "German.png", while
// id 0 has no row and gives null.
const char* titlePictureOf(int languageId) {
    for (const TitlePicture& t : kTitlePictures) {
        if (t.languageId == languageId) return t.file;
    }
    return nullptr;
}

// One girl: her files, skeleton scale, skin, and where she flies from and to.
struct Character {
    const char* json;
    const char* atlas;
    // prepareAhead() and buildCharacters() both pass this same value, so the skeleton is prepared
    // at the scale it is later created with.
    float skeletonScale;
    const char* skin;
    // Seconds before her 1.0 s flight. The start and end points are in buildCharacters(), matched
    // to this table by index, so a new row needs a new point in both lists there.
    float delay;
};
constexpr Character kCharacters[Main_Screen::kCharacterCount] = {
    {"final.json", "final.atlas", 0.8f, "Idle_EB", 0.14f},
    {"Doll_2.json", "Doll_2.atlas", 1.0f, "Idle_EB", 0.7f},
    {"Front_Doll.json", "Front_Doll.atlas", 1.0f, "Idle", 2.1f},
};
constexpr const char* kStarsList = "Pink_Star_Particle.plist";
constexpr const char* kTitleKey = "Velvet Mirror";
constexpr const char* kTitleFont = "GROBOLD";
constexpr float kTitleSize = 80;
constexpr const char* kStartAnimation = "Idle_EB";
// The start animation and the later random ones share this track, so a new one replaces the loop
// before it instead of playing over it.
constexpr int kAnimationTrack = 1;

// Points outside the picture are used on purpose: with POSY 1.5, design(700, -200) has y -300,
// below the lower edge, where a button waits for its flight.
eng::Vec2 design(float x, float y) {
    return {x * POSX(), y * POSY()};
}

// A delay, then a move to `to` in `seconds`.
eng::Ptr<eng::FiniteTimeAction> flyIn(double delay, double seconds, eng::Vec2 to) {
    return eng::Sequence::create(eng::DelayTime::create(delay), eng::MoveTo::create(seconds, to));
}

// As flyIn(), but the move pulls back a little before it starts and overshoots its target before
// it settles.
eng::Ptr<eng::FiniteTimeAction> flyInBackInOut(double delay, double seconds, eng::Vec2 to) {
    return eng::Sequence::create(eng::DelayTime::create(delay),
                                 eng::EaseBackInOut::create(eng::MoveTo::create(seconds, to)));
}

// The idle hop of a button: up by h design units in 0.3 s, down in 0.1 s.
eng::Ptr<eng::FiniteTimeAction> hop(double delay, float h) {
    const float dy = h * POSY();
    // The two moves are relative and cancel out, so a button hopping every few seconds does not
    // drift. hop(2.1, 40) is over after 2.1 + 0.3 + 0.1 = 2.5 s.
    return eng::Sequence::create(eng::DelayTime::create(delay), eng::MoveBy::create(0.3, {0, dy}),
                                 eng::MoveBy::create(0.1, {0, -dy}));
}

// The wobble's last step on small devices settles a little smaller.
float smallDeviceRest() {
    return (isIphone || isIphone5) ? 0.9f * ViewScale() : ViewScale();
}

}  // namespace

// Gives null when init() fails; the Ptr then releases the half-built layer.
eng::Ptr<Main_Screen> Main_Screen::create() {
    eng::Ptr<Main_Screen> layer(new Main_Screen());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> Main_Screen::scene() {
    return eng::Scene::holding(create());
}

// Each item is a step of its own, so the work can be spread out instead of stopping one frame for
// all of it. The character is captured by value because the step runs after this loop has ended.
void Main_Screen::prepareAhead(eng::SpareWork& work) {
    for (const Character& c : kCharacters)
        work.add([c] { eng::SkeletonNode::prepare(c.json, c.atlas, c.skeletonScale); });
    work.add([] { eng::ParticleSystem::prepare(kStarsList); });
    // The pictures too, so that their pixels are ready when the first frame draws them;
    // held until the title is up (what is kept ahead goes when the screen before retires).
    work.add([] {
        eng::Engine& engine = eng::Engine::current();
        auto pictures = std::make_shared<std::vector<eng::Ptr<eng::Texture>>>();
        for (const char* name : {kBackgroundPicture, kPanelPicture, kLanguagePicture, kPlayPicture,
                                 kMusicOn, kMusicOff, kEffectsOn, kEffectsOff}) {
            pictures->push_back(engine.textures().load(name));
        }
        // The language is looked up when the step runs, not when it is queued. A language without
        // a picture adds nothing here and relies on the text steps below.
        if (const char* title = titlePictureOf(LanguageID))
            pictures->push_back(engine.textures().load(title));
        engine.loadedAhead().keep<std::vector<eng::Ptr<eng::Texture>>>("Main_Screen pictures",
                                                                       std::move(pictures));
    });
    // The written title: with a picture of the title there is none, but its text is still
    // laid out, for the fonts and the shaper any later text needs first.
    eng::prepareFont(kTitleFont, work);
    work.add([] {
        // Font and size must match those buildTitle() gives the label, or the text laid out here
        // is not the one drawn.
        eng::TextStyle style;
        style.fontName = kTitleFont;
        style.fontSize = kTitleSize;
        eng::prepareText(LumMultiLanguageString(kTitleKey), style);
    });
}

bool Main_Screen::init() {
    if (!eng::Layer::init()) return false;
    GoogleAnalytics::sendScreen("velvetmirror_Main_Screen");
    // The language popup's close button reads this to decide whether to show the home screen popup
    // again.
    isMainScreen = true;
    // Locks the title picture against taps until title_true() runs; a tap on it sets the same lock
    // again.
    titleReady_ = false;
    scheduleOnce("title_true", 2.5f, [this](float) { title_true(); });

    clearCarriedLook();
    // A popup of an earlier title went with its scene.
    lang = nullptr;

    setBackKeyEnabled(false);
    setTouchEnabled(false);
    scheduleOnce("setTouchOn", 4.0f, [this](float) { setTouchOn(); });
    scheduleOnce("key_true", 6.0f, [this](float) { key_true(); });
    scheduleOnce("play_music", 0.2f, [this](float) { play_music(); });
    scheduleOnce("ShowCustPopup", 1.0f, [this](float) { ShowCustPopup(); });

    auto background = eng::Sprite::create(kBackgroundPicture);
    background->setPosition(design(384, 512));
    background->setScale(POSX(), POSY());
    addChild(background, 0);
    background_ = background.get();

    buildCharacters();
    buildButtons();

    eng::AudioPlayer& audio = eng::Engine::current().audio();
    // Both buttons are built with their "on" pictures, so this must follow buildButtons() to show
    // the stored state.
    soundButton_->setTexture(effects != 0 ? kEffectsOn : kEffectsOff);
    if (music == 0) {
        musicButton_->setTexture(kMusicOff);
        audio.setBackgroundMusicVolume(0.0f);
    } else {
        musicButton_->setTexture(kMusicOn);
        audio.setBackgroundMusicVolume(1.0f);
    }
    // Started even with the music off, at volume 0. play_music() stops it 0.2 s later and starts
    // it again only when music is 1.
    audio.playBackgroundMusic(kMusic, true);

    buildTitle();
    LanguageSelection::prepareAhead(eng::Engine::current().spareWork());

    schedule("ideleffect", 5.0f, [this](float) { ideleffect(); });
    scheduleOnce("titleVocal", 1.0f, [this](float) { titleVocal(); });
    // An interval of 0 asks for a call on every frame; expressionBusy_ lets one through about
    // every 3 s.
    schedule("Random_Expression_girl1", 0.0f, [this](float) { Random_Expression_girl1(); });
    return true;
}

// Puts each girl outside the picture (left, right and below) and flies her in. A girl who cannot
// be loaded is logged and skipped, and the others keep their own index.
void Main_Screen::buildCharacters() {
    const eng::Vec2 starts[kCharacterCount] = {design(-500, 20), design(1300, 20),
                                               design(450, -1500)};
    // The third girl's 88 is in plain points and is not multiplied by POSY: her y is -512 at POSY
    // 1 and -1112 at POSY 2.
    const eng::Vec2 ends[kCharacterCount] = {
        design(100, 0), design(630, 20), {420 * POSX(), -600 * POSY() + 88}};
    for (int i = 0; i < kCharacterCount; ++i) {
        const Character& c = kCharacters[i];
        eng::Ptr<eng::SkeletonNode> girl =
            eng::SkeletonNode::create(c.json, c.atlas, c.skeletonScale);
        if (!girl) {
            VM_LOGE(kTag, "the title goes on without the \"%s\" character", c.json);
            continue;
        }
        // A missing skin is only logged; the girl still appears.
        if (!girl->setSkin(c.skin)) VM_LOGE(kTag, "\"%s\" has no skin \"%s\"", c.json, c.skin);
        girl->setAnimation(kAnimationTrack, kStartAnimation, true);
        girl->setPosition(starts[i]);
        girl->setScale(buttonScaleX(), buttonScaleY());
        addChild(girl, 0);
        girl->runAction(flyIn(c.delay, 1.0, ends[i]));
        // A plain pointer for the expression changes; the layer's child list is what keeps her
        // alive.
        characters_[static_cast<size_t>(i)] = girl.get();
    }
}

// The layer owns the button once it is added, so the plain pointer returned is good for as long as
// the button stays a child.
eng::Sprite* Main_Screen::addButton(const char* picture, eng::Vec2 start, int z) {
    auto button = eng::Sprite::create(picture);
    button->setPosition(start);
    button->setScale(buttonScaleX(), buttonScaleY());
    addChild(button, z);
    return button.get();
}

// The buttons rise one after another from below the edge: effects at 1.5 s, language at 1.7 s,
// music at 1.9 s and play at 2.5 s, the last landing at 2.8 s. Their z-orders of 1 and 2 keep them
// above the panel at 0.
void Main_Screen::buildButtons() {
    auto panel = eng::Sprite::create(kPanelPicture);
    panel->setPosition(design(384, 30));
    panel->setScale(ViewScale());
    addChild(panel, 0);
    panel_ = panel.get();

    soundButton_ = addButton(kEffectsOn, design(700, -200), 2);
    soundButton_->runAction(flyInBackInOut(1.5, 0.5, design(700, 90)));
    languageButton_ = addButton(kLanguagePicture, design(68, -200), 2);
    languageButton_->runAction(flyInBackInOut(1.7, 0.5, design(68, 90)));
    musicButton_ = addButton(kMusicOn, design(204, -200), 1);
    musicButton_->runAction(flyIn(1.9, 0.5, design(204, 100)));
    playButton_ = addButton(kPlayPicture, design(384, -200), 1);
    playButton_->runAction(flyIn(2.5, 0.3, design(384, 130)));

    eng::Ptr<eng::ParticleSystem> stars = eng::ParticleSystem::create(kStarsList);
    if (!stars) {
        VM_LOGE(kTag, "the play button will burst without stars");
        // The early return is harmless only while the stars are the last thing built here: a
        // button added below would be lost along with them. onTouchBegan() checks stars_ before
        // using it.
        return;
    }
    stars->setScale(ViewScale());
    stars->setPosition(design(384, 116));
    // Kept silent until a tap on the play button calls resetSystem().
    stars->stopSystem();
    addChild(stars, 1000);
    stars_ = stars.get();
}

// Sets exactly one of titlePicture_ and titleLabel_. The touch handler tests both for null, so
// each title kind gets its own tap rule.
void Main_Screen::buildTitle() {
    const eng::Vec2 rest = design(384, 860);
    if (const char* picture = titlePictureOf(LanguageID)) {
        auto title = eng::Sprite::create(picture);
        title->setScale(ViewScale());
        title->setPosition(design(384, 1300));
        addChild(title, 2);
        title->runAction(flyInBackInOut(1.0, 0.2, rest));
        titlePicture_ = title.get();
    } else {
        auto label = eng::Label::create(LumMultiLanguageString(kTitleKey), kTitleFont, kTitleSize);
        label->setColor({255, 0, 0});
        label->setScale(ViewScale());
        label->setPosition(design(512, 900));
        addChild(label, 3);
        // Must come before the wrapping, because the fit is measured on a single line. At POSX 1,
        // a text 1600 wide goes from size 80 to 60, while one 1000 wide keeps 80.
        shrinkToFit(*label, 1200 * POSX());
        // Wrapped at 600, each line centred under the others.
        label->setDimensions(600, 0);
        label->setAlignment(eng::TextHAlignment::Center);
        label->runAction(eng::Sequence::create(
            eng::DelayTime::create(1.0), eng::EaseBackOut::create(eng::MoveTo::create(0.2, rest))));
        titleLabel_ = label.get();
        // Tells ideleffect() which of the two pointers to animate.
        usesLabel_ = true;
    }
    VM_LOGI(kTag, "Lang ID : %d", LanguageID);
}

void Main_Screen::title_true() {
    titleReady_ = true;
}

void Main_Screen::setTouchOn() {
    setTouchEnabled(true);
}

void Main_Screen::key_true() {
    setBackKeyEnabled(true);
}

// Starts the track over once the screen is up. With the music off it leaves the player stopped,
// which is why toggleMusic() has to check whether anything is playing.
void Main_Screen::play_music() {
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    audio.stopBackgroundMusic();
    if (music == 1) {
        audio.setBackgroundMusicVolume(1.0f);
        audio.playBackgroundMusic(kMusic, true);
    }
}

// Shows the two host items that the language popup hides; closing the popup from this screen
// brings the same pair back.
void Main_Screen::ShowCustPopup() {
    demoClass::LUMPromotion_ShowMoreButton();
    demoClass::LUMPromotion_ShowHomeScreenPopup(true);
}

void Main_Screen::titleVocal() {
    eng::Engine::current().audio().playEffect(kTitleVoice);
}

// Stretches the node wide and tall in turn, at constant scales rather than relative ones, so
// repeated wobbles do not add up. The fifth step is needed to make both axes equal again: without
// it the node would stay at 0.9 × 1.1. The whole takes 0.5 s.
void Main_Screen::wobble(eng::Node& node, float rest) {
    const float v = ViewScale();
    node.runAction(eng::Sequence::create(eng::ScaleTo::create(0.1, 1.1f * v, 0.9f * v),
                                         eng::ScaleTo::create(0.1, 0.9f * v, 1.1f * v),
                                         eng::ScaleTo::create(0.1, 1.1f * v, 0.9f * v),
                                         eng::ScaleTo::create(0.1, 0.9f * v, 1.1f * v),
                                         eng::ScaleTo::create(0.1, rest)));
}

void Main_Screen::ideleffect() {
    // The cast gives both branches one common type, since a label and a sprite pointer cannot meet
    // in a conditional by themselves.
    eng::Node* title = usesLabel_ ? static_cast<eng::Node*>(titleLabel_) : titlePicture_;
    if (title) {
        const float v = ViewScale();
        // The same steps as wobble(), after a wait. They end at 4.0 + 0.5 = 4.5 s, inside the 5.0
        // s between two calls, so one idle wobble is over before the next is queued.
        title->runAction(eng::Sequence::create(eng::DelayTime::create(4.0),
                                               eng::ScaleTo::create(0.1, 1.1f * v, 0.9f * v),
                                               eng::ScaleTo::create(0.1, 0.9f * v, 1.1f * v),
                                               eng::ScaleTo::create(0.1, 1.1f * v, 0.9f * v),
                                               eng::ScaleTo::create(0.1, 0.9f * v, 1.1f * v),
                                               eng::ScaleTo::create(0.1, smallDeviceRest())));
    }
    // The delays make the hops run across the buttons in turn, the play button last at 2.1 s.
    soundButton_->runAction(hop(0.3, 30));
    languageButton_->runAction(hop(0.5, 30));
    musicButton_->runAction(hop(0.7, 50));
    playButton_->runAction(hop(2.1, 40));
}

void Main_Screen::Random_Expression_girl1() {
    // Called far more often than the expression changes: calls are dropped until exp1_finish()
    // clears the flag 3.0 s after the last change.
    if (expressionBusy_) return;
    // One draw, 0 or 1, serves all the girls, so they change to the same animation together.
    const uint32_t bit = eng::Engine::current().random().below(2);
    const char* animation = bit == 0 ? "Idle" : "Idle_EB";
    for (eng::SkeletonNode* girl : characters_) {
        if (!girl) continue;
        girl->clearTrack(0);
        // Takes the skeleton back to its base pose, so that nothing the old animation moved is
        // left over where the new one has no keys.
        girl->setToSetupPose();
        girl->setAnimation(kAnimationTrack, animation, true);
    }
    expressionBusy_ = true;
    scheduleOnce("exp1_finish", 3.0f, [this](float) { exp1_finish(); });
}

void Main_Screen::exp1_finish() {
    expressionBusy_ = false;
}

// Runs when the play button's 0.5 s squash ends. Input was switched off at the tap, so one tap
// leads here once.
void Main_Screen::play() {
    goToScreen(Screen::Chooser, 1.0);
}

// Runs when the language button's squash ends. Creating the popup sets isMultiLanguagePopupOpen,
// and `lang` is kept so that the back key can find the popup among the children.
void Main_Screen::MultiLanguage_Action() {
    demoClass::LUMPromotion_ShowHomeScreenPopup(false);
    eng::Ptr<LanguageSelection> popup = LanguageSelection::create();
    if (!popup) {
        VM_LOGE(kTag, "the language popup cannot be built");
        // Input still comes back, through the 2.0 s timers that the tap on the button set.
        return;
    }
    lang = popup.get();
    addChild(popup, kPopupZ);
}

// Tests the targets in a fixed order and acts on the first that holds the point, so a button wins
// over a title lying under the same spot.
bool Main_Screen::onTouchBegan(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
    // The popup is a child of this layer, so its buttons are shielded here by the flag; the touch
    // is claimed without effect.
    if (isMultiLanguagePopupOpen) return true;
    const eng::Vec2 p = lastTouch_;
    eng::AudioPlayer& audio = eng::Engine::current().audio();

    if (playButton_->boundingBox().containsPoint(p)) {
        isMainScreen = false;
        demoClass::LUMPromotion_HideMoreButton();
        // Nothing on this screen switches input on again after this, as the chooser takes over
        // when the squash ends.
        setTouchEnabled(false);
        setBackKeyEnabled(false);
        if (stars_) stars_->resetSystem();
        audio.playEffect(kPlaySound);
        playButton_->runAction(
            eng::Sequence::create(buttonSquash(), eng::CallFunc::create([this] { play(); })));
    } else if (musicButton_->boundingBox().containsPoint(p)) {
        audio.playEffect(kButtonSound);
        musicButton_->runAction(buttonSquash());
        toggleMusic();
    } else if (soundButton_->boundingBox().containsPoint(p)) {
        audio.playEffect(kButtonSound);
        soundButton_->runAction(buttonSquash());
        toggleEffects();
    } else if (languageButton_->boundingBox().containsPoint(p)) {
        setTouchEnabled(false);
        setBackKeyEnabled(false);
        // Longer than the 0.5 s squash, so when touches return the popup is open and the check at
        // the top of this method holds them back.
        scheduleOnce("setTouchOn", 2.0f, [this](float) { setTouchOn(); });
        scheduleOnce("key_true", 2.0f, [this](float) { key_true(); });
        audio.playEffect(kButtonSound);
        demoClass::LUMPromotion_HideMoreButton();
        languageButton_->runAction(eng::Sequence::create(
            buttonSquash(), eng::CallFunc::create([this] { MultiLanguage_Action(); })));
    } else if (titlePicture_ && titlePicture_->boundingBox().containsPoint(p)) {
        // A tap during the lock is swallowed, so the voice and the wobble cannot pile up. The lock
        // lasts 3.0 s from each accepted tap.
        if (!titleReady_) return true;
        titleReady_ = false;
        scheduleOnce("title_true", 3.0f, [this](float) { title_true(); });
        audio.playEffect(kTitleVoice);
        wobble(*titlePicture_, smallDeviceRest());
    } else if (titleLabel_ && titleLabel_->boundingBox().containsPoint(p) &&
               titleLabel_->opacity() == 255) {
        // The opacity doubles as the label's own 2.5 s tap lock.
        titleLabel_->setOpacity(253);
        // A fade of zero length sets the opacity back to 255 in one go, which is the value the
        // test above waits for.
        titleLabel_->runAction(
            eng::Sequence::create(eng::DelayTime::create(2.5), eng::FadeTo::create(0, 255)));
        audio.playEffect(kTitleVoice);
        wobble(*titleLabel_, ViewScale());
    }
    return true;
}

// Switching off only mutes: the track goes on at volume 0, and switching on again picks it up
// where it has got to by then.
void Main_Screen::toggleMusic() {
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    if (music == 1) {
        music = 0;
        audio.setBackgroundMusicVolume(0.0f);
        musicButton_->setTexture(kMusicOff);
    } else {
        music = 1;
        audio.setBackgroundMusicVolume(1.0f);
        musicButton_->setTexture(kMusicOn);
        // Built with the music off, the title never started its track.
        if (!audio.isBackgroundMusicPlaying()) audio.playBackgroundMusic(kMusic, true);
    }
}

// Changes the volume of all effects, the picture and the shared flag together; init() reads that
// flag to choose the picture the next time the title is built.
void Main_Screen::toggleEffects() {
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    if (effects == 1) {
        effects = 0;
        audio.setEffectsVolume(0.0f);
        soundButton_->setTexture(kEffectsOff);
    } else {
        effects = 1;
        audio.setEffectsVolume(1.0f);
        soundButton_->setTexture(kEffectsOn);
    }
}

void Main_Screen::onTouchMoved(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
}

// Only records the point: buttons act when a touch begins, so lifting the finger elsewhere does
// not cancel a tap.
void Main_Screen::onTouchEnded(const eng::Touch& touch) {
    lastTouch_ = convertToNodeSpace(touch.location);
    if (!isMultiLanguagePopupOpen)
        VM_LOGD(kTag, "touch ended at (%.1f, %.1f)", lastTouch_.x, lastTouch_.y);
}

void Main_Screen::closePopup() {
    // `lang` is only compared, never followed: a popup closed by its own button is gone.
    eng::Node* popup = nullptr;
    for (const auto& child : children()) {
        if (child.get() == lang) popup = child.get();
    }
    // Done after the loop, because removing a child while walking the list would break the walk.
    // Without a match only `lang` is cleared.
    if (popup) removeChild(popup);
    lang = nullptr;
}

// The key goes off for 3.0 s after each press, whichever branch runs, so held or repeated presses
// act once.
void Main_Screen::onBackKey() {
    eng::Engine::current().audio().stopAllEffects();
    setBackKeyEnabled(false);
    scheduleOnce("key_true", 3.0f, [this](float) { key_true(); });
    if (isMultiLanguagePopupOpen) {
        // Mirrors the popup's own close button: the flag is cleared so that the buttons here
        // answer again, and both host items hidden for the popup are shown.
        isMultiLanguagePopupOpen = false;
        setTouchEnabled(true);
        closePopup();
        demoClass::LUMPromotion_ShowHomeScreenPopup(true);
        demoClass::LUMPromotion_ShowMoreButton();
    } else {
        demoClass::getInstance();
        VM_LOGI(kTag, "Back Key Click");
    }
}

}  // namespace vm
