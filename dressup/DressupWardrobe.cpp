// The dress-up's touches: the finish button, the two kinds of page arrows, the category
// buttons and the thumbnails that put items on and take them off, with the compliments.
#include <cstdint>
#include <string>

#include "dressup/Dressup.h"
#include "dressup/DressupCatalogue.h"
#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "toolkit/ImageChangeAction.h"
#include "toolkit/LandedItem.h"
#include "toolkit/SettingPanal.h"

namespace vm {
namespace {

constexpr const char* kTag = "Dressup";
constexpr const char* kButtonSound = "Other button.mp3";
constexpr const char* kTapSound = "Tap button.mp3";
// Above the character layer at 20, so the item flies over her, and far below the settings panel.
constexpr int kFlyingZ = 200;
constexpr float kFar = 10000;

eng::AudioPlayer& audio() {
    return eng::Engine::current().audio();
}

uint32_t randomDraw() {
    return eng::Engine::current().random().next();
}

bool hits(const eng::Node* node, eng::Vec2 p) {
    return node->boundingBox().containsPoint(p);
}

// The wardrobe's pop: up, down, and an elastic settle at the panel scale.
eng::Ptr<eng::FiniteTimeAction> pop() {
    const float vs = ViewScale();
    return eng::Sequence::create(eng::ScaleTo::create(0.18, vs * 1.2f),
                                 eng::ScaleTo::create(0.15, vs * 0.8f),
                                 eng::EaseElasticOut::create(eng::ScaleTo::create(0.5, vs)));
}

}  // namespace

// Only the first touch counts. The finish button is tried first and ends the touch when hit, while
// the category arrows return nothing, so their touch still reaches the steps below. After that,
// the first control to claim the touch ends it.
void Dressup::onTouchesBegan(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertToNodeSpace(touches.front().location);
    if (pressDone()) return;
    pressCategoryArrows();
    if (pressCategoryButton()) return;
    if (pressThumbnailArrows()) return;
    pressThumbnails();
}

void Dressup::onTouchesMoved(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertToNodeSpace(touches.front().location);
    EyeRotation();
}

void Dressup::onTouchesEnded(const std::vector<eng::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertToNodeSpace(touches.front().location);
    StopEyeRotation();
    VM_LOGD(kTag, "touch ended at (%.1f, %.1f)", touchPoint_.x, touchPoint_.y);
}

// The finish works whether or not the look is complete, and only once.
bool Dressup::pressDone() {
    if (finished_ || !hits(doneButton_, touchPoint_)) return false;
    doneButton_->runAction(
        eng::Sequence::create(eng::FadeTo::create(0.5, 0), eng::CallFunc::create([this] {
                                  // The pulse started by check_all_tool() runs forever and would
                                  // set the scale again after the next line, so it has to stop
                                  // first.
                                  doneButton_->stopAllActions();
                                  doneButton_->setScale(0);
                                  doneButton_->setPosition(kFar, kFar);
                              })));
    audio().playEffect(kButtonSound);
    for (eng::Sprite* button : buttons_)
        button->setOpacity(0);
    effects_->ResetParticle(true, {}, 0.2f);
    if (settingPanal_) {
        settingPanal_->hideSettingPanal();
        settingPanal_->isviewdone();
    }
    categoryPanel_->runAction(eng::MoveTo::create(0.5, eng::Vec2{0, -300}));
    wardrobe_->runAction(eng::Sequence::create(eng::MoveTo::create(0.5, eng::Vec2{300, 0}),
                                               eng::CallFunc::create([this] { hidetool(); })));
    finished_ = true;
    return true;
}

// The category page arrows swap buttons 1 to 5 for 6 and 7 and put the wardrobe away until a
// category is chosen again; the touch then goes on to the other controls.
void Dressup::pressCategoryArrows() {
    // Opacity is the enabled flag: 255 can be pressed, 150 cannot. After a press the two arrows
    // trade values, so the same one cannot be used twice in a row.
    const bool right = categoryRight_->opacity() == 255 && hits(categoryRight_, touchPoint_);
    const bool left = !right && categoryLeft_->opacity() == 255 && hits(categoryLeft_, touchPoint_);
    if (arrowsBusy_ || (!right && !left)) return;
    arrowsBusy_ = true;
    scheduleOnce("actionfinished", 0.5f, [this](float) { actionfinished(); });
    audio().playEffect(kButtonSound);
    Tap_Effect(right ? categoryRight_ : categoryLeft_);
    categoryRight_->setOpacity(right ? 150 : 255);
    categoryLeft_->setOpacity(right ? 255 : 150);
    for (int k = 1; k <= kCategories; ++k) {
        eng::Sprite* button = categoryButton(k);
        button->setVisible(right ? k > 5 : k <= 5);
        button->setOpacity(255);
        // Ends the chosen button's pulse. With all seven back at 255 no button is marked as
        // chosen, so the earlier category can be opened again.
        button->stopAllActions();
        button->setScale(ViewScale());
    }
    page_ = 0;
    wardrobe_->runAction(eng::Sequence::create(eng::MoveTo::create(0.5, eng::Vec2{300, 0}),
                                               eng::CallFunc::create([this] { hidetool(); })));
}

bool Dressup::pressCategoryButton() {
    for (int k = 1; k <= kCategories; ++k) {
        eng::Sprite* button = categoryButton(k);
        // Visibility matters because buttons 6 and 7 share places with 1 and 2, and 255 leaves out
        // the chosen button at 254. A moving wardrobe blocks the choice, so two slides cannot
        // overlap.
        if (!hits(button, touchPoint_) || !button->isVisible() || button->opacity() != 255 ||
            wardrobe_->numberOfRunningActions() != 0)
            continue;
        audio().playEffect(kTapSound);
        selectButton(k);
        category_ = k;
        page_ = 0;
        // Slides out, clears all categories, shows the new one and slides back. showtool() reads
        // category_ half a second from now, so it is set before this; if hidetool() came second,
        // the new thumbnails would vanish.
        wardrobe_->runAction(eng::Sequence::create(eng::MoveTo::create(0.5, eng::Vec2{300, 0}),
                                                   eng::CallFunc::create([this] { hidetool(); }),
                                                   eng::CallFunc::create([this] { showtool(); }),
                                                   eng::MoveTo::create(0.5, eng::Vec2{0, 0})));
        thumbsNext_->setOpacity(255);
        thumbsPrevious_->setOpacity(150);
        return true;
    }
    return false;
}

void Dressup::selectButton(int k) {
    const float vs = ViewScale();
    for (int other = 1; other <= kCategories; ++other) {
        eng::Sprite* button = categoryButton(other);
        button->stopAllActions();
        button->setScale(vs);
        button->setOpacity(255);
    }
    eng::Sprite* chosen = categoryButton(k);
    chosen->setOpacity(254);
    chosen->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.5, vs * 1.1f), eng::ScaleTo::create(0.5, vs))));
}

