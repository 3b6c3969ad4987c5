#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// A picture the renderer can draw. Until pixels arrive it carries its size and the name
// it was loaded under, which is all the scene graph needs.
class Texture : public RefCounted {
public:
    static Ptr<Texture> create(int width, int height, std::string name);

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // The file name it was loaded from (empty for textures made in code).
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }

private:
    friend class TextureCache;
    Texture(int width, int height, std::string name)
        : width_(width), height_(height), name_(std::move(name)) {}

    int width_;
    int height_;
    std::string name_;
    bool placeholder_ = false;
};

}  // namespace eng
