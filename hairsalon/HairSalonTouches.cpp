// The salon's touches: a drag runs the tool in hand with its working sound, a tap on an
// arrow steps the stage, a tap on a tool or bottle picks it up, and the end of a drag puts
// the drag images away and now and then draws a compliment.
#include <string>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "hairsalon/HairSalon.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

constexpr const char* kTapSound = "Tap button.mp3";
// Moves closer than this to the last handled point are ignored.
constexpr float kMinimumMove = 10;

eng::AudioPlayer& audio() {
    return eng::Engine::current().audio();
}

uint32_t randomDraw() {
    return eng::Engine::current().random().next();
}

}  // namespace

void HairSalon::onTouchesBegan(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    const eng::Vec2 point = convertToNodeSpace(touches.front().location);
    touchStart_ = point;
    // The first move is measured from here, so a touch that barely shifts stays a tap and does not
    // run the tool.
    lastPoint_ = point;
    if (isMultiLanguagePopupOpen) return;
    if (toolFlag(HairTool::Dryer)) startDryerFlutter();
    if (toolFlag(HairTool::Comb)) probe_->setPosition(point);
}

void HairSalon::onTouchesMoved(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    const eng::Vec2 point = convertToNodeSpace(touches.front().location);
    // Runs ahead of the popup and distance checks, so the strand being placed follows even the
    // smallest move. The bounds test keeps temp within the chosen set.
    if (authoring.placeFrontStrands || authoring.placeBackStrands) {
        const bool back = authoring.placeBackStrands;
        const size_t count = back ? PositionsBackHair.size() : PositionsFrontHair.size();
        if (temp >= 0 && static_cast<size_t>(temp) < count)
            (back ? BackHair : FrontHair)[static_cast<size_t>(temp)]->setPosition(toHair(point));
    }
    if (isMultiLanguagePopupOpen) return;
    // The distance is taken from the last handled point, not the last event, so slow drags still
    // add up: with steps of 4 along a line, 4 and 8 are ignored and 12 is handled.
    if ((point - lastPoint_).length() < kMinimumMove) return;
    lastPoint_ = point;
    if (panel_) panel_->hideSettingPanal();
    runTools(point);
    if (usedTool_) {
        hintEnabled_ = false;
        stopHint();
    }
}

// The tools in their fixed order, the eyes between the comb and the dryer.
void HairSalon::runTools(eng::Vec2 point) {
    // Runs the method only if its tool is in hand, so with one flag set at most one of the calls
    // below does any work. The working sound starts on the first handled move, and
    // toolSoundMayStart_ then blocks another start until releaseTouch.
    const auto use = [&](HairTool t, void (HairSalon::*method)(eng::Vec2)) {
        if (!toolFlag(t)) return;
        if (t == HairTool::Dryer) {
            dryerAir_->setPosition(point);
            wake(dryerAir_);
            // An empty set would make the remainder a division by zero. With one strand the index
            // is 1 % 1 = 0, otherwise it is 1.
            if (!PositionsFrontHair.empty())
                dryerAir_->setRotation(FrontHair[1 % PositionsFrontHair.size()]->rotation());
        }
        (this->*method)(point);
        usedTool_ = true;
        if (toolSoundMayStart_) {
            const ToolSound sound = toolSound(t);
            loopingSound_ = audio().playEffect(sound.file, sound.loops);
            toolSoundMayStart_ = false;
        }
    };
    use(HairTool::Shampoo, &HairSalon::Shampoo_Method);
    use(HairTool::Towel, &HairSalon::Towel_Method);
    use(HairTool::Shower, &HairSalon::Shower_Method);
    use(HairTool::Comb, &HairSalon::CombMethod);
    if (!toolFlag(HairTool::Dryer)) trackEyes(point);
    use(HairTool::Dryer, &HairSalon::BlowerMethod);
    use(HairTool::Scissors, &HairSalon::SccisorMethod);
    use(HairTool::Trimmer, &HairSalon::TrimmerMethod);
    use(HairTool::HairOil, &HairSalon::HairOilMethod);
    use(HairTool::Straightener, &HairSalon::StraightMethod);
    use(HairTool::Curler, &HairSalon::CurlMethod);
    use(HairTool::SoftCurler, &HairSalon::SoftCurlMethod);
    use(HairTool::Colour, &HairSalon::ColorMethod);
    use(HairTool::Razor, &HairSalon::RazorMethod);
}

