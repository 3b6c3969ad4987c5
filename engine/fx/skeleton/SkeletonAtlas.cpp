/*
 * Reads a text atlas into pages and named regions. parse() lets Parser fill the new atlas's own
 * vectors and then indexes the regions by name. The parser goes line by line, and what a line
 * means depends on the state left by the lines before it: a page name, then page entries, then
 * region names each followed by their entries, until a blank line ends the page. The first failure
 * stops it with a message, and the half-filled atlas is dropped. Textures come later, through
 * loadTextures().
 */
#include "engine/fx/skeleton/SkeletonAtlas.h"

#include <charconv>

#include "engine/render/TextureCache.h"

namespace eng {
namespace {

std::string_view trim(std::string_view s) {
    // Counting '\r' as space lets files with CRLF line ends parse the same way.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// "key: a, b, c" split into the key and its comma-separated values.
struct Entry {
    std::string_view key;
    std::vector<std::string_view> values;
};

// The views point into the atlas text, so whatever is kept must be copied. There is at least one
// value, even if empty, as for "key:", so callers may read values[0] unchecked.
Entry splitEntry(std::string_view line, size_t colon) {
    Entry e;
    e.key = trim(line.substr(0, colon));
    std::string_view rest = line.substr(colon + 1);
    while (true) {
        const size_t comma = rest.find(',');
        e.values.push_back(trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return e;
}

// Works on the last page and the last region as the open ones. Serves a single run, since the
// error and the line count are not reset.
class Parser {
  public:
    Parser(std::vector<SkeletonAtlasPage>& pages, std::vector<SkeletonAtlasRegion>& regions)
        : pages_(pages), regions_(regions) {}

    bool run(std::string_view text) {
        enum class Expect { Page, PageEntry, RegionEntry } expect = Expect::Page;
        size_t pos = 0;
        // `<=` allows one more pass when the text ends in a newline. That pass sees an empty line,
        // which closes the last region like any blank line.
        while (pos <= text.size() && error_.empty()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = trim(text.substr(pos, end - pos));
            ++lineNo_;
            pos = end + 1;
            if (line.empty()) {
                // A blank line closes the page: the next name starts a new one.
                if (expect == Expect::RegionEntry && !finishRegion()) return false;
                expect = Expect::Page;
                continue;
            }
            const size_t colon = line.find(':');
            if (expect == Expect::Page) {
                if (colon != std::string_view::npos) return fail("expected a page file name");
                pages_.push_back({});
                pages_.back().name = std::string(line);
                expect = Expect::PageEntry;
            } else if (colon == std::string_view::npos) {
                if (expect == Expect::RegionEntry && !finishRegion()) return false;
                regions_.push_back({});
                regions_.back().name = std::string(line);
                // An index rather than a pointer, because pages_ may move its elements when it
                // grows.
                regions_.back().page = static_cast<int>(pages_.size()) - 1;
                haveOrig_ = false;
                expect = Expect::RegionEntry;
            } else if (expect == Expect::PageEntry) {
                if (!pageEntry(splitEntry(line, colon))) return false;
            } else {
                if (!regionEntry(splitEntry(line, colon))) return false;
            }
        }
        if (!error_.empty()) return false;
        if (expect == Expect::RegionEntry && !finishRegion()) return false;
        return true;
    }

    const std::string& error() const { return error_; }

  private:
    // Keeps the first message and returns false, so callers can fail and return in one statement.
    bool fail(const std::string& why) {
        if (error_.empty()) error_ = "atlas line " + std::to_string(lineNo_) + ": " + why;
        return false;
    }

    bool integers(const Entry& e, size_t count, int* out, int lo, int hi) {
        if (e.values.size() != count) {
            return fail("\"" + std::string(e.key) + "\" needs " + std::to_string(count) +
                        " numbers");
        }
        for (size_t i = 0; i < count; ++i) {
            const std::string_view v = e.values[i];
            long long n = 0;
            const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole value must be a number: "12px" stops early and is refused, as is an empty
            // value or one too large for long long.
            if (ec != std::errc() || ptr != v.data() + v.size()) {
                return fail("\"" + std::string(e.key) + "\" has a bad number \"" + std::string(v) +
                            "\"");
            }
            // Checked while still long long, so the narrowing below cannot change the value.
            if (n < lo || n > hi) {
                return fail("\"" + std::string(e.key) + "\" value " + std::string(v) +
                            " is out of range");
            }
            out[i] = static_cast<int>(n);
        }
        return true;
    }

    bool pageEntry(const Entry& e) {
        SkeletonAtlasPage& page = pages_.back();
        if (e.key == "size") {
            int wh[2];
            // Zero is accepted and means the page size is not known: finishRegion() then skips the
            // bounds check on that side.
            if (!integers(e, 2, wh, 0, SkeletonAtlas::kMaxSide)) return false;
            page.width = wh[0];
            page.height = wh[1];
        } else if (e.key == "format") {
            page.format = std::string(e.values[0]);
        } else if (e.key == "filter") {
            page.minFilter = std::string(e.values[0]);
            page.magFilter = std::string(e.values.size() > 1 ? e.values[1] : e.values[0]);
        } else if (e.key == "repeat") {
            page.repeat = std::string(e.values[0]);
        } else if (e.key == "pma") {
            page.pma = e.values[0] == "true";
        }
        // Other page keys (scale, future additions) do not change how regions are cut.
        return true;
    }

    bool regionEntry(const Entry& e) {
        SkeletonAtlasRegion& r = regions_.back();
        constexpr int kMax = SkeletonAtlas::kMaxSide;
        int v[4];
        if (e.key == "rotate") {
            const std::string_view s = e.values[0];
            // Only no turn and a quarter turn can be stored in the flag. Other angles fail the
            // parse instead of giving a wrongly cut picture.
            if (s == "true" || s == "90") {
                r.rotate = true;
            } else if (s == "false" || s == "0") {
                r.rotate = false;
            } else {
                return fail("unsupported rotation \"" + std::string(s) + "\"");
            }
        } else if (e.key == "xy") {
            if (!integers(e, 2, v, 0, kMax)) return false;
            r.x = v[0];
            r.y = v[1];
        } else if (e.key == "size") {
            if (!integers(e, 2, v, 0, kMax)) return false;
            r.width = v[0];
            r.height = v[1];
        } else if (e.key == "bounds") {
            // Carries in one entry what "xy" and "size" give in two. If both forms appear, the
            // later line wins.
            if (!integers(e, 4, v, 0, kMax)) return false;
            r.x = v[0];
            r.y = v[1];
            r.width = v[2];
            r.height = v[3];
        } else if (e.key == "orig") {
            if (!integers(e, 2, v, 0, kMax)) return false;
            r.originalWidth = v[0];
            r.originalHeight = v[1];
            haveOrig_ = true;
        } else if (e.key == "offset") {
            if (!integers(e, 2, v, -kMax, kMax)) return false;
            r.offsetX = v[0];
            r.offsetY = v[1];
        } else if (e.key == "offsets") {
            if (!integers(e, 4, v, -kMax, kMax)) return false;
            r.offsetX = v[0];
            r.offsetY = v[1];
            // The range above has to allow negative offsets and covers all four values, so the two
            // sizes are checked again here.
            if (v[2] < 0 || v[3] < 0) return fail("\"offsets\" has a negative original size");
            r.originalWidth = v[2];
            r.originalHeight = v[3];
            haveOrig_ = true;
        } else if (e.key == "index") {
            if (!integers(e, 1, v, -1, 1 << 30)) return false;
            r.index = v[0];
        }
        // split/pad (nine-patch data) and unknown keys do not affect how the picture is cut.
        return true;
    }

    // Runs when the next region, a blank line or the end of the text shows that no more entries
    // follow, because entries may come in any order. An error found here therefore carries the
    // number of the line that closed the region.
    bool finishRegion() {
        SkeletonAtlasRegion& r = regions_.back();
        // Without an original size the region counts as untrimmed: a 40 by 30 region gets an
        // original size of 40 by 30.
        if (!haveOrig_) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        const SkeletonAtlasPage& page = pages_[static_cast<size_t>(r.page)];
        const Rect onPage = r.pageRect();
        const bool outside = (page.width > 0 && onPage.maxX() > static_cast<float>(page.width)) ||
                             (page.height > 0 && onPage.maxY() > static_cast<float>(page.height));
        if (outside) return fail("region \"" + r.name + "\" lies outside its page");
        return true;
    }

    std::vector<SkeletonAtlasPage>& pages_;
    std::vector<SkeletonAtlasRegion>& regions_;
    std::string error_;
    int lineNo_ = 0;
    bool haveOrig_ = false;
};

}  // namespace

std::shared_ptr<SkeletonAtlas> SkeletonAtlas::parse(std::string_view text, std::string& error) {
    auto atlas = std::make_shared<SkeletonAtlas>();
    Parser parser(atlas->pages_, atlas->regions_);
    if (!parser.run(text)) {
        error = parser.error();
        return nullptr;
    }
    // Text that is empty or holds only blank lines passes run() without an error, so it is caught
    // here.
    if (atlas->pages_.empty()) {
        error = "atlas has no pages";
        return nullptr;
    }
    for (size_t i = 0; i < atlas->regions_.size(); ++i) {
        atlas->byName_.emplace(atlas->regions_[i].name, i);  // keeps the first of a name
    }
    return atlas;
}

// Page names go to the cache just as the atlas spells them, with no folder added.
void SkeletonAtlas::loadTextures(TextureCache& cache) {
    for (SkeletonAtlasPage& page : pages_)
        page.texture = cache.load(page.name);
}

// The result points into this atlas and must not be used after the atlas is gone.
const SkeletonAtlasRegion* SkeletonAtlas::findRegion(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &regions_[it->second];
}

}  // namespace eng
