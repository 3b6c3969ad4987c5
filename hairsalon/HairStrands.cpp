// The strand model: the build, the default hairstyle, the rotation records, the hit tests,
// the dryer rule (which the build applies too) and the authoring switches' log lines.
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "hairsalon/HairSalon.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

namespace vm {
namespace {

constexpr const char* kTag = "HairSalon";
constexpr const char* kStrandPicture = "Straight_Hair_1.png";
constexpr eng::Color3 kHairTint{236, 188, 147};
// Degrees in one radian (180 / pi), to convert what std::atan2 returns.
constexpr float kDegrees = 57.2958f;

}  // namespace

// Appends to both root lists without clearing them, so they must be empty beforehand. Afterwards
// their sizes bound the strand loops here and in the tools, and layout row i, root i and strand i
// belong together.
void HairSalon::buildStrands() {
    for (const StrandRow& row : layout_.front)
        PositionsFrontHair.push_back({row.x * POSX(), row.y * POSY()});
    for (const StrandRow& row : layout_.back)
        PositionsBackHair.push_back({row.x * POSX(), row.y * POSY()});

    // The local handle ends with each call, so the returned raw pointer is usable only while
    // characterLayer_ keeps the strand as its child.
    const auto make = [this](eng::Vec2 root, eng::Vec2 anchor, float rotation, int z) {
        auto strand = eng::Sprite::create(kStrandPicture);
        strand->setPosition(root);
        strand->setScale(POSX(), POSY());
        strand->setAnchorPoint(anchor);
        strand->setColor(kHairTint);
        strand->setRotation(rotation);
        characterLayer_->addChild(strand, z);
        return strand.get();
    };
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i) {
        // The anchor lies near the bottom of the picture, so turning or stretching a strand leaves
        // its root in place. Order 2 puts the front set over the back set at 0.
        FrontHair[i] = make(PositionsFrontHair[i], {0.5f, 0.05f}, 300, 2);
        isFrontHairStraight[i] = 1;
    }
    for (size_t i = 0; i < PositionsBackHair.size(); ++i) {
        BackHair[i] = make(PositionsBackHair[i], {0.5f, 0.04f}, 0, 0);
        isBackHairStraight[i] = 1;
    }
    if (authoring.hideHair) {
        for (size_t i = 0; i < PositionsFrontHair.size(); ++i)
            FrontHair[i]->setVisible(false);
        for (size_t i = 0; i < PositionsBackHair.size(); ++i)
            BackHair[i]->setVisible(false);
    }
}

// Needs the strands from buildStrands(). A row's length is a multiple of POSY(), so a length of 1
// is the height scale the build gave.
void HairSalon::SetDefaultHait() {
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i) {
        const StrandRow& row = layout_.front[i];
        FrontHair[i]->setRotation(row.angle);
        FrontHair[i]->setScaleY(row.length * POSY());
        isFrontHairStraight[i] = row.style;
    }
    for (size_t i = 0; i < PositionsBackHair.size(); ++i) {
        const StrandRow& row = layout_.back[i];
        BackHair[i]->setRotation(row.angle);
        BackHair[i]->setScaleY(row.length * POSY());
        isBackHairStraight[i] = row.style;
    }
}

void HairSalon::SetPreviousRotation() {
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i)
        previousFrontRotation[i] = FrontHair[i]->rotation();
    for (size_t i = 0; i < PositionsBackHair.size(); ++i)
        previousBackRotation[i] = BackHair[i]->rotation();
}

float HairSalon::changingAngleAccordingToCoordinateSystem(eng::Vec2, eng::Vec2, float angle) {
    return angle + 270;
}

// Goes up to world space and down into the layer, where the roots are kept; hairToSalon() is the
// way back.
eng::Vec2 HairSalon::toHair(eng::Vec2 point) const {
    return characterLayer_->convertToNodeSpace(convertToWorldSpace(point));
}

eng::Vec2 HairSalon::hairToSalon(eng::Vec2 point) const {
    return characterLayer_->nodeToParentTransform().apply(point);
}

// Takes the point into the strand's own unscaled picture coordinates, so the test follows its turn
// and its cut length; points on the edges count as hits.
bool HairSalon::strandHit(const eng::Sprite* strand, eng::Vec2 point) const {
    const eng::Vec2 own = strand->parentToNodeTransform().apply(toHair(point));
    const eng::Size size = strand->contentSize();
    return own.x >= 0 && own.y >= 0 && own.x <= size.width && own.y <= size.height;
}

// The trimmer shrinks a front strand to 0.04 * ViewScale(), just under this limit, so it counts as
// gone though still visible. The razor hides strands instead, which is why callers test
// isVisible() too.
bool HairSalon::isPresent(const eng::Sprite* strand) {
    return strand->scaleX() > 0.05f * ViewScale();
}

