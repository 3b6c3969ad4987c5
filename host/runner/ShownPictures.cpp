#include "host/runner/ShownPictures.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"

namespace host {
namespace {

// A node shows only what it covers: its box in world points must share some area with the
// frame. A box of no area (a node at scale 0, a folded menu item) or one that merely touches
// the frame's edge shows nothing.
bool coversSomeOfFrame(const eng::Node& node, eng::Size frame) {
    const eng::Size size = node.contentSize();
    const eng::Rect world = node.nodeToWorldTransform().applyRect({0, 0, size.width, size.height});
    const float width = std::min(world.maxX(), frame.width) - std::max(world.minX(), 0.0f);
    const float height = std::min(world.maxY(), frame.height) - std::max(world.minY(), 0.0f);
    return width > 0 && height > 0;
}

template <typename Visit>
void visitShown(const eng::Node& node, eng::Size frame, const Visit& visit) {
    if (!node.isVisible()) return;  // hides the whole subtree
    const std::string_view picture = pictureOf(node);
    if (!picture.empty() && node.opacity() > 0 && coversSomeOfFrame(node, frame)) visit(picture);
    for (const auto& child : node.children())
        visitShown(*child, frame, visit);
}

}  // namespace

std::string_view pictureOf(const eng::Node& node) {
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) return sprite->fileName();
    if (const auto* nine = dynamic_cast<const eng::NineSliceSprite*>(&node))
        return nine->texture() ? std::string_view(nine->texture()->name()) : std::string_view();
    return {};
}

bool assetNameMatches(std::string_view loaded, std::string_view wanted) {
    if (loaded.empty() || wanted.empty()) return false;
    if (loaded == wanted) return true;
    if (loaded.front() != '/') return false;
    const size_t slash = loaded.rfind('/');
    return loaded.substr(slash + 1) == wanted;
}

std::vector<std::string> shownPictures(const eng::Node& root, eng::Size frame) {
    std::vector<std::string> out;
    visitShown(root, frame, [&](std::string_view picture) { out.emplace_back(picture); });
    return out;
}

bool showsPicture(const eng::Node& root, std::string_view wanted, eng::Size frame) {
    bool found = false;
    visitShown(root, frame, [&](std::string_view picture) {
        found = found || assetNameMatches(picture, wanted);
    });
    return found;
}

const eng::Layer* screenLayer(const eng::Node& scene) {
    for (const auto& child : scene.children()) {
        if (const auto* layer = dynamic_cast<const eng::Layer*>(child.get())) return layer;
    }
    return nullptr;
}

}  // namespace host
