// The spa's washing tools: soap and the two masks rubbed on through the cover canvas, the
// shower that washes them off and leaves water drops, the towel that wipes the drops, and
// the steamer.
#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Random.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "shell/Layout.h"
#include "spa/SpaLayout.h"
#include "spa/SpaView.h"
#include "toolkit/HintAnimation.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

// The shower and its spray are raised to this order when picked up, and finishing or putting back
// the shower drops the spray to kSprayAwayZ.
constexpr int kInHandZ = 50;
constexpr int kSprayAwayZ = -100;
// A rubbing has taken when this many different spots were reached, and the steam when
// more than kSteamDone were.
constexpr int kRubDone = 26;
// The test is greater-than, so 14 spots are not enough and the 15th finishes the steaming.
constexpr int kSteamDone = 14;
// Each shower check takes this much opacity off the masks for every spot under the water;
// the wash is over once the soap foam is fainter than kWashedOff.
constexpr int kWashStep = 2;
// Foam left at 252 by a rubbing needs 123 steps of 2 to reach 6, which is not yet below the limit;
// the 124th step brings it to 4 and ends the wash.
constexpr int kWashedOff = 6;
// The opacity a mask keeps after a finished rubbing, which tells the next pick-up to
// cover it again.
constexpr uint8_t kRubbedOn = 252;

// Takes layout units and scales each axis by its own factor, so distances from the finger are
// written unscaled throughout the tools below.
eng::Vec2 offset(float dx, float dy) {
    return {dx * POSX(), dy * POSY()};
}

eng::AudioPlayer& audio() {
    return eng::Engine::current().audio();
}

// The clamp matters because opacity is stored in a byte: 1 less 2 would otherwise wrap to 255 and
// bring a washed mask back at full strength.
void lower(eng::Sprite* sprite, int by) {
    sprite->setOpacity(static_cast<uint8_t>(std::max(0, sprite->opacity() - by)));
}

// What differs between the three rubbings. The step numbers count from 1; stepOn is set when the
// rubbing is complete and stepWashed by the shower that follows, as with 1 and 2 for soap.
struct Rubbing {
    const char* sound;
    float gateSeconds;
    const char* praise;
    int stepOn;
    int stepWashed;
};

// Whatever is neither soap nor green mask gets the cream mask's values; maskOf and rubbingImageOf
// fall back the same way, so a fourth rubbing tool needs its own case in all three.
Rubbing rubbingOf(SpaView::Tool t) {
    switch (t) {
        case SpaView::Soap:
            return {"soap rub.mp3", 1.28f, "GOOD JOB .mp3", 1, 2};
        case SpaView::GreenMask:
            return {"mask spred.mp3", 1.02f, "GREAT MASK .mp3", 4, 5};
        default:
            return {"mask spred.mp3", 1.02f, "VERY NATURAL .mp3", 11, 12};
    }
}

}  // namespace

eng::Sprite* SpaView::maskOf(Tool t) const {
    return t == Soap ? soapFoam_ : t == GreenMask ? greenMask_ : creamMask_;
}

// The panel image hidden while the tool is in hand.
eng::Sprite* SpaView::rubbingImageOf(Tool t) const {
    return t == Soap ? soapImages_[2] : t == GreenMask ? greenImages_[1] : creamImages_[1];
}

// Stopping the actions is what makes a drop count as dry for anyDropWet, and hiding it is what
// makes moveTowel pass over it, so both must be done together.
void SpaView::stopDrops() {
    for (eng::Sprite* drop : drops_) {
        drop->stopAllActions();
        drop->setVisible(false);
    }
}

// A drop is wet for as long as its endless animation runs; no separate flag is kept, so any other
// action run on a drop would make it count as wet too.
bool SpaView::anyDropWet() const {
    for (const eng::Sprite* drop : drops_) {
        if (drop->numberOfRunningActions() > 0) return true;
    }
    return false;
}

