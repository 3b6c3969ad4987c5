/*
 * Turns font names into faces and faces into glyph bitmaps. A name goes through the font map to a
 * list of files, each opened into a face that FreeType and HarfBuzz read from one blob, and the
 * resulting chain is kept by key. Drawn glyphs are cached by face, glyph, size and sub-pixel step.
 * Replacing the map drops chains but not faces, so face pointers last as long as the library,
 * while glyph pointers last only until the cache is emptied.
 */
#include "engine/text/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/text/Unicode.h"

namespace eng {
namespace {

constexpr const char* kTag = "font";

// Used only when no assets/fonts.map can be found: enough to draw Latin, Greek, Cyrillic
// and a few more, so that a misplaced asset folder shows up as plain text, not as nothing.
constexpr std::string_view kBuiltInMap =
    "@default = LiberationSans-Regular.ttf, DejaVuSans.ttf\n"
    "@fallback = NotoSans-Regular.ttf, DejaVuSans.ttf\n";

// Puts the face id in bits 52 to 63, the size in 1/64 pixel in 34 to 51, the sub-pixel step in 32
// and 33, and the glyph index below. Keys stay distinct while face ids and pixel sizes are both
// under 4096.
uint64_t glyphKey(int faceId, uint32_t glyph, long size26, int subpixel) {
    return (static_cast<uint64_t>(faceId & 0xFFF) << 52) |
           (static_cast<uint64_t>(size26 & 0x3FFFF) << 34) |
           (static_cast<uint64_t>(subpixel & 0x3) << 32) | glyph;
}

}  // namespace

// --- FontFace ----------------------------------------------------------------------------

FontFace::~FontFace() {
    // FreeType reads straight from the blob's memory, so its face closes before the blob is
    // released.
    if (ft_) FT_Done_Face(ft_);
    hb_font_destroy(hbFont_);
    hb_face_destroy(hbFace_);
    hb_blob_destroy(blob_);
}

uint32_t FontFace::glyphIndex(char32_t c) const {
    return FT_Get_Char_Index(ft_, static_cast<FT_ULong>(c));
}

bool FontFace::covers(char32_t c) const {
    if (hasGlyph(c)) return true;
    char32_t a = 0, b = 0;
    // Decompositions are at most a few levels deep (Vietnamese: base, then two marks).
    for (int depth = 0; depth < 4 && text::decompose(c, &a, &b); ++depth) {
        // Both parts must be drawable. U+1EBF splits into U+00EA and an acute accent; if the font
        // lacks U+00EA too, the next round splits that into e and a circumflex.
        if (b != 0 && !covers(b)) return false;
        if (hasGlyph(a)) return true;
        c = a;
    }
    return false;
}

void FontFace::inkExtents(uint32_t glyph, float* top, float* bottom) const {
    hb_glyph_extents_t ext{};
    if (!hb_font_get_glyph_extents(hbFont_, glyph, &ext)) {
        *top = *bottom = 0;
        return;
    }
    // HarfBuzz gives height as a negative number running down from y_bearing: with 1000 units per
    // em, a bearing of 700 and a height of -900 yield top 0.7 and bottom 0.2.
    const float em = static_cast<float>(upem_);
    *top = static_cast<float>(ext.y_bearing) / em;
    *bottom = -static_cast<float>(ext.y_bearing + ext.height) / em;
}

// --- FontLibrary -------------------------------------------------------------------------

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    library.ensureMap();
    return library;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&ft_) != 0) {
        ft_ = nullptr;
        VM_LOGE(kTag, "FreeType does not start; no text will be drawn");
    }
}

FontLibrary::~FontLibrary() {
    glyphs_.clear();
    chains_.clear();
    facesByName_.clear();
    facesByPath_.clear();  // faces close before the library they belong to
    if (ft_) FT_Done_FreeType(ft_);
}

void FontLibrary::ensureMap() {
    if (mapReady_) return;
    // Set before loading, so a failed load is not tried again on every call.
    mapReady_ = true;
    const std::string path = locateFontMapFile();
    if (!path.empty() && map_.loadFile(path)) return;
    if (path.empty()) VM_LOGE(kTag, "no assets/fonts.map found; using the built-in font map");
    if (map_.defaultFiles().empty()) map_.parse(kBuiltInMap);
}

