#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class FileLookup;

// The player's settings and small saved state: typed values by key, kept in one readable text
// file that flush() replaces atomically. A key read as the wrong type, or missing, gives the
// fallback (the type's zero value unless the caller passes one), so a renamed or retyped
// setting never breaks an old install.
//
// The file (one entry a line, sorted by key, values typed by their first letter):
//
//     # velvetmirror settings 1
//     b music on=true
//     f volume=0.75
//     i best score=1200
//     s player name=Ana\=Lu\nsecond line
//     # end 4 crc32=1a2b3c4d
//
// Keys and strings escape '\\', '=', newline (\n), CR (\r), tab (\t) and other control bytes
// (\xHH); everything else, spaces and UTF-8 included, is written as it is. The last line
// counts the entries and carries the CRC-32 of every byte before it, so a torn, truncated or
// hand-mangled file is noticed. Such a file is renamed to "<file>.corrupt-<UTC time>", logged,
// and the store starts empty.
//
// Not thread-safe; one writer per file.
class SettingsStore {
  public:
    static constexpr const char* kDefaultFileName = "settings.txt";

    // The store kept at path (a full path). A missing file is an empty store.
    explicit SettingsStore(std::string path);
    // The store called bareName in the lookup's writable folder. If the name is refused the
    // store still works in memory, and flush() fails.
    explicit SettingsStore(const FileLookup& files, std::string_view bareName = kDefaultFileName);

    bool getBool(std::string_view key, bool fallback = false) const;
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;

    // Typed names rather than overloads: set("k", "text") would otherwise pick bool.
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool contains(std::string_view key) const;
    void remove(std::string_view key);
    void clear();
    size_t size() const { return values_.size(); }
    std::vector<std::string> keys() const;

    // True when there are changes flush() has not written yet.
    bool dirty() const { return dirty_; }

    // Writes the whole store: a temporary file in the same folder, fsync, rename over the
    // store, fsync the folder. After a crash at any point the file holds the old store or the
    // new one. False, with a log line, when any step fails; the old file is then untouched.
    bool flush();

    // Drops unsaved changes and reads the file again.
    void reload();

    const std::string& path() const { return path_; }

  private:
    using Value = std::variant<bool, int, float, std::string>;

    void load();
    void setAside(const char* reason);
    void removeStaleTempFiles() const;
    std::string tempPath() const;
    std::string encode() const;
    template <typename T>
    T get(std::string_view key, T fallback) const;
    void put(std::string_view key, Value value);

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace eng