// --- rubbing ---------------------------------------------------------------------------

void SpaView::pickUpRubbing(Tool t, eng::Vec2 at) {
    takeTool(t, rubbingImageOf(t));
    stopEyeBlink();
    eng::Sprite* mask = maskOf(t);
    reveal(mask);
    // A finished rubbing (or a washed mask) starts over under the bare face; a half-done one
    // keeps what was revealed.
    if (mask->opacity() != 255) {
        clearRenderTexture();
        setRenderTexture();
    }
    // Set only after the test above, which needs the old value: 252 from a finished rubbing clears
    // the canvas, while 255 from a half-done one leaves it alone.
    mask->setOpacity(255);
    stopDrops();
    // The drops were just taken away, so the towel is dimmed to 150 as it is after drying; the
    // shower and the steamer set it back to 255 when they leave new drops. A page without a towel
    // gives null here.
    if (eng::Sprite* towel = towelImage(toolPage_)) towel->setOpacity(150);
    if (t == Soap) {
        soap_->setPosition(at + offset(0, 60));
        reveal(soap_);
        bubbles_->setPosition(soap_->position());
        bubbles_->resetSystem();
        hint_->HideHint();
    } else {
        brush_->setTexture(t == GreenMask ? "SpaV_Move_Brush1_in_Use.png"
                                          : "SpaV_Move_Brush2_in_Use.png");
        brush_->setPosition(at + offset(-20, 50));
        reveal(brush_);
    }
}

// Draws the eraser into the canvas along the finger's path from previous to at, then counts the
// spots under it. The spot that passes kRubDone ends the rubbing from inside this call, while the
// finger is still down.
void SpaView::rub(Tool t, eng::Vec2 at, eng::Vec2 previous) {
    const Rubbing r = rubbingOf(t);
    // The stamp sits where the tool seems to touch the face, not under the finger, and differs
    // between soap and brush because their pictures are held differently.
    const eng::Vec2 stamp = t == Soap ? offset(0, 60) : offset(-90, 160);
    if (t == Soap) {
        soap_->setPosition(at + offset(0, 60));
        bubbles_->setPosition(soap_->position());
    } else {
        brush_->setPosition(at + offset(-40, 90));
    }

    eraser_->setRotation(static_cast<float>(eng::Engine::current().random().below(360)));
    const eng::Vec2 back = previous - at;
    const float d = std::sqrt(back.x * back.x + back.y * back.y);
    canvas_->begin();
    if (d > 1) {
        // Only while it stamps is the brush visible: it is never drawn on the frame.
        eraser_->setVisible(true);
        // One stamp for each whole unit of distance, so that a fast stroke leaves no gaps. With
        // previous 5 units away, f runs 0, 0.2, 0.4, 0.6, 0.8 and the stamps lie 0 to 4 units from
        // the finger.
        const int stamps = static_cast<int>(d);
        for (int i = 0; i < stamps; ++i) {
            const float f = static_cast<float>(i) / d;
            eraser_->setPosition(at + back * f + stamp);
            canvas_->drawNode(*eraser_);
        }
        eraser_->setVisible(false);
    }
    canvas_->end();

    // After the loop the eraser rests at its last stamp, the one nearest to previous, and that box
    // alone is compared with the spots.
    const eng::Rect brushBox = eraser_->boundingBox();
    for (int i = 0; i < spa::kRubSpots; ++i) {
        if (!spa::rubSpot(i).intersectsRect(brushBox)) continue;
        // The sound comes before the check for spots already reached, so rubbing over a finished
        // area is still heard.
        gatedSound(r.sound, r.gateSeconds);
        const size_t k = static_cast<size_t>(i);
        if (rubSpots_[k]) continue;
        rubSpots_[k] = true;
        rubCount_ += 1;
        if (rubCount_ > kRubDone) completeRubbing(t);
    }
}

