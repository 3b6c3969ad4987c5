// What a new touch does at the makeup table: the page arrows, the tool buttons that open item
// rows, the column arrows, the thumbnails that put items on or choose colours, and the
// pickups that put a painting tool into the finger.
#include <string>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "toolkit/ImageChangeAction.h"
#include "toolkit/LandedItem.h"
#include "toolkit/ParticleSetup.h"

namespace vm {
namespace {

using namespace makeup_table;

constexpr const char* kTag = "makeup";
constexpr const char* kTapSound = "Tap button.mp3";
constexpr int kFlyingZ = 200;

void playTap() {
    eng::Engine::current().audio().playEffect(kTapSound);
}

eng::Vec2 design(eng::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

// The buttons that choose a look item rather than a paint tool: a touch on one selects it.
bool selectsItself(Tool t) {
    switch (t) {
        case Tool::Hair:
        case Tool::Lens:
        case Tool::Eyeliner1:
        case Tool::Eyeliner2:
        case Tool::Eyeliner3:
        case Tool::Eyeliner4:
        // Only the applier is listed. Its palette is picked up as a tool in pickUp, where the
        // applier has no entry.
        case Tool::EyeShadowApplier:
        case Tool::Eyelash1:
        case Tool::Eyelash2:
        case Tool::Eyelash3:
        case Tool::Eyelash4:
        case Tool::Earrings:
        case Tool::Necklace:
            return true;
        default:
            return false;
    }
}

// The row a tool button opens, or 0.
int rowOpenedBy(Tool t) {
    switch (t) {
        case Tool::Hair:
            return 1;
        case Tool::Lens:
            return 2;
        case Tool::Eyebrow1:
        case Tool::Eyebrow2:
        case Tool::Eyebrow3:
        case Tool::Eyebrow4:
            return 3;
        case Tool::Eyeliner1:
            return 4;
        case Tool::Eyeliner2:
            return 16;
        case Tool::Eyeliner3:
            return 17;
        case Tool::Eyeliner4:
            return 18;
        case Tool::EyeShadowPalette:
        case Tool::EyeShadowApplier:
            return 5;
        case Tool::Eyelash1:
            return 6;
        case Tool::Eyelash2:
            return 13;
        case Tool::Eyelash3:
            return 14;
        case Tool::Eyelash4:
            return 15;
        case Tool::BlushPalette:
            return 7;
        case Tool::PatternPalette:
            return 8;
        case Tool::Lipstick:
            return 9;
        case Tool::Glitter:
            return 10;
        case Tool::Earrings:
            return 11;
        case Tool::Necklace:
            return 12;
        default:
            return 0;
    }
}

// These are the eyeliner rows 4 and 16 to 18 and the eyelash rows 6 and 13 to 15. pressToolButtons
// hides both column arrows for them, which leaves the first block as the only one that can be
// reached.
bool isFourItemStyleRow(int row) {
    return row == 4 || row == 6 || (row >= 13 && row <= 18);
}

// The buttons of each paint part's tools.
std::span<const Tool> toolsOfPart(Part p) {
    // The arrays are static because the span handed back only points at them and has to stay good
    // after the return.
    static constexpr Tool kLips[] = {Tool::LipsCotton, Tool::Lipstick, Tool::Glitter};
    static constexpr Tool kBlush[] = {Tool::BlushCotton, Tool::BlushPalette, Tool::BlushApplier,
                                      Tool::PatternPalette, Tool::PatternApplier};
    static constexpr Tool kBrows[] = {Tool::EyebrowCotton, Tool::Eyebrow1, Tool::Eyebrow2,
                                      Tool::Eyebrow3, Tool::Eyebrow4};
    static constexpr Tool kShadow[] = {Tool::EyeShadowCotton, Tool::EyeShadowPalette,
                                       Tool::EyeShadowApplier};
    switch (p) {
        case Part::Lips:
            return kLips;
        case Part::Blush:
            return kBlush;
        case Part::Eyebrow:
            return kBrows;
        case Part::EyeShadow:
            return kShadow;
    }
    return {};
}

}  // namespace

// Handles the first touch only and tries the controls in turn; an arrow or a thumbnail that
// answers ends the touch. touchPoint_ is set before the handlers run, since the arrow and
// thumbnail tests read it instead of taking a parameter.
void makeup::onTouchesBegan(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    const eng::Vec2 world = touches.front().location;
    touchPoint_ = convertToNodeSpace(world);
    const eng::Vec2 inPanel = toolPanel_->convertToNodeSpace(world);
    if (pressPageArrows()) return;
    // A pressed tool button does not end the touch. The same touch can go on to pickUp, so
    // touching an eyebrow applier both chooses row 3 and puts the applier into the finger.
    pressToolButtons(inPanel);
    if (pressColumnArrows()) return;
    if (pressThumbnails()) return;
    pickUp(inPanel);
}

void makeup::pressToolButtons(eng::Vec2 inPanel) {
    if (column_->numberOfRunningActions() != 0) return;
    for (const ToolButtonSpec& spec : toolButtons()) {
        eng::Sprite* button = toolButton(spec.tool);
        // Only 255 counts as free: a chosen button stands at 254, an idle cotton at 150 and a held
        // tool at 0.
        if (!button->isVisible() || button->opacity() != 255 ||
            !button->boundingBox().containsPoint(inPanel))
            continue;
        if (selectsItself(spec.tool)) selectToolButton(spec.tool);
        cottonsByPaint();
        const int row = rowOpenedBy(spec.tool);
        if (row == 0) return;
        itemRow_ = row;
        if (spec.page == 2) eyeliner_no = row;
        if (spec.page == 4) eyelash_no = row;
        // A paint row is only noted here. Moving the column for it is left to pickUpTool, which
        // can follow in the same touch and knows which tool was used before.
        if (!isPaintRow(row)) {
            itemColumnPage_ = 0;
            openRowInColumn(row);
            if (spec.page == 2 || spec.page == 4)
                VM_LOGD(kTag, "*********** %d", static_cast<int>(spec.tool));
        }
        if (isFourItemStyleRow(row)) setColumnArrows(0, 0);
        if (row == 1 || row == 2 || row == 11 || row == 12) setColumnArrows(255, 150);
        return;
    }
}

bool makeup::pressThumbnails() {
    const eng::Vec2 at = column_->convertToNodeSpace(convertToWorldSpace(touchPoint_));
    const int count = rowItemCount(itemRow_);
    for (int item = 1; item <= count; ++item) {
        eng::Sprite* thumb = thumbnail(itemRow_, item);
        if (!thumb->isVisible() || !thumb->boundingBox().containsPoint(at)) continue;
        chooseItem(itemRow_, item);
        return true;
    }
    return false;
}

void makeup::chooseItem(int row, int item) {
    // Touches rest for a second, longer than the half-second flight of an item, so a second choice
    // cannot break into it.
    setTouchEnabled(false);
    scheduleOnce("start_touch", 1.0f, [this](float) { start_touch(); });
    playTap();
    VM_LOGD(kTag, "which panel is %d", row);
    VM_LOGD(kTag, "Tool is %d %d", row, item);
    Tap_Effect(thumbnail(row, item));
    if (isPaintRow(row))
        choosePaintColour(row, item);
    else
        putOnItem(row, item);
}

// Only notes the colour; no paint changes here. pickUpTool takes the noted colour over when the
// tool is next picked up.
void makeup::choosePaintColour(int row, int item) {
    const int colour = colourOf(row, item);
    Part part = Part::Lips;
    switch (row) {
        case 9:
            lipstickColour_ = colour;
            break;
        case 10:
            glitterColour_ = colour;
            break;
        case 7:
            blushColour_ = colour;
            part = Part::Blush;
            break;
        case 8:
            patternColour_ = colour;
            part = Part::Blush;
            break;
        case 3:
            eyebrowColour_ = colour;
            part = Part::Eyebrow;
            break;
        default:
            eyeShadowColour_ = colour;
            part = Part::EyeShadow;
            break;
    }
    // Hits made in the old colour do not count towards the new one.
    resetMarkers(part);
}

eng::Sprite* makeup::faceSpriteFor(int row) const {
    switch (faceSpriteOf(row)) {
        case FaceSprite::Hair:
            return hair_;
        case FaceSprite::Eyeball:
            return eyeball_;
        case FaceSprite::Eyeliner:
            return eyeliner_;
        case FaceSprite::Eyelashes:
            return eyelashes_;
        case FaceSprite::Earrings:
            return earrings_;
        case FaceSprite::Necklace:
            return necklace_;
        default:
            return nullptr;
    }
}

// Works as a switch: choosing the item already worn takes it off, choosing another replaces it.
// preValue12 holds the worn item by row number, 0 for none. With 3 worn, touching 3 clears the
// entry and touching 5 makes it 5.
void makeup::putOnItem(int row, int item) {
    eng::Sprite* face = faceSpriteFor(row);
    eng::Sprite* thumb = thumbnail(row, item);
    if (!face || !thumb) return;
    const std::string picture = itemPicture(row, item);
    auto flying = eng::Sprite::create(picture);
    // The thumbnail's position is in the column's coordinates, which match this layer's when the
    // column rests at 0, 0.
    flying->setPosition(thumb->position());
    flying->setScale(0);
    addChild(flying, kFlyingZ);
    flying_ = flying.get();

    const bool takesOff = preValue12[row] == item;
    const FaceSprite kind = faceSpriteOf(row);
    if (takesOff) {
        // Its copy stays at scale 0 on the thumbnail and never shows.
        releaseLandedPicture(*flying);
        face->stopAllActions();
        if (const char* plain = defaultPictureOf(kind))
            face->setTexture(plain);
        else
            face->setVisible(false);
        preValue12[row] = 0;
        if (row == 1) preValue[4] = 0;
        return;
    }
    // The copy flies and grows for half a second, then hides and gives up its picture. The change
    // on the face starts at the same moment and is given the same 0.5.
    flying->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::MoveTo::create(0.5, face->position()),
                                                 eng::ScaleTo::create(0.5, ViewScale())),
                              eng::Hide::create(), releaseLandedPictureAction()));
    // An earlier change may still be running and would put its own picture on after this one.
    face->stopAllActions();
    auto swap = ImageChangeAction::create(picture, 0.5f);
    if (kind == FaceSprite::Earrings || kind == FaceSprite::Necklace)
        face->runAction(eng::Sequence::create(swap, eng::Show::create()));
    else
        face->runAction(swap);
    preValue12[row] = item;
    if (row == 1) preValue[4] = item;
    if (effects_) {
        const eng::Vec2 at = row == 1 ? design({361, 859}) : face->position();
        effects_->ResetParticle(false, at, 0.5f);
    }
    appreaciation();
    // Must come before checkLookComplete, or the item just put on would be missing when the look
    // is judged.
    done_[static_cast<size_t>(doneOfRow(row))] = true;
    // The thumbnail's touch lock swallows the end of this touch, where the look is judged
    // otherwise: the last item of the look must not wait for another touch.
    checkLookComplete();
}

