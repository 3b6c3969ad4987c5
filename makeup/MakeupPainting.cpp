// Painting at the makeup table: the markers, in-hand tools, canvases and brush; a drag
// stamps the eraser brush into the held part's cover canvas (so the colour layer under it
// shows), counts the progress markers under it and finishes the part; the commits bake the
// strokes so far before a new colour or tool; the end of a touch returns the tool and tests
// whether the whole look is done.
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "toolkit/ParticleSetup.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

using namespace makeup_table;

constexpr const char* kTag = "makeup";
constexpr int kMarkerZ = 100;
// Among the character's children the lips cover lies just below the dots at 20, so a pulsing dot
// is not hidden by it.
constexpr int kLipsCoverZ = 19;
constexpr int kDotZ = 20;
constexpr int kBrushZ = 1000;
// These tools are children of the makeup layer itself, so this order is not comparable with the
// marker, dot and brush orders, which apply inside the character.
constexpr int kInHandZ = 50;
constexpr float kParked = 10000;
// A hit marker waits here until its part's markers are put back.
constexpr eng::Vec2 kCountedMarker{100000, 1000000};

eng::Vec2 design(eng::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

}  // namespace

// Builds the nodes painting works with and keeps raw pointers to them, relying on their parents to
// hold them. The lips copy sprite must already exist, because it is drawn into the lips cover
// here. Run it once per scene: a second run would append every marker again.
void makeup::MoveTollSet() {
    eng::Layer& ch = *character_;
    auto addMarkers = [&](Part p) {
        PaintState& s = state(p);
        for (eng::Vec2 point : markerPoints(p)) {
            auto marker = eng::Sprite::create("MackUpViewHiddenImage.png");
            marker->setScale(POSX(), POSY());
            marker->setPosition(design(point));
            // Markers are never shown; only their bounding boxes are used, to measure how much of
            // the part the brush has reached.
            marker->setVisible(false);
            ch.addChild(marker, kMarkerZ);
            s.markers.push_back(marker.get());
        }
    };
    // The tools in the finger and the dots get their pictures when first shown
    // (takeInHand, showDot): a build would otherwise decode fourteen pictures no one sees.
    auto addInHand = [&](Mode m, const char*) {
        auto sprite = eng::Sprite::create();
        sprite->setPosition(kParked, kParked);
        sprite->setScale(ViewScale());
        sprite->setVisible(false);
        addChild(sprite, kInHandZ);
        inHand_[static_cast<size_t>(m)] = sprite.get();
        return sprite.get();
    };
    auto addDot = [&](Part p) {
        const PartSpec& spec = partSpec(p);
        auto dot = eng::Sprite::create();
        dot->setScale(POSX(), POSY());
        dot->setPosition(design(spec.dotAt));
        dot->setVisible(false);
        // One pulse takes a second: half a second down to 90 percent of the dot's size and half a
        // second back.
        dot->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.5, 0.9f * POSX(), 0.9f * POSY()),
                                  eng::ScaleTo::create(0.5, POSX(), POSY()))));
        ch.addChild(dot, kDotZ);
        state(p).dot = dot.get();
    };

    addMarkers(Part::Lips);
    addMarkers(Part::Blush);
    addMarkers(Part::Eyebrow);
    addMarkers(Part::EyeShadow);

    addInHand(Mode::Lipstick, modeSpec(Mode::Lipstick).inHand);
    addInHand(Mode::GlitterLipstick, modeSpec(Mode::GlitterLipstick).inHand);
    PaintState& lips = state(Part::Lips);
    auto lipsCover = fullScreenCanvas();
    // The cover starts out holding the lips as they look now, so the first strokes have something
    // to rub away.
    lipsCover->drawNode(*lips.copy);
    ch.addChild(lipsCover, kLipsCoverZ);
    lips.cover = lipsCover.get();
    auto scratch = fullScreenCanvas();
    // Only a place to hold a cover's pixels while that cover is redrawn, so it must not appear on
    // the screen.
    scratch->setVisible(false);
    addChild(scratch);
    scratch_ = scratch.get();
    auto brush = eng::Sprite::create("Phase2_CHAR_EYE-LENCE_OnChar_1.png");
    brush->setScale(0.5f * POSX(), 0.5f * POSY());
    brush->setVisible(false);
    brush->setPosition(kParked, kParked);
    // Drawing the brush removes pixels from the cover instead of adding any, and that is how the
    // colour layer beneath comes into view.
    brush->setBlendFunc(eng::blend::kEraser);
    // A child of the character, so its position and bounding box are in the same space as the
    // markers and dots it is tested against.
    ch.addChild(brush, kBrushZ);
    brush_ = brush.get();
    // One cotton serves the four removers.
    eng::Sprite* cotton = addInHand(Mode::LipsRemover, modeSpec(Mode::LipsRemover).inHand);
    // Four entries point at the same sprite, so hiding or parking the hand of one remover does so
    // for all four.
    for (Mode m : {Mode::BlushRemover, Mode::EyebrowRemover, Mode::EyeShadowRemover})
        inHand_[static_cast<size_t>(m)] = cotton;
    addDot(Part::Lips);

    addInHand(Mode::Blush, modeSpec(Mode::Blush).inHand);
    addInHand(Mode::PatternBlush, modeSpec(Mode::PatternBlush).inHand);
    addDot(Part::Blush);
    for (Mode m : {Mode::Eyebrow1, Mode::Eyebrow2, Mode::Eyebrow3, Mode::Eyebrow4})
        addInHand(m, modeSpec(m).inHand);
    addDot(Part::Eyebrow);
    addInHand(Mode::EyeShadow, modeSpec(Mode::EyeShadow).inHand);
    addDot(Part::EyeShadow);
}