// Runs once rubCount_ is greater than kRubDone, that is on the 27th new spot. It puts the tool
// away itself, since the finger may still be down.
void SpaView::completeRubbing(Tool t) {
    const Rubbing r = rubbingOf(t);
    audio().playEffect(r.praise);
    maskOf(t)->setOpacity(kRubbedOn);
    rubbingImageOf(t)->setOpacity(255);
    if (t == Soap) {
        soapApplied_ = true;
        bubbles_->stopSystem();
        park(bubbles_);
        soap_->setVisible(false);
        park(soap_);
    } else {
        (t == GreenMask ? greenApplied_ : creamApplied_) = true;
        brush_->setVisible(false);
        park(brush_);
    }
    rubCount_ = 0;
    // The mask now stands at 252, so the next pick-up clears the canvas as well; the count starts
    // again from zero.
    clearRenderTexture();
    if (panel_) panel_->showSettingPanal();
    inHand_[t] = false;
    setEyeBlink();
    // Until the wash-off is done, every finished rubbing is praised again.
    if (!step(r.stepOn) || !step(r.stepWashed)) {
        burstAt(spa::kBurstPoint);
        // Step numbers start at 1 and the array at 0: soap's step 1 is steps_[0] and the cream
        // mask's step 11 is steps_[10].
        steps_[static_cast<size_t>(r.stepOn - 1)] = true;
    }
}

// Leaves the mask's opacity, the canvas and rubCount_ as they are, so a half-done rubbing can go
// on from there at the next pick-up.
void SpaView::putBackRubbing(Tool t) {
    inHand_[t] = false;
    rubbingImageOf(t)->setOpacity(255);
    if (t == Soap) {
        soap_->setVisible(false);
        park(soap_);
        bubbles_->stopSystem();
        park(bubbles_);
    } else {
        brush_->setVisible(false);
        park(brush_);
    }
    setEyeBlink();
    if (t == Soap && !step(1)) StartingIndication();
}

// --- shower ----------------------------------------------------------------------------

void SpaView::pickUpShower(eng::Vec2 at) {
    takeTool(Shower, showerImage(toolPage_));
    stopEyeBlink();
    shower_->setPosition(at + offset(20, -600));
    reveal(shower_);
    reorderChild(shower_, kInHandZ);
    spray_->resetSystem();
    reorderChild(spray_, kInHandZ);
    spray_->setPosition(toolPage_ == 0 ? shower_->position() + offset(-100, 110)
                                       : at + offset(-140, 160));
    // The dummy, not the shower picture, marks where the water falls; changeOpacity compares its
    // box with the spots.
    showerDummy_->setPosition(at + offset(-250, 0));
    showerDummy_->stopAllActions();
    // The id is kept so that finishShower can stop the sound; 0 stands for no sound playing.
    showerSound_ = audio().playEffect("123Shower.mp3");
    schedule("showerMoveSFX", 5.13f, [this](float) { showerMoveSFX(); });
    if (toolPage_ == 0) hint_->HideHint();
}

// Washing starts with the first move, not with the pick-up. Later moves shift only the positions,
// so the masks fade once a second however fast the finger moves.
void SpaView::moveShower(eng::Vec2 at) {
    shower_->setPosition(at + offset(20, -600));
    spray_->setPosition(at + offset(-140, 160));
    showerDummy_->setPosition(at + offset(-250, 0));
    if (checkScheduled_) return;
    checkScheduled_ = true;
    schedule("changeOpacity", 1.0f, [this](float) { changeOpacity(); });
}

// The three masks fade together under the water; the soap foam alone says when the wash is
// over.
void SpaView::changeOpacity() {
    // Each spot under the water counts by itself: with ten spots wet, a check takes 20 off, and
    // foam at 255 is gone in the 13th check.
    const eng::Rect wet = showerDummy_->boundingBox();
    for (int i = 0; i < spa::kRubSpots; ++i) {
        if (!spa::rubSpot(i).intersectsRect(wet)) continue;
        for (eng::Sprite* mask : {soapFoam_, greenMask_, creamMask_})
            lower(mask, kWashStep);
        if (soapFoam_->opacity() < kWashedOff) finishShower();
    }
}

