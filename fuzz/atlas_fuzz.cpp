// Feeds bytes to the text atlas reader on its own (the skeleton target reaches it only behind a
// NUL byte), then checks what it lets through: every region lies on a page that exists, can be
// found again by its name, and lies inside its page when the page states a size; loading the pages'
// pictures through a cache of small textures touches every page name the reader kept.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/fx/skeleton/SkeletonAtlas.h"
#include "engine/render/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const bool quiet = [] {
        eng::setLogSink([](eng::LogLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;

    std::string error;
    const std::shared_ptr<eng::SkeletonAtlas> atlas = eng::SkeletonAtlas::parse(
        std::string_view(reinterpret_cast<const char*>(bytes), size), error);
    if (!atlas) {
        if (error.empty()) __builtin_trap();  // a refusal must always say why
        return 0;
    }
    const auto& pages = atlas->pages();
    for (const eng::SkeletonAtlasRegion& region : atlas->regions()) {
        if (region.page < 0 || static_cast<size_t>(region.page) >= pages.size()) __builtin_trap();
        const eng::SkeletonAtlasRegion* found = atlas->findRegion(region.name);
        if (!found || found->name != region.name) __builtin_trap();
        const eng::Rect r = region.pageRect();
        if (r.size.width < 0 || r.size.height < 0 || r.minX() < 0 || r.minY() < 0) __builtin_trap();
        // A page that states its size holds every region on it.
        const eng::SkeletonAtlasPage& page = pages[static_cast<size_t>(region.page)];
        if (page.width > 0 && r.maxX() > static_cast<float>(page.width)) __builtin_trap();
        if (page.height > 0 && r.maxY() > static_cast<float>(page.height)) __builtin_trap();
        if (region.width > eng::SkeletonAtlas::kMaxSide ||
            region.height > eng::SkeletonAtlas::kMaxSide)
            __builtin_trap();
    }
    for (const eng::SkeletonAtlasPage& page : pages) {
        if (page.width > eng::SkeletonAtlas::kMaxSide || page.height > eng::SkeletonAtlas::kMaxSide)
            __builtin_trap();
    }
    eng::TextureCache cache;
    size_t asked = 0;
    cache.setLoader([&asked](std::string_view name) -> eng::Ptr<eng::Texture> {
        ++asked;
        // Every other page is missing, so both the picture and the placeholder are reached.
        if (name.size() % 2 == 0) return nullptr;
        return eng::Texture::create(4, 4, std::string(name));
    });
    atlas->loadTextures(cache);
    for (const eng::SkeletonAtlasPage& page : pages) {
        if (!page.texture) __builtin_trap();  // the cache never hands out nothing
    }
    if (asked > pages.size()) __builtin_trap();
    return 0;
}
