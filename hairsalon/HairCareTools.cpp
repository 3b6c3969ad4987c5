// Washing and dressing the hair: shampoo, towel, shower, hair oil, comb and the dryer's
// flutter (the dryer's rule itself is part of the strand model, since the build uses it).
#include <cmath>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/SpriteBatchNode.h"
#include "hairsalon/HairSalon.h"
#include "shell/Layout.h"

namespace vm {
namespace {

// Degrees in one radian (180 / π): atan2 answers in radians, while the strands' rotations are in
// degrees.
constexpr float kDegrees = 57.2958f;

eng::Random& random() {
    return eng::Engine::current().random();
}

// Random fractions of the two kinds the tools use: up to 1 inclusive, and below 1.
float fraction() {
    return static_cast<float>(random().fraction());
}
float belowOne() {
    return static_cast<float>(random().next() / 4294967296.0);
}

// A looping flip-book of two pictures.
eng::Ptr<eng::Action> loop(const char* first, const char* second, double delay) {
    auto animation = eng::Animation::create({first, second}, delay);
    // The null is passed on to play(), which then starts nothing, so a missing picture costs the
    // movement but never a crash on a null action.
    if (!animation) return nullptr;
    return eng::RepeatForever::create(eng::Animate::create(animation));
}

void play(eng::Node* node, eng::Ptr<eng::Action> action) {
    if (action) node->runAction(std::move(action));
}

}  // namespace

void HairSalon::Shampoo_Method(eng::Vec2 point) {
    // The hand follows the finger everywhere; only the bubbles are limited, to points left of 700
    // design units.
    shampooHand_->setPosition(point);
    if (point.x >= 700 * POSX()) return;
    // Only front strands lather, and the first one hit ends the search, so a move makes at most
    // one bubble however many strands overlap there.
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i) {
        if (!strandHit(FrontHair[i], point)) continue;
        makeBubble(point);
        return;
    }
}

void HairSalon::makeBubble(eng::Vec2 at) {
    // The bubble borrows the batch's own texture, so it matches the picture its parent draws with.
    auto bubble = eng::Sprite::createWithTexture(eng::Ptr<eng::Texture>(bubbles_->texture()));
    bubble->setPosition(at);
    bubble->setScale(0);
    const float vs = ViewScale();
    // Drawn into locals before the action is built, because C++ does not fix the order in which
    // function arguments are evaluated; r1 is always the earlier draw.
    const float r1 = fraction(), r2 = fraction();
    // Grows from nothing, then pulses between 0.9 and 0.7 of the view scale until removed. Each
    // leg has its own length of 0.3 to 0.6 s (r1 = 0.5 gives 0.45 s), so neighbouring bubbles
    // drift out of step.
    bubble->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.3 + 0.3 * r1, 0.9f * vs),
                              eng::ScaleTo::create(0.3 + 0.3 * r2, 0.7f * vs))));
    // Every bubble takes a fresh tag, which keeps the live ones inside [kFirstBubbleTag,
    // nextBubbleTag_), the range the wiping code searches.
    bubbles_->addSprite(bubble.get(), 0, nextBubbleTag_++);
}

void HairSalon::makeDrop(const eng::Sprite* strand) {
    const float f = belowOne();
    const eng::Vec2 root = strand->position();
    const float h = strand->contentSize().height;
    auto drop = eng::Sprite::createWithTexture(eng::Ptr<eng::Texture>(drops_->texture()));
    // Picks a spot straight below the root: f = 0 is the root itself, f = 0.5 half the picture's
    // height down. This suits a strand at 180 degrees, which is how Shower_Method leaves it just
    // before calling here.
    drop->setPosition(hairToSalon({root.x, root.y - f * h * POSY()}));
    drop->setScale(0);
    const float vs = ViewScale();
    const float r1 = fraction(), r2 = belowOne(), r3 = fraction();
    // Unlike a bubble, a drop moves once: it swells to 0.9 of the view scale, then settles at a
    // random size set by r2 and stays.
    drop->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3 + 0.3 * r1, 0.9f * vs),
                                          eng::ScaleTo::create(0.3 + 0.3 * r3, r2 * vs)));
    drops_->addSprite(drop.get(), 0, nextDropTag_++);
}