bool makeup::pickUp(eng::Vec2 inPanel) {
    auto inside = [&](Tool t) { return toolButton(t)->boundingBox().containsPoint(inPanel); };
    auto cottonReady = [&](Part p) {
        const PaintState& s = paint(p);
        return s.cotton->opacity() > 200 && s.hasPaint;
    };
    struct Pickup {
        Tool touched;
        Mode mode;
        bool cotton;
    };
    // The first entry under the finger decides. The blush palette and the blush applier both give
    // the blush brush, while the four brow appliers have a mode each.
    static constexpr Pickup kPickups[] = {
        {Tool::LipsCotton, Mode::LipsRemover, true},
        {Tool::Lipstick, Mode::Lipstick, false},
        {Tool::Glitter, Mode::GlitterLipstick, false},
        {Tool::BlushCotton, Mode::BlushRemover, true},
        {Tool::BlushPalette, Mode::Blush, false},
        {Tool::BlushApplier, Mode::Blush, false},
        {Tool::PatternPalette, Mode::PatternBlush, false},
        {Tool::EyebrowCotton, Mode::EyebrowRemover, true},
        {Tool::Eyebrow1, Mode::Eyebrow1, false},
        {Tool::Eyebrow2, Mode::Eyebrow2, false},
        {Tool::Eyebrow3, Mode::Eyebrow3, false},
        {Tool::Eyebrow4, Mode::Eyebrow4, false},
        {Tool::EyeShadowCotton, Mode::EyeShadowRemover, true},
        {Tool::EyeShadowPalette, Mode::EyeShadow, false},
    };
    for (const Pickup& p : kPickups) {
        if (!inside(p.touched)) continue;
        if (p.cotton && !cottonReady(modeSpec(p.mode).part)) return false;
        pickUpTool(p.mode, p.touched, touchPoint_);
        return true;
    }
    return false;
}

