/*
 * Answers the calls the game makes to its host with what a desktop can do: log them, show a
 * notice, keep a shared picture, close the window. Registration works out the language and the
 * pictures folder once and captures them in the handlers, so both stay fixed for the run. A share
 * goes from the writable folder to a copy under a free name, then to the notice, the desktop's
 * opener and at last the callback posted to the game. The parsing helpers give an empty string
 * when they find nothing usable, and their callers then fall back.
 */
#include "host/game/DesktopHostMethods.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/platform/HostBridge.h"
#include "shell/HostClasses.h"
#include "shell/Language.h"

// POSIX leaves this declaration to the program; it must stand outside the namespace to name the C
// library's variable.
extern char** environ;

namespace host {
namespace {

constexpr const char* kTag = "host";
using Args = std::vector<std::string>;
using Result = std::optional<std::string>;

std::string firstArg(const Args& args) {
    return args.empty() ? std::string() : args.front();
}

// Opens a file with the desktop's opener. The path goes to the opener as one argument, never
// through a shell, so no file name can change what runs.
void openWithDesktop(const std::string& path) {
    pid_t pid = 0;
    std::string opener = "xdg-open";
    // posix_spawnp wants writable char pointers but does not change the strings, hence the cast.
    // The null pointer ends the list.
    char* argv[] = {opener.data(), const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        VM_LOGI(kTag, "no desktop opener (xdg-open) to show %s", path.c_str());
        return;
    }
    // Reap it without waiting for the viewer to close: the opener returns at once.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
}

// Copies the captured picture to the pictures folder under a name of its own, so that every
// share is kept. The copy's path, or nothing (logged) when it cannot be made.
std::optional<std::string> keepSharedPicture(const std::string& picture,
                                             const std::string& folder) {
    namespace fs = std::filesystem;
    // Both places exist: the pictures folder is used only when it does, and the data folder
    // holds the picture being copied.
    std::error_code ec;
    const fs::path to = fs::path(folder) / sharedPictureName(folder, std::time(nullptr));
    // With no overwrite option the copy fails if the name was taken after it was chosen, so an
    // earlier share is not lost.
    fs::copy_file(picture, to, fs::copy_options::none, ec);
    if (ec) {
        VM_LOGE(kTag, "share: cannot copy the picture to %s: %s", to.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    return to.string();
}

}  // namespace

// Walks the text line by line, and a later valid entry replaces an earlier one. With home
// "/home/me", the line XDG_PICTURES_DIR="$HOME/Pictures" gives "/home/me/Pictures". Lines that
// start with #, lack the quotes or hold some other relative path are passed over.
std::string picturesFolderFromUserDirs(std::string_view text, const std::string& home) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    std::string found;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may have no newline: text then becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
        line = line.substr(1, line.size() - 2);
        // The file's own rule: an absolute path, or one relative to $HOME.
        if (line.starts_with("$HOME")) {
            if (home.empty()) continue;
            found = home + std::string(line.substr(5));
        } else if (line.starts_with("/")) {
            found = std::string(line);
        }
    }
    return found;
}

std::string xdgPicturesFolder() {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string file;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and the default place under
    // HOME is tried instead.
    if (config && *config == '/')
        file = std::string(config) + "/user-dirs.dirs";
    else if (home && *home)
        file = std::string(home) + "/.config/user-dirs.dirs";
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    const std::string folder = picturesFolderFromUserDirs(text.str(), home ? home : "");
    std::error_code ec;
    // A folder that is only the home folder is how the file says "none".
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return {};
    if (home && std::filesystem::equivalent(folder, home, ec)) return {};
    return folder;
}

// Tries the plain name first, then adds a number from 2 up until a name is free. The search ends
// at 10000 even if that name is taken, so the loop cannot run for ever. The name is not reserved:
// keepSharedPicture() still has to handle a copy that fails.
std::string sharedPictureName(const std::string& folder, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    const std::string base = std::string("Velvet Mirror ") + stamp;
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::string name = base + (n == 1 ? "" : " " + std::to_string(n)) + ".png";
        if (!std::filesystem::exists(std::filesystem::path(folder) / name, ec) || n > 9999)
            return name;
    }
}

// Reduces the request just as desktopLanguage() does for the game, so the text speaks of the code
// the game will be told: "pt-BR" is judged as "pt". An unknown code has a negative id and must be
// caught before the second test, which expects a real one.
std::string languageWarning(const std::string& requested) {
    if (requested.empty()) return {};
    const std::string code = desktopLanguage(requested);
    const int id = vm::languageIdOfCode(code);
    if (id < 0)
        return "warning: --lang " + requested + ": \"" + code +
               "\" is not a language a device reports to the game; it starts in English";
    if (!vm::isAcceptedDeviceLanguage(id))
        return "--lang " + requested + ": the game does not take \"" + code +
               "\" from the device; it starts in English (the language button can choose it)";
    return {};
}