// The eyes follow the finger even with no tool held. With a tool, the order counts: the stroke
// places the brush, the marker count reads that place, and finishPart comes last because it sets
// mode_ to None.
void makeup::onTouchesMoved(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    const eng::Touch& touch = touches.front();
    touchPoint_ = convertToNodeSpace(touch.location);
    EyeRotation();
    if (mode_ == Mode::None) return;
    const ModeSpec& spec = modeSpec(mode_);
    const Part part = spec.part;
    PaintState& s = state(part);
    if (panel_) panel_->hideSettingPanal();
    inHand(mode_)->setPosition(touchPoint_ + design(spec.handOffset));
    // The brush has not moved for this event yet, so the dot is tested against the place the
    // previous stroke left it. Before the first stroke the brush is parked far away and touches no
    // dot.
    if (s.dot->isVisible() && s.dot->boundingBox().intersectsRect(brush_->boundingBox()))
        s.dot->setVisible(false);

    const eng::Vec2 current = character_->convertToNodeSpace(touch.location);
    const eng::Vec2 previous = character_->convertToNodeSpace(touch.previousLocation);
    // One angle from 0 to 359 degrees for the whole move; all stamps of this stroke share it.
    brush_->setRotation(static_cast<float>(eng::Engine::current().random().next() % 360));
    stroke(part, current, previous);
    countMarkers(part);
    if (s.hits >= partSpec(part).threshold) finishPart(part);
}

// One stamp per point of travel, from the finger back toward where it was.
void makeup::stroke(Part p, eng::Vec2 current, eng::Vec2 previous) {
    eng::RenderTexture& cover = *state(p).cover;
    const eng::Vec2 offset = design(modeSpec(mode_).stampOffset);
    const eng::Vec2 back = previous - current;
    const float d = std::sqrt(back.x * back.x + back.y * back.y);
    cover.begin();
    // A move of one unit or less draws nothing and leaves the brush where it was. It also keeps
    // the division by d below away from zero.
    if (d > 1) {
        brush_->setVisible(true);
        // A stamp that lies wholly off the canvas changes nothing, so only those that reach
        // it are drawn: a finger that jumps from far away costs the canvas's width in stamps,
        // not one for each point of the jump. The brush still ends where the last stamp is.
        const eng::Rect canvas{-1, -1, static_cast<float>(cover.pixelWidth()) + 2,
                               static_cast<float>(cover.pixelHeight()) + 2};
        // From (100, 100) to (103, 104) the distance is 5, so five stamps are made: the first at
        // (103, 104), the last at four fifths of the way back, (100.6, 100.8), each shifted by the
        // tool's offset. The starting point itself is left out.
        const int stamps = static_cast<int>(d);
        for (int i = 0; i < stamps; ++i) {
            brush_->setPosition(current + back * (static_cast<float>(i) / d) + offset);
            if (brush_->boundingBox().intersectsRect(canvas)) cover.drawNode(*brush_);
        }
        // The brush is visible only while it stamps, otherwise it would be drawn on the character
        // as well.
        brush_->setVisible(false);
    }
    cover.end();
}

