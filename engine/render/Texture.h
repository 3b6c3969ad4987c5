#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace eng {

// A picture the renderer can draw: premultiplied RGBA pixels and the name it was loaded
// under. A texture made from a size alone has transparent pixels.
class Texture : public RefCounted {
  public:
    static Ptr<Texture> create(int width, int height, std::string name);
    static Ptr<Texture> create(Image image, std::string name);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const {
        return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
    }
    // The file name it was loaded from (empty for textures made in code).
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }

    const Image& image() const { return image_; }
    // Pixels may be changed in place (render textures); bump the version so that
    // anything derived from them is rebuilt.
    Image& mutableImage() {
        ++version_;
        return image_;
    }
    uint64_t version() const { return version_; }

  private:
    friend class TextureCache;
    Texture(Image image, std::string name) : image_(std::move(image)), name_(std::move(name)) {}

    Image image_;
    std::string name_;
    uint64_t version_ = 0;
    bool placeholder_ = false;
};

}  // namespace eng
