/*
 * Scrolls cells by moving the container that holds them: a touch drags it directly and leaves a
 * speed behind, and the frame update then eases it back into range or lets it drift. A row's
 * offset runs from 0 down to minus the surplus length, a column's from 0 up to it. Layout measures
 * the content, a touch sizes the bar from that measure, and the frame update places the bar. Set
 * direction and view size before adding cells, because changing either does not lay the cells out
 * again.
 */
#include "toolkit/VEScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderVisitor.h"

namespace vm {
namespace {

constexpr const char* kTag = "VEScrollView";

// A tap is a touch that ends less than this far from where it began.
constexpr float kTapSlop = 10;
// The shortest bar, however long the content.
constexpr float kMinBarLength = 30;
// The bar sits this far inside the view's edge.
constexpr float kBarInset = 6;
constexpr int kBarZ = 2;
const eng::Rect kBarCapInsets{5, 5, 1, 1};

// Shared by every scroll view: whether the bars are anchored at their start or at their end.
bool gBarAtStart = true;

// One frame of easing toward a target, landing on it once within a tenth of a point.
float easeToward(float p, float target) {
    // From 10 toward 0 this gives 8, 6.4, 5.12 and so on. Without the snap the gap would only
    // shrink by a fifth each frame and linger.
    const float gap = target - p;
    return std::fabs(gap) < 0.1f ? target : p + gap * 0.2f;
}

// The integer part, kept in float so that no conversion can overflow.
float integerPart(float v) {
    return std::trunc(v);
}

}  // namespace

eng::Ptr<VEScrollView> VEScrollView::create() {
    eng::Ptr<VEScrollView> view(new VEScrollView());
    return view->init() ? view : nullptr;
}

VEScrollView::~VEScrollView() = default;

bool VEScrollView::init() {
    if (!eng::Layer::init()) return false;
    direction_ = kNone;
    touching_ = false;
    speed_ = 0;
    overscroll_ = 0;
    driftSign_ = 0;
    contentSize_ = {0, 0};
    auto container = eng::Node::create();
    addChild(container);
    // The child list keeps the container alive; this pointer only borrows it.
    container_ = container.get();
    scheduleUpdate();
    // The base version is called directly, since this class's own would also run a layout.
    eng::Layer::setTouchEnabled(true);
    enabled_ = true;
    tapCallback_ = nullptr;
    return true;
}

bool VEScrollView::barAnchoredAtStart() {
    return gBarAtStart;
}

void VEScrollView::resetSharedBarSide() {
    gBarAtStart = true;
}

void VEScrollView::setDirection(int direction) {
    direction_ = direction;
    // A view without a direction stops its frame updates; giving it one brings them back.
    if (direction_ == kHorizontal || direction_ == kVertical) scheduleUpdate();
}

void VEScrollView::setViewSize(eng::Size size) {
    viewSize_ = size;
    setContentSize(size);
    // Only y is reset: a row keeps its x offset.
    container_->setPositionY(0);
}

void VEScrollView::addCell(eng::Node* cell) {
    if (!cell) return;
    container_->addChild(cell);
    reArrange();
}

void VEScrollView::removeCell(eng::Node* cell) {
    container_->removeChild(cell, true);
    reArrange();
}

void VEScrollView::removeAllCells() {
    container_->removeAllChildren(true);
    reArrange();
}

const std::vector<eng::Ptr<eng::Node>>& VEScrollView::getAllCells() const {
    return container_->children();
}

eng::Vec2 VEScrollView::getContentOffset() const {
    return container_->position();
}

void VEScrollView::setContentOffset(eng::Vec2 offset) {
    // The layout that follows moves cells inside the container, not the container, so the offset
    // stays as given, even when it lies beyond an end.
    container_->setPosition(offset);
    reArrange();
}

void VEScrollView::setTouchEnabled(bool enabled) {
    enabled_ = enabled;
    eng::Layer::setTouchEnabled(enabled);
    reArrange();
}

void VEScrollView::fadeScrollBar() {
    if (bar_) bar_->runAction(eng::FadeOut::create(1.0));
}

float VEScrollView::viewLength() const {
    if (direction_ == kHorizontal) return viewSize_.width;
    if (direction_ == kVertical) return viewSize_.height;
    return 0;
}

float VEScrollView::contentLength() const {
    if (direction_ == kHorizontal) return contentSize_.width;
    if (direction_ == kVertical) return contentSize_.height;
    return 0;
}

// With a view of 300 and content of 500 the limit is 200: a row at x = -230 is 30 beyond, and so
// is a column at y = 230 or y = -30. Content shorter than the view has a limit of 0, so any
// displacement counts.
float VEScrollView::beyondEnd() const {
    const float limit = std::max(contentLength() - viewLength(), 0.0f);
    const eng::Vec2 o = container_->position();
    if (direction_ == kHorizontal) {
        if (o.x > 0) return o.x;
        if (o.x < -limit) return -limit - o.x;
    } else if (direction_ == kVertical) {
        if (o.y < 0) return -o.y;
        if (o.y > limit) return o.y - limit;
    }
    return 0;
}

void VEScrollView::reArrange() {
    // Cells are laid out at their size on the logical window, not at their own scale.
    const eng::Size win = eng::Engine::current().director().windowSize();
    // The shorter side of the window is measured against 768 and the longer against 1024. A 2048 x
    // 1536 window therefore gives 2 for both factors.
    const bool portrait = win.width <= win.height;
    const float kx = portrait ? win.width / 768 : win.width / 1024;
    const float ky = portrait ? win.height / 1024 : win.height / 768;
    // A row begins at the left edge and grows to the right; a column begins at the top edge and
    // grows downward.
    float start = direction_ == kHorizontal ? -viewSize_.width / 2 : viewSize_.height / 2;
    for (const eng::Ptr<eng::Node>& cell : container_->children()) {
        const float w = cell->contentSize().width * kx;
        const float h = cell->contentSize().height * ky;
        // Positions below are cell centres, which is why half a cell is added to or taken from the
        // running edge. The position across the direction is left as the cell has it.
        cell->setAnchorPoint({0.5f, 0.5f});
        if (direction_ == kHorizontal) {
            cell->setPositionX(start + w / 2);
            start += w;
        } else if (direction_ == kVertical) {
            cell->setPositionY(start - h / 2);
            start -= h;
        }
    }
    // The distance from the first edge to the running edge is the content length. For a view 300
    // high with two cells of 100, start goes from 150 to -50, and |-50 - 150| = 200. Without a
    // direction the earlier size stays.
    if (direction_ == kHorizontal)
        contentSize_ = {std::fabs(integerPart(start + viewSize_.width / 2)), viewSize_.height};
    else if (direction_ == kVertical)
        contentSize_ = {viewSize_.width, std::fabs(integerPart(start - viewSize_.height / 2))};
}

void VEScrollView::makeScrollBar() {
    if (direction_ != kHorizontal && direction_ != kVertical) return;
    const float v = viewLength(), c = contentLength();
    if (c <= 0) {
        // No cells: nothing to scroll, and no ratio to take.
        if (bar_) bar_->setVisible(false);
        return;
    }
    // The bar takes the same share of the view as the view takes of the content. View 300 and
    // content 1200 give r = 0.25 and a bar of 75, so a full scroll of 900 moves it 225, exactly
    // the free track. With content 6000 the 15 point bar is raised to 30 and the ratio drops to
    // 0.05 - 15 / 6000 = 0.0475.
    const float r = v / c;
    const float len = v * r;
    const float length = len < kMinBarLength ? kMinBarLength : integerPart(len);
    // A bar lengthened to the minimum travels correspondingly less.
    barRatio_ = r - (length - integerPart(len)) / c;
    // Content that fits the view needs no bar.
    if (r >= 1) {
        if (bar_) bar_->setVisible(false);
        return;
    }
    // Created on the first touch that finds something to scroll, then kept and only resized.
    if (!bar_) {
        const bool horizontal = direction_ == kHorizontal;
        auto bar = eng::NineSliceSprite::create(
            horizontal ? "scrollbar_horizontal.png" : "scrollbar_vertical.png", kBarCapInsets);
        if (horizontal) {
            bar->setAnchorPoint({0, 0.5f});
            bar->setPosition(-viewSize_.width / 2, -viewSize_.height / 2 + kBarInset);
        } else {
            bar->setAnchorPoint({0.5f, 1});
            bar->setPosition(viewSize_.width / 2 - kBarInset, viewSize_.height);
        }
        addChild(bar, kBarZ);
        bar_ = bar.get();
    }
    // Only the length along the direction changes; the thickness stays what the bar already has.
    eng::Size size = bar_->contentSize();
    if (direction_ == kHorizontal)
        size.width = length;
    else
        size.height = length;
    bar_->setPreferredSize(size);
    barSize_ = bar_->contentSize();
    bar_->setVisible(true);
    // A bar fading out (or faded out by an earlier release) comes back at full strength.
    if (bar_->numberOfRunningActions() > 0 || bar_->opacity() != 255) {
        bar_->stopAllActions();
        bar_->setOpacity(255);
    }
}

eng::Rect VEScrollView::viewBoundingBox() const {
    const eng::Vec2 p = position();
    return {p.x - viewSize_.width / 2, p.y - viewSize_.height / 2, viewSize_.width,
            viewSize_.height};
}

void VEScrollView::beginVisit(eng::RenderVisitor& visitor, const eng::Affine& world) const {
    // `world` maps this layer's space; the view rectangle is in the parent's.
    visitor.pushClip((world * parentToNodeTransform()).applyRect(viewBoundingBox()));
}

bool VEScrollView::onTouchBegan(const eng::Touch& touch) {
    // The view rectangle is in the parent's space, so the touch is taken there too. Returning
    // false declines a touch outside it.
    const eng::Vec2 p = parent() ? parent()->convertToNodeSpace(touch.location) : touch.location;
    if (!viewBoundingBox().containsPoint(p)) return false;
    // Putting a finger down halts any drift and forgets the resistance of the previous drag.
    speed_ = 0;
    overscroll_ = 0;
    touching_ = true;
    makeScrollBar();
    return true;
}

void VEScrollView::onTouchMoved(const eng::Touch& touch) {
    if (!touching_) return;
    const eng::Vec2 delta = touch.location - touch.previousLocation;
    const eng::Vec2 o = container_->position();
    const float m = contentLength() - viewLength();
    float along = 0;
    if (direction_ == kHorizontal) {
        if (o.x > 0)
            overscroll_ = o.x;
        else if (o.x < -m)
            overscroll_ = std::fabs(o.x + m);
        along = delta.x;
    } else if (direction_ == kVertical) {
        if (o.y < 0)
            overscroll_ = std::fabs(o.y);
        else if (o.y > m)
            overscroll_ = o.y - m;
        along = delta.y;
    } else {
        return;
    }
    // In a view 300 long, 75 points beyond an end give 1 - 150 / 300 = 0.5, so a 10 point drag
    // moves the content 5. At 150 beyond, the content stops following.
    const float v = viewLength();
    // The further beyond an end, the less the content follows the finger.
    const float factor = overscroll_ <= 0 || v <= 0 ? 1.0f : 1.0f - 2.0f * overscroll_ / v;
    // During a drag the speed is signed and holds just the latest finger step, undamped. Release
    // splits it into a sign and a magnitude.
    speed_ = along;
    if (direction_ == kHorizontal)
        container_->setPositionX(o.x + factor * along);
    else
        container_->setPositionY(o.y + factor * along);
}

void VEScrollView::onTouchEnded(const eng::Touch& touch) {
    if (!touching_) return;
    // The tap callback may take this view out of its scene.
    const eng::Ptr<VEScrollView> keep(this);
    fadeScrollBar();
    // A last step of -12 becomes sign -1 and speed 12, because update counts the speed down to 0
    // and takes the side from the sign alone.
    if (speed_ != 0) {
        driftSign_ = speed_ > 0 ? 1 : -1;
        speed_ = std::fabs(speed_);
    }
    touching_ = false;
    // Only the distance between first and last point matters, so a finger that wandered off and
    // came back still taps.
    if (touch.location.distance(touch.startLocation) < kTapSlop) touchCheck(touch.location);
}

void VEScrollView::onTouchCancelled(const eng::Touch& /*touch*/) {
    // Released as far as scrolling goes, but a cancelled touch is never a tap.
    if (!touching_) return;
    fadeScrollBar();
    if (speed_ != 0) {
        driftSign_ = speed_ > 0 ? 1 : -1;
        speed_ = std::fabs(speed_);
    }
    touching_ = false;
}

void VEScrollView::onTouchesBegan(const std::vector<eng::Touch>& touches) {
    if (!touches.empty()) onTouchBegan(touches.front());
}

void VEScrollView::onTouchesMoved(const std::vector<eng::Touch>& touches) {
    if (!touches.empty()) onTouchMoved(touches.front());
}

void VEScrollView::onTouchesEnded(const std::vector<eng::Touch>& touches) {
    if (!touches.empty()) onTouchEnded(touches.front());
}

void VEScrollView::onTouchesCancelled(const std::vector<eng::Touch>& touches) {
    if (!touches.empty()) onTouchCancelled(touches.front());
}

// An empty touch is enough here, because onTouchCancelled never reads its argument.
void VEScrollView::onTouchesDropped() {
    // No end follows for a drag we stop hearing: let the content settle as if released.
    if (touching_) onTouchCancelled(eng::Touch{});
}

eng::Node* VEScrollView::touchCheck(eng::Vec2 worldPoint) {
    const eng::Vec2 p = container_->convertToNodeSpace(worldPoint);
    // A copy: the callback may remove cells, or the whole view.
    const std::vector<eng::Ptr<eng::Node>> cells = container_->children();
    int index = 0;
    for (const eng::Ptr<eng::Node>& cell : cells) {
        if (cell->boundingBox().containsPoint(p)) {
            VM_LOGD(kTag, "click node %d %p\n", index, static_cast<void*>(cell.get()));
            if (tapCallback_) {
                // Called through a copy as well: the callback may install another one or bring
                // down the view, which would destroy the stored function while it runs. No member
                // is read afterwards.
                const TapCallback callback = tapCallback_;
                callback(cell.get());
            }
            return cell.get();
        }
        ++index;
    }
    return nullptr;
}

void VEScrollView::update(float /*dt*/) {
    if (!enabled_) return;
    // While a finger is down the touch handlers own the container's position, and only the bar is
    // updated here.
    if (!touching_) {
        if (direction_ != kHorizontal && direction_ != kVertical) {
            unscheduleUpdate();
            return;
        }
        // Content shorter than the view gets a limit of 0, so it always eases back to its starting
        // edge.
        const float limitX = std::max(contentSize_.width - viewSize_.width, 0.0f);
        const float limitY = std::max(contentSize_.height - viewSize_.height, 0.0f);
        eng::Vec2 p = container_->position();
        if (direction_ == kHorizontal) {
            if (p.x > 0) {
                p.x = easeToward(p.x, 0);
                // Easing back and drifting exclude each other; a leftover speed would push the
                // content out again.
                speed_ = 0;
            } else if (p.x < -limitX) {
                p.x = easeToward(p.x, -limitX);
                speed_ = 0;
            }
        } else {
            if (p.y < 0) {
                p.y = easeToward(p.y, 0);
                speed_ = 0;
            } else if (p.y > limitY) {
                p.y = easeToward(p.y, limitY);
                speed_ = 0;
            }
        }
        if (speed_ != 0) {
            // The speed drops before the step is taken, so a release at 4 moves the content 3, 2
            // and 1 points and then rests. The count is in frames, not in elapsed time.
            speed_ = std::max(speed_ - 1.0f, 0.0f);
            const float step = static_cast<float>(driftSign_) * speed_;
            if (direction_ == kHorizontal)
                p.x += step;
            else
                p.y += step;
        }
        container_->setPosition(p);
    }
    moveBar();
}

void VEScrollView::moveBar() {
    // A fully faded bar needs no placing; the next touch that finds scrollable content restores
    // its opacity.
    if (!bar_ || bar_->opacity() == 0) return;
    const float limit = std::max(contentLength() - viewLength(), 0.0f);
    const eng::Vec2 o = container_->position();
    if (direction_ == kHorizontal) {
        // Clamped so that the bar stays on its track while the content is pulled beyond an end;
        // the excess goes into the scale below.
        const float offset = std::clamp(o.x, -limit, 0.0f);
        // Past the middle the anchor moves to the bar's far end, since scaling shrinks toward the
        // anchor. Exactly at the middle neither branch applies and the side is kept.
        if (gBarAtStart && offset < -limit / 2) {
            gBarAtStart = false;
            bar_->setAnchorPoint({1, 0.5f});
        } else if (!gBarAtStart && offset > -limit / 2) {
            gBarAtStart = true;
            bar_->setAnchorPoint({0, 0.5f});
        }
        float x = -viewSize_.width / 2 - offset * barRatio_;
        // Makes up for the anchor at the far end. With view 300, ratio 0.25, bar 75 and offset
        // -900, x is -150 + 225 + 75 = 150, the right edge of the view.
        if (!gBarAtStart) x += barSize_.width;
        bar_->setPositionX(x);
        // Pulled beyond an end, the bar shrinks toward that end.
        bar_->setScaleX(1 - beyondEnd() / viewSize_.width);
    } else if (direction_ == kVertical) {
        const float offset = std::clamp(o.y, 0.0f, limit);
        if (gBarAtStart && offset > limit / 2) {
            gBarAtStart = false;
            bar_->setAnchorPoint({0.5f, 0});
        } else if (!gBarAtStart && offset < limit / 2) {
            gBarAtStart = true;
            bar_->setAnchorPoint({0.5f, 1});
        }
        // The same as for a row, but measured down from the top edge, so travel and bar length are
        // subtracted.
        float y = viewSize_.height / 2 - offset * barRatio_;
        if (!gBarAtStart) y -= barSize_.height;
        bar_->setPositionY(y);
        bar_->setScaleY(1 - beyondEnd() / viewSize_.height);
    }
}

}  // namespace vm
