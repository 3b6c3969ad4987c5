#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace eng {

// Pictures by file name. A name that cannot be loaded logs one error, with the reason, and
// yields the placeholder texture, never nothing; callers that have a stand-in of their own
// ask tryLoad(), which logs nothing, and say in one line of theirs what they show instead.
//
// load() may hand out a texture whose pixels are still being decoded (the loader's choice):
// its size is right at once, its pixels by the time anything reads them. Should they prove
// broken, it shows the placeholder's checks at that size, with the one error line then.
// tryLoad() and isLoadable() wait for the pixels, so their answer is always final.
class TextureCache {
  public:
    // Turns a file name into a texture, or nothing with the reason in `why` when the file is
    // missing or unreadable. The loader logs nothing: the cache or its caller does, once.
    using Loader = std::function<Ptr<Texture>(std::string_view name, std::string& why)>;
    // A loader that gives no reason (tests' named sizes): a failure reads "no such picture".
    using PlainLoader = std::function<Ptr<Texture>(std::string_view name)>;

    static constexpr int kPlaceholderSize = 32;

    TextureCache();

    void setLoader(Loader loader) { loader_ = std::move(loader); }
    void setLoader(PlainLoader loader);
    const Loader& loader() const { return loader_; }

    // The cached texture of name, loading it on first use; the placeholder if it fails.
    Ptr<Texture> load(std::string_view name);
    // The cached texture of name, loading it on first use; nothing, with the reason in *why
    // and no log line, when it cannot be loaded.
    Ptr<Texture> tryLoad(std::string_view name, std::string* why = nullptr);
    // True when name loads to a real picture (loading and caching it).
    bool isLoadable(std::string_view name);
    // Puts a texture under a name, replacing any earlier one.
    void add(std::string name, Ptr<Texture> texture);
    Texture* find(std::string_view name) const;
    // Drops textures that nothing but the cache holds.
    void removeUnused();
    void removeAll();
    size_t size() const { return textures_.size(); }

    const Ptr<Texture>& placeholder() const { return placeholder_; }

  private:
    // The cached texture of name, loading it on first use, its pixels perhaps still to come.
    Ptr<Texture> fetch(std::string_view name, std::string& why);

    Loader loader_;
    std::map<std::string, Ptr<Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> reportedMissing_;
    Ptr<Texture> placeholder_;
};

}  // namespace eng
