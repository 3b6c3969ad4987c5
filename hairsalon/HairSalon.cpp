// The salon's scene build, the girl's expressions, the hand hint, the back key and the
// removal of transient nodes. The strands, the panel, the tools and the touches have files of
// their own.
#include "hairsalon/HairSalon.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "toolkit/ActivityFrame.h"
#include "toolkit/SettingPanal.h"
#include "toolkit/SoundEffectAction.h"

namespace vm {
namespace {

constexpr const char* kTag = "HairSalon";
constexpr const char* kOpeningLine = "TIME TO TAKE UP THE HAIR TREATMENT.mp3";
// Drawing order, low to high: drops and bubbles, the panel's back, the tools, the hint hand, the
// arrows. The panel therefore covers any bubble or drop that reaches it.
constexpr int kBatchZ = 6008;
constexpr int kPanelBackZ = 6009;
constexpr int kToolZ = 6010;
constexpr int kHintZ = 6011;
constexpr int kArrowZ = 6012;
constexpr int kSparkleZ = 10000;
constexpr int kProbeZ = -1000;
// Parking place on both axes, far outside the 768 × 1024 frame. Parked nodes stay children of the
// salon and are only moved in when used.
constexpr float kFar = 10000;

// Converts design units to salon coordinates, each axis by its own factor: with POSX() at 2, x =
// 384 becomes 768.
eng::Vec2 design(eng::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

// A particle system parked off-screen; an empty node stands in when its list cannot be
// read, so the tools can still move it about.
eng::Node* addParked(eng::Layer& layer, const char* list, float scale, int z) {
    eng::Ptr<eng::Node> node = eng::ParticleSystem::create(list);
    if (!node) {
        VM_LOGE(kTag, "\"%s\" cannot be loaded; the salon goes on without it", list);
        node = eng::Node::create();
    }
    node->setScale(scale);
    node->setPosition(kFar, kFar);
    layer.addChild(node, z);
    // The raw pointer stays good after the local reference ends because the layer now holds the
    // node. The result is never null, so callers store it unchecked.
    return node.get();
}

}  // namespace

eng::Ptr<HairSalon> HairSalon::create() {
    return create(HairLayout::standard());
}

eng::Ptr<HairSalon> HairSalon::create(const HairLayout& layout, AuthoringSwitches switches) {
    // Construction and init() are separate steps; if init() fails, the half-built salon is
    // released here and the caller gets null.
    eng::Ptr<HairSalon> layer(new HairSalon(layout, switches));
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> HairSalon::scene() {
    return eng::Scene::holding(create());
}

HairSalon::HairSalon(const HairLayout& layout, AuthoringSwitches switches)
    : authoring(switches), layout_(layout) {
    // The rotation records hold 300 strands per set; a longer layout is cut, not overrun.
    if (layout_.front.size() > kRecordCapacity) {
        VM_LOGE(kTag, "%zu front strands: only the first %zu are built", layout_.front.size(),
                kRecordCapacity);
        // Only the view is shortened; no rows are copied. The caller's rows must therefore stay
        // alive for as long as layout_ is read. The default sets, 210 and 91 strands, pass
        // untouched.
        layout_.front = layout_.front.first(kRecordCapacity);
    }
    if (layout_.back.size() > kRecordCapacity) {
        VM_LOGE(kTag, "%zu back strands: only the first %zu are built", layout_.back.size(),
                kRecordCapacity);
        layout_.back = layout_.back.first(kRecordCapacity);
    }
}

// The comparison matters when another salon is built before this one goes: hair_setting then
// already points to the newer panel and must be left alone.
HairSalon::~HairSalon() {
    // The shared reference must not outlive the salon that owns the panel.
    if (hair_setting == panel_) hair_setting = nullptr;
}

bool HairSalon::init() {
    if (!eng::Layer::init()) return false;
    GoogleAnalytics::sendScreen("velvetmirror_HairSalon");
    clearCarriedLook();
    whichLevel = 1;
    demoClass::LUMPromotion_HideMoreButton();

    complimentAllowed_ = true;
    panel_ = SettingPanal::attachTo(*this, kPanelZ);
    hair_setting = panel_;
    // The back key stays off for the first 4 s, until manage_keyback() turns it on.
    setBackKeyEnabled(false);
    scheduleOnce("manage_keyback", 4.0f, [this](float) { manage_keyback(); });
    stage_ = 1;
    // Both counters start at their first tag, so the ranges used for wiping are empty until
    // something is added.
    nextBubbleTag_ = kFirstBubbleTag;
    nextDropTag_ = kFirstDropTag;
    toolSoundMayStart_ = true;
    hintEnabled_ = true;
    setTouchMode(eng::TouchMode::Multi);
    setTouchEnabled(true);

    // Comes before everything below, which relies on nodes made here: ShowHint() moves the hand
    // and frame() scales the character layer, both without a null check.
    buildScene();
    buildStrands();
    // With hideHair set, the salon gets no idle expressions, no starting tool and no hint.
    if (!authoring.hideHair) {
        schedule("Random_Animation", 3.0f, [this](float) { Random_Animation(); });
        ResetAllFlag();
        BlowerMethod(design({283, 1003}));
        selectTool(1, false);
        schedule("ShowHint", 6.0f, [this](float) { ShowHint(); });
        // The timer's first call comes only after 6 s, so the first hint is started by hand.
        ShowHint();
        if (!authoring.dumpStyle) SetDefaultHait();
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5),
                                    SoundEffectAction::create(kOpeningLine, 2.32f)));
    Check_Shadow();
    // Multiplies scales already in place, so it must run once, after the panel and the character
    // layer exist; a second run would squeeze them again, 0.7 to 0.49 for the panel.
    frame();
    return true;
}

void HairSalon::buildScene() {
    background_ = addActivityBackground(*this, "ph1_Background.png");
    auto panelBack = eng::Sprite::create("common_panel.png");
    panelBack->setPosition(design({384, 110}));
    panelBack->setScale(POSX(), POSY());
    addChild(panelBack, kPanelBackZ);
    panelBackground_ = panelBack.get();

    auto character = eng::Layer::create();
    addChild(character, 0);
    // This and the other node members are plain pointers; the scene tree owns the nodes, so a
    // member is valid only while its node stays in the tree.
    characterLayer_ = character.get();
    buildFace();

    auto drops = eng::SpriteBatchNode::create("sprywater.png");
    addChild(drops, kBatchZ);
    drops_ = drops.get();
    auto bubbles = eng::SpriteBatchNode::create("ShampooBubble.png");
    addChild(bubbles, kBatchZ);
    bubbles_ = bubbles.get();

    auto right = eng::Sprite::create("HS_Right_Arrow.png");
    right->setScale(POSX(), POSY());
    right->setPosition(design({736, 199}));
    addChild(right, kArrowZ);
    rightArrow_ = right.get();
    auto left = eng::Sprite::create("HS_Left_Arrow.png");
    left->setScale(POSX(), POSY());
    left->setPosition(design({30, 199}));
    // Hidden at the start, when the panel shows its first three tools.
    left->setVisible(false);
    addChild(left, kArrowZ);
    leftArrow_ = left.get();

    buildPanel();

    auto hand = eng::Sprite::create("Hand_indication.png");
    hand->setPosition(design({380, 387}));
    hand->setScale(0.7f * POSX(), 0.7f * POSY());
    hand->setRotation(20);
    hand->setVisible(false);
    addChild(hand, kHintZ);
    hintHand_ = hand.get();

    buildDragImages();
}

void HairSalon::buildFace() {
    for (int p = 0; p < kFacePartCount; ++p) {
        // The loop number serves as both the enum value and the index into face_, so the FacePart
        // values must run from 0 to kFacePartCount - 1 without gaps.
        const FacePartRow& row = facePart(static_cast<FacePart>(p));
        auto sprite = eng::Sprite::create(row.image);
        sprite->setPosition(design(row.at));
        sprite->setScale(POSX(), POSY());
        characterLayer_->addChild(sprite, 1);
        face_[static_cast<size_t>(p)] = sprite.get();
    }
}

void HairSalon::buildPanel() {
    const float sx = POSX(), sy = POSY() * Btn_Scale_Y;
    // Tools are numbered from 1 but stored from 0: tool 3 uses "Hairsalon_Toll3.png" and lands in
    // toolShadows_[2]. Shadows wait hidden and off-screen, one level below the tools.
    for (int n = 1; n <= kPanelToolCount; ++n) {
        auto shadow = eng::Sprite::create("Hairsalon_Toll" + std::to_string(n) + ".png");
        shadow->setVisible(false);
        shadow->setPosition(kFar, kFar);
        shadow->setScale(sx, sy);
        addChild(shadow, kPanelBackZ);
        toolShadows_[static_cast<size_t>(n - 1)] = shadow.get();
    }
    for (int n = 1; n <= kPanelToolCount; ++n) {
        const PanelTool& row = panelTool(n);
        auto sprite = eng::Sprite::create(row.image);
        // The shower is held off-centre, with the same anchor as the large head in
        // buildDragImages().
        if (row.flag == HairTool::Shower) sprite->setAnchorPoint({0.7f, 0.85f});
        sprite->setPosition(design(row.slot));
        sprite->setScale(sx, sy);
        // Only tools 1 to 3 show at first; the others already sit at their slots, hidden.
        sprite->setVisible(n <= 3);
        addChild(sprite, kToolZ);
        tools_[static_cast<size_t>(n - 1)] = sprite.get();
    }
    for (int k = 1; k <= kBottleCount; ++k) {
        auto shadow = eng::Sprite::create("Hairsalon_Toll13.png");
        shadow->setVisible(false);
        shadow->setPosition(kFar, kFar);
        shadow->setScale(sx, sy);
        addChild(shadow, kPanelBackZ);
        bottleShadows_[static_cast<size_t>(k - 1)] = shadow.get();
        // The tinted liquid first, the clear glass drawn over it.
        for (bool liquid : {true, false}) {
            // Both halves share slot, scale and z, so the order of adding them is what puts the
            // glass on top.
            auto sprite =
                eng::Sprite::create(liquid ? "Color_Bottle_Part2.png" : "Color_Bottle_Part1.png");
            sprite->setPosition(design(bottleSlot(k)));
            sprite->setScale(0.75f * POSX(), 0.75f * POSY());
            sprite->setVisible(false);
            addChild(sprite, kToolZ);
            (liquid ? liquids_ : glasses_)[static_cast<size_t>(k - 1)] = sprite.get();
        }
    }
    // Only the liquids are tinted, and only after the loop above has made them all; the glass
    // keeps its own colours.
    for (int k = 1; k <= kBottleCount; ++k)
        bottleLiquid(k)->setColor(bottleTint(k));
}

void HairSalon::buildDragImages() {
    auto probe = eng::Sprite::create("Black_Dot.png");
    probe->setPosition(design({650, 100}));
    // The probe serves as a movable hit box rather than a picture, hence its place far down the
    // drawing order.
    addChild(probe, kProbeZ);
    probe_ = probe.get();

    const auto parked = [this](const char* picture, int z) {
        auto sprite = eng::Sprite::create(picture);
        sprite->setPosition(kFar, kFar);
        sprite->setScale(POSX(), POSY());
        addChild(sprite, z);
        return sprite.get();
    };
    shampooHand_ = parked("ShampooHand.png", kToolZ);
    towel_ = parked("Towel_On_Face.png", kToolZ);
    // Parked below the tools' level; Shower_Method raises it to 10009 on use.
    showerHead_ = parked("face_hower.png", kPanelBackZ);
    showerHead_->setAnchorPoint({0.7f, 0.85f});

    if (isIphone5)
        showerSpray_ = addParked(*this, "ShowerI5.plist", 1.2f * ViewScale(), kBatchZ);
    else
        showerSpray_ = addParked(*this, "shower2.plist", ViewScale(), kBatchZ);
    dryerAir_ = addParked(*this, "drier.plist", ViewScale(), kToolZ);
    oilSparkle_ = addParked(*this, "magic.plist", ViewScale(), kSparkleZ);
}

// The salon's own framing: only the girl is squeezed, and the panel comes down and is
// squeezed to sit at the top edge of the unsqueezed salon.
void HairSalon::frame() {
    characterLayer_->setScaleY(characterLayer_->scaleY() * POSY() * 0.7f);
    // The panel is optional here, while the character layer always exists once buildScene() has
    // run.
    if (panel_) {
        panel_->setPositionY(panel_->positionY() - 150);
        panel_->setScaleY(panel_->scaleY() * 0.7f);
    }
}

// --- the girl -----------------------------------------------------------------------------

void HairSalon::Random_Animation() {
    // Happy, angry and sad each come up one time in ten; the other seven are blinks.
    switch (eng::Engine::current().random().next() % 10) {
        case 0:
            Happy_Animation();
            break;
        case 1:
            Angry_Animation();
            break;
        case 2:
            Sad_Animation();
            break;
        default:
            EyeAnimation();
            break;
    }
}

void HairSalon::EyeAnimation() {
    const auto blink = [](eng::Sprite* lid, const char* open, const char* shut) {
        // Open, shut, open at 0.15 s a picture is a blink of 0.45 s that ends with the eye open.
        // If the pictures cannot be had, that lid just skips its blink.
        if (auto animation = eng::Animation::create({open, shut, open}, 0.15))
            lid->runAction(eng::Animate::create(animation));
    };
    blink(face(FacePart::LeftEyelid), "eyeani_L_1.png", "eyeani_L_2.png");
    blink(face(FacePart::RightEyelid), "eyeani_R_1.png", "eyeani_R_2.png");
}

// A face lasts a second; a new one replaces the pending return to normal with its own.
void HairSalon::putFace(const char* brows, const char* mouth) {
    face(FacePart::Eyebrows)->setTexture(brows);
    face(FacePart::Mouth)->setTexture(mouth);
    // Must come before the new sequence starts, or it would stop that too. Without it, a face put
    // on 0.6 s after another would be cleared by the older timer after only 0.4 s. It stops
    // everything the salon itself runs, but not the hint hand, which runs its own actions.
    stopAllActions();
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0),
                                    eng::CallFunc::create([this] { Normal_Animation(); })));
}

