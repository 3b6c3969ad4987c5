/*
 * Pushes the node's rectangle, mapped by its world transform, as a clip when its visit begins.
 */
#include "engine/scene/ClippingRectNode.h"

#include "engine/scene/RenderVisitor.h"

namespace eng {

Ptr<ClippingRectNode> ClippingRectNode::create(const Rect& clip) {
    Ptr<ClippingRectNode> n(new ClippingRectNode());
    if (!n->init()) return nullptr;
    n->clip_ = clip;
    return n;
}

void ClippingRectNode::beginVisit(RenderVisitor& visitor, const Affine& world) const {
    // While clipping is disabled, nothing is pushed.
    if (enabled_) visitor.pushClip(world.applyRect(clip_));
}

}  // namespace eng
