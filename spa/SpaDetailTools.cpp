// The spa's detail tools: the pimple remover and the tweezers (page 3), the cucumber slices
// (page 5), the dot cleaner and the two powders (pages 6 and 7).
#include <algorithm>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "spa/SpaLayout.h"
#include "spa/SpaView.h"
#include "toolkit/HintAnimation.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

constexpr int kRemovalZ = 10;
constexpr float kHintDelay = 0.1f;
// Each dot-cleaner check takes this much opacity off the dots it touches; at or below
// kDotsGone they are clean.
constexpr int kDotStep = 50;
constexpr int kDotsGone = 5;
// A cucumber slice on the panel can be taken while it is more than faintly shown.
constexpr int kSliceShown = 100;

// Scales a distance from the touch point to the current screen; the touch point itself is already
// in screen units and must not go through here.
eng::Vec2 offset(float dx, float dy) {
    return {dx * POSX(), dy * POSY()};
}

// Places a point of the design frame on the screen, for the tables in SpaLayout.h.
eng::Vec2 design(eng::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

// Moves touched by the remover and the tweezers are lifted by the small-phone offset.
float lift() {
    // Added after scaling, so it is in screen units and is not multiplied by POSY.
    return static_cast<float>(I5_Height);
}

eng::AudioPlayer& audio() {
    return eng::Engine::current().audio();
}

// Compares bounding boxes, not pixels, so transparent margins of a picture count as contact.
bool meets(const eng::Node* a, const eng::Node* b) {
    return a->boundingBox().intersectsRect(b->boundingBox());
}

}  // namespace

// A pimple or hair taken off the face: a little puff where it was, and it is gone for the
// rest of the visit (also from every later copy of the bare face).
static void removeFromFace(eng::Layer& spa, eng::Sprite* blemish, const char* puff) {
    // Scale 0 is the lasting mark of a removed blemish: moveRemover and moveTweezers skip sprites
    // whose scaleX is 0 and count them as done. Restoring the scale would bring the blemish back
    // into play.
    blemish->setScale(0);
    if (eng::Ptr<eng::ParticleSystem> system = eng::ParticleSystem::create(puff)) {
        system->setScale(ViewScale());
        // The position must be read before the blemish is parked below, or the puff would appear
        // off screen. If the particle system cannot be created, the blemish is still removed.
        system->setPosition(blemish->position());
        system->setAutoRemoveOnFinish(true);
        spa.addChild(system, kRemovalZ);
    }
    blemish->setPosition(spa::kParked);
}

// --- pimple remover --------------------------------------------------------------------

void SpaView::pickUpRemover(eng::Vec2 at) {
    takeTool(PimpleRemover, removerImage_);
    remover_->setPosition(at + eng::Vec2{0, 80});
    removerTip_->setPosition(at + eng::Vec2{20, 180});
    reveal(remover_);
    // Hints are paired with pimples by index. A pimple already removed sits at kParked, so its
    // hint starts out there and not on the face.
    for (size_t k = 0; k < pimples_.size(); ++k)
        pimpleHints_[k]->RoundHint(pimples_[k]->position(), kHintDelay);
}

void SpaView::moveRemover(eng::Vec2 at) {
    remover_->setPosition(at + offset(0, 80) + eng::Vec2{0, lift()});
    removerTip_->setPosition(at + offset(20, 180) + eng::Vec2{0, lift()});
    // The tip sprite, not the remover's whole picture, is what touches a pimple. One move can
    // remove several pimples, since the loop does not stop at the first hit.
    for (size_t k = 0; k < pimples_.size(); ++k) {
        eng::Sprite* pimple = pimples_[k];
        if (pimple->scaleX() == 0 || !meets(pimple, removerTip_)) continue;
        pimpleHints_[k]->HideRoundHint();
        removeFromFace(*this, pimple, "New_pimple.plist");
        setIsSFX();
        gatedEffect_ = audio().playEffect("pimple remove.mp3");
    }
    const bool clear = std::all_of(pimples_.begin(), pimples_.end(),
                                   [](const eng::Sprite* p) { return p->scaleX() == 0; });
    // The face stays clear on every later move, so step 9 keeps the praise and the burst from
    // being repeated.
    if (!clear || step(9)) return;
    if (panel_) panel_->showSettingPanal();
    audio().playEffect("NO PIMPLES .mp3");
    burstAt(spa::kBurstPoint);
    markStep(9);
}

// Undoes the pick-up: hints off, strip picture opaque again, tool and tip parked. Pimples already
// removed keep scale 0, so a later pick-up continues from there.
void SpaView::putBackRemover() {
    for (HintAnimation* hint : pimpleHints_)
        hint->HideRoundHint();
    inHand_[PimpleRemover] = false;
    removerImage_->setOpacity(255);
    remover_->setVisible(false);
    park(remover_);
    park(removerTip_);
    setEyeBlink();
}

