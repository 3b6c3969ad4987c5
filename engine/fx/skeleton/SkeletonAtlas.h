#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace eng {

class TextureCache;

// One picture file of a texture atlas.
struct SkeletonAtlasPage {
    std::string name;           // the picture's file name, as written in the atlas
    int width = 0, height = 0;  // 0 when the atlas does not say
    std::string format;
    std::string minFilter = "Nearest", magFilter = "Nearest";
    std::string repeat = "none";
    bool pma = false;
    Ptr<Texture> texture;  // set by SkeletonAtlas::loadTextures
};

// One packed picture on a page. Sizes are those of the picture as it is meant to be seen;
// a rotated region occupies height × width texels on its page.
struct SkeletonAtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0;           // top-left texel of the packed rectangle on the page
    int width = 0, height = 0;  // the packed (whitespace-stripped) picture
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;  // packed picture inside the original, from its bottom-left
    // Stored turned 90° counter-clockwise: the picture's top edge runs up the page rectangle's
    // left side.
    bool rotate = false;
    int index = -1;

    // The texels the region covers on its page (origin top-left).
    Rect pageRect() const {
        return {static_cast<float>(x), static_cast<float>(y),
                static_cast<float>(rotate ? height : width),
                static_cast<float>(rotate ? width : height)};
    }
};

// The text atlas that sits next to an exported skeleton: page blocks (file name, then
// size/format/filter/repeat/pma lines) each followed by region blocks (name, then
// rotate/xy/size/orig/offset/index or bounds/offsets lines). Both the older indented
// "key: a, b" layout and the newer compact one read the same.
class SkeletonAtlas {
  public:
    // The largest page or picture side accepted; anything bigger is a broken file.
    static constexpr int kMaxSide = 16384;

    // Nothing, with a reason in `error`, when the text is not a usable atlas.
    static std::shared_ptr<SkeletonAtlas> parse(std::string_view text, std::string& error);

    // Loads every page's picture through the cache by its bare file name.
    void loadTextures(TextureCache& cache);

    // The first region of that name (sequence frames share a name and differ by index).
    const SkeletonAtlasRegion* findRegion(std::string_view name) const;

    const std::vector<SkeletonAtlasPage>& pages() const { return pages_; }
    const std::vector<SkeletonAtlasRegion>& regions() const { return regions_; }

  private:
    std::vector<SkeletonAtlasPage> pages_;
    std::vector<SkeletonAtlasRegion> regions_;
    std::map<std::string, size_t, std::less<>> byName_;
};

}  // namespace eng
