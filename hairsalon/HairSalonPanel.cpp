// The tool panel: picking a tool or bottle up, putting everything back at rest, the
// silhouettes under the items, and the stages the arrows step through.
#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "hairsalon/HairSalon.h"
#include "shell/Layout.h"

namespace vm {
namespace {

eng::Vec2 design(eng::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

// The picked-up item rocks until the next reset.
eng::Ptr<eng::Action> wobble() {
    // The targets are absolute angles, one second each way, and the repeat does not end by itself.
    // That keeps the item's running action count above zero, which is how Check_Shadow and
    // tapped() tell an item in hand from one at rest.
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::RotateTo::create(1, -10), eng::RotateTo::create(1, 10)));
}

// The end point is fixed from the node's position when the action is built, so put the node in its
// slot first. Lifts built one after another from the same place do not add up.
eng::Ptr<eng::Action> lift(const eng::Node* node, float by) {
    return eng::MoveTo::create(0.3, node->position() + eng::Vec2{0, by * POSY()});
}

}  // namespace

// Sets one flag and leaves the others alone. That at most one is set depends on the callers
// running ResetAllFlag before they select.
void HairSalon::setFlag(HairTool t) {
    flags_[static_cast<size_t>(t)] = true;
}

bool HairSalon::anyToolFlag() const {
    for (bool f : flags_) {
        if (f) return true;
    }
    return false;
}

// Expects the panel to be at rest already. On a stage entry the silhouette is left to the
// Check_Shadow call that ends the touch, which hides it because the tool is moving by then.
void HairSalon::selectTool(int n, bool onTap) {
    eng::Sprite* sprite = tool(n);
    const bool shower = panelTool(n).flag == HairTool::Shower;
    setFlag(panelTool(n).flag);
    sprite->runAction(wobble());
    sprite->runAction(lift(sprite, 1));
    if (onTap) {
        sprite->setRotation(0);
        toolSilhouette(n)->setVisible(false);
    }
    // The shower keeps its grip at the hose; its second, later lift is the one that counts.
    if (shower)
        sprite->runAction(lift(sprite, 35));
    else
        sprite->setAnchorPoint({0.5f, 0.3f});
}

void HairSalon::selectBottle(int k, bool onTap) {
    setFlag(HairTool::Colour);
    eng::Sprite* pair[] = {bottleLiquid(k), bottleGlass(k)};
    // The hair colour comes from the liquid sprite's present tint, so the colour applied matches
    // the bottle on screen.
    colour_ = bottleLiquid(k)->color();
    for (eng::Sprite* sprite : pair) {
        sprite->runAction(wobble());
        if (onTap) sprite->setRotation(0);
        sprite->setAnchorPoint({0.5f, 0.3f});
        if (!onTap) sprite->runAction(lift(sprite, 1));
    }
    if (onTap) bottleSilhouette(k)->setVisible(false);
}

void HairSalon::wake(eng::Node* node) {
    // Tools call this on each handled move, so a system that is already emitting is left alone; a
    // reset each time would restart its particles over and over. A node of another type, or null,
    // fails the cast and is skipped.
    if (auto* system = dynamic_cast<eng::ParticleSystem*>(node); system && !system->isActive())
        system->resetSystem();
}

// Parked particle systems rest: nobody sees them, and 240 particles a tick off the screen
// would cost the salon a fifth of its frame.
void HairSalon::parkDragImages() {
    for (eng::Node* node : {showerSpray_, dryerAir_, oilSparkle_}) {
        if (auto* system = dynamic_cast<eng::ParticleSystem*>(node)) system->stopSystem();
    }
    // Positions far outside the screen take the images out of view while the nodes stay as they
    // are, so a tool brings one back just by setting its position.
    shampooHand_->setPosition(645564, 564564);
    towel_->setPosition(64445564, 5645464);
    showerHead_->setPosition(4545, 564564);
    showerSpray_->setPosition(545, 5645464);
    dryerAir_->setPosition(4545, 564564);
    oilSparkle_->setPosition(4545, 564564);
}

// The order matters: the sound is stopped while its id is still known, and actions are stopped
// before rotation and position are restored, or a running wobble or lift would move the item off
// its slot again. usedTool_ and toolSoundMayStart_ are left to releaseTouch.
void HairSalon::ResetAllFlag() {
    if (loopingSound_ != 0) eng::Engine::current().audio().stopEffect(loopingSound_);
    loopingSound_ = 0;
    stopHint();
    hintEnabled_ = true;
    parkDragImages();
    for (int n = 1; n <= kPanelToolCount; ++n) {
        eng::Sprite* sprite = tool(n);
        sprite->stopAllActions();
        sprite->setRotation(0);
        sprite->setPosition(design(panelTool(n).slot));
        // selectTool leaves the shower's anchor unchanged, so it is left alone here too.
        if (panelTool(n).flag != HairTool::Shower) sprite->setAnchorPoint({0.5f, 0.5f});
        if (const auto& slot = panelTool(n).silhouetteSlot)
            toolSilhouette(n)->setPosition(design(*slot));
    }
    for (int k = 1; k <= kBottleCount; ++k) {
        for (eng::Sprite* sprite : {bottleLiquid(k), bottleGlass(k)}) {
            sprite->stopAllActions();
            sprite->setPosition(design(bottleSlot(k)));
            sprite->setAnchorPoint({0.5f, 0.5f});
            sprite->setRotation(0);
        }
        bottleSilhouette(k)->setPosition(design(bottleSilhouetteSlot(k)));
    }
    flags_ = {};
}

void HairSalon::Check_Shadow() {
    for (int n = 1; n <= kPanelToolCount; ++n)
        toolSilhouette(n)->setVisible(tool(n)->isVisible() &&
                                      tool(n)->numberOfRunningActions() == 0);
    for (int k = 1; k <= kBottleCount; ++k)
        bottleSilhouette(k)->setVisible(bottleLiquid(k)->isVisible() &&
                                        bottleLiquid(k)->numberOfRunningActions() == 0);
}

// Run ResetAllFlag first, since this selects a tool or bottle without putting the old one down.
// Silhouettes are not switched here; Check_Shadow does that afterwards.
void HairSalon::enterStage(int s) {
    const auto show = [this](int which, bool visible) {
        const Stage& st = stage(which);
        for (int n : st.tools) {
            if (n != 0) tool(n)->setVisible(visible);
        }
        if (st.firstBottle != 0) {
            for (int k = st.firstBottle; k < st.firstBottle + 6; ++k) {
                bottleLiquid(k)->setVisible(visible);
                bottleGlass(k)->setVisible(visible);
            }
        }
    };
    // The old stage must be hidden before stage_ changes, because stage_ is the only record of
    // what is on show.
    show(stage_, false);
    stage_ = s;
    show(stage_, true);
    const Stage& st = stage(stage_);
    if (st.selectedTool != 0)
        selectTool(st.selectedTool, false);
    else
        selectBottle(st.firstBottle, false);
    leftArrow_->setVisible(stage_ > 1);
    rightArrow_->setVisible(stage_ < kStageCount);
}

}  // namespace vm