// Called from the timed check, usually with the shower still in hand, so it rewards the page's
// step, leaves drops for the towel and puts the shower away itself.
void SpaView::finishShower() {
    if (panel_) panel_->showSettingPanal();
    for (eng::Sprite* mask : {soapFoam_, greenMask_, creamMask_}) {
        mask->setVisible(false);
        mask->setOpacity(255);
    }
    for (eng::Sprite* image : towelImages_)
        image->setOpacity(255);
    for (eng::Sprite* image : showerImages_)
        image->setOpacity(255);
    steamerImage_->setOpacity(255);

    switch (toolPage_) {
        case 0:
            if (!step(1)) StartingIndication();
            audio().playEffect("COOL SHOWER.mp3");
            // The step is marked once, and only after the soap step; a shower without soap is
            // praised but earns nothing.
            if (!step(2) && step(1)) {
                burstAt(spa::kBurstPoint);
                markStep(2);
            }
            break;
        case 1:
            audio().playEffect("GOOD JOB .mp3");
            if (!step(5) && step(4)) {
                burstAt(spa::kBurstPoint);
                markStep(5);
            }
            break;
        case 4:
            audio().playEffect("FEELING FRESH .mp3");
            if (!step(12) && step(11)) {
                burstAt(spa::kBurstPoint);
                markStep(12);
            }
            break;
        case 5: {
            for (int side : {kLeft, kRight}) {
                // Must run before the placed flags are cleared below, since only an eye that had a
                // slice on it loses its dark circle.
                if (cucumberPlaced(side)) darkCircle(side)->setOpacity(0);
            }
            cucumberPlaced_.fill(false);
            for (eng::Sprite* cucumber : faceCucumbers_)
                cucumber->runAction(eng::MoveBy::create(1.0, eng::Vec2{0, -1200 * POSY()}));
            // A timer, not an action of the layer: the blink restarts the layer's actions.
            scheduleOnce("slicesBack", 1.0f, [this](float) {
                cucumberImages_[1]->setVisible(true);
                cucumberImages_[2]->setOpacity(255);
                cucumberImages_[3]->setOpacity(255);
            });
            if (!step(15) && step(14)) {
                audio().playEffect("PERFECT .mp3");
                burstAt(spa::kBurstPoint);
                markStep(15);
            }
            // Touches go off last: the finger is let go of only after the wash is done.
            scheduleOnce("start_touch", 1.3f, [this](float) { start_touch(); });
            break;
        }
        default:
            break;
    }

    // The new drops are what the towel has to wipe next; finishTowel waits until none of them is
    // running.
    setDropAnimation();
    setEyeBlink();
    inHand_[Shower] = false;
    shower_->setVisible(false);
    park(shower_);
    reorderChild(spray_, kSprayAwayZ);
    spray_->stopSystem();
    park(spray_);

    // The dirt goes only if a mask had been applied, so these flags have to be read before the
    // next statement resets them.
    if (soapApplied_) {
        soapDirt_->setOpacity(0);
    } else if (greenApplied_) {
        greenDirt_->setOpacity(0);
    }
    soapApplied_ = greenApplied_ = creamApplied_ = false;
    // Clearing the flag and the timer together lets the next moveShower start a fresh check.
    checkScheduled_ = false;
    unschedule("changeOpacity");
    unschedule("showerMoveSFX");
    if (showerSound_ != 0) audio().stopEffect(showerSound_);
    showerSound_ = 0;
    // Page 5 scheduled start_touch for 1.3 seconds, which falls after the one-second slide of the
    // slices and their return to the panel.
    if (toolPage_ == 5) setTouchEnabled(false);
}