namespace {

const char* partName(Part p) {
    switch (p) {
        case Part::Lips:
            return "lips";
        case Part::Blush:
            return "cheeks";
        case Part::Eyebrow:
            return "eyebrows";
        case Part::EyeShadow:
            return "eyelids";
    }
    return "?";
}

}  // namespace

// Progress is measured by markers, not by pixels. Each marker under the brush adds one hit and is
// then moved out of reach, so going over the same spot again adds nothing.
void makeup::countMarkers(Part p) {
    PaintState& s = state(p);
    const ModeSpec& spec = modeSpec(mode_);
    // This is the box of the brush where the stroke left it, at its last stamp, not the whole path
    // of the finger.
    const eng::Rect reach = brush_->boundingBox();
    const int cap = partSpec(p).cap;
    for (eng::Sprite* marker : s.markers) {
        // Once the cap is reached the remaining markers stay in place and uncounted.
        if (s.hits >= cap) break;
        if (!marker->boundingBox().intersectsRect(reach)) continue;
        marker->setPosition(kCountedMarker);
        ++s.hits;
        // Set for removers as well as for colours; finishPart clears it again when a remover
        // completes the part.
        s.hasPaint = true;
        // These flags tell saveImages that the part has changed since its picture was written. The
        // lips need none, as their picture is written on every save.
        if (p == Part::Blush) Blush_okok = true;
        if (p == Part::EyeShadow) EyeShadow_okok = true;
        if (p == Part::Eyebrow) EyeBraw_okok = true;
        if (!soundPlaying_) {
            // One line a stroke, not a marker: what was painted shows in the log.
            VM_LOGI(kTag, "%s the %s", spec.remover ? "cleaning" : "painting", partName(p));
            soundPlaying_ = true;
            soundId_ = eng::Engine::current().audio().playEffect(spec.sound);
            // Lets the sound start again with a later hit once it has run its length; until then
            // further hits stay silent.
            scheduleOnce("setIsSFX", spec.soundSeconds, [this](float) { setIsSFX(); });
        }
    }
}

// Completes the part as soon as enough markers are hit, so the player need not rub out every
// pixel. It then puts the tool down, so further moves of the same touch paint nothing.
void makeup::finishPart(Part p) {
    PaintState& s = state(p);
    const ModeSpec& spec = modeSpec(mode_);
    s.hits = 0;
    // Only the eyebrow markers go back here; those of the other parts stay out of reach after this
    // call.
    if (p == Part::Eyebrow) resetMarkers(p);
    // Emptying the cover shows the whole colour layer at once, including the spots the brush
    // missed.
    s.cover->clear({0, 0, 0, 0});
    if (effects_) effects_->ResetParticle(false, design(partSpec(p).burstAt), 0.1f);
    if (!spec.remover) appreaciation();
    if (panel_) panel_->showSettingPanal();
    commitPending_ = false;
    s.dot->setVisible(false);

    done_[static_cast<size_t>(spec.done)] = true;
    // Fetched while mode_ still names the tool; after the reset at the end there would be nothing
    // to look up.
    eng::Sprite* hand = inHand(mode_);
    toolButton(spec.button)->setOpacity(255);
    hand->setVisible(false);
    hand->setPosition(kParked, kParked);
    if (spec.remover) s.hasPaint = false;
    VM_LOGD(kTag, "part %d finished with tool %d", static_cast<int>(p), static_cast<int>(mode_));
    mode_ = Mode::None;
}

