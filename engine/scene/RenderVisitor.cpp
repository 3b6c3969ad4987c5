/*
 * Flattens a node tree into a list of quads, depth first, with each node's transform multiplied
 * onto its parent's. During the walk nodes hand their quads back through add, which stamps them
 * with the top of the clip stack. Each rectangle pushed is first intersected with the one beneath
 * it, so the top entry alone holds the whole clip.
 */
#include "engine/scene/RenderVisitor.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

// Adding 127 rounds to nearest: tint 201 at opacity 128 is (25728 + 127) / 255 = 101, where plain
// division gives 100.
Color4 premultipliedModulation(Color3 tint, uint8_t opacity) {
    auto mul = [&](uint8_t c) { return static_cast<uint8_t>((c * opacity + 127) / 255); };
    return {mul(tint.r), mul(tint.g), mul(tint.b), opacity};
}

void RenderVisitor::visit(const Node& root, const Affine& rootToTarget) {
    visitNode(root, rootToTarget);
}

void RenderVisitor::visitNode(const Node& node, const Affine& parentToTarget) {
    if (!node.isVisible()) return;
    const Affine world = parentToTarget * node.nodeToParentTransform();
    const size_t clipDepth = clips_.size();
    node.beginVisit(*this, world);
    const auto& kids = node.children();
    size_t i = 0;
    // Stops at the first child that is not negative, so the children must already be sorted by
    // z-order; the loop after draw carries on from the same index.
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
        visitNode(*kids[i], world);
    node.draw(*this, world);
    for (; i < kids.size(); ++i)
        visitNode(*kids[i], world);
    // A node that pushed a clip in beginVisit has it popped once its subtree is done.
    while (clips_.size() > clipDepth)
        clips_.pop_back();
}

void RenderVisitor::add(DrawQuad quad) {
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        if (c.size.width <= 0 || c.size.height <= 0) return;  // clipped away entirely
        if (quad.clipped) {
            const float x0 = std::max(c.minX(), quad.clip.minX()),
                        y0 = std::max(c.minY(), quad.clip.minY());
            const float x1 = std::min(c.maxX(), quad.clip.maxX()),
                        y1 = std::min(c.maxY(), quad.clip.maxY());
            // Rectangles that do not meet give a zero size here, not a negative one.
            quad.clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        } else {
            quad.clip = c;
            quad.clipped = true;
        }
    }
    out_.quads.push_back(quad);
}

void RenderVisitor::pushClip(const Rect& r) {
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        const float x0 = std::max(o.minX(), r.minX()), y0 = std::max(o.minY(), r.minY());
        const float x1 = std::min(o.maxX(), r.maxX()), y1 = std::min(o.maxY(), r.maxY());
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
}

void RenderVisitor::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace eng
