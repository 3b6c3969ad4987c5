#pragma once

#include <string_view>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

// A picture stretched to any size without stretching its corners: the cap insets cut it
// into nine parts; corners keep their size, edges stretch along one axis, the centre both.
class NineSliceSprite : public Node {
  public:
    // capInsets: the centre part, in texels of the picture (origin top-left). An empty
    // rectangle means the middle third in each direction.
    static Ptr<NineSliceSprite> create(std::string_view fileName, const Rect& capInsets = {});
    std::string_view className() const override { return "NineSliceSprite"; }
    bool init() override;

    // The size drawn; the corners stay whole, so a size smaller than the corners squeezes them.
    void setPreferredSize(Size s) { setContentSize(s); }
    Size preferredSize() const { return contentSize(); }
    void setCapInsets(const Rect& insets);
    const Rect& capInsets() const { return insets_; }
    Texture* texture() const { return texture_.get(); }

    void draw(RenderVisitor& visitor, const Affine& world) const override;

  protected:
    NineSliceSprite() = default;

  private:
    Ptr<Texture> texture_;
    Rect insets_;
};

}  // namespace eng