void SpaView::putBackShower() {
    inHand_[Shower] = false;
    for (eng::Sprite* image : showerImages_)
        image->setOpacity(255);
    steamerImage_->setOpacity(255);
    shower_->setVisible(false);
    park(shower_);
    reorderChild(spray_, kSprayAwayZ);
    spray_->stopSystem();
    park(spray_);
    // With a slice still on either eye the blink stays off; finishShower has no such case because
    // it clears the slices first.
    if (toolPage_ == 5 && (cucumberPlaced(kLeft) || cucumberPlaced(kRight))) {
        stopEyeBlink();
    } else {
        setEyeBlink();
    }
    if (toolPage_ == 0 && !step(1)) StartingIndication();
}

// Each drop runs down a little and shrinks away, over and over, from its own place and at
// its own pace, until it is wiped.
void SpaView::setDropAnimation() {
    const float vs = ViewScale();
    eng::Random& random = eng::Engine::current().random();
    for (size_t i = 0; i < drops_.size(); ++i) {
        eng::Sprite* drop = drops_[i];
        // Without this, a second wash before drying would stack new loops on top of the old ones.
        drop->stopAllActions();
        drop->setPosition({spa::kDropPlaces[i].x * POSX(), spa::kDropPlaces[i].y * POSY()});
        drop->setScale(vs);
        drop->setVisible(true);
        // Both loops last r + 1.2 seconds, so slide and shrink stay in step. With r = 0.9 the drop
        // slides from 0.9 to 1.9 s, shrinks from 1.4 to 1.9 s, and is back in place at full size
        // at 2.1 s.
        const double r = 0.3 + 1.2 * random.fraction();
        drop->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::DelayTime::create(r), eng::MoveBy::create(1, eng::Vec2{0, -5}),
            eng::DelayTime::create(0.2), eng::MoveBy::create(0, eng::Vec2{0, 5}))));
        drop->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::DelayTime::create(r + 0.5), eng::ScaleTo::create(0.5, 0),
                                  eng::DelayTime::create(0.2), eng::ScaleTo::create(0, vs))));
    }
}

// --- towel -----------------------------------------------------------------------------

void SpaView::pickUpTowel(eng::Vec2 at) {
    takeTool(Towel, towelImage(toolPage_));
    stopEyeBlink();
    towel_->setPosition(at + offset(0, 50));
    reveal(towel_);
    towelDummy_->setPosition(at + offset(0, 160));
    if (toolPage_ == 0) hint_->HideHint();
}

void SpaView::moveTowel(eng::Vec2 at) {
    towel_->setPosition(at + offset(0, 50));
    towelDummy_->setPosition(at + offset(0, 160));
    // The wiping box is larger while the towel moves, so the scale has to be set before the box is
    // read; finishing or putting back returns it to 1.2.
    towelDummy_->setScale(ViewScale() * 1.5f);
    const eng::Rect wiping = towelDummy_->boundingBox();
    for (eng::Sprite* drop : drops_) {
        // A drop already wiped makes no more sound.
        if (!drop->isVisible() || !drop->boundingBox().intersectsRect(wiping)) continue;
        drop->stopAllActions();
        drop->setVisible(false);
        gatedSound("towel.mp3", 0.7f);
    }
    // The move that wipes the last drop also ends the drying, without waiting for the finger to
    // lift. With no wet drop at all, the first move ends it.
    if (anyDropWet()) return;
    finishTowel();
}

void SpaView::finishTowel() {
    inHand_[Towel] = false;
    towelDummy_->setScale(ViewScale() * 1.2f);
    setEyeBlink();
    if (panel_) panel_->showSettingPanal();
    // Dimmed, as there is nothing left to dry; putBackTowel sets 255 instead.
    for (eng::Sprite* image : towelImages_)
        image->setOpacity(150);
    towel_->setVisible(false);
    park(towel_);
    if (toolPage_ == 0 && !step(1)) StartingIndication();
    audio().playEffect("VERY NICE .mp3");
    TowelComMeth();
    if (toolPage_ == 2) steamSpots_.fill(false);
}

