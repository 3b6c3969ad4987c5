/*
 * Keeps typed settings in a map in memory and saves them as a text file that carries its own entry
 * count and checksum. Construction and reload read the file through decode; a file that fails is
 * renamed aside and the store starts empty. Setters change only the map and mark it dirty, and
 * nothing reaches the disk until flush is called. flush encodes the map, writes it to a temporary
 * file beside the real one and renames it into place, so a crash leaves the old file or the new
 * one. encode and decode have to change together, or files just written would be set aside on the
 * next load.
 */
#include "engine/io/SettingsStore.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "engine/base/CharConv.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/io/PathSafety.h"
#include "engine/io/PosixFile.h"

namespace eng {
namespace {

constexpr const char* kTag = "Settings";
// A file whose first line differs by even one byte is refused by decode and set aside, so changing
// this text gives up existing files.
constexpr std::string_view kHeader = "# velvetmirror settings 1\n";
constexpr std::string_view kTrailerStart = "# end ";
constexpr std::string_view kTempMark = ".tmp-";

uint32_t crcOf(std::string_view bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes the length as uInt; feed big inputs in slices rather than truncate.
    while (!bytes.empty()) {
        const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
        bytes.remove_prefix(n);
    }
    return static_cast<uint32_t>(crc);
}

// Escapes what would break the line format: a raw newline would end the entry, and a raw '=' in a
// key would end the key. A key "a=b" becomes "a\=b", and byte 0x1b becomes "\x1b".
void escapeInto(std::string& out, std::string_view text) {
    for (const char ch : text) {
        // As a signed char, a UTF-8 byte of 0x80 or more would be negative and pass the test c <
        // 0x20.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '=':
                out += "\\=";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += ch;
                }
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strict: any escape the writer never produces means the file is not ours.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case '=':
                out += '=';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // i is at the 'x', and both digits must lie inside the text: for "\x1f" i is 1, i
                // + 2 is 3 and the size is 4.
                if (i + 2 >= text.size()) return std::nullopt;
                const int hi = hexDigit(text[i + 1]);
                const int lo = hexDigit(text[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

template <typename T>
bool parseNumber(std::string_view text, T& value) {
    if (text.empty()) return false;
    const auto [end, ec] = eng::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number, so "12x" is refused rather than read as 12.
    return ec == std::errc() && end == text.data() + text.size();
}

// Floats compare by their bits: -0 differs from 0 and must be written, and a NaN set again
// is no change.
template <typename V>
bool sameValue(const V& a, const V& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb) return eng::bitCast<uint32_t>(*fa) == eng::bitCast<uint32_t>(*fb);
    return a == b;
}

// Either problem is null and values holds all the entries, or problem names the first failure and
// values is empty.
struct Decoded {
    std::map<std::string, std::variant<bool, int, float, std::string>, std::less<>> values;
    const char* problem = nullptr;
};

// Checks the frame before the content: first line, end line, checksum, then the entries. One bad
// entry refuses the whole file, so a caller never gets part of the settings.
Decoded decode(std::string_view text) {
    Decoded result;
    auto fail = [&](const char* problem) {
        result.values.clear();
        result.problem = problem;
        return result;
    };
    if (text.empty()) return fail("empty");
    if (!text.starts_with(kHeader)) return fail("not a settings file (bad first line)");
    if (text.back() != '\n') return fail("truncated (no final newline)");
    // The trailer is the last line; everything before it is what the checksum covers.
    const size_t trailerAt = text.rfind('\n', text.size() - 2) + 1;
    // For a file cut down to its first line the search above finds nothing, and npos + 1 wraps to
    // 0, which is refused here. Past this check the body holds at least the whole first line.
    if (trailerAt < kHeader.size()) return fail("truncated (no end line)");
    const std::string_view trailer = text.substr(trailerAt, text.size() - trailerAt - 1);
    if (!trailer.starts_with(kTrailerStart)) return fail("truncated (no end line)");
    std::string_view fields = trailer.substr(kTrailerStart.size());
    const size_t space = fields.find(' ');
    size_t count = 0;
    uint32_t crc = 0;
    // Fields look like "2 crc32=0000abcd": space is 1, and 1 + 1 + 6 + 8 gives the full length of
    // 16, so there are exactly eight digits and nothing after them. That also keeps crc within its
    // 32 bits.
    if (space == std::string_view::npos || !parseNumber(fields.substr(0, space), count) ||
        !fields.substr(space + 1).starts_with("crc32=") || fields.size() != space + 1 + 6 + 8) {
        return fail("bad end line");
    }
    const std::string_view crcText = fields.substr(space + 1 + 6);
    for (const char c : crcText) {
        const int d = hexDigit(c);
        if (d < 0) return fail("bad end line");
        crc = crc * 16 + static_cast<uint32_t>(d);
    }
    const std::string_view body = text.substr(0, trailerAt);
    if (crcOf(body) != crc) return fail("checksum mismatch");

    std::string_view entries = body.substr(kHeader.size());
    while (!entries.empty()) {
        // body ends just after a newline, so one is found for each entry and newline + 1 can't run
        // past the end.
        const size_t newline = entries.find('\n');
        const std::string_view line = entries.substr(0, newline);
        entries.remove_prefix(newline + 1);
        if (line.size() < 3 || line[1] != ' ') return fail("bad entry line");
        // The key ends at the first '=' that is not escaped.
        size_t eq = 2;
        // A backslash takes the next character with it. In "s a\=b=c" eq goes 2, 3, 5, 6 and stops
        // at the second '=', giving the key "a=b" and the raw value "c". A backslash at the very
        // end pushes eq past line.size(), hence the >= below.
        while (eq < line.size() && line[eq] != '=')
            eq += line[eq] == '\\' ? 2 : 1;
        if (eq >= line.size()) return fail("entry without '='");
        auto key = unescape(line.substr(2, eq - 2));
        if (!key) return fail("bad escape in key");
        const std::string_view raw = line.substr(eq + 1);
        std::variant<bool, int, float, std::string> value;
        switch (line[0]) {
            case 'b':
                if (raw == "true") {
                    value = true;
                } else if (raw == "false") {
                    value = false;
                } else {
                    return fail("bad bool");
                }
                break;
            case 'i': {
                int i = 0;
                if (!parseNumber(raw, i)) return fail("bad int");
                value = i;
                break;
            }
            case 'f': {
                float f = 0;
                if (!parseNumber(raw, f)) return fail("bad float");
                value = f;
                break;
            }
            case 's': {
                auto s = unescape(raw);
                if (!s) return fail("bad escape in string");
                value = std::move(*s);
                break;
            }
            default:
                return fail("unknown value type");
        }
        if (!result.values.emplace(std::move(*key), std::move(value)).second) {
            return fail("duplicate key");
        }
    }
    if (result.values.size() != count) return fail("entry count mismatch");
    return result;
}

}  // namespace

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    load();
}

// Without a writable place path_ stays empty: the store then works in memory only, and flush
// fails.
SettingsStore::SettingsStore(const FileLookup& files, std::string_view bareName) {
    if (auto path = files.writablePath(bareName)) {
        path_ = std::move(*path);
        load();
    }
}

// A value stored under another type counts as missing: after setInt, getFloat gives the fallback
// and nothing is converted.
template <typename T>
T SettingsStore::get(std::string_view key, T fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return fallback;
}

bool SettingsStore::getBool(std::string_view key, bool fallback) const {
    return get<bool>(key, fallback);
}
int SettingsStore::getInt(std::string_view key, int fallback) const {
    return get<int>(key, fallback);
}
float SettingsStore::getFloat(std::string_view key, float fallback) const {
    return get<float>(key, fallback);
}
std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return std::string(fallback);
}

// dirty_ is set only by a real change: a new key, another type or another value.
void SettingsStore::put(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (!sameValue(it->second, value)) {
        it->second = std::move(value);
    } else {
        return;
    }
    dirty_ = true;
}

void SettingsStore::setBool(std::string_view key, bool value) {
    put(key, value);
}
void SettingsStore::setInt(std::string_view key, int value) {
    put(key, value);
}
void SettingsStore::setFloat(std::string_view key, float value) {
    put(key, value);
}
void SettingsStore::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

bool SettingsStore::contains(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::clear() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back(key);
    return out;
}

std::string SettingsStore::encode() const {
    std::string text(kHeader);
    for (const auto& [key, value] : values_) {
        // Indexed by value.index(), so the letters must keep the order of the variant's types:
        // bool, int, float, string. They must also match the cases in decode.
        static constexpr char kLetters[] = {'b', 'i', 'f', 's'};
        text += kLetters[value.index()];
        text += ' ';
        escapeInto(text, key);
        text += '=';
        if (const bool* b = std::get_if<bool>(&value)) {
            text += *b ? "true" : "false";
        } else if (const int* i = std::get_if<int>(&value)) {
            char digits[16];
            text.append(digits, eng::to_chars(digits, digits + sizeof digits, *i).ptr);
        } else if (const float* f = std::get_if<float>(&value)) {
            // Shortest text that reads back as the same float, bit for bit.
            char digits[32];
            text.append(digits, eng::to_chars(digits, digits + sizeof digits, *f).ptr);
        } else {
            escapeInto(text, std::get<std::string>(value));
        }
        text += '\n';
    }
    // The checksum is taken over text before the trailer is added, which is the same range decode
    // calls body. The longest trailer is 6 + 20 + 7 + 8 + 1 = 42 characters, so it fits.
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "%.*s%zu crc32=%08x\n",
                  static_cast<int>(kTrailerStart.size()), kTrailerStart.data(), values_.size(),
                  static_cast<unsigned>(crcOf(text)));
    text += trailer;
    return text;
}

