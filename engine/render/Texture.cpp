#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <vector>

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

Texture::Texture(BlankTag, int width, int height, std::string name)
    : name_(std::move(name)), id_(nextTextureId++) {
    image_.width = std::max(width, 0);
    image_.height = std::max(height, 0);
    blank_ = true;
}

Ptr<Texture> Texture::create(int width, int height, std::string name) {
    return Ptr<Texture>(new Texture(BlankTag{}, width, height, std::move(name)));
}

void Texture::allocatePixels() const {
    if (!blank_) return;
    image_.rgba.assign(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height) * 4,
                       0);
    blank_ = false;
}

const Image& Texture::image() const {
    allocatePixels();
    return image_;
}

void Texture::releasePixels() {
    if (blank_) return;
    // A change like any other, so that whatever was derived from the old pixels is rebuilt.
    mutableImage();
    std::vector<uint8_t>().swap(image_.rgba);
    blank_ = true;
}

Ptr<Texture> Texture::create(Image image, std::string name) {
    return Ptr<Texture>(new Texture(std::move(image), std::move(name)));
}

Image& Texture::mutableImage(const PixelBox& changed) {
    allocatePixels();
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