// Removes the batch's children of tags [firstTag, endTag) whose boxes meet the box.
void HairSalon::wipe(eng::SpriteBatchNode* batch, int firstTag, int endTag, const eng::Rect& box) {
    // Matches are gathered first and removed afterwards, since removing a child while looping over
    // the batch's children would upset the loop.
    std::vector<eng::Node*> wiped;
    for (const auto& child : batch->children()) {
        if (child->tag() >= firstTag && child->tag() < endTag &&
            child->boundingBox().intersectsRect(box))
            wiped.push_back(child.get());
    }
    for (eng::Node* node : wiped)
        batch == bubbles_ ? RemoveChildBubble(node) : RemoveChildDrop(node);
}

void HairSalon::dragRotate(eng::Sprite* strand, bool front, size_t i, eng::Vec2 point) {
    // The arguments are dx, dy rather than the usual dy, dx, so 0 points up and angles grow
    // clockwise, as strand rotations do. A drag from (100, 100) to (150, 100) gives atan2(50, 0),
    // or 90 degrees.
    const float angle = std::atan2(point.x - touchStart_.x, point.y - touchStart_.y) * kDegrees;
    (front ? lastFrontDragAngle : lastBackDragAngle)[i] = angle;
    const float previous = (front ? previousFrontRotation : previousBackRotation)[i];
    // Adds the difference to the current rotation instead of setting the angle outright: rotation
    // 30, record 20 and drag angle 45 give 30 + 25 = 55.
    strand->setRotation(strand->rotation() + (angle - previous));
    SetPreviousRotation();
}

void HairSalon::Towel_Method(eng::Vec2 point) {
    towel_->setPosition(point);
    reorderChild(towel_, 10000);
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i) {
        eng::Sprite* s = FrontHair[i];
        // Every strand under the towel turns, not just the first; hidden strands and those
        // isPresent() turns down keep their rotation.
        if (strandHit(s, point) && s->isVisible() && isPresent(s)) dragRotate(s, true, i, point);
    }
    for (size_t i = 0; i < PositionsBackHair.size(); ++i) {
        eng::Sprite* s = BackHair[i];
        if (strandHit(s, point) && s->isVisible() && isPresent(s)) dragRotate(s, false, i, point);
    }
    // Measured after the towel has moved, so the wipe happens where the towel is now.
    const eng::Rect box = towel_->boundingBox();
    wipe(bubbles_, kFirstBubbleTag, nextBubbleTag_, box);
    wipe(drops_, kFirstDropTag, nextDropTag_, box);
}

void HairSalon::Shower_Method(eng::Vec2 point) {
    // Reads the head's position at the time of the call, so it has to run again after each move of
    // the head.
    const auto placeSpray = [this] {
        const eng::Vec2 head = showerHead_->position();
        showerSpray_->setPosition(head.x - 100 * POSX(), head.y + 110 * POSY());
    };
    showerHead_->setPosition(point);
    // Placed from the finger, not from the head, which is what lets the wet zone go on rising
    // after the head stops. The scale of 4 below widens the zone that the box and strand tests
    // use.
    probe_->setPosition(point.x - 120 * POSY(), point.y + 11 * POSY());
    probe_->setScale(4 * ViewScale());
    placeSpray();
    wake(showerSpray_);
    reorderChild(showerHead_, 10009);
    // The head does not rise above the line; the wet zone still follows the finger.
    if (point.y > 862 * POSY()) {
        // With POSY() at 1 and the finger at y = 900, the head stays at 862 while the probe sits
        // at 911. The spray is placed again because it was set from the unclamped head.
        showerHead_->setPositionY(862 * POSY());
        placeSpray();
    }
    wipe(bubbles_, kFirstBubbleTag, nextBubbleTag_, probe_->boundingBox());
    // Wet hair hangs straight down: one strand of each set per move.
    const auto wet = [this](const std::vector<eng::Vec2>& roots,
                            std::array<eng::Sprite*, kStrandCapacity>& strands) {
        for (size_t i = 0; i < roots.size(); ++i) {
            eng::Sprite* s = strands[i];
            // Strands already at 180 are passed over, so successive moves work through the strands
            // under the spray. The exact float comparison holds because the line below stores that
            // very value.
            if (!probeTouchesStrand(s) || !s->isVisible() || !isPresent(s) ||
                s->rotation() == 180.0f)
                continue;
            s->setRotation(180);
            // About one newly wet strand in three gets a drop.
            if (random().next() % 3 == 1) makeDrop(s);
            // Leaves the lambda only, so the back set still gets its own strand in the same move.
            return;
        }
    };
    wet(PositionsFrontHair, FrontHair);
    wet(PositionsBackHair, BackHair);
    SetPreviousRotation();
}