// The first three characters decide: "pt_BR.UTF-8" and "PT" both give "pt", while "eng" gives
// nothing because of its third letter. The casts to unsigned char are needed, since isalpha and
// tolower are undefined for other negative values than EOF.
std::string languageOfLocale(const std::string& locale) {
    if (locale.size() < 2 || !std::isalpha(static_cast<unsigned char>(locale[0])) ||
        !std::isalpha(static_cast<unsigned char>(locale[1])))
        return {};
    if (locale.size() > 2 && std::isalpha(static_cast<unsigned char>(locale[2])))
        return {};  // "C.UTF-8", "POSIX"
    std::string code = locale.substr(0, 2);
    for (char& c : code)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

std::string desktopLanguage(const std::string& requested) {
    if (!requested.empty()) {
        const std::string code = languageOfLocale(requested);
        // A request that is no locale form is passed on as typed, so that languageWarning() can
        // name it.
        return code.empty() ? requested : code;
    }
    // The order is the C library's own for messages. A value without a language does not end the
    // search: LC_ALL=C with LANG=pt_BR.UTF-8 gives "pt".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        const std::string code = languageOfLocale(v);
        if (!code.empty()) return code;
    }
    return "en";
}

void registerDesktopHostMethods(eng::Engine& engine, DesktopHostSettings settings) {
    using namespace vm::hostclass;
    eng::HostBridge& bridge = engine.hostBridge();
    // Makes a handler that logs the call with its first argument and returns no value. It keeps
    // just the pointer, so pass a string literal or other text that outlives the bridge.
    auto logged = [](const char* what) {
        return [what](const Args& args) -> Result {
            if (args.empty())
                VM_LOGI(kTag, "%s", what);
            else
                VM_LOGI(kTag, "%s %s", what, args.front().c_str());
            return std::nullopt;
        };
    };
    bridge.registerMethod(kMainActivity, kCallMultilang, kStringArgVoid,
                          logged("language id told to the host:"));
    bridge.registerMethod(kMainActivity, kShowMore, kPromotionSignature,
                          logged("promotion: showMore"));
    bridge.registerMethod(kMainActivity, kHideMore, kPromotionSignature,
                          logged("promotion: hideMore"));
    bridge.registerMethod(kMainActivity, kMainScreenTrue, kPromotionSignature,
                          logged("promotion: mainScreenTrue"));
    bridge.registerMethod(kMainActivity, kMainScreenFalse, kPromotionSignature,
                          logged("promotion: mainScreenFalse"));
    if (settings.quit && settings.windowed) {
        auto quit = settings.quit;
        bridge.registerMethod(kMainActivity, kGetInstance, kPromotionSignature,
                              [quit](const Args&) -> Result {
                                  VM_LOGI(kTag, "the title's back key: leaving the game");
                                  quit();
                                  return std::nullopt;
                              });
    } else {
        bridge.registerMethod(kMainActivity, kGetInstance, kPromotionSignature,
                              logged("promotion: getInstance (the title's back key)"));
    }
    bridge.registerMethod(kHostActivity, kShowInterstitialAd, kNoArgVoid,
                          logged("interstitial advertisement requested"));
    bridge.registerMethod(kAnalytics, kSetTracker, kStringArgVoid,
                          logged("analytics: setTrackerWithTrackingId"));
    bridge.registerMethod(kAnalytics, kSendScreen, kStringArgVoid, logged("analytics: sendScreen"));

    const std::string language = desktopLanguage(settings.language);
    if (const std::string warning = languageWarning(settings.language); !warning.empty())
        VM_LOGE(kTag, "%s", warning.c_str());
    bridge.registerMethod(kUtility, kGetCurrentLanguage, kNoArgString,
                          [language](const Args&) -> Result { return language; });

    // The handlers below outlive this function, so they capture a plain pointer to the engine and
    // copies of the settings; a reference to the settings would dangle.
    eng::Engine* owner = &engine;
    const bool windowed = settings.windowed;
    auto post = settings.postHostEvent;
    auto notice = settings.showNotice;
    // A played game keeps shares with the player's pictures; a headless run keeps them in
    // its own data folder, away from the player's.
    const std::string pictures = windowed ? xdgPicturesFolder() : std::string();
    bridge.registerMethod(
        kBridge, kSaveImage, kStringArgVoid,
        [owner, windowed, post, notice, pictures](const Args& args) -> Result {
            const std::string name = firstArg(args);
            // A name with no writable path becomes an empty path, so it fails the same test as a
            // picture that cannot be read.
            const std::string path = owner->files().writablePath(name).value_or(std::string());
            if (path.empty() || access(path.c_str(), R_OK) != 0) {
                VM_LOGE(kTag, "share: there is no picture \"%s\" to share", name.c_str());
                return std::nullopt;
            }
            // The folder is empty for a headless run and also for a player with no usable pictures
            // folder; the data folder then takes the copy.
            const std::string folder =
                pictures.empty() ? owner->files().writableFolder() : pictures;
            const auto kept = keepSharedPicture(path, folder);
            if (!kept) {
                if (notice) notice("the picture could not be saved");
                return std::nullopt;
            }
            VM_LOGI(kTag, "share: the picture is saved at %s", kept->c_str());
            if (notice) notice("picture saved to " + *kept);
            if (windowed && std::getenv("DISPLAY")) openWithDesktop(*kept);
            // The desktop's share sheet is done once it has said where the picture is.
            if (post) post("saveShareCallback", "");
            return std::nullopt;
        });

    bridge.registerMethod(
        kEngineApplication, kMessageBox, kTwoStringsVoid, [notice](const Args& args) -> Result {
            const std::string text = firstArg(args);
            const std::string title = args.size() > 1 ? args[1] : std::string();
            VM_LOGI(kTag, "notice: %s: %s", title.c_str(), text.c_str());
            // A title equal to the text is not repeated. Title "Error" with text "Disk full" is
            // shown as "Error: Disk full".
            if (notice) notice(title == text || title.empty() ? text : title + ": " + text);
            return std::nullopt;
        });
}

}  // namespace host