// --- tweezers --------------------------------------------------------------------------

void SpaView::pickUpTweezers(eng::Vec2 at) {
    takeTool(Tweezers, tweezerImage_);
    tweezers_->setPosition(at + offset(-100, 70));
    towelDummy_->setPosition(at + offset(-165, 135));
    reveal(tweezers_);
    // Only a side that still has hairs gets a hint; hairsDone_ is set in moveTweezers when a row
    // is empty.
    for (int side : {kLeft, kRight}) {
        if (!hairsDone(side))
            eyebrowHint(side)->RoundHint(design(spa::kEyebrowHints[static_cast<size_t>(side)]),
                                         kHintDelay);
    }
}

// Works like moveRemover, with towelDummy_ as the contact point beside the tweezers. The offset
// (-165, 135) sets it up and to the left of the finger, and the tweezers' picture follows at
// (-100, 70).
void SpaView::moveTweezers(eng::Vec2 at) {
    tweezers_->setPosition(at + offset(-100, 70) + eng::Vec2{0, lift()});
    towelDummy_->setPosition(at + offset(-165, 135) + eng::Vec2{0, lift()});
    for (size_t k = 0; k < spa::kHairsPerSide; ++k) {
        for (int side : {kLeft, kRight}) {
            auto& row = hairs_[static_cast<size_t>(side)];
            eng::Sprite* hairSprite = row[k];
            if (hairSprite->scaleX() == 0 || !meets(hairSprite, towelDummy_)) continue;
            // The hint belongs to the whole side, so the first hair picked there already hides it.
            eyebrowHint(side)->HideRoundHint();
            removeFromFace(*this, hairSprite, "eyebrow_pra.plist");
            setEyeBrowRemoverAnimation();
            gatedSound("eyebrow hair pick.mp3", 0.28f);
            // The row is checked right after a removal, so the flag turns true with the fourth
            // hair of that side.
            if (std::all_of(row.begin(), row.end(),
                            [](const eng::Sprite* h) { return h->scaleX() == 0; })) {
                hairsDone_[static_cast<size_t>(side)] = true;
                eyebrowHint(side)->HideRoundHint();
            }
        }
    }
    // Both eyebrows must be finished, and step 10 lets the closing praise play once.
    if (!hairsDone(kLeft) || !hairsDone(kRight) || step(10)) return;
    if (panel_) panel_->showSettingPanal();
    audio().playEffect("THAT'S NICE .mp3");
    burstAt(spa::kBurstPoint);
    markStep(10);
}

void SpaView::setEyeBrowRemoverAnimation() {
    // Several hairs can go within one move; a pinch still running is left to finish instead of
    // being stacked with another.
    if (tweezers_->numberOfRunningActions() > 0) return;
    auto pinch =
        eng::Animation::create({"SpaV_TweezerUse_Close.png", "SpaV_TweezerUse_Open.png"}, 0.1, 2);
    if (auto action = eng::Animate::create(pinch)) tweezers_->runAction(action);
}

void SpaView::putBackTweezers() {
    for (HintAnimation* hint : browHints_)
        hint->HideRoundHint();
    inHand_[Tweezers] = false;
    tweezerImage_->setOpacity(255);
    tweezers_->setVisible(false);
    park(tweezers_);
    park(towelDummy_);
    setEyeBlink();
}

// --- cucumbers -------------------------------------------------------------------------

bool SpaView::pickUpSlice(eng::Vec2 at, eng::Vec2 onStrip) {
    eng::Sprite* third = cucumberImages_[2];
    eng::Sprite* fourth = cucumberImages_[3];
    const bool onThird =
        third->opacity() > kSliceShown && third->boundingBox().containsPoint(onStrip);
    const bool onFourth =
        fourth->opacity() > kSliceShown && fourth->boundingBox().containsPoint(onStrip);
    if (!onThird && !onFourth) return false;
    if (inHand_[Cucumber]) return true;
    // The slice on top goes first, whichever was touched.
    takeTool(Cucumber, fourth->opacity() > kSliceShown ? fourth : third);
    stopEyeBlink();
    stopDrops();
    towelImage(5)->setOpacity(150);
    slice_->setPosition(at);
    reveal(slice_);
    // Ring visibility marks which eyes are still free. moveSlice reads it, so an eye that already
    // has a cucumber cannot receive a second one.
    for (int side : {kLeft, kRight})
        cucumberRing(side)->setVisible(!cucumberPlaced(side));
    if (cucumberPlaced(kLeft) || cucumberPlaced(kRight)) cucumberImages_[1]->setVisible(false);
    return true;
}