bool Dressup::pressThumbnailArrows() {
    const bool next = thumbsNext_->opacity() == 255 && hits(thumbsNext_, touchPoint_);
    const bool previous =
        !next && thumbsPrevious_->opacity() == 255 && hits(thumbsPrevious_, touchPoint_);
    if (!next && !previous) return false;
    setTouchEnabled(false);
    scheduleOnce("start_touch", 0.3f, [this](float) { start_touch(); });
    audio().playEffect(kButtonSound);
    // page_ stays within 0 to 2 because an arrow is dimmed at each end: next on page 2, previous
    // on page 0. The arrow opposite the pressed one is lit again at the end.
    page_ += next ? 1 : -1;
    hidetool();
    if (page_ == 1) {
        // Going forward, items 5 to 8 wait 0.25 to 0.40 s; coming back from page 2 they wait 0.10
        // to 0.16 s.
        for (int j = 5; j <= 8; ++j)
            popIn(category_, j, static_cast<float>(j) * (next ? 0.05f : 0.02f));
    } else if (page_ == 2) {
        thumbsNext_->setOpacity(150);
        popIn(category_, 9, 0.45f);
    } else {
        page_ = 0;
        for (int j = 1; j <= 4; ++j)
            popIn(category_, j, static_cast<float>(j) * 0.05f);
        thumbsPrevious_->setOpacity(150);
    }
    (next ? thumbsPrevious_ : thumbsNext_)->setOpacity(255);
    return true;
}

void Dressup::popIn(int c, int i, float wait) {
    showThumbnail(c, i);
    thumbnail(c, i)->runAction(eng::Sequence::create(eng::DelayTime::create(wait), pop()));
}

void Dressup::showThumbnail(int c, int i) {
    eng::Sprite* thumb = thumbnail(c, i);
    // A null texture means the thumbnail was not shown before. hidetool() keeps the texture, so
    // coming back to a page skips this.
    if (!thumb->texture()) thumb->setTexture(thumbnailPicture(c, i));
    thumb->setVisible(true);
}

void Dressup::pressThumbnails() {
    for (int i = 1; i <= kItems; ++i) {
        eng::Sprite* thumb = thumbnail(category_, i);
        if (!thumb->isVisible() || !hits(thumb, touchPoint_)) continue;
        tapThumbnail(category_, i);
        // Only the categories worn about the face look back at the wardrobe afterwards.
        if (category_ == Earrings || category_ == Hair || category_ == Necklace) StopEyeRotation();
        return;
    }
    StopEyeRotation();
}

void Dressup::tapThumbnail(int c, int i) {
    eng::Sprite* thumb = thumbnail(c, i);
    setTouchEnabled(false);
    // Touches pause for 1 s, longer than the 0.5 s flight, so the swap in putOn() is over before
    // another item can be tapped.
    scheduleOnce("start_touch", 1.0f, [this](float) { start_touch(); });
    Tap_Effect(thumb);
    audio().playEffect(kTapSound);
    // preValue still holds the item from before this tap: with 3 worn, a tap on 3 takes it off and
    // a tap on 5 replaces it. putOn() overwrites the entry, so the test comes first.
    if (preValue[c] == i) {
        takeOff(c);
        return;
    }
    putOn(c, i, thumb);
    compliment(c);
}