bool FontLibrary::loadMap(const std::string& path) {
    FontMap map;
    const bool ok = map.loadFile(path);
    // A map that loaded only in part still replaces the current one; an empty one leaves it alone.
    // The return value reports the load, not the replacement.
    if (!map.defaultFiles().empty() || !map.fallbackFiles().empty() || !map.names().empty()) {
        setMap(std::move(map));
    }
    return ok;
}

void FontLibrary::setMap(FontMap map) {
    map_ = std::move(map);
    mapReady_ = true;
    // These were resolved from the old map, and references returned by chain() end here.
    chains_.clear();
    reportedUnknown_.clear();
}

std::unique_ptr<FontFace> FontLibrary::open(const std::string& path) {
    if (!ft_) return nullptr;
    // Each resource is stored in the face as soon as it exists, so an early return below releases
    // it through the destructor.
    std::unique_ptr<FontFace> face(new FontFace());
    face->path_ = path;
    face->blob_ = hb_blob_create_from_file_or_fail(path.c_str());
    if (!face->blob_) return nullptr;
    unsigned int length = 0;
    const char* data = hb_blob_get_data(face->blob_, &length);
    if (!data || length == 0) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(ft_, reinterpret_cast<const FT_Byte*>(data),
                           static_cast<FT_Long>(length), 0, &ft) != 0) {
        return nullptr;
    }
    face->ft_ = ft;
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) return nullptr;
    face->hbFace_ = hb_face_create(face->blob_, 0);
    face->hbFont_ = hb_font_create(face->hbFace_);  // unscaled: positions come in font units
    face->upem_ = ft->units_per_EM;
    const float em = static_cast<float>(face->upem_);
    // FreeType's descender is negative below the baseline, hence the sign change. With an em of
    // 1000, ascender 900, descender -200 and height 1150, the line gap is 0.05. Without a positive
    // ascender the bounding box stands in and the gap stays 0.
    if (ft->ascender > 0) {
        face->ascender_ = static_cast<float>(ft->ascender) / em;
        face->descender_ = static_cast<float>(-ft->descender) / em;
        face->lineGap_ = std::max(
            0.0f, static_cast<float>(ft->height) / em - face->ascender_ - face->descender_);
    } else {
        face->ascender_ = static_cast<float>(ft->bbox.yMax) / em;
        face->descender_ = static_cast<float>(-ft->bbox.yMin) / em;
    }
    face->id_ = nextFaceId_++;
    return face;
}

FontFace* FontLibrary::face(std::string_view fileName) {
    const std::string name(fileName);
    if (auto it = facesByName_.find(name); it != facesByName_.end()) return it->second;
    if (unopenable_.contains(name)) return nullptr;
    const std::string path = findFontFile(name);
    FontFace* result = nullptr;
    if (!path.empty()) {
        if (auto it = facesByPath_.find(path); it != facesByPath_.end()) {
            result = it->second.get();
        } else if (std::unique_ptr<FontFace> opened = open(path)) {
            result = opened.get();
            facesByPath_.emplace(path, std::move(opened));
        }
    }
    if (!result) {
        VM_LOGE(kTag, "font file %s %s", name.c_str(),
                path.empty() ? "is not installed" : "does not open");
        // Remembered so that each bad name is searched for and logged once; setMap keeps this set,
        // so a new map brings no second try.
        unopenable_.insert(name);
        return nullptr;
    }
    facesByName_.emplace(name, result);
    return result;
}

const std::vector<FontFace*>& FontLibrary::chain(std::string_view fontName) {
    ensureMap();
    const std::vector<std::string>* own = map_.find(fontName);
    if (!own) {
        // Unknown names share the default chain; only the first few are remembered, to
        // log each once without letting a stream of made-up names grow the library.
        const std::string key = FontMap::key(fontName);
        if (reportedUnknown_.size() < kMaxReportedUnknownNames &&
            reportedUnknown_.insert(key).second) {
            VM_LOGI(kTag, "unknown font name '%.*s'; drawing it with the default sans",
                    static_cast<int>(fontName.size()), fontName.data());
        }
        // Stored under the default key, not the unknown name, so made-up names add no chains.
        return resolvedChain(std::string(FontMap::kDefaultKey), map_.defaultFiles());
    }
    return resolvedChain(FontMap::key(fontName), *own);
}

