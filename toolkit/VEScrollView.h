#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSliceSprite.h"

namespace vm {

// A clipping layer showing a row or a column of cells. The finger scrolls them; after release
// they drift on with a speed that drops by 1 point a frame, ease back when pulled beyond
// either end, and a scroll bar fades out. A tap on a cell goes to the tap callback.
//
// The layer's origin is the centre of the view: the view rectangle is the view size centred
// on the layer's position. The container's position is the scroll offset.
class VEScrollView : public eng::Layer {
  public:
    enum Direction { kNone = 0, kHorizontal = 1, kVertical = 2 };
    using TapCallback = std::function<void(eng::Node* cell)>;

    static eng::Ptr<VEScrollView> create();
    ~VEScrollView() override;
    // Per frame: eases back beyond the ends, drifts, and moves and squeezes the bar.
    void update(float dt) override;
    bool init() override;
    std::string_view className() const override { return "VEScrollView"; }
    // Clips what the view draws to the view rectangle.
    void beginVisit(eng::RenderVisitor& visitor, const eng::Affine& world) const override;
    // The view rectangle in the parent's coordinates.
    virtual eng::Rect viewBoundingBox() const;

    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    // Lets go like an end, but never taps.
    void onTouchCancelled(const eng::Touch& touch) override;
    // The multi-touch handlers follow the first touch of the set.
    void onTouchesBegan(const std::vector<eng::Touch>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch>& touches) override;
    void onTouchesCancelled(const std::vector<eng::Touch>& touches) override;

    // Stores the enabled flag (frame updates do nothing while off), switches touches, then
    // lays the cells out again.
    virtual void setTouchEnabled(bool enabled);
    // Sizes and places the cells in a row or a column and computes the content size.
    virtual void reArrange();
    // Lays out the scroll bar for the current content (on every touch began).
    virtual void makeScrollBar();

    // 1 a horizontal row, 2 a vertical column; 0 after creation, when nothing moves.
    void setDirection(int direction);
    int getDirection() const { return direction_; }

    // The visible window; also the layer's content size. Puts the container's y at 0.
    void setViewSize(eng::Size size);
    eng::Size getViewSize() const { return viewSize_; }
    // The total extent of the cells, from the last layout.
    eng::Size getScrollContentSize() const { return contentSize_; }

    void addCell(eng::Node* cell);
    void removeCell(eng::Node* cell);
    void removeAllCells();
    const std::vector<eng::Ptr<eng::Node>>& getAllCells() const;

    eng::Vec2 getContentOffset() const;
    void setContentOffset(eng::Vec2 offset);

    // Fades the bar out in 1.0 s, if there is one.
    void fadeScrollBar();
    // The cell under a world point (the first in child order), reported to the tap callback;
    // nothing when no cell is there.
    eng::Node* touchCheck(eng::Vec2 worldPoint);

    void setTapCallback(TapCallback callback) { tapCallback_ = std::move(callback); }

    eng::Node* container() const { return container_; }
    eng::NineSliceSprite* scrollBar() const { return bar_; }
    bool isTouching() const { return touching_; }
    bool isEnabled() const { return enabled_; }
    float speed() const { return speed_; }
    int driftSign() const { return driftSign_; }
    float getBarRatio() const { return barRatio_; }

    // The bar-side flag all scroll views share: set while bars are anchored at their start.
    static bool barAnchoredAtStart();
    // Puts the shared flag back to its start value (set).
    static void resetSharedBarSide();

  protected:
    VEScrollView() = default;
    void onTouchesDropped() override;

  private:
    // Along the direction: the view's and the content's length.
    float viewLength() const;
    float contentLength() const;
    // How far the container is beyond either end (0 inside the range).
    float beyondEnd() const;
    void moveBar();

    int direction_ = kNone;
    eng::Node* container_ = nullptr;
    eng::Size viewSize_;
    eng::Size contentSize_;
    bool touching_ = false;
    bool enabled_ = true;
    float speed_ = 0;
    int driftSign_ = 0;
    float overscroll_ = 0;
    eng::NineSliceSprite* bar_ = nullptr;
    float barRatio_ = 0;
    eng::Size barSize_;
    TapCallback tapCallback_;
};

}  // namespace vm
