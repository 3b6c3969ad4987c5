// The spa's build, its eye blink, voice lines, sound gate and back key.
#include "spa/SpaView.h"

#include <string>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "spa/SpaLayout.h"
#include "toolkit/ActivityFrame.h"
#include "toolkit/HintAnimation.h"
#include "toolkit/ParticleSetup.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

// Builds the spa layer and runs what goes on around the tools: the blink, the voice lines, the
// sound gate and the back key. The build keeps a fixed order, hints, face, strip, then in-hand
// sprites and canvas, because later steps use nodes made earlier, and it fails if a required one
// is missing. Parent nodes hold their children; the members are plain pointers to them. The blink
// and the sound gate each keep a single timer, cancelled before a new one can start.
constexpr const char* kTag = "SpaView";
constexpr int kSmallHintZ = 45;
constexpr const char* kOpeningLine = "TIME TO TAKE THE SPA TREATMENT.mp3";
constexpr const char* kClosingLine = "HEY I AM LOOKING BEAUTIFUL NOW .mp3";

eng::Vec2 design(eng::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

eng::AudioPlayer& audio() {
    return eng::Engine::current().audio();
}

}  // namespace

eng::Ptr<SpaView> SpaView::create() {
    eng::Ptr<SpaView> layer(new SpaView());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> SpaView::scene() {
    return eng::Scene::holding(create());
}

bool SpaView::init() {
    if (!eng::Layer::init()) return false;
    setBackKeyEnabled(false);
    scheduleOnce("start_keyback", 3.0f, [this](float) { start_keyback(); });
    GoogleAnalytics::sendScreen("velvetmirror_SpaView");
    clearCarriedLook();
    whichLevel = 2;
    setTouchMode(eng::TouchMode::Multi);
    setTouchEnabled(false);
    // Zero delay means the next tick, so no touch arrives before the build below has finished.
    scheduleOnce("start_touch", 0.0f, [this](float) { start_touch(); });

    addHints();
    // The touch code uses the burst effects without a null check, and the hint is used just below,
    // so the view does not start without them. panel_ may be null and is tested there.
    if (!effects_ || !hint_) return false;
    background_ = addActivityBackground(*this, "spa_ipadBg.png");
    auto character = eng::Layer::create();
    if (!character) return false;
    addChild(character, 0);
    character_ = character.get();
    addFace();

    setEyeBlink();
    StartingIndication();
    scheduleOnce("StartingVocal", 1.0f, [this](float) { StartingVocal(); });

    setBottomPanel();
    Set_MoveableItems();
    if (!canvas_) return false;
    // The foam is visible from addFace on, so the cover must be filled now or page 0 would open
    // with the foam already showing.
    clearRenderTexture();
    setRenderTexture();
    squeezeIntoActivityFrame(*this, *background_);
    return true;
}

void SpaView::addHints() {
    panel_ = SettingPanal::attachTo(*this, kPanelZ);
    if (auto bursts = ParticleSetup::create()) {
        effects_ = bursts.get();
        addChild(bursts, kPanelZ);
    }
    const auto hintLayer = [this](int z) -> HintAnimation* {
        auto hint = HintAnimation::create();
        if (!hint) return nullptr;
        addChild(hint, z);
        return hint.get();
    };
    hint_ = hintLayer(kPanelZ);
    for (auto& h : pimpleHints_)
        h = hintLayer(kSmallHintZ);
    for (auto& h : browHints_)
        h = hintLayer(kSmallHintZ);
    for (auto& h : dotHints_)
        h = hintLayer(kSmallHintZ);
}

eng::Sprite* SpaView::addFacePart(const spa::FacePart& part) {
    auto sprite = eng::Sprite::create(part.file);
    sprite->setPosition(design(part.at));
    sprite->setScale(ViewScale());
    character_->addChild(sprite, part.z);
    return sprite.get();
}

// In the order of addition, which decides what draws over what among equal z-orders.
void SpaView::addFace() {
    using namespace spa;
    whitePart_ = addFacePart(kWhitePart);
    eyeball_ = addFacePart(kEyeball);
    back_ = addFacePart(kCharacterBack);
    addFacePart(kHairTowel);
    dark_[kLeft] = addFacePart(kDarkLeft);
    dark_[kRight] = addFacePart(kDarkRight);
    eyeLash_ = addFacePart(kEyeLash);
    eyeLiner_ = addFacePart(kEyeLiner);
    greenDirt_ = addFacePart(kGreenDirt);
    soapDirt_ = addFacePart(kSoapDirt);
    dots_[kLeft] = addFacePart(kDotsLeft);
    dots_[kRight] = addFacePart(kDotsRight);
    for (int k = 0; k < kPimples; ++k)
        pimples_[static_cast<size_t>(k)] =
            addFacePart({kPimplePicture, kPimplePlaces[static_cast<size_t>(k)], 0});
    for (int k = 1; k <= kHairsPerSide; ++k) {
        const std::string n = std::to_string(k);
        const size_t i = static_cast<size_t>(k - 1);
        // The temporary name lives only until addFacePart returns, so that method must not keep
        // part.file.
        hairs_[kLeft][i] =
            addFacePart({("SpaV_EyeBrow_Left" + n + ".png").c_str(), kLeftHairPlaces[i], 0});
        hairs_[kRight][i] =
            addFacePart({("SpaV_EyeBrow_Right" + n + ".png").c_str(), kRightHairPlaces[i], 0});
    }
    soapFoam_ = addFacePart(kSoapFoam);
    // The hidden masks get their pictures on their pages.
    for (eng::Sprite** mask : {&greenMask_, &creamMask_}) {
        const FacePart& part = mask == &greenMask_ ? kGreenMask : kCreamMask;
        // Made without a texture; the file goes into the sprite's name, where reveal finds it on
        // the mask's page.
        auto sprite = eng::Sprite::create();
        sprite->setName(part.file);
        sprite->setPosition(design(part.at));
        sprite->setScale(ViewScale());
        sprite->setVisible(false);
        character_->addChild(sprite, part.z);
        *mask = sprite.get();
    }
    closedEyes_ = addFacePart(kClosedEyes);
    closedEyes_->setOpacity(0);
}

// The name is the link to the picture: reveal loads the texture from it, so a lazy sprite must not
// be renamed before it is first shown.
eng::Sprite* SpaView::addInHand(const char* file, int z, bool lazy) {
    eng::Ptr<eng::Sprite> sprite = lazy ? eng::Sprite::create() : eng::Sprite::create(file);
    sprite->setName(file);
    sprite->setScale(ViewScale());
    sprite->setPosition(spa::kParked);
    sprite->setVisible(false);
    addChild(sprite, z);
    return sprite.get();
}

eng::ParticleSystem* SpaView::addParticles(const char* file, int z, bool emitting) {
    eng::Ptr<eng::ParticleSystem> system = eng::ParticleSystem::create(file);
    if (!system) {
        // The list has been reported; an empty emitter keeps every tool working without it.
        VM_LOGE(kTag, "\"%s\" is missing: its tool works without particles", file);
        eng::ParticleConfig none;
        none.maxParticles = 0;
        system = eng::ParticleSystem::createWithConfig(none);
    }
    if (!emitting) system->stopSystem();
    system->setPosition(spa::kParked);
    addChild(system, z);
    return system.get();
}

void SpaView::reveal(eng::Sprite* sprite) {
    // Loads once; later calls find the texture and only show the sprite.
    if (!sprite->texture()) sprite->setTexture(sprite->name());
    sprite->setVisible(true);
}

// Only moves the node out of the way; its visibility and its actions are left as they are.
void SpaView::park(eng::Node* node) {
    node->setPosition(spa::kParked);
}

// Runs one blink and books the next through a 5 s delay on the layer. Lashes and closed eyes swap
// opacities: 0 and 255 for 0.4 s, then 255 and 0, which leaves the eyes open for about 4.6 s.
void SpaView::setEyeBlink() {
    eyeLash_->stopAllActions();
    eyeLash_->runAction(eng::Sequence::create(
        eng::FadeTo::create(0, 0), eng::DelayTime::create(0.4), eng::FadeTo::create(0, 255)));
    closedEyes_->stopAllActions();
    closedEyes_->runAction(eng::Sequence::create(
        eng::FadeTo::create(0, 255), eng::DelayTime::create(0.4), eng::FadeTo::create(0, 0)));
    // Cancels the pending blink, so an early call restarts the 5 s instead of running two cycles.
    // It also stops any other action run on the layer itself.
    stopAllActions();
    runAction(eng::Sequence::create(eng::DelayTime::create(5),
                                    eng::CallFunc::create([this] { setEyeBlink(); })));
}

void SpaView::stopEyeBlink() {
    eyeLash_->stopAllActions();
    eyeLash_->setOpacity(0);
    closedEyes_->stopAllActions();
    closedEyes_->setOpacity(255);
    // Otherwise the pending blink would soon open the eyes again.
    stopAllActions();
}

void SpaView::StartingIndication() {
    const eng::Vec2 from = design(spa::kHintFrom), to = design(spa::kHintTo);
    hint_->OneWayHintAnimation(1.0f, from.x, from.y, to.x, to.y, 2147483647, 1);
}

void SpaView::StartingVocal() {
    audio().playEffect(kOpeningLine);
}

void SpaView::EndingVocal() {
    audio().playEffect(kClosingLine);
}

// A call while the gate is closed is dropped, not queued. With 2 s given, a call at 0 s plays, one
// at 1 s does nothing, and at 2 s setIsSFX cuts the sound and opens the gate.
void SpaView::gatedSound(const char* file, float seconds) {
    if (gateClosed_) return;
    gateClosed_ = true;
    gatedEffect_ = audio().playEffect(file);
    scheduleOnce("setIsSFX", seconds, [this](float) { setIsSFX(); });
}

void SpaView::setIsSFX() {
    // endTouch calls this early too; a timer left over would cut short the next gated sound.
    unschedule("setIsSFX");
    if (gatedEffect_ != 0) audio().stopEffect(gatedEffect_);
    gatedEffect_ = 0;
    gateClosed_ = false;
}

void SpaView::showerMoveSFX() {
    // The handle is kept so that endTouch can stop the sound when the finger lifts.
    showerSound_ = audio().playEffect("123Shower.mp3");
}

void SpaView::onBackKey() {
    setBackKeyEnabled(false);
    // Longer than the 1.5 s fade, so a second press cannot start the change of screen twice.
    scheduleOnce("start_keyback", 4.0f, [this](float) { start_keyback(); });
    audio().stopAllEffects();
    goToScreen(Screen::Chooser, 1.5);
}

void SpaView::start_keyback() {
    setBackKeyEnabled(true);
}

void SpaView::start_touch() {
    setTouchEnabled(true);
}

}  // namespace vm
