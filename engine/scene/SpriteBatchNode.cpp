/*
 * Ties a node to one texture, fixed at creation, and lets addSprite take in only sprites that show
 * that same texture object.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace eng {

Ptr<SpriteBatchNode> SpriteBatchNode::create(std::string_view fileName) {
    return createWithTexture(Engine::current().textures().load(fileName));
}

Ptr<SpriteBatchNode> SpriteBatchNode::createWithTexture(Ptr<Texture> texture) {
    if (!texture) return nullptr;
    Ptr<SpriteBatchNode> n(new SpriteBatchNode());
    if (!n->init()) return nullptr;
    n->texture_ = std::move(texture);
    return n;
}

bool SpriteBatchNode::addSprite(Node* node, int z, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    // A null node fails the cast, so it is refused here too.
    if (!sprite || sprite->texture() != texture_.get()) {
        VM_LOGE("scene", "a batch takes only sprites of its own picture \"%s\"",
                texture_->name().c_str());
        return false;
    }
    addChild(sprite, z, tag);
    // The parent link decides the result: a sprite addChild did not attach here gives false.
    return sprite->parent() == this;
}

}  // namespace eng
