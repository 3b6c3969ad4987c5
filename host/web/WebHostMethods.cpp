/*
 * Sets up the engine's host methods for a browser page. The desktop's set is registered first,
 * then the picture and message box methods are registered on the same bridge with handlers that
 * call the page's script. Both handlers tolerate missing arguments, log what they do and return no
 * value.
 */
#include "host/web/WebHostMethods.h"

#include <emscripten.h>

#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/io/PosixFile.h"
#include "engine/platform/HostBridge.h"
#include "host/game/DesktopHostMethods.h"
#include "shell/HostClasses.h"

// The page shares or downloads the file and calls back once the sheet is done.
EM_JS(void, vm_js_share_picture, (const char* path, const char* name), {
    if (Module.vmHost) Module.vmHost.sharePicture(UTF8ToString(path), UTF8ToString(name));
});
EM_JS(void, vm_js_show_notice, (const char* text), {
    if (Module.vmHost) Module.vmHost.showNotice(UTF8ToString(text));
});

namespace host {
namespace {
constexpr const char* kTag = "host";
using Args = std::vector<std::string>;
using Result = std::optional<std::string>;
}  // namespace

void registerWebHostMethods(
    eng::Engine& engine, const std::string& browserLanguage,
    std::function<void(const std::string&, const std::string&)> postHostEvent) {
    using namespace vm::hostclass;
    registerDesktopHostMethods(engine,
                               DesktopHostSettings{browserLanguage, false, {}, postHostEvent});
    eng::HostBridge& bridge = engine.hostBridge();
    // The handler keeps this bare pointer, so the engine must still exist whenever the method is
    // called.
    eng::Engine* owner = &engine;
    bridge.registerMethod(kBridge, kSaveImage, kStringArgVoid, [owner](const Args& args) -> Result {
        const std::string name = args.empty() ? std::string() : args.front();
        const std::string path = owner->files().writablePath(name).value_or(std::string());
        // A name with no writable path has become an empty string by now, so one test covers it as
        // well as a file that was never written; the page is then not called.
        if (path.empty() || !eng::posix::isRegularFile(path)) {
            VM_LOGE(kTag, "share: there is no picture \"%s\" to share", name.c_str());
            return std::nullopt;
        }
        VM_LOGI(kTag, "share: handing %s to the browser", path.c_str());
        vm_js_share_picture(path.c_str(), name.c_str());
        return std::nullopt;
    });
    bridge.registerMethod(
        kEngineApplication, kMessageBox, kTwoStringsVoid, [](const Args& args) -> Result {
            const std::string text = args.empty() ? std::string() : args[0];
            const std::string title = args.size() > 1 ? args[1] : std::string();
            VM_LOGI(kTag, "notice: %s: %s", title.c_str(), text.c_str());
            // A title equal to the text, or an empty one, is dropped: "Saved" with "Saved" shows
            // "Saved", while "Photo" with "Saved" shows "Photo: Saved". The joined string is a
            // temporary that lasts until the call returns, which is enough because the script
            // copies it with UTF8ToString straight away.
            vm_js_show_notice(
                (title == text || title.empty() ? text : title + ": " + text).c_str());
            return std::nullopt;
        });
}

}  // namespace host
