#pragma once

#include <string_view>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

// A node that shows a picture; its content size is the picture's size.
class Sprite : public Node {
public:
    // An empty sprite (no picture, zero size).
    static Ptr<Sprite> create();
    // A sprite of the picture loaded by file name (the placeholder when it cannot load).
    static Ptr<Sprite> create(std::string_view fileName);
    static Ptr<Sprite> createWithTexture(Ptr<Texture> texture);
    std::string_view className() const override { return "Sprite"; }

    // Changes the picture; the content size becomes the new picture's size.
    void setTexture(std::string_view fileName);
    void setTexture(Ptr<Texture> texture);
    Texture* texture() const { return texture_.get(); }
    // The file name of the current picture (empty when none or made in code).
    std::string_view fileName() const;

    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

protected:
    Sprite() = default;

private:
    Ptr<Texture> texture_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace eng