// The eyes shift by 0.012 of the finger's offset from the screen centre, so 200 to the right moves
// them 2.4. Each shift starts from the table's rest point, so leans do not build up, and running
// eyeball actions are stopped because they could override the position.
void HairSalon::trackEyes(eng::Vec2 point) {
    const eng::Vec2 centre{My_ScreenSize.width / 2, My_ScreenSize.height / 2};
    const eng::Vec2 lean = (point - centre) * 0.012f;
    for (FacePart p : {FacePart::LeftEyeball, FacePart::RightEyeball}) {
        eng::Sprite* eye = face(p);
        const eng::Vec2 at = facePart(p).at;
        eye->stopAllActions();
        eye->setPosition(eng::Vec2{at.x * POSX(), at.y * POSY()} + lean);
    }
}

void HairSalon::onTouchesEnded(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    const eng::Vec2 point = convertToNodeSpace(touches.front().location);
    // The log and the settings panel come before the popup check, so a panel hidden by a drag
    // returns even if a popup is open.
    logTouchEnd(point);
    if (panel_) panel_->showSettingPanal();
    if (isMultiLanguagePopupOpen) return;
    if (toolFlag(HairTool::Dryer)) endDryerFlutter();
    for (size_t i = 0; i < PositionsBackHair.size(); ++i)
        BackHair[i]->stopAllActions();
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i)
        FrontHair[i]->stopAllActions();
    // The first match wins and skips releaseTouch. That is possible only when no tool worked
    // during this touch, since tapped() refuses once usedTool_ is set; a drag that ends over an
    // item therefore falls through to releaseTouch.
    if (tapArrows(point) || tapTools(point) || tapBottles(point)) {
        Check_Shadow();
        return;
    }
    releaseTouch();
    Check_Shadow();
}

// The idle test makes a tap on the item already in hand do nothing, and ignores an arrow that is
// still pulsing.
bool HairSalon::tapped(const eng::Node* node, eng::Vec2 point) const {
    return node->boundingBox().containsPoint(point) && node->numberOfRunningActions() == 0 &&
           node->isVisible() && !usedTool_;
}

bool HairSalon::tapArrows(eng::Vec2 point) {
    // The stage limits keep the new number within 1 to 6, the range stage() can index.
    const bool next = stage_ <= kStageCount - 1 && tapped(rightArrow_, point);
    const bool previous = !next && stage_ > 1 && tapped(leftArrow_, point);
    if (!next && !previous) return false;
    // Must come before enterStage, which picks up the new stage's tool; a later reset would clear
    // its flag and stop its wobble.
    ResetAllFlag();
    audio().playEffect(kTapSound);
    removeAllBubblesAndDrops();
    eng::Sprite* arrow = next ? rightArrow_ : leftArrow_;
    // The pulse lasts 0.3 seconds, during which tapped() rejects the arrow, so quick double taps
    // step one stage.
    arrow->runAction(eng::Sequence::create(eng::ScaleTo::create(0.15, 0.9f * ViewScale()),
                                           eng::ScaleTo::create(0.15, ViewScale())));
    enterStage(stage_ + (next ? 1 : -1));
    return true;
}

bool HairSalon::tapTools(eng::Vec2 point) {
    for (int n = 1; n <= kPanelToolCount; ++n) {
        // Tools of other stages are invisible and fail here, so those sharing a slot cannot be
        // confused. Where visible tools overlap, the lower number wins.
        if (!tapped(tool(n), point)) continue;
        ResetAllFlag();
        audio().playEffect(kTapSound);
        selectTool(n, true);
        return true;
    }
    return false;
}

bool HairSalon::tapBottles(eng::Vec2 point) {
    for (int k = 1; k <= kBottleCount; ++k) {
        // Only the liquid is tested; the glass moves with it but does not take taps itself.
        if (!tapped(bottleLiquid(k), point)) continue;
        ResetAllFlag();
        audio().playEffect(kTapSound);
        selectBottle(k, true);
        return true;
    }
    return false;
}

// The end of a drag, or of a touch that hit nothing.
void HairSalon::releaseTouch() {
    // The tool flags stay set, so the same tool is still in hand for the next drag.
    parkDragImages();
    usedTool_ = false;
    if (loopingSound_ != 0) audio().stopEffect(loopingSound_);
    loopingSound_ = 0;
    probe_->setScale(ViewScale());
    probe_->setPosition(454564, 5454);
    // A false toolSoundMayStart_ means a tool worked during this drag, so it must be read before
    // it is set back below. About one such drag in three passes the draw, and complimentAllowed_
    // then holds back further praise for four seconds.
    if (!toolSoundMayStart_ && randomDraw() % 3 == 1 && complimentAllowed_) {
        complimentAllowed_ = false;
        // The remainder plus one picks a line from 1 to 18: a draw of 35 gives 17 + 1 = 18.
        audio().playEffect("Vocal_Hair_Salon_" + std::to_string(randomDraw() % 18 + 1) + ".mp3");
        scheduleOnce("setTrueAppritiationSound", 4.0f,
                     [this](float) { setTrueAppritiationSound(); });
    }
    toolSoundMayStart_ = true;
}

}  // namespace vm