void HairSalon::HairOilMethod(eng::Vec2 point) {
    oilSparkle_->setPosition(point);
    wake(oilSparkle_);
    probe_->setPosition(point);
    const float vs = ViewScale();
    const auto regrow = [&](eng::Sprite* s) {
        // Either the finger touching the strand or the probe covering its root is enough, so a
        // strand too short to touch can still be reached.
        if (!strandHit(s, point) && !probeHoldsRoot(s)) return;
        if (s->scaleY() >= vs) return;
        // Each move adds a tenth of the view scale: at a view scale of 1, a strand at 0.3 goes to
        // 0.4. The test above ends the growth once full length is reached.
        s->setScale(POSX(), s->scaleY() + 0.1f * vs);
        // Hidden strands are deliberately not filtered out above, since this brings them back into
        // view.
        s->setVisible(true);
    };
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i)
        regrow(FrontHair[i]);
    for (size_t i = 0; i < PositionsBackHair.size(); ++i)
        regrow(BackHair[i]);
}

void HairSalon::CombMethod(eng::Vec2 point) {
    probe_->setPosition(point);
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i) {
        eng::Sprite* s = FrontHair[i];
        // Turns strands by the same rule as the towel, but leaves bubbles and drops alone.
        if (strandHit(s, point) && s->isVisible() && isPresent(s)) dragRotate(s, true, i, point);
    }
    for (size_t i = 0; i < PositionsBackHair.size(); ++i) {
        eng::Sprite* s = BackHair[i];
        if (strandHit(s, point) && s->isVisible() && isPresent(s)) dragRotate(s, false, i, point);
    }
}

void HairSalon::startDryerFlutter() {
    // The code is a strand's style number, not a yes or no, despite the names of the arrays it
    // comes from. Each strand gets its own delay of 0.05 to 0.2 s, so the hair does not flap in
    // unison.
    const auto flutter = [](eng::Sprite* s, int code) {
        if (!isPresent(s)) return;
        const StyleImages images = styleImages(code);
        play(s, loop(images.resting, images.flutter, 0.05 + 0.15 * fraction()));
    };
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i)
        flutter(FrontHair[i], isFrontHairStraight[i]);
    for (size_t i = 0; i < PositionsBackHair.size(); ++i)
        flutter(BackHair[i], isBackHairStraight[i]);

    const auto face = [this](FacePart p, const char* first, const char* second) {
        eng::Sprite* part = this->face(p);
        // A blink may still be running on an eyelid; left alone, it and the new loop would both
        // keep changing the same picture.
        part->stopAllActions();
        play(part, loop(first, second, 0.05));
    };
    face(FacePart::LeftEyelid, "eyeani_L_3.png", "eyeani_L_4.png");
    face(FacePart::RightEyelid, "eyeani_R_3.png", "eyeani_R_4.png");
    face(FacePart::Mouth, "blow_1.png", "blow_2.png");
    face(FacePart::Eyebrows, "eyebrow_blow1.png", "eyebrow_blow2.png");
}

void HairSalon::endDryerFlutter() {
    // The loop is stopped before the resting picture is set, or its next frame would replace that
    // picture. Only the face is handled here; the strands' loops are not touched.
    const auto rest = [this](FacePart p, const char* picture) {
        face(p)->stopAllActions();
        face(p)->setTexture(picture);
    };
    rest(FacePart::LeftEyelid, "eyeani_L_1.png");
    rest(FacePart::RightEyelid, "eyeani_R_1.png");
    rest(FacePart::Mouth, "normal.png");
    rest(FacePart::Eyebrows, "eyebrow_normal.png");
}

}  // namespace vm