std::vector<std::string> FontLibrary::chainFiles(std::string_view fontName) {
    ensureMap();
    const std::vector<std::string>* own = map_.find(fontName);
    std::vector<std::string> files = own ? *own : map_.defaultFiles();
    for (const auto* more : {&map_.defaultFiles(), &map_.fallbackFiles()}) {
        for (const std::string& file : *more) {
            // The first mention of a file fixes its place: own files A, defaults B and A,
            // fallbacks C and B give A, B, C.
            if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
        }
    }
    return files;
}

const std::vector<FontFace*>& FontLibrary::resolvedChain(const std::string& key,
                                                         const std::vector<std::string>& own) {
    if (auto it = chains_.find(key); it != chains_.end()) return it->second;
    std::vector<FontFace*> faces;
    auto add = [&](const std::vector<std::string>& files) {
        for (const std::string& file : files) {
            FontFace* f = face(file);
            if (f && std::find(faces.begin(), faces.end(), f) == faces.end()) faces.push_back(f);
        }
    };
    add(own);
    if (faces.empty()) add(map_.defaultFiles());  // a name whose own files are all missing
    add(map_.fallbackFiles());
    if (faces.empty()) {
        VM_LOGE(kTag, "no font file of '%s' opens; its text is not drawn", key.c_str());
    }
    // References into an unordered_map survive later inserts, so the chain stays valid until
    // setMap. An empty chain is kept too, which limits the error above to once per key and map.
    return chains_.emplace(key, std::move(faces)).first->second;
}

const GlyphBitmap* FontLibrary::glyph(FontFace& face, uint32_t glyphIndex, float sizePx,
                                      int subpixel) {
    // The rounded size serves both the cache key and FreeType, so sizes that round to the same
    // 1/64 pixel share a bitmap.
    const long size26 = std::lround(static_cast<double>(sizePx) * 64.0);
    if (size26 <= 0) return nullptr;
    subpixel = std::clamp(subpixel, 0, kSubpixelSteps - 1);
    const uint64_t key = glyphKey(face.id_, glyphIndex, size26, subpixel);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    FT_Face ft = face.ft_;
    if (face.sizeSet_ != size26) {
        // At 72 dpi a point is a pixel, so size26 passes unchanged.
        if (FT_Set_Char_Size(ft, 0, size26, 72, 72) != 0) return nullptr;
        face.sizeSet_ = size26;
    }
    // Light hinting snaps only vertically, so HarfBuzz's unhinted advances still match.
    if (FT_Load_Glyph(ft, glyphIndex, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
        return nullptr;
    }
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && subpixel > 0) {
        // Outline units are 1/64 pixel: step 3 moves the glyph by 3 * 64 / 4 = 48, three quarters
        // of a pixel. This has to precede rendering, which turns the outline into a bitmap.
        FT_Outline_Translate(&slot->outline, subpixel * 64 / kSubpixelSteps, 0);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return nullptr;

    GlyphBitmap bitmap;
    const FT_Bitmap& src = slot->bitmap;
    if (src.pixel_mode == FT_PIXEL_MODE_GRAY || src.pixel_mode == FT_PIXEL_MODE_MONO) {
        bitmap.width = static_cast<int>(src.width);
        bitmap.height = static_cast<int>(src.rows);
        bitmap.left = slot->bitmap_left;
        bitmap.top = slot->bitmap_top;
        bitmap.coverage.resize(static_cast<size_t>(bitmap.width) *
                               static_cast<size_t>(bitmap.height));
        for (int y = 0; y < bitmap.height; ++y) {
            // FreeType's rows lie pitch bytes apart, which may differ from the width; the copy is
            // packed without padding.
            const unsigned char* row = src.buffer + static_cast<ptrdiff_t>(y) * src.pitch;
            uint8_t* dst =
                bitmap.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.width);
            if (src.pixel_mode == FT_PIXEL_MODE_GRAY) {
                std::memcpy(dst, row, static_cast<size_t>(bitmap.width));
            } else {
                for (int x = 0; x < bitmap.width; ++x) {
                    dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                }
            }
        }
    }
    const size_t bytes = bitmap.coverage.size() + sizeof(GlyphBitmap) + 32;
    // Emptying comes before the insert, so the new glyph survives, but pointers from earlier calls
    // do not. Callers must finish with a bitmap before asking for the next.
    if (cacheBytes_ + bytes > kGlyphCacheBudget) clearGlyphCache();
    cacheBytes_ += bytes;
    return &glyphs_.emplace(key, std::move(bitmap)).first->second;
}

void FontLibrary::clearGlyphCache() {
    glyphs_.clear();
    cacheBytes_ = 0;
}

}  // namespace eng
