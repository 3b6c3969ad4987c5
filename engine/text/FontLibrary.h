#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/FontMap.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace eng {

// A glyph drawn at one size: 8-bit coverage, rows top first. left/top place the bitmap's
// top-left corner relative to the pen on the baseline (top counts up).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;
};

// One font file, open for both shaping (HarfBuzz) and drawing (FreeType) over one
// mapping of the file. Metrics are in em (multiply by the size in pixels).
class FontFace {
  public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return path_; }
    // The font's own glyph for a character (0 when it has none: .notdef).
    uint32_t glyphIndex(char32_t c) const;
    bool hasGlyph(char32_t c) const { return glyphIndex(c) != 0; }
    // Has the character, or every part of its canonical decomposition: the shaper then
    // builds it from base and marks, as it does for Vietnamese in many Latin fonts.
    bool covers(char32_t c) const;

    int unitsPerEm() const { return upem_; }
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }  // positive, below the baseline
    float lineGap() const { return lineGap_; }
    // The ink of a glyph above and below the baseline, in em (0 for blank glyphs).
    void inkExtents(uint32_t glyph, float* top, float* bottom) const;

    hb_font_t* hbFont() const { return hbFont_; }
    FT_FaceRec_* ftFace() const { return ft_; }

  private:
    friend class FontLibrary;
    FontFace() = default;

    std::string path_;
    int id_ = 0;
    hb_blob_t* blob_ = nullptr;
    hb_face_t* hbFace_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    FT_FaceRec_* ft_ = nullptr;
    int upem_ = 1000;
    float ascender_ = 0.8f;
    float descender_ = 0.2f;
    float lineGap_ = 0;
    long sizeSet_ = -1;  // the FreeType size last asked of ft_, in 1/64 pixel
};

// Opens fonts by file, resolves the game's font names to their chain of faces through
// the font map, and keeps drawn glyphs. The engine draws text on one thread; so does this.
class FontLibrary {
  public:
    // Glyph bitmaps kept before the cache starts over.
    static constexpr size_t kGlyphCacheBudget = 32u << 20;
    // Sub-pixel horizontal positions a glyph is drawn at.
    static constexpr int kSubpixelSteps = 4;

    // The process's library, with assets/fonts.map loaded on first use (see
    // locateFontMapFile); without one it logs and uses a small built-in map.
    static FontLibrary& shared();

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Replaces the map; the chains already resolved are dropped (faces stay open).
    bool loadMap(const std::string& path);
    void setMap(FontMap map);
    const FontMap& map() const { return map_; }

    // The faces a font name draws with: its own files, then the shared fallback chain,
    // files that do not exist or do not open left out. An unknown name gets the default
    // face's chain and one log line. Empty only when no font at all can be opened.
    const std::vector<FontFace*>& chain(std::string_view fontName);
    // The files chain(fontName) opens, in its order (the default files too, which stand in
    // when the name's own do not open), none opened yet: for opening them one at a time.
    std::vector<std::string> chainFiles(std::string_view fontName);
    // The face of a file (bare name or absolute path), opened once; null when it cannot be.
    FontFace* face(std::string_view fileName);

    // The glyph drawn at a size in pixels and a sub-pixel offset (0..kSubpixelSteps-1);
    // null when the face cannot draw it.
    const GlyphBitmap* glyph(FontFace& face, uint32_t glyphIndex, float sizePx, int subpixel);
    size_t glyphCacheBytes() const { return cacheBytes_; }
    void clearGlyphCache();

  private:
    static constexpr size_t kMaxReportedUnknownNames = 64;

    void ensureMap();
    std::unique_ptr<FontFace> open(const std::string& path);
    const std::vector<FontFace*>& resolvedChain(const std::string& key,
                                                const std::vector<std::string>& own);

    FT_LibraryRec_* ft_ = nullptr;
    FontMap map_;
    bool mapReady_ = false;
    std::unordered_map<std::string, std::unique_ptr<FontFace>> facesByPath_;
    std::unordered_map<std::string, FontFace*> facesByName_;
    std::set<std::string, std::less<>> unopenable_;
    std::unordered_map<std::string, std::vector<FontFace*>> chains_;
    std::set<std::string, std::less<>> reportedUnknown_;
    std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
    size_t cacheBytes_ = 0;
    int nextFaceId_ = 1;
};

}  // namespace eng
