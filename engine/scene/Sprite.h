#pragma once

#include <string_view>

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

// A node that shows a picture; its content size is the picture's size and its anchor
// starts at the centre.
class Sprite : public Node {
  public:
    // An empty sprite (no picture, zero size).
    static Ptr<Sprite> create();
    // A sprite of the picture loaded by file name (the placeholder when it cannot load).
    static Ptr<Sprite> create(std::string_view fileName);
    static Ptr<Sprite> createWithTexture(Ptr<Texture> texture);
    std::string_view className() const override { return "Sprite"; }
    // Sprites turn and scale about their centre unless told otherwise.
    bool init() override;

    // Changes the picture; the content size becomes the new picture's size.
    void setTexture(std::string_view fileName);
    void setTexture(Ptr<Texture> texture);
    Texture* texture() const { return texture_.get(); }
    // The file name of the current picture (empty when none or made in code).
    std::string_view fileName() const;

    // The part of the texture shown, in texels (origin top-left); the whole picture by
    // default. Setting it makes the content size the region's size.
    void setTextureRect(const Rect& texels);
    const Rect& textureRect() const { return texRect_; }

    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc blendFunc() const { return blend_; }

    void draw(RenderVisitor& visitor, const Affine& world) const override;

    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

  protected:
    Sprite() = default;

  private:
    Ptr<Texture> texture_;
    Rect texRect_;
    BlendFunc blend_ = blend::kDefault;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace eng