// Marks the page's drying step once, and only if the washing or steaming before it was done: on
// page 0, step 3 needs step 2. A page without a pair returns early.
void SpaView::TowelComMeth() {
    // The dried step of each page, and the washed (or steamed) step it follows.
    int dried = 0, before = 0;
    switch (toolPage_) {
        case 0:
            dried = 3, before = 2;
            break;
        case 1:
            dried = 6, before = 5;
            break;
        case 2:
            dried = 8, before = 7;
            break;
        case 4:
            dried = 13, before = 12;
            break;
        case 5:
            dried = 16, before = 15;
            break;
        default:
            return;
    }
    if (step(dried) || !step(before)) return;
    burstAt(spa::kBurstPoint);
    markStep(dried);
}

void SpaView::putBackTowel() {
    towelDummy_->setScale(ViewScale() * 1.2f);
    inHand_[Towel] = false;
    for (eng::Sprite* image : towelImages_)
        image->setOpacity(255);
    towel_->setVisible(false);
    park(towel_);
    setEyeBlink();
    if (toolPage_ == 0 && !step(1)) StartingIndication();
}

// --- steamer ---------------------------------------------------------------------------

void SpaView::pickUpSteamer(eng::Vec2 at) {
    takeTool(Steamer, steamerImage_);
    stopEyeBlink();
    steamer_->setPosition(at + offset(0, 100));
    reveal(steamer_);
    steam_->resetSystem();
    steam_->setPosition(at + offset(0, 160));
    // Spots steamed in an earlier go may count again after a new pick-up.
    steamSpots_.fill(false);
}

void SpaView::moveSteamer(eng::Vec2 at) {
    steamer_->setPosition(at + offset(0, 100));
    steam_->setPosition(at + offset(0, 160));
    gatedSound("steam machine.mp3", 1.88f);
    // The flag is shared with the shower: while it is set, neither tool starts another timed
    // check.
    if (checkScheduled_) return;
    checkScheduled_ = true;
    schedule("SteamerMeth", 0.8f, [this](float) { SteamerMeth(); });
}

// The steamer's box is taken for every spot: once it finishes mid-pass it is parked, and
// the spots after it no longer count.
void SpaView::SteamerMeth() {
    for (int i = 0; i < spa::kRubSpots; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (steamSpots_[k] || !spa::rubSpot(i).intersectsRect(steamer_->boundingBox())) continue;
        steamSpots_[k] = true;
        steamCount_ += 1;
        if (steamCount_ > kSteamDone) finishSteamer();
    }
}

// Reached from the timed check on the 15th spot. Like the shower, it leaves drops and brightens
// the towel of page 2, so that drying can follow.
void SpaView::finishSteamer() {
    if (panel_) panel_->showSettingPanal();
    steamCount_ = 0;
    inHand_[Steamer] = false;
    setDropAnimation();
    steamerImage_->setOpacity(255);
    towelImage(2)->setOpacity(255);
    steamer_->setVisible(false);
    park(steamer_);
    steam_->stopSystem();
    park(steam_);
    setIsSFX();
    audio().playEffect("I LOVE THE STEAM .mp3");
    // The steam step has no earlier step to wait for, unlike the washed and dried ones.
    if (!step(7)) {
        burstAt(spa::kBurstPoint);
        markStep(7);
    }
    setEyeBlink();
}

void SpaView::putBackSteamer() {
    inHand_[Steamer] = false;
    steamerImage_->setOpacity(255);
    steamer_->setVisible(false);
    park(steamer_);
    steam_->stopSystem();
    park(steam_);
    setEyeBlink();
}

}  // namespace vm
