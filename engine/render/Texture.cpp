#include "engine/render/Texture.h"

namespace eng {

Ptr<Texture> Texture::create(int width, int height, std::string name) {
    return create(Image(width, height), std::move(name));
}

Ptr<Texture> Texture::create(Image image, std::string name) {
    return Ptr<Texture>(new Texture(std::move(image), std::move(name)));
}

}  // namespace eng
