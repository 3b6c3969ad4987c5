#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The game's font names and the font files that draw them, read from a small text file
// (assets/fonts.map):
//
//     # comment
//     GROBOLD = Comfortaa-Bold.ttf
//     Arial Bold = LiberationSans-Bold.ttf, /opt/fonts/extra.ttf
//     @default = LiberationSans-Regular.ttf
//     @fallback = NotoSans-Regular.ttf, NotoSansArabic-Regular.ttf, ...
//
// A name lists its own files first; every name then shares the @fallback chain. A name
// the map does not know draws with @default. Files are bare file names, looked up under
// the system font folders, or absolute paths.
class FontMap {
  public:
    static constexpr std::string_view kDefaultKey = "@default";
    static constexpr std::string_view kFallbackKey = "@fallback";

    // Replaces the map with the parsed text. Malformed lines are skipped with a log line;
    // returns false when any line was malformed.
    bool parse(std::string_view text);
    // Reads and parses a map file; false (and a log line) when it cannot be read.
    bool loadFile(const std::string& path);

    // The files a name draws with (its own, without the fallback chain); nothing when the
    // map does not know the name. Names match ignoring case, and a folder or a .ttf/.otf
    // ending is ignored, so "fonts/GROBOLD.ttf" finds GROBOLD.
    const std::vector<std::string>* find(std::string_view fontName) const;
    const std::vector<std::string>& defaultFiles() const { return default_; }
    const std::vector<std::string>& fallbackFiles() const { return fallback_; }
    // The names the map defines, in the form they were written.
    std::vector<std::string> names() const;
    // Where the map was read from (empty when parsed from text).
    const std::string& source() const { return source_; }

    // Normalises a font name for lookup: trimmed, lower case, without folder or ending.
    static std::string key(std::string_view fontName);

  private:
    struct Entry {
        std::string name;
        std::vector<std::string> files;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::string> default_;
    std::vector<std::string> fallback_;
    std::string source_;
};

// Finds a font file by name under the system font folders (recursively, built once and
// kept), or returns an absolute path as it is when the file exists. Empty when not found.
std::string findFontFile(std::string_view fileName);

// Adds a folder that findFontFile searches (recursively) before the system ones. Loading a
// map adds the map's own folder, so fonts shipped with the game win over installed ones.
void addFontSearchFolder(const std::string& folder);

// Finds assets/fonts.map: $VM_FONT_MAP when set, else assets/fonts.map in the working
// folder or one of its parents, else beside the running program or one of its parents.
// Empty when there is none.
std::string locateFontMapFile();

}  // namespace eng
