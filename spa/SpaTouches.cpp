// The spa's touch dispatch: page buttons and pick-up when a finger goes down, the held
// tool's work while it moves, and the common end with the put-back when it lifts.
#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "spa/SpaView.h"
#include "toolkit/ParticleSetup.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

constexpr const char* kTag = "SpaView";

bool hits(const eng::Node* node, eng::Vec2 p) {
    return node->boundingBox().containsPoint(p);
}

}  // namespace

void SpaView::onTouchesBegan(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    const eng::Touch& touch = touches.front();
    const eng::Vec2 at = convertToNodeSpace(touch.location);
    // Taken before a page change starts the strip moving.
    const eng::Vec2 onStrip = strip_->convertToNodeSpace(touch.location);
    turnPage(at);
    pickUp(at, onStrip);
}

void SpaView::onTouchesMoved(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    const eng::Touch& touch = touches.front();
    moveHeld(convertToNodeSpace(touch.location), convertToNodeSpace(touch.previousLocation));
}

void SpaView::onTouchesEnded(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    endTouch();
    const int held = heldTool();
    if (held >= 0) putBack(static_cast<Tool>(held));
    const eng::Vec2 at = convertToNodeSpace(touches.front().location);
    VM_LOGD(kTag, "touch ended at x %.1f y %.1f", at.x, at.y);
}

// A finger that stops being heard (touches switched off for a page turn or the cucumbers'
// wash) never lifts as far as the layer knows; on the next tick it is ended as if it had,
// so no tool stays in hand and no working sound plays on.
void SpaView::onTouchesDropped() {
    scheduleOnce("touchesDropped", 0.0f, [this](float) {
        endTouch();
        const int held = heldTool();
        if (held >= 0) putBack(static_cast<Tool>(held));
    });
}

int SpaView::heldTool() const {
    for (int t = 0; t < kToolCount; ++t) {
        if (inHand_[static_cast<size_t>(t)]) return t;
    }
    return -1;
}

void SpaView::takeTool(Tool t, eng::Sprite* panelImage) {
    eng::Engine::current().audio().playEffect("Tap button.mp3");
    inHand_[t] = true;
    if (panelImage) panelImage->setOpacity(0);
}

// Each touch takes at most one tool, from the page on show; a tool already in hand is not
// taken again.
void SpaView::pickUp(eng::Vec2 at, eng::Vec2 onStrip) {
    eng::Sprite* shower = showerImage(toolPage_);
    eng::Sprite* towel = towelImage(toolPage_);
    const auto washing = [&]() {
        if (shower && hits(shower, onStrip)) {
            if (!inHand_[Shower]) pickUpShower(at);
            return true;
        }
        if (towel && hits(towel, onStrip)) {
            if (!inHand_[Towel] && towel->opacity() > 200) pickUpTowel(at);
            return true;
        }
        return false;
    };
    const auto either = [&](const std::array<eng::Sprite*, 2>& images) {
        return hits(images[0], onStrip) || hits(images[1], onStrip);
    };
    switch (toolPage_) {
        case 0:
            if (hits(soapImages_[0], onStrip)) {
                if (!inHand_[Soap]) pickUpRubbing(Soap, at);
                return;
            }
            washing();
            return;
        case 1:
            if (either(greenImages_)) {
                if (!inHand_[GreenMask]) pickUpRubbing(GreenMask, at);
                return;
            }
            washing();
            return;
        case 2:
            if (hits(steamerImage_, onStrip)) {
                if (!inHand_[Steamer]) pickUpSteamer(at);
                return;
            }
            washing();
            return;
        case 3:
            if (hits(removerImage_, onStrip)) {
                if (!inHand_[PimpleRemover]) pickUpRemover(at);
                return;
            }
            if (hits(tweezerImage_, onStrip) && !inHand_[Tweezers]) pickUpTweezers(at);
            return;
        case 4:
            if (either(creamImages_)) {
                if (!inHand_[CreamMask]) pickUpRubbing(CreamMask, at);
                return;
            }
            washing();
            return;
        case 5:
            if (pickUpSlice(at, onStrip)) return;
            washing();
            return;
        case 6:
            // A touch on the dot cleaner while it is in hand goes on to the powder.
            if (either(dotImages_) && !inHand_[DotCleaner]) {
                pickUpDotCleaner(at);
                return;
            }
            if (either(powder1Images_) && !inHand_[Powder1]) pickUpPowder(Powder1, at);
            return;
        case 7:
            if (either(powder2Images_) && !inHand_[Powder2]) pickUpPowder(Powder2, at);
            return;
        default:
            return;
    }
}

void SpaView::moveHeld(eng::Vec2 at, eng::Vec2 previous) {
    const int held = heldTool();
    if (held < 0) return;
    if (panel_) panel_->hideSettingPanal();
    switch (static_cast<Tool>(held)) {
        case Soap:
        case GreenMask:
        case CreamMask:
            rub(static_cast<Tool>(held), at, previous);
            return;
        case PimpleRemover:
            moveRemover(at);
            return;
        case Tweezers:
            moveTweezers(at);
            return;
        case Cucumber:
            moveSlice(at);
            return;
        case DotCleaner:
            moveDotCleaner(at);
            return;
        case Powder1:
        case Powder2:
            movePowder(static_cast<Tool>(held), at);
            return;
        case Steamer:
            moveSteamer(at);
            return;
        case Shower:
            moveShower(at);
            return;
        case Towel:
            moveTowel(at);
            return;
        case kToolCount:
            return;
    }
}

void SpaView::endTouch() {
    if (panel_) panel_->showSettingPanal();
    checkScheduled_ = false;
    unschedule("changeOpacity");
    unschedule("SteamerMeth");
    unschedule("DotsRemoveMeth");
    setIsSFX();
    if (showerSound_ != 0) eng::Engine::current().audio().stopEffect(showerSound_);
    showerSound_ = 0;
    unschedule("showerMoveSFX");
    checkFinish();
}

void SpaView::putBack(Tool t) {
    switch (t) {
        case Soap:
        case GreenMask:
        case CreamMask:
            putBackRubbing(t);
            return;
        case PimpleRemover:
            putBackRemover();
            return;
        case Tweezers:
            putBackTweezers();
            return;
        case Cucumber:
            putBackSlice();
            return;
        case DotCleaner:
            putBackDotCleaner();
            return;
        case Powder1:
        case Powder2:
            putBackPowder(t);
            return;
        case Steamer:
            putBackSteamer();
            return;
        case Shower:
            putBackShower();
            return;
        case Towel:
            putBackTowel();
            return;
        case kToolCount:
            return;
    }
}

// The whole treatment done: the phase burst, the closing line, and the next activity's
// button pulsing, once per visit.
void SpaView::checkFinish() {
    if (finished_) return;
    for (bool done : steps_) {
        if (!done) return;
    }
    finished_ = true;
    effects_->ResetParticle(true, {My_ScreenSize.width * 0.5f, My_ScreenSize.height * 0.5f}, 0.1f);
    scheduleOnce("EndingVocal", 0.3f, [this](float) { EndingVocal(); });
    if (!panel_) return;
    const float vs = ViewScale();
    panel_->item(SettingPanal::Item::Next)
        ->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(0.4, vs * 1.2f), eng::ScaleTo::create(0.4, vs * 1.1f))));
}

void SpaView::burstAt(eng::Vec2 designPoint) {
    effects_->ResetParticle(false, {designPoint.x * POSX(), designPoint.y * POSY()}, 0.1f);
}

}  // namespace vm
