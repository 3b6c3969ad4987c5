#pragma once

#include <string_view>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

// A parent for many sprites that share one picture (a strand field, a row of markers). Its
// children draw in order like any node's; the shared texture lets the renderer keep one
// set of texture summaries hot, and a child with another picture is refused with a log line.
class SpriteBatchNode : public Node {
  public:
    static Ptr<SpriteBatchNode> create(std::string_view fileName);
    static Ptr<SpriteBatchNode> createWithTexture(Ptr<Texture> texture);
    std::string_view className() const override { return "SpriteBatchNode"; }

    Texture* texture() const { return texture_.get(); }
    // Adds a sprite showing the batch's texture; anything else is refused.
    bool addSprite(Node* sprite, int z = 0, int tag = kNoTag);

  protected:
    SpriteBatchNode() = default;

  private:
    Ptr<Texture> texture_;
};

}  // namespace eng
