#include "host/game/DesktopHostMethods.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/platform/HostBridge.h"
#include "shell/HostClasses.h"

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
    char* argv[] = {opener.data(), const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        VM_LOGI(kTag, "no desktop opener (xdg-open) to show %s", path.c_str());
        return;
    }
    // Reap it without waiting for the viewer to close: the opener returns at once.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
}

}  // namespace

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
        return code.empty() ? requested : code;
    }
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
    bridge.registerMethod(kMainActivity, kGetInstance, kPromotionSignature,
                          logged("promotion: getInstance (the title's back key)"));
    bridge.registerMethod(kHostActivity, kShowInterstitialAd, kNoArgVoid,
                          logged("interstitial advertisement requested"));
    bridge.registerMethod(kAnalytics, kSetTracker, kStringArgVoid,
                          logged("analytics: setTrackerWithTrackingId"));
    bridge.registerMethod(kAnalytics, kSendScreen, kStringArgVoid, logged("analytics: sendScreen"));

    const std::string language = desktopLanguage(settings.language);
    bridge.registerMethod(kUtility, kGetCurrentLanguage, kNoArgString,
                          [language](const Args&) -> Result { return language; });

    eng::Engine* owner = &engine;
    const bool windowed = settings.windowed;
    auto post = settings.postHostEvent;
    bridge.registerMethod(
        kBridge, kSaveImage, kStringArgVoid, [owner, windowed, post](const Args& args) -> Result {
            const std::string name = firstArg(args);
            const std::string path = owner->files().writablePath(name).value_or(std::string());
            if (path.empty() || access(path.c_str(), R_OK) != 0) {
                VM_LOGE(kTag, "share: there is no picture \"%s\" to share", name.c_str());
                return std::nullopt;
            }
            VM_LOGI(kTag, "share: the picture is saved at %s", path.c_str());
            if (windowed && std::getenv("DISPLAY")) openWithDesktop(path);
            // The desktop's share sheet is done once it has said where the picture is.
            if (post) post("saveShareCallback", "");
            return std::nullopt;
        });

    auto notice = settings.showNotice;
    bridge.registerMethod(
        kEngineApplication, kMessageBox, kTwoStringsVoid, [notice](const Args& args) -> Result {
            const std::string text = firstArg(args);
            const std::string title = args.size() > 1 ? args[1] : std::string();
            VM_LOGI(kTag, "notice: %s: %s", title.c_str(), text.c_str());
            if (notice) notice(title == text || title.empty() ? text : title + ": " + text);
            return std::nullopt;
        });
}

}  // namespace host
