#include "engine/scene/Sprite.h"

#include "engine/Engine.h"
#include "engine/render/TextureCache.h"

namespace eng {

Ptr<Sprite> Sprite::create() {
    Ptr<Sprite> s(new Sprite());
    return s->init() ? s : nullptr;
}

Ptr<Sprite> Sprite::create(std::string_view fileName) {
    Ptr<Sprite> s = create();
    if (s) s->setTexture(fileName);
    return s;
}

Ptr<Sprite> Sprite::createWithTexture(Ptr<Texture> texture) {
    Ptr<Sprite> s = create();
    if (s) s->setTexture(std::move(texture));
    return s;
}

void Sprite::setTexture(std::string_view fileName) {
    setTexture(Engine::current().textures().load(fileName));
}

void Sprite::setTexture(Ptr<Texture> texture) {
    texture_ = std::move(texture);
    setContentSize(texture_ ? texture_->size() : Size{});
}

std::string_view Sprite::fileName() const {
    return texture_ ? std::string_view(texture_->name()) : std::string_view();
}

}  // namespace eng