// Puts a tool into the finger and brings the paint, the markers and the column into line with it.
// What has to change depends on the tool the part had before: 0 for none since the page was
// turned, 1 for the cotton, 2 and 3 for the appliers. The new number is therefore stored last,
// after the comparisons with the old one.
void makeup::pickUpTool(Mode m, Tool picked, eng::Vec2 finger) {
    const ModeSpec& spec = modeSpec(m);
    const Part part = spec.part;
    PaintState& s = state(part);
    const int was = s.currentTool;

    const float vs = ViewScale();
    for (Tool t : toolsOfPart(part)) {
        if (t == picked) continue;
        toolButton(t)->stopAllActions();
        toolButton(t)->setScale(vs);
    }
    toolButton(picked)->stopAllActions();
    pulse(toolButton(picked));
    // Palette and applier stand for the same brush, so both pulse whichever was touched; the loop
    // above has just stopped the other one.
    if (m == Mode::Blush) {
        const Tool other = picked == Tool::BlushPalette ? Tool::BlushApplier : Tool::BlushPalette;
        toolButton(other)->stopAllActions();
        pulse(toolButton(other));
    }
    brush_->setScale(spec.brushScale * vs);

    playTap();
    mode_ = m;
    // The button hidden is the mode's, not always the one touched: touching the blush palette
    // makes the blush applier vanish. Opacity 0 also keeps pressToolButtons from answering to it.
    toolButton(spec.button)->setOpacity(0);
    takeInHand(m, finger);

    // Raises the flag before the commit starts. The cases below test it first, so a commit still
    // pending is not started a second time.
    auto commitNow = [&] {
        commitPending_ = true;
        commit(part);
    };
    switch (m) {
        case Mode::LipsRemover:
        case Mode::EyebrowRemover:
            if (!commitPending_) commitNow();
            break;
        case Mode::BlushRemover:
        case Mode::EyeShadowRemover:
            if (!commitPending_ && was != 1) commitNow();
            break;
        case Mode::Lipstick:
            flgLips_type = lipstickColour_;
            if (!commitPending_) commitNow();
            break;
        case Mode::GlitterLipstick:
            flgLips_type = glitterColour_;
            if (!commitPending_) commitNow();
            break;
        case Mode::Blush:
        case Mode::PatternBlush: {
            const int colour = m == Mode::Blush ? blushColour_ : patternColour_;
            // The same brush in the same colour goes on with the paint under way. After tool 2
            // with colour 4, taking tool 2 with colour 4 commits nothing, while colour 5 or the
            // pattern brush, tool 3, does.
            if (!commitPending_ && (flgBlush_type != colour || was != spec.toolNumber)) {
                flgBlush_type = colour;
                commitNow();
            }
            break;
        }
        case Mode::EyeShadow:
            if (!commitPending_ && (flgEyeShadow_type != eyeShadowColour_ || was != 2)) {
                flgEyeShadow_type = eyeShadowColour_;
                commitNow();
            }
            break;
        default:  // the eyebrow appliers
            flgEyeBraw_type = eyebrowColour_;
            if (!commitPending_) commitNow();
            break;
    }

    if (!s.dot->texture()) s.dot->setTexture(partSpec(part).dotPicture);
    s.dot->setVisible(true);
    // Taking the same tool up again keeps the hits made so far; a different tool starts from none.
    if (was != spec.toolNumber) resetMarkers(part);

    // The column moves only if it does not show the right row already. After a page turn the old
    // number is 0 and turnToolPage has brought in row 9 for the lips. The lipstick therefore calls
    // for it only after the cotton, which sent the column away, or the glitter, which showed row
    // 10.
    switch (m) {
        case Mode::LipsRemover:
        case Mode::BlushRemover:
            if (was != 1) {
                itemColumnPage_ = 0;
                setColumnArrows(255, 150);
                columnOutAndHide();
            }
            break;
        case Mode::Lipstick:
            if (was == 1 || was == 3) columnAt(9);
            break;
        case Mode::GlitterLipstick:
            if (was != 3) columnAt(10);
            break;
        case Mode::Blush:
            if (was == 1 || was == 3) columnAt(7);
            break;
        case Mode::PatternBlush:
            if (was != 3) columnAt(8);
            break;
        case Mode::EyebrowRemover:
            if (was != 1) columnOutAndHide();
            break;
        case Mode::EyeShadowRemover:
            if (was == 2) columnOutAndHide();
            break;
        case Mode::EyeShadow:
            if (was == 1) {
                itemRow_ = 5;
                openRowInColumn(5);
            }
            break;
        default:  // the eyebrow appliers
            if (was == 1) {
                itemRow_ = 3;
                openRowInColumn(3);
            }
            break;
    }
    s.currentTool = spec.toolNumber;
}

// Sets the picture only when it differs from the one loaded, so taking the same tool again loads
// nothing. The offset keeps the tool clear of the finger: -50, 70 puts a brow applier up and to
// the left.
void makeup::takeInHand(Mode m, eng::Vec2 finger) {
    eng::Sprite* hand = inHand(m);
    const char* picture = modeSpec(m).inHand;
    if (hand->fileName() != picture) hand->setTexture(picture);
    hand->setPosition(finger + design(modeSpec(m).handOffset));
    hand->setVisible(true);
}

// Puts the markers back on their points and forgets the hits, so the part has to be covered from
// the start. The loop ends with the shorter of the two lists, so neither is read past its end.
void makeup::resetMarkers(Part p) {
    PaintState& s = state(p);
    const auto points = markerPoints(p);
    for (size_t i = 0; i < s.markers.size() && i < points.size(); ++i)
        s.markers[i]->setPosition(design(points[i]));
    s.hits = 0;
}

}  // namespace vm
