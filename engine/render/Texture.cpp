/*
 * Holds a picture's pixels and the record of which parts of them changed. Construction gives a
 * size at once, while the pixels may come later: blank storage is allocated and pending pixels are
 * taken in on the first read, both through allocatePixels. Writers go through mutableImage, which
 * logs a box and raises the version before handing out the pixels. A reader keeps the version it
 * last saw and passes it to changedSince to learn what to refresh.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/PendingPixels.h"

namespace eng {

void PixelBox::unite(const PixelBox& o) {
    // Empty boxes are handled apart because min and max would count their corners: a default box
    // at 0,0 would stretch the union to the top left.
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

Image placeholderImage(int width, int height) {
    Image checks(width, height);
    for (int y = 0; y < checks.height; ++y) {
        for (int x = 0; x < checks.width; ++x) {
            // Pixel (8, 0) gives 1 + 0, odd, so white; (8, 8) gives 1 + 1, even, so magenta.
            const bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = checks.pixel(x, y);
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    }
    return checks;
}

Texture::Texture(Image image, std::string name)
    : image_(std::move(image)), name_(std::move(name)), id_(nextTextureId++) {}

Texture::~Texture() = default;

Texture::Texture(BlankTag, int width, int height, std::string name)
    : name_(std::move(name)), id_(nextTextureId++) {
    image_.width = std::max(width, 0);
    image_.height = std::max(height, 0);
    blank_ = true;
}

Ptr<Texture> Texture::create(int width, int height, std::string name) {
    return Ptr<Texture>(new Texture(BlankTag{}, width, height, std::move(name)));
}

Ptr<Texture> Texture::create(std::shared_ptr<PendingPixels> pixels, std::string name) {
    if (!pixels) return nullptr;
    Image sized;
    sized.width = pixels->width();
    sized.height = pixels->height();
    Ptr<Texture> t(new Texture(std::move(sized), std::move(name)));
    t->pending_ = std::move(pixels);
    // settled_ starts true, so it is cleared here, before any other thread can hold the texture.
    t->settled_.store(false, std::memory_order_release);
    return t;
}

void Texture::settleSlow(bool quiet) const {
    std::call_once(settleOnce_, [this] {
        // Only here, once, do the pixels and what is said about them change; readers see
        // them after settled_ is set.
        std::string why;
        std::optional<Image> pixels = pending_->take(why);
        if (pixels) {
            image_ = std::move(*pixels);
        } else {
            image_ = placeholderImage(pending_->width(), pending_->height());
            placeholder_ = true;
            // Never left empty, since reportFailure takes an empty failure_ to mean nothing broke.
            failure_ = why.empty() ? "not a picture" : why;
        }
        pending_.reset();
        settled_.store(true, std::memory_order_release);
    });
    if (!quiet) reportFailure();
}

void Texture::reportFailure() const {
    if (!settled_.load(std::memory_order_acquire) || failure_.empty()) return;
    // exchange lets just one of several racing callers see false and log.
    if (failureReported_.exchange(true)) return;
    VM_LOGE("textures", "cannot load picture \"%s\" (%s); showing a placeholder", name_.c_str(),
            failure_.c_str());
}

void Texture::allocatePixels() const {
    settle();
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
    // Swapping with an empty vector frees the storage, which clear() would keep as capacity; width
    // and height stay for a later allocation.
    std::vector<uint8_t>().swap(image_.rgba);
    blank_ = true;
}

Ptr<Texture> Texture::create(Image image, std::string name) {
    return Ptr<Texture>(new Texture(std::move(image), std::move(name)));
}

Image& Texture::mutableImage(const PixelBox& changed) {
    allocatePixels();
    // Clamped to the picture: columns -5 to 10 of an 8-wide one become 0 to 8. A box wholly
    // outside ends up empty, yet still raises the version.
    const PixelBox box{std::max(changed.x0, 0), std::max(changed.y0, 0),
                       std::min(changed.x1, image_.width), std::min(changed.y1, image_.height)};
    // Full: the two oldest become one change covering both, which only ever widens what a
    // reader is told.
    if (changeCount_ == kChanges) {
        // Changes (0, 1] and (1, 2] become (0, 2], so a reader at version 1 is given both boxes.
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
