#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"

namespace eng {

TextureCache::TextureCache() {
    placeholder_ = Texture::create(placeholderImage(kPlaceholderSize, kPlaceholderSize), "");
    placeholder_->placeholder_ = true;
}

void TextureCache::setLoader(PlainLoader loader) {
    if (!loader) {
        loader_ = nullptr;
        return;
    }
    loader_ = [plain = std::move(loader)](std::string_view name, std::string& why) {
        Ptr<Texture> texture = plain(name);
        if (!texture) why = "no such picture";
        return texture;
    };
}

Ptr<Texture> TextureCache::fetch(std::string_view name, std::string& why) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    Ptr<Texture> texture = loader_ ? loader_(name, why) : nullptr;
    if (!texture) {
        if (why.empty()) why = "no loader";
        return nullptr;
    }
    textures_.emplace(std::string(name), texture);
    return texture;
}

Ptr<Texture> TextureCache::tryLoad(std::string_view name, std::string* why) {
    std::string reason;
    Ptr<Texture> texture = fetch(name, reason);
    // A caller with a stand-in must know now: pending pixels are decoded here. A picture
    // whose data proved broken stays cached (load() shows its checks without a second line)
    // but is no picture to this caller.
    if (texture) texture->settleQuietly();
    if (texture && texture->isPlaceholder()) {
        reason = texture->failure();
        texture = nullptr;
    }
    if (!texture && why) *why = reason;
    return texture;
}

Ptr<Texture> TextureCache::load(std::string_view name) {
    std::string why;
    if (Ptr<Texture> texture = fetch(name, why)) {
        // A picture found broken by a quiet question is said to be when it is shown.
        texture->reportFailure();
        return texture;
    }
    if (reportedMissing_.emplace(name).second) {
        VM_LOGE("textures", "cannot load picture \"%.*s\" (%s); showing a placeholder",
                static_cast<int>(name.size()), name.data(), why.c_str());
    }
    return placeholder_;
}

bool TextureCache::isLoadable(std::string_view name) {
    return !load(name)->isPlaceholder();
}

void TextureCache::add(std::string name, Ptr<Texture> texture) {
    if (!texture) return;
    reportedMissing_.erase(name);
    textures_[std::move(name)] = std::move(texture);
}

Texture* TextureCache::find(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->refCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAll() {
    textures_.clear();
    reportedMissing_.clear();
}

}  // namespace eng