void HairSalon::Happy_Animation() {
    putFace("eyebrow_happy.png", "happy.png");
}

void HairSalon::Angry_Animation() {
    putFace("eyebrow_angry.png", "angry.png");
}

void HairSalon::Sad_Animation() {
    putFace("eyebrow_sad.png", "sad.png");
}

void HairSalon::Normal_Animation() {
    // Resets just what putFace() changes; the eyelids belong to the blink and the dryer.
    face(FacePart::Eyebrows)->setTexture("eyebrow_normal.png");
    face(FacePart::Mouth)->setTexture("normal.png");
}

// --- the hint -----------------------------------------------------------------------------

void HairSalon::ShowHint() {
    if (!hintEnabled_) return;
    // The hand jumps to its start while still hidden, shows, slides across for a second with a
    // burst at each end, and hides. The whole run is far shorter than the 6 s between hints, so
    // rounds do not overlap.
    hintHand_->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.001, design({152, 499})), eng::Show::create(),
        eng::Blink::create(0, 3), eng::CallFunc::create([this] { ParticleOnHint(); }),
        eng::MoveTo::create(1, design({639, 672})),
        eng::CallFunc::create([this] { ParticleOnHint(); }), eng::Hide::create()));
}

void HairSalon::ParticleOnHint() {
    auto burst = eng::ParticleSystem::create("TapPartical.plist");
    if (!burst) {
        VM_LOGE(kTag, "no hint burst: \"TapPartical.plist\" cannot be loaded");
        return;
    }
    // Uses the hand's position at the moment of the call, so the same function serves both ends of
    // the slide; the burst appears 50 design units above it.
    burst->setPosition(hintHand_->position() + eng::Vec2{0, 50 * POSY()});
    burst->setScale(POSX(), POSY());
    // No pointer to the burst is kept, so it has to remove itself; otherwise each hint would leave
    // two spent nodes behind.
    burst->setAutoRemoveOnFinish(true);
    addChild(burst, kHintZ);
}

