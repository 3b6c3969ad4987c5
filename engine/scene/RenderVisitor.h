#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

namespace eng {

class Node;

// Walks a node tree in draw order and appends what each visible node shows to a draw
// list, under the scissor rectangles that clipping nodes push.
class RenderVisitor {
  public:
    explicit RenderVisitor(DrawList& out) : out_(out) {}

    // Draws `root` and its visible subtree; `rootToTarget` is the transform of the root's
    // parent space into target points (identity for the frame; for a render texture the
    // root's own parent transform is left out, so identity there too).
    void visit(const Node& root, const Affine& rootToTarget = Affine::identity());

    // Appends a quad, clipped by the current scissor rectangle.
    void add(DrawQuad quad);
    DrawList& list() { return out_; }

    // Scissor rectangles in target points; nested ones intersect.
    void pushClip(const Rect& targetRect);
    void popClip();

  private:
    void visitNode(const Node& node, const Affine& parentToTarget);

    DrawList& out_;
    std::vector<Rect> clips_;
};

// (tint × opacity, opacity) / 255 as premultiplied modulation.
Color4 premultipliedModulation(Color3 tint, uint8_t opacity);

}  // namespace eng
