#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace eng {

class PendingPixels;

// Magenta and white checks of 8 pixels: plainly a missing picture, never mistaken for art.
Image placeholderImage(int width, int height);

// Pixels of an image, half-open: columns [x0, x1), rows [y0, y1), rows counted from the top.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void unite(const PixelBox& o);
    constexpr bool operator==(const PixelBox&) const = default;
};

// A picture the renderer can draw: premultiplied RGBA pixels and the name it was loaded
// under. A texture made from a size alone has transparent pixels, and holds no storage for
// them until they are first asked for: a canvas that is never drawn into, or has been
// cleared to transparent, costs nothing but its size.
//
// A texture made from pending pixels (a picture file still to be decoded) has its size at
// once and its pixels when anything first reads them (image(), mutableImage(),
// isPlaceholder()): by then they are usually decoded elsewhere, else that reader decodes them
// or waits for the decode under way. Pixels whose data turns out broken become the
// placeholder's checks at the promised size, with one error line naming the picture.
class Texture : public RefCounted {
  public:
    static Ptr<Texture> create(int width, int height, std::string name);
    static Ptr<Texture> create(Image image, std::string name);
    static Ptr<Texture> create(std::shared_ptr<PendingPixels> pixels, std::string name);
    ~Texture() override;

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const {
        return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
    }
    // The file name it was loaded from (empty for textures made in code).
    const std::string& name() const { return name_; }
    bool isPlaceholder() const {
        settle();
        return placeholder_;
    }
    // Why pending pixels could not be decoded (empty while they could, or are still to be).
    const std::string& failure() const { return failure_; }
    // True once the pixels are in the texture (always, unless made from pending pixels).
    bool hasPixels() const { return settled_.load(std::memory_order_acquire); }
    // Unique among every texture this process makes, so that a texture made where a freed
    // one lived is never taken for it.
    uint64_t id() const { return id_; }

    // The pixels; a blank texture gets its transparent storage here.
    const Image& image() const;
    // True while every pixel is transparent with no storage held for them; readers that
    // only need to know that (a draw that a transparent picture leaves unchanged, a copy)
    // can skip asking for the pixels.
    bool isBlank() const { return blank_; }
    // Makes every pixel transparent and gives their storage back.
    void releasePixels();
    // Pixels may be changed in place (render textures); the version is bumped so that
    // anything derived from them is rebuilt. The first form may change every pixel; the
    // second promises to change only those in `changed`, so a frame that shows the texture
    // needs to redraw only what shows them.
    Image& mutableImage() { return mutableImage(PixelBox{0, 0, image_.width, image_.height}); }
    Image& mutableImage(const PixelBox& changed);
    uint64_t version() const { return version_; }
    // A box holding every pixel changed after `version` (empty when none was). The last few
    // changes are kept apart; older ones are merged, which only widens the box.
    PixelBox changedSince(uint64_t version) const;

  private:
    friend class TextureCache;
    Texture(Image image, std::string name);
    struct BlankTag {};
    Texture(BlankTag, int width, int height, std::string name);
    void allocatePixels() const;
    // Takes pending pixels in (one caller does; others wait for it). A reader that draws or
    // changes them says once that they are broken; the cache's quiet questions leave that to
    // whoever shows the texture next (reportFailure).
    void settle() const {
        if (!settled_.load(std::memory_order_acquire)) settleSlow(false);
    }
    void settleQuietly() const {
        if (!settled_.load(std::memory_order_acquire)) settleSlow(true);
    }
    void settleSlow(bool quiet) const;
    // The one error line for broken pending pixels, unless it was said already.
    void reportFailure() const;

    // Versions (from, to] changed the pixels of `box`.
    struct Change {
        uint64_t from = 0, to = 0;
        PixelBox box;
    };
    // Enough for the strokes of a few seconds between two frames drawn.
    static constexpr size_t kChanges = 64;

    // Logically const: a blank texture's storage is made when it is first read.
    mutable Image image_;
    mutable bool blank_ = false;
    std::string name_;
    uint64_t id_;
    uint64_t version_ = 0;
    mutable bool placeholder_ = false;
    // Pending pixels are taken in once, under settleOnce_; image_, placeholder_ and failure_
    // change only then, before settled_ says so.
    mutable std::shared_ptr<PendingPixels> pending_;
    mutable std::once_flag settleOnce_;
    mutable std::atomic<bool> settled_{true};
    mutable std::string failure_;
    mutable std::atomic<bool> failureReported_{false};
    std::array<Change, kChanges> changes_{};  // oldest first
    size_t changeCount_ = 0;
};

}  // namespace eng
