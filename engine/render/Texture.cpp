#include "engine/render/Texture.h"

#include <algorithm>

namespace eng {

Ptr<Texture> Texture::create(int width, int height, std::string name) {
    return Ptr<Texture>(new Texture(std::max(width, 0), std::max(height, 0), std::move(name)));
}

}  // namespace eng