// Dress and hair fall back to a default picture; the others are hidden and keep their last
// texture. done_ is left as it is, so taking an item off does not undo progress towards the
// complete look.
void Dressup::takeOff(int c) {
    itemChosen_ = false;
    eng::Sprite* w = wearer(c);
    if (c == Dress)
        w->setTexture("Dressup_1_Def.png");
    else if (c == Hair)
        w->setTexture("Dressup_4_Def.png");
    else
        w->setVisible(false);
    preValue[c] = 0;
}

void Dressup::putOn(int c, int i, eng::Sprite* thumb) {
    itemChosen_ = true;
    eng::Sprite* w = wearer(c);
    const std::string picture = itemPicture(c, i);

    auto flying = eng::Sprite::create(picture);
    // The thumbnail's and the wearer's positions are used as this layer's own, which holds while
    // the wardrobe and character layers stand at the origin.
    flying->setPosition(thumb->position());
    flying->setScale(0);
    addChild(flying, kFlyingZ);
    flying->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::MoveTo::create(0.5, w->position()),
                                                 eng::ScaleTo::create(0.5, ViewScale())),
                              eng::Hide::create(), releaseLandedPictureAction()));
    flying_ = flying.get();

    // The swap and the show land on the same tick, so the old picture never shows.
    auto swap = ImageChangeAction::create(picture, 0.5f);
    if (c == Dress || c == Hair)
        w->runAction(swap);
    else
        w->runAction(eng::Sequence::create(swap, eng::Show::create()));

    preValue[c] = i;
    effects_->ResetParticle(false, w->position(), 0.5f);
    // Set before check_all_tool(), which would otherwise miss the category that completes the
    // look.
    done_[static_cast<size_t>(c - 1)] = true;
    check_all_tool();
}

void Dressup::compliment(int c) {
    const uint32_t r = randomDraw();
    // If another line started within the last 1.5 s, the special line is dropped with no random
    // compliment in its place. Other draws wait 0.5 s, the length of the flight.
    if (drawsSpecialLine(c, r)) {
        if (!appreciationAllowed_) return;
        appreciationAllowed_ = false;
        audio().playEffect(specialLine(c));
        scheduleOnce("setTrueAppritiationSound", 1.5f,
                     [this](float) { setTrueAppritiationSound(); });
        return;
    }
    scheduleOnce("AppritiationSound", 0.5f, [this](float) { AppritiationSound(); });
}

void Dressup::AppritiationSound() {
    // A fresh draw, apart from the one in compliment(). Remainders 12 to 14 stay silent and leave
    // the flag alone, so the next compliment is not held back.
    const char* line = complimentLine(randomDraw() % 15);
    if (!line || !appreciationAllowed_) return;
    appreciationAllowed_ = false;
    audio().playEffect(line);
    scheduleOnce("setTrueAppritiationSound", 1.5f, [this](float) { setTrueAppritiationSound(); });
}

void Dressup::setTrueAppritiationSound() {
    appreciationAllowed_ = true;
}

void Dressup::check_all_tool() {
    // putOn() calls this for each item, and the flag keeps the closing line and the pulse from
    // starting again.
    if (lookComplete_) return;
    for (bool d : done_) {
        if (!d) return;
    }
    eng::AudioPlayer& player = audio();
    player.stopAllEffects();
    player.playEffect((randomDraw() & 1u) ? "I LOOK VERY PRETTY AND GORGEOUS .mp3"
                                          : "HEY I AM COMPLETELY READY NOW .mp3");
    lookComplete_ = true;
    const float vs = ViewScale();
    // Each round takes 0.3 s and ends on the scale the button got in init(). It repeats until
    // pressDone() stops it.
    doneButton_->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.1, vs * 1.1f), eng::ScaleTo::create(0.1, vs * 0.9f),
        eng::ScaleTo::create(0.1, POSX(), POSY() * 1.1f))));
}

void Dressup::showtool() {
    for (int i = 1; i <= 4; ++i) {
        showThumbnail(category_, i);
        thumbnail(category_, i)->setScale(ViewScale());
    }
}

void Dressup::hidetool() {
    for (const auto& category : thumbs_) {
        for (eng::Sprite* thumb : category) {
            // A pop still waiting or running would grow the thumbnail again after its scale is set
            // to 0.
            thumb->stopAllActions();
            thumb->setVisible(false);
            thumb->setScale(0);
        }
    }
}

void Dressup::Tap_Effect(eng::Sprite* sprite) {
    // One running action is taken for an unfinished pop and left to end. Otherwise the sprite
    // returns to the panel scale first, so the pop starts from a known size.
    if (sprite->numberOfRunningActions() == 1) return;
    sprite->stopAllActions();
    sprite->setScale(ViewScale());
    sprite->runAction(pop());
}

}  // namespace vm
