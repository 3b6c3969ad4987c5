/*
 * Shows a rectangle of a texture as one quad the size of the node's content. Setting a texture or
 * a texel rectangle also resizes the content, and draw turns the current state into a quad for the
 * visitor.
 */
#include "engine/scene/Sprite.h"

#include "engine/Engine.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderVisitor.h"

namespace eng {

Ptr<Sprite> Sprite::create() {
    Ptr<Sprite> s(new Sprite());
    return s->init() ? s : nullptr;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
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

// Resets the rectangle to the whole texture, so a setTextureRect call has to come after this one.
// A null texture leaves a zero size.
void Sprite::setTexture(Ptr<Texture> texture) {
    texture_ = std::move(texture);
    const Size s = texture_ ? texture_->size() : Size{};
    texRect_ = {0, 0, s.width, s.height};
    setContentSize(s);
}

void Sprite::setTextureRect(const Rect& texels) {
    texRect_ = texels;
    setContentSize(texels.size);
}

void Sprite::draw(RenderVisitor& visitor, const Affine& world) const {
    // Only the sprite's own quad is left out; the visitor still goes on to its children.
    if (!texture_ || opacity() == 0) return;
    const Size s = contentSize();
    if (s.width <= 0 || s.height <= 0) return;
    DrawQuad q;
    q.transform = world;
    q.size = s;
    // A plain pointer: the sprite's reference must keep the texture alive until the list is
    // rasterised.
    q.texture = texture_.get();
    q.texRect = texRect_;
    q.flipX = flippedX_;
    q.flipY = flippedY_;
    q.color = premultipliedModulation(color(), opacity());
    q.blend = blend_;
    visitor.add(q);
}

std::string_view Sprite::fileName() const {
    return texture_ ? std::string_view(texture_->name()) : std::string_view();
}

}  // namespace eng