// Ends a touch whether or not a part was finished. The done flags were set during the moves, so
// the look can be tested here, and returnTool does nothing if finishPart has already put the tool
// away.
void makeup::onTouchesEnded(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertToNodeSpace(touches.front().location);
    StopEyeRotation();
    if (panel_) panel_->showSettingPanal();
    setIsSFX();
    checkLookComplete();
    for (const PaintState& s : parts_)
        s.dot->setVisible(false);
    returnTool();
    const float vs = ViewScale();
    for (Part p : {Part::Lips, Part::Blush, Part::Eyebrow, Part::EyeShadow}) {
        const PaintState& s = paint(p);
        if (!s.hasPaint) {
            // The stopped action may have left the cotton at some in-between size, so the scale is
            // put back by hand.
            s.cotton->stopAllActions();
            s.cotton->setScale(vs);
            s.cotton->setOpacity(150);
            s.bottle->setOpacity(150);
        } else {
            s.cotton->setOpacity(255);
            s.bottle->setOpacity(255);
        }
    }
    VM_LOGD(kTag, "touch ended at (%.1f, %.1f)", touchPoint_.x, touchPoint_.y);
}

// The look is complete when all fifteen categories listed here are done, plus at least one of the
// four eyebrow shapes.
void makeup::checkLookComplete() {
    if (lookComplete_) return;
    static constexpr Done kNeeded[] = {
        Done::LipsRemoved,
        Done::Lipstick,
        Done::GlitterLipstick,
        Done::BlushRemoved,
        Done::Blush,
        Done::PatternBlush,
        Done::EyeShadowRemoved,
        Done::EyeShadow,
        Done::EyebrowRemoved,
        Done::Hair,
        Done::Lens,
        Done::Eyeliner,
        Done::Eyelash,
        Done::Earrings,
        Done::Necklace,
    };
    for (Done d : kNeeded) {
        if (!isDone(d)) return;
    }
    if (!isDone(Done::Eyebrow1) && !isDone(Done::Eyebrow2) && !isDone(Done::Eyebrow3) &&
        !isDone(Done::Eyebrow4))
        return;
    // Set before the ending is scheduled, so later touches return at the top and the ending is not
    // started again from here.
    lookComplete_ = true;
    if (effects_) {
        effects_->ResetParticle(true, {My_ScreenSize.width / 2, My_ScreenSize.height / 2}, 0.1f);
    }
    scheduleOnce("EndingVocal", 0.3f, [this](float) { EndingVocal(); });
}

// Puts down a tool whose part is unfinished. The hits and the cover stay as they are, so the
// player can pick up where the stroke stopped.
void makeup::returnTool() {
    if (mode_ == Mode::None) return;
    const ModeSpec& spec = modeSpec(mode_);
    commitPending_ = false;
    toolButton(spec.button)->setOpacity(255);
    eng::Sprite* hand = inHand(mode_);
    hand->setVisible(false);
    hand->setPosition(kParked, kParked);
    mode_ = Mode::None;
}

// A sound id of 0 means nothing is playing, so repeated calls from the timer and from the end of a
// touch do no harm.
void makeup::setIsSFX() {
    if (soundId_) eng::Engine::current().audio().stopEffect(soundId_);
    soundId_ = 0;
    soundPlaying_ = false;
}

void makeup::appreaciation() {
    if (!appreciationAllowed_) return;
    // The three-second wait begins here, before the checks below, so a call that ends up saying
    // nothing uses it too.
    appreciationAllowed_ = false;
    scheduleOnce("stopAppreaciation", 3.0f, [this](float) { stopAppreaciation(); });
    if (endingVoice_) return;
    const auto lines = appreciationLines(toolPage_, itemRow_);
    if (lines.empty()) return;
    const uint32_t r = lines.size() > 1 ? eng::Engine::current().random().next() : 0;
    // The remainder keeps the index inside the list: a random 10 with the eight style lines gives
    // 2, "LOVE IT .mp3".
    eng::Engine::current().audio().playEffect(lines[r % lines.size()]);
}

// --- commits ---------------------------------------------------------------------------------