void SpaView::moveSlice(eng::Vec2 at) {
    slice_->setPosition(at + offset(0, 50));
    int side = -1;
    // The left ring is tested first, so a slice touching both rings goes to the left eye.
    if (rings_[kLeft]->isVisible() && meets(slice_, rings_[kLeft])) {
        side = kLeft;
    } else if (rings_[kRight]->isVisible() && meets(slice_, rings_[kRight])) {
        side = kRight;
    }
    if (side < 0) return;
    // Placing ends the carry and hides both rings; the next slice has to be picked up before
    // moveSlice can place anything again.
    placeCucumber(side);
    // Step 14 needs both eyes covered, so the first cucumber gives no burst.
    if (cucumberPlaced(kLeft) && cucumberPlaced(kRight) && !step(14)) {
        burstAt(spa::kBurstPoint);
        markStep(14);
    }
}

void SpaView::placeCucumber(int side) {
    stopEyeBlink();
    inHand_[Cucumber] = false;
    eng::Sprite* cucumber = faceCucumber(side);
    cucumber->stopAllActions();
    cucumber->setPosition(design(spa::kCucumberRings[static_cast<size_t>(side)]));
    cucumber->setVisible(true);
    slice_->setVisible(false);
    park(slice_);
    // pickUpSlice reads this flag to leave the ring of this eye hidden next time, and putBackSlice
    // reads it to choose between closed eyes and blinking.
    cucumberPlaced_[static_cast<size_t>(side)] = true;
    for (eng::Sprite* ring : rings_)
        ring->setVisible(false);
    if (panel_) panel_->showSettingPanal();
    gatedEffect_ = audio().playEffect("lemon put.mp3");
}

void SpaView::putBackSlice() {
    inHand_[Cucumber] = false;
    slice_->setVisible(false);
    park(slice_);
    for (eng::Sprite* ring : rings_)
        ring->setVisible(false);
    // Refills the picture that stands at opacity 0. pickUpSlice takes the fourth before the third,
    // so when both are at 0 the third was taken last and is the one to restore; with only the
    // fourth at 0, the else branch finds it.
    if (cucumberImages_[2]->opacity() == 0) {
        cucumberImages_[2]->setOpacity(255);
    } else if (cucumberImages_[3]->opacity() == 0) {
        cucumberImages_[3]->setOpacity(255);
    }
    // With a cucumber on an eye the eyes stay closed.
    if (cucumberPlaced(kLeft) || cucumberPlaced(kRight)) {
        cucumberImages_[1]->setVisible(true);
    } else {
        setEyeBlink();
    }
}

// --- dot cleaner -----------------------------------------------------------------------

void SpaView::pickUpDotCleaner(eng::Vec2 at) {
    takeTool(DotCleaner, dotImages_[1]);
    dotCleaner_->setPosition(at + offset(0, 60));
    reveal(dotCleaner_);
    for (int side : {kLeft, kRight}) {
        // Step 17 is tested as well because DotsRemoveMeth clears dotsDone_ when it finishes; by
        // that flag alone, cleaned sides would get hints again.
        if (!dotsDone(side) && !step(17))
            dotHint(side)->RoundHint(design(spa::kDotHints[static_cast<size_t>(side)]), kHintDelay);
    }
}

void SpaView::moveDotCleaner(eng::Vec2 at) {
    dotCleaner_->setPosition(at + offset(0, 60));
    // The check is scheduled once, on the first move, and then repeats by itself every 0.25 s.
    // Cleaning therefore depends on contact time, not on how often the finger moves.
    if (checkScheduled_) return;
    checkScheduled_ = true;
    schedule("DotsRemoveMeth", 0.25f, [this](float) { DotsRemoveMeth(); });
}

