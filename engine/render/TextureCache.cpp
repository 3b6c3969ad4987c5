#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"

namespace eng {

TextureCache::TextureCache() {
    // Magenta and white checks: plainly a missing picture, never mistaken for art.
    Image checks(kPlaceholderSize, kPlaceholderSize);
    for (int y = 0; y < checks.height; ++y) {
        for (int x = 0; x < checks.width; ++x) {
            const bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = checks.pixel(x, y);
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    }
    placeholder_ = Texture::create(std::move(checks), "");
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

Ptr<Texture> TextureCache::tryLoad(std::string_view name, std::string* why) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::string reason;
    Ptr<Texture> texture = loader_ ? loader_(name, reason) : nullptr;
    if (!texture) {
        if (why) *why = reason.empty() ? "no loader" : reason;
        return nullptr;
    }
    textures_.emplace(std::string(name), texture);
    return texture;
}

Ptr<Texture> TextureCache::load(std::string_view name) {
    std::string why;
    if (Ptr<Texture> texture = tryLoad(name, &why)) return texture;
    if (reportedMissing_.emplace(name).second) {
        VM_LOGE("textures", "cannot load picture \"%.*s\" (%s); showing a placeholder",
                static_cast<int>(name.size()), name.data(), why.c_str());
    }
    return placeholder_;
}

bool TextureCache::isLoadable(std::string_view name) {
    return load(name) != placeholder_;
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