void makeup::drawShown(eng::RenderTexture& into, eng::Node& node) {
    const bool wasVisible = node.isVisible();
    node.setVisible(true);
    into.drawNode(node);
    node.setVisible(wasVisible);
}

// Call this with mode_ already set to the new tool, because setColourOfMode reads it. Each branch
// fixes the old strokes first and changes the pictures afterwards; the other way round, the old
// strokes would be filled with the new colour.
void makeup::commit(Part p) {
    switch (p) {
        case Part::Lips:
            visitLipstic();
            break;
        case Part::Blush:
            visitBlushSet1();
            break;
        case Part::Eyebrow:
            visitEyebraw();
            break;
        case Part::EyeShadow:
            visitEyeShadow();
            break;
    }
}

void makeup::visitBlushSet1() {
    bake(Part::Blush);
    setColourOfMode(Part::Blush);
}

void makeup::visitEyeShadow() {
    PaintState& s = state(Part::EyeShadow);
    scratch_->clear({0, 0, 0, 0});
    scratch_->drawNode(*s.cover);
    s.cover->clear({0, 0, 0, 0});
    // Unlike bake, the eye shadow draws its colour layer first, beneath the base and the copy.
    drawShown(*s.cover, *s.colour);
    drawShown(*s.cover, *s.base);
    drawShown(*s.cover, *s.copy);
    drawShown(*s.cover, *scratch_);
    setColourOfMode(Part::EyeShadow);
}

void makeup::visitEyebraw() {
    bake(Part::Eyebrow);
    setColourOfMode(Part::Eyebrow);
}

void makeup::visitLipstic() {
    bake(Part::Lips);
    setColourOfMode(Part::Lips);
}

// The cover canvas afterwards holds the part as the player sees it: the strokes of the old
// colour fixed over the bare part.
void makeup::bake(Part p) {
    PaintState& s = state(p);
    // The cover cannot be cleared and redrawn from itself, so its pixels wait in the scratch
    // canvas. Whatever scratch held before is lost.
    scratch_->clear({0, 0, 0, 0});
    scratch_->drawNode(*s.cover);
    s.cover->clear({0, 0, 0, 0});
    // The eyebrow base may still have no picture at this point, so it is loaded when first needed.
    if (p == Part::Eyebrow && !s.base->texture()) s.base->setTexture(partSpec(p).basePicture);
    if (p != Part::Lips) drawShown(*s.cover, *s.base);
    // Drawn from back to front. Where the brush rubbed holes in the old cover, the copy with the
    // current colour shows through; elsewhere the old cover hides it. The result has no holes
    // left, so the next strokes start on a filled cover.
    drawShown(*s.cover, *s.copy);
    drawShown(*s.cover, *scratch_);
}

// Loads the picture the held tool will reveal. Since modeSpec is read from mode_, a tool must be
// in hand.
void makeup::setColourOfMode(Part p) {
    PaintState& s = state(p);
    const ModeSpec& spec = modeSpec(mode_);
    std::string picture;
    // Stays 0 for a remover, and colourPlace below is then asked for the place of colour 0.
    int colour = 0;
    if (spec.remover) {
        picture = partSpec(p).removerPicture;
    } else {
        switch (p) {
            case Part::Lips:
                colour = flgLips_type;
                break;
            case Part::Blush:
                colour = flgBlush_type;
                break;
            case Part::Eyebrow:
                colour = flgEyeBraw_type;
                break;
            case Part::EyeShadow:
                colour = flgEyeShadow_type;
                break;
        }
        picture = colourPicture(p, colour, spec.applier);
    }
    // A saved picture stood unscaled at its capture point; the colour pictures stand where
    // the bare parts do.
    const eng::Vec2 at = design(colourPlace(p, colour));
    // Both sprites get the same picture: colour lies under the cover for the strokes to uncover,
    // and copy is what the next bake draws into the holes. If they differed, the paint would
    // change its look when baked.
    for (eng::Sprite* sprite : {s.colour, s.copy}) {
        sprite->setTexture(picture);
        sprite->setPosition(at);
        sprite->setScale(POSX(), POSY());
    }
}

}  // namespace vm
