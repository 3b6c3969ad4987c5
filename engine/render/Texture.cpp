#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace eng {

void PixelBox::unite(const PixelBox& o) {
    if (o.empty()) return;
    if (empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

namespace {
std::atomic<uint64_t> nextTextureId{1};
}

Texture::Texture(Image image, std::string name)
    : image_(std::move(image)), name_(std::move(name)), id_(nextTextureId++) {}

Ptr<Texture> Texture::create(int width, int height, std::string name) {
    return create(Image(width, height), std::move(name));
}

Ptr<Texture> Texture::create(Image image, std::string name) {
    return Ptr<Texture>(new Texture(std::move(image), std::move(name)));
}

Image& Texture::mutableImage(const PixelBox& changed) {
    const PixelBox box{std::max(changed.x0, 0), std::max(changed.y0, 0),
                       std::min(changed.x1, image_.width), std::min(changed.y1, image_.height)};
    // Full: the two oldest become one change covering both, which only ever widens what a
    // reader is told.
    if (changeCount_ == kChanges) {
        changes_[1].from = changes_[0].from;
        changes_[1].box.unite(changes_[0].box);
        std::move(changes_.begin() + 1, changes_.end(), changes_.begin());
        --changeCount_;
    }
    changes_[changeCount_++] = Change{version_, version_ + 1, box};
    ++version_;
    return image_;
}

PixelBox Texture::changedSince(uint64_t version) const {
    PixelBox out;
    for (size_t i = 0; i < changeCount_; ++i)
        if (changes_[i].to > version) out.unite(changes_[i].box);
    return out;
}

}  // namespace eng