void HairSalon::stopHint() {
    // Stopped first, because a sequence still running could show the hand again or move it back.
    // hintEnabled_ is left as it is, so the 6 s timer can still start a new hint.
    hintHand_->stopAllActions();
    hintHand_->setPosition(4545654, 564654);
    hintHand_->setVisible(false);
}

// --- the back key ---------------------------------------------------------------------------

void HairSalon::keyBackClicked() {
    // Turned off before anything else, so a second press cannot start another change of screen
    // during the 1.5 s given to this one. The key returns after 3 s if the salon is still running.
    setBackKeyEnabled(false);
    scheduleOnce("manage_keyback", 3.0f, [this](float) { manage_keyback(); });
    eng::Engine::current().audio().stopAllEffects();
    goToScreen(Screen::Chooser, 1.5);
}

void HairSalon::manage_keyback() {
    setBackKeyEnabled(true);
}

// --- transient nodes ------------------------------------------------------------------------

void HairSalon::RemoveChildSeq(eng::Node* node) {
    // Null and nodes with another parent are ignored, so a node already taken out does no harm.
    // The pointer must still refer to a living node, since its parent is read.
    if (node && node->parent() == this) removeChild(node);
}

void HairSalon::RemoveChildBubble(eng::Node* node) {
    // The parent test also lets wipe() hand over nodes without checking them again.
    if (node && node->parent() == bubbles_) bubbles_->removeChild(node);
}

void HairSalon::RemoveChildDrop(eng::Node* node) {
    if (node && node->parent() == drops_) drops_->removeChild(node);
}

void HairSalon::removeAllBubblesAndDrops() {
    const auto clear = [](eng::SpriteBatchNode* batch, int first, int end) {
        // Gathered first and removed in a second pass, as in wipe(), so the list of children does
        // not change while it is being read.
        std::vector<eng::Node*> doomed;
        for (const auto& child : batch->children()) {
            if (child->tag() >= first && child->tag() < end) doomed.push_back(child.get());
        }
        for (eng::Node* node : doomed)
            batch->removeChild(node);
    };
    // The counters are not reset, so later bubbles and drops carry on with new tags and still fall
    // inside the searched ranges.
    clear(bubbles_, kFirstBubbleTag, nextBubbleTag_);
    clear(drops_, kFirstDropTag, nextDropTag_);
}

}  // namespace vm
