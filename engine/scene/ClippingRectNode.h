#pragma once

#include "engine/scene/Node.h"

namespace eng {

// Clips its subtree to a scissor rectangle given in its own coordinates (the axis-aligned
// box of that rectangle in world points, as scissor clipping is).
class ClippingRectNode : public Node {
  public:
    static Ptr<ClippingRectNode> create(const Rect& clip);
    std::string_view className() const override { return "ClippingRectNode"; }

    void setClippingRegion(const Rect& clip) { clip_ = clip; }
    const Rect& clippingRegion() const { return clip_; }
    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }

    void beginVisit(RenderVisitor& visitor, const Affine& world) const override;

  protected:
    ClippingRectNode() = default;

  private:
    Rect clip_;
    bool enabled_ = true;
};

}  // namespace eng