// One side a check, the left first: from full opacity five checks (1.25 s of contact)
// clean a side.
void SpaView::DotsRemoveMeth() {
    // The check never reads inHand_; it goes by overlap and by dots that are still visible. A side
    // at opacity 0 is skipped, so a clean side does not hold up the other one.
    const bool onSide[2] = {
        meets(dotCleaner_, dotTargets_[kLeft]) && dots_[kLeft]->opacity() != 0,
        meets(dotCleaner_, dotTargets_[kRight]) && dots_[kRight]->opacity() != 0};
    if (!gateClosed_ && (onSide[kLeft] || onSide[kRight])) gatedSound("DOT REMOVE.mp3", 1.07f);
    for (int side : {kLeft, kRight}) {
        if (!onSide[side]) continue;
        const size_t s = static_cast<size_t>(side);
        dotHint(side)->HideRoundHint();
        eng::Sprite* area = dots_[s];
        const int left = area->opacity() - kDotStep;
        // The clamp to 0 matters before the cast: a negative remainder would wrap to a high
        // opacity. From 255 the values run 205, 155, 105, 55 and 5.
        area->setOpacity(static_cast<uint8_t>(std::max(0, left)));
        // The remainder 5 equals kDotsGone, so the fifth check finishes the side and the opacity
        // is set to a true 0, which the overlap test above looks for.
        if (left <= kDotsGone) {
            dotsDone_[s] = true;
            area->setOpacity(0);
        }
        // Stops after one side, so a cleaner lying over both does not fade them together.
        break;
    }
    for (int side : {kLeft, kRight}) {
        const size_t s = static_cast<size_t>(side);
        // dotBurstShown_ is kept apart from dotsDone_, which remains true over later checks while
        // the other side is being cleaned; without it the burst would repeat each time.
        if (!dotsDone_[s] || dotBurstShown_[s]) continue;
        burstAt(spa::kDotBursts[s]);
        dotBurstShown_[s] = true;
    }
    if (!dotsDone(kLeft) || !dotsDone(kRight)) return;
    markStep(17);
    if (panel_) panel_->showSettingPanal();
    inHand_[DotCleaner] = false;
    // The scheduled check goes on running after completion. Clearing the flags makes its next run
    // return at the test above instead of finishing the tool again.
    dotsDone_.fill(false);
    dotCleaner_->setVisible(false);
    park(dotCleaner_);
    dotImages_[1]->setOpacity(255);
}

void SpaView::putBackDotCleaner() {
    inHand_[DotCleaner] = false;
    dotCleaner_->setVisible(false);
    park(dotCleaner_);
    dotImages_[1]->setOpacity(255);
    for (HintAnimation* hint : dotHints_)
        hint->HideRoundHint();
}

// --- powders ---------------------------------------------------------------------------

namespace {

// What differs between the two powders: the puff's and the sparkle's offsets from the finger, in
// design units, the praise sound and the step number.
struct Powder {
    eng::Vec2 inHand;
    eng::Vec2 sparkle;
    const char* praise;
    int step;
};

// Any tool other than Powder1 gets the second powder's values, so callers must pass one of the two
// powders.
Powder powderOf(SpaView::Tool t) {
    if (t == SpaView::Powder1) return {{-35, 80}, {-40, 150}, "VERY BEAUTIFUL .mp3", 18};
    return {{-45, 70}, {-50, 150}, "LOVELY .mp3", 19};
}

}  // namespace

void SpaView::pickUpPowder(Tool t, eng::Vec2 at) {
    const Powder p = powderOf(t);
    takeTool(t, t == Powder1 ? powder1Images_[1] : powder2Images_[1]);
    eng::Sprite* puff = t == Powder1 ? powder1_ : powder2_;
    puff->setPosition(at + offset(p.inHand.x, p.inHand.y));
    reveal(puff);
}

void SpaView::movePowder(Tool t, eng::Vec2 at) {
    const Powder p = powderOf(t);
    eng::Sprite* puff = t == Powder1 ? powder1_ : powder2_;
    puff->setPosition(at + offset(p.inHand.x, p.inHand.y));
    const eng::Rect box = puff->boundingBox();
    for (int i = 0; i < spa::kPowderSpots; ++i) {
        // The puff's whole bounding box does the touching, so one move can mark several of the ten
        // spots. Marks are kept from move to move, and the order does not matter.
        if (!spa::powderSpot(i).intersectsRect(box)) continue;
        sparkle_->setPosition(at + offset(p.sparkle.x, p.sparkle.y));
        powderSpots_[static_cast<size_t>(i)] = true;
        gatedSound("brush.mp3", 3.28f);
    }
    // Completion needs every spot marked. The praise belongs to the first time only, but the tool
    // leaves the hand on each completion.
    if (!std::all_of(powderSpots_.begin(), powderSpots_.end(), [](bool b) { return b; })) return;
    if (!step(p.step)) {
        burstAt(spa::kBurstPoint);
        audio().playEffect(p.praise);
        markStep(p.step);
    }
    inHand_[t] = false;
    if (panel_) panel_->showSettingPanal();
    puff->setVisible(false);
    park(puff);
    (t == Powder1 ? powder1Images_[1] : powder2Images_[1])->setOpacity(255);
    park(sparkle_);
    setIsSFX();
    // Empties the marks so that the next powder starts from zero; putBackPowder leaves them as
    // they are.
    powderSpots_.fill(false);
}

void SpaView::putBackPowder(Tool t) {
    inHand_[t] = false;
    eng::Sprite* puff = t == Powder1 ? powder1_ : powder2_;
    puff->setVisible(false);
    park(puff);
    (t == Powder1 ? powder1Images_[1] : powder2Images_[1])->setOpacity(255);
    park(sparkle_);
}

}  // namespace vm