// The pid keeps two processes from writing to the same temporary file and lets
// removeStaleTempFiles see whose it was. Staying beside path_ keeps the rename within one folder.
std::string SettingsStore::tempPath() const {
    return path_ + std::string(kTempMark) + std::to_string(posix::currentProcessId());
}

// Writes even when dirty_ is false. dirty_ is cleared only after the folder is synced as well, so
// after any failure a flag that was set stays set.
bool SettingsStore::flush() {
    if (path_.empty()) {
        VM_LOGE(kTag, "settings have no file to go to; not saved");
        return false;
    }
    const std::string folder = posix::parentFolder(path_);
    const std::string temp = tempPath();
    const char* step = "create folder";
    int error = posix::makeFolders(folder);
    if (error == 0) {
        step = "write";
        error = posix::writeAndSync(temp, encode());
    }
    if (error == 0) {
        step = "rename";
        error = posix::renameFile(temp, path_);
    }
    if (error != 0) {
        posix::removeFile(temp);
        VM_LOGE(kTag, "cannot save settings to %s (%s): %s", printableName(path_).c_str(), step,
                posix::errorText(error).c_str());
        return false;
    }
    // The new store is in place; syncing the folder makes the rename itself survive a power
    // loss. A failure here is reported, but the file is already the new one.
    if ((error = posix::syncFolder(folder)) != 0) {
        VM_LOGE(kTag, "saved settings to %s but could not sync its folder: %s",
                printableName(path_).c_str(), posix::errorText(error).c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

// Changes not yet flushed are dropped. The map is emptied here because load leaves it as it is
// when the file is missing or refused.
void SettingsStore::reload() {
    values_.clear();
    dirty_ = false;
    if (!path_.empty()) load();
}

void SettingsStore::load() {
    removeStaleTempFiles();
    int error = 0;
    const auto bytes = posix::readAll(path_, &error);
    if (!bytes) {
        // No file yet is the normal first start and isn't logged.
        if (error == ENOENT) return;
        VM_LOGE(kTag, "cannot read settings %s: %s", printableName(path_).c_str(),
                posix::errorText(error).c_str());
        setAside("unreadable");
        return;
    }
    Decoded decoded =
        decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (decoded.problem) {
        setAside(decoded.problem);
        return;
    }
    values_ = std::move(decoded.values);
}

void SettingsStore::setAside(const char* reason) {
    // Kept rather than deleted: it may hold a player's progress worth rescuing by hand.
    const std::string base = path_ + ".corrupt-" + posix::utcTimestamp();
    std::string target = base;
    // rename would replace an existing file, and the time in the name is only exact to the second,
    // so a free name is looked for: base itself, then base with "-2", then "-3".
    for (int n = 2; posix::isRegularFile(target) || posix::isFolder(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (const int error = posix::renameFile(path_, target)) {
        VM_LOGE(kTag, "settings %s are %s and cannot be set aside (%s); starting empty",
                printableName(path_).c_str(), reason, posix::errorText(error).c_str());
        return;
    }
    VM_LOGE(kTag, "settings %s are %s; set aside as %s, starting empty",
            printableName(path_).c_str(), reason, printableName(target).c_str());
}

void SettingsStore::removeStaleTempFiles() const {
    // A writer killed between writing its temporary file and renaming it leaves
    // "<file>.tmp-<pid>" behind. Only files of processes that are surely gone are removed, so
    // another live writer's half-written file is left alone.
    const std::string folder = posix::parentFolder(path_);
    // For "save/prefs" this is "prefs.tmp-". The folder is cut off because listFolder gives bare
    // names.
    const std::string prefix =
        path_.substr(path_.rfind('/') == std::string::npos ? 0 : path_.rfind('/') + 1) +
        std::string(kTempMark);
    for (const auto& name : posix::listFolder(folder)) {
        if (!name.starts_with(prefix)) continue;
        long pid = 0;
        // A name with anything but a number after the mark did not come from tempPath and is left
        // alone.
        if (!parseNumber(std::string_view(name).substr(prefix.size()), pid)) continue;
        // A leftover with our own pid, from an earlier process that had the same number, is kept
        // too; the next flush truncates it and renames it into place.
        if (pid == posix::currentProcessId() || posix::processMayBeAlive(pid)) continue;
        posix::removeFile(joinPath(folder, name));
    }
}

}  // namespace eng
