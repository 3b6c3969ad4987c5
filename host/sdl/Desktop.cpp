#include "host/sdl/Desktop.h"

#include <SDL.h>

#include <cstdio>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/PngCodec.h"
#include "engine/scene/Director.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "host/app/Application.h"
#include "host/app/Session.h"
#include "host/runner/FrameView.h"
#include "host/sdl/SdlAudioPlayer.h"
#include "host/sdl/SdlWindow.h"

namespace host {
namespace {
SdlWindow* g_window = nullptr;  // the window of the running session, for notices

// The picture the window manager shows for the game: the title screen's play button.
constexpr const char* kIconPicture = "play.png";
constexpr int kIconSide = 64;

void setGameIcon(SdlWindow& window, const eng::FileLookup& files) {
    const auto path = files.resolve(kIconPicture);
    auto picture = path ? eng::loadPngFile(*path) : std::nullopt;
    if (!picture) {
        VM_LOGI("window", "no window icon: \"%s\" cannot be read", kIconPicture);
        return;
    }
    window.setIcon(resampleBox(*picture, kIconSide, kIconSide));
}
}  // namespace

void showDesktopNotice(const std::string& text) {
    if (g_window) g_window->showNotice(text);
}

void quitDesktop() {
    if (g_window) g_window->quit();
}

int runDesktop(eng::Engine& engine, Application& app, HostEvents& events, const Options& options) {
    std::string error;
    auto window = SdlWindow::open(options.window, &error);
    if (!window) {
        std::fprintf(stderr, "velvetmirror: %s (try --headless)\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    setGameIcon(*window, engine.files());
    // Installed before launch, so the first scene's music already plays for real.
    engine.setAudio(std::make_unique<SdlAudioPlayer>(engine.files()));
    eng::SoftwareFrameRenderer renderer;
    g_window = window.get();
    startApplication(engine, app, events, options);
    window->run(engine.director(), renderer,
                {[&app] { app.enterBackground(); }, [&app] { app.enterForeground(); }});
    g_window = nullptr;
    // Whatever the game changed last is on disk before the window goes.
    if (engine.settings().dirty()) engine.settings().flush();
    return 0;
}

}  // namespace host