// Applies the strand's transform first and the layer's second, giving a box in the salon's
// coordinates to compare with the probe's.
eng::Rect HairSalon::strandBox(const eng::Sprite* strand) const {
    const eng::Size size = strand->contentSize();
    return (characterLayer_->nodeToParentTransform() * strand->nodeToParentTransform())
        .applyRect({0, 0, size.width, size.height});
}

bool HairSalon::probeTouchesStrand(const eng::Sprite* strand) const {
    return probe_->boundingBox().intersectsRect(strandBox(strand));
}

bool HairSalon::probeHoldsRoot(const eng::Sprite* strand) const {
    return probe_->boundingBox().containsPoint(hairToSalon(strand->position()));
}

// --- the dryer rule -------------------------------------------------------------------------

// Every present strand of a set points straight away from the dryer.
void HairSalon::turnAwayFrom(eng::Vec2 hairPoint, bool front) {
    const std::vector<eng::Vec2>& roots = front ? PositionsFrontHair : PositionsBackHair;
    const auto& strands = front ? FrontHair : BackHair;
    for (size_t i = 0; i < roots.size(); ++i) {
        eng::Sprite* strand = strands[i];
        if (!strand->isVisible() || !isPresent(strand)) continue;
        const eng::Vec2 root = strand->position();
        // A dryer straight above a root gives a = 90, so the rotation is -90 + 270 = 180 and the
        // strand points down.
        const float a = std::atan2(hairPoint.y - root.y, hairPoint.x - root.x) * kDegrees;
        strand->setRotation(changingAngleAccordingToCoordinateSystem(root, hairPoint, -a));
    }
}

void HairSalon::BlowerMethod(eng::Vec2 point) {
    const eng::Vec2 at = toHair(point);
    turnAwayFrom(at, true);
    // Strands nearer the dryer are drawn over farther ones.
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i) {
        eng::Sprite* strand = FrontHair[i];
        // With POSY() at 1, a strand 300 from the dryer gets order 1500 and one 500 away gets
        // 1300. Beyond 1799 the order drops below 1 and the strand keeps its old one.
        const float order = 1800 * POSY() - (strand->position() - at).length();
        if (order < 1) continue;
        // The order is cut to a whole number, so moves too small to change it cause no reordering.
        if (static_cast<int>(order) != strand->zOrder())
            characterLayer_->reorderChild(strand, static_cast<int>(order));
        VM_LOGD(kTag, "strand order %.2f", order);
    }
    turnAwayFrom(at, false);
}

// --- the authoring switches -----------------------------------------------------------------

void HairSalon::logTouchEnd(eng::Vec2 point) {
    // Placing wins over dumpStyle, and the back list wins when both placing switches are on.
    if (authoring.placeBackStrands || authoring.placeFrontStrands) {
        // Roots live in the girl's squeezed layer, so the line gives the point there.
        const char* list = authoring.placeBackStrands ? "PositionsBackHair" : "PositionsFrontHair";
        const eng::Vec2 root = toHair(point);
        // Dividing by POSX() and POSY() undoes the scaling buildStrands() applies to a layout row.
        VM_LOGI(kTag, "%s.push_back(Vec2(%.2f*POSX, %.2f*POSY));", list, root.x / POSX(),
                root.y / POSY());
        ++temp;
        return;
    }
    if (authoring.dumpStyle) {
        for (size_t i = 0; i < PositionsFrontHair.size(); ++i) {
            VM_LOGI(kTag, "FrontHair[%d]->setRotation(%f);", static_cast<int>(i),
                    FrontHair[i]->rotation());
            VM_LOGI(kTag, "FrontHair[%d]->setScaleY(%f*POSY);", static_cast<int>(i),
                    FrontHair[i]->scaleY());
            VM_LOGI(kTag, "isFrontHairStraight[%d]=%d;", static_cast<int>(i),
                    isFrontHairStraight[i]);
        }
        for (size_t i = 0; i < PositionsBackHair.size(); ++i) {
            VM_LOGI(kTag, "BackHair[%d]->setRotation(%f);", static_cast<int>(i),
                    BackHair[i]->rotation());
            VM_LOGI(kTag, "BackHair[%d]->setScaleY(%f*POSY);", static_cast<int>(i),
                    BackHair[i]->scaleY());
            VM_LOGI(kTag, "isBackHairStraight[%d]=%d;", static_cast<int>(i), isBackHairStraight[i]);
        }
        return;
    }
    VM_LOGD(kTag, "touch ended at (%.2f, %.2f)", point.x, point.y);
}

}  // namespace vm
