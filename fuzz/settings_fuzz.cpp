// Feeds bytes to the settings store as the file it finds at start. A file it accepts must come
// back unchanged through a flush and a second read (same keys, same typed values); a file it
// refuses must be set aside and leave an empty store. The file lives in a folder of this
// process's own under /dev/shm (or the temp folder), emptied after every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        std::filesystem::path p = base / ("vm-settings-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return p;
    }();
    return path;
}

bool sameStore(const eng::SettingsStore& a, const eng::SettingsStore& b) {
    if (a.keys() != b.keys()) return false;
    for (const std::string& key : a.keys()) {
        // A key holds one type; whichever it is reads the same from both, the others fall back.
        if (a.getBool(key, true) != b.getBool(key, true)) return false;
        if (a.getBool(key, false) != b.getBool(key, false)) return false;
        if (a.getInt(key, -7) != b.getInt(key, -7)) return false;
        if (a.getString(key, "\x01") != b.getString(key, "\x01")) return false;
        const float fa = a.getFloat(key, 0.5f), fb = b.getFloat(key, 0.5f);
        if (fa != fb && !(fa != fa && fb != fb)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const bool quiet = [] {
        eng::setLogSink([](eng::LogLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;

    const std::filesystem::path file = folder() / "settings.txt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    {
        eng::SettingsStore store(file.string());
        const bool kept = std::filesystem::exists(file);
        if (!kept && store.size() != 0) __builtin_trap();  // set aside, yet values read
        if (kept) {
            // Accepted: writing it again and reading it back changes nothing.
            if (!store.flush()) __builtin_trap();
            eng::SettingsStore again(file.string());
            if (!sameStore(store, again)) __builtin_trap();
        }
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), ec))
        std::filesystem::remove(entry.path(), ec);
    return 0;
}
