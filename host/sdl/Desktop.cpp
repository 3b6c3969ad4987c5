#include "host/sdl/Desktop.h"

#include <SDL.h>

#include <cstdio>

#include "engine/Engine.h"
#include "engine/scene/Director.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "host/app/Application.h"
#include "host/app/Session.h"
#include "host/sdl/SdlAudioPlayer.h"
#include "host/sdl/SdlWindow.h"

namespace host {
namespace {
SdlWindow* g_window = nullptr;  // the window of the running session, for notices
}  // namespace

void showDesktopNotice(const std::string& text) {
    if (g_window) g_window->showNotice(text);
}

int runDesktop(eng::Engine& engine, Application& app, HostEvents& events, const Options& options) {
    std::string error;
    auto window = SdlWindow::open(options.window, &error);
    if (!window) {
        std::fprintf(stderr, "velvetmirror: %s (try --headless)\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    // Installed before launch, so the first scene's music already plays for real.
    engine.setAudio(std::make_unique<SdlAudioPlayer>(engine.files()));
    eng::SoftwareFrameRenderer renderer;
    g_window = window.get();
    startApplication(engine, app, events, options);
    window->run(engine.director(), renderer,
                {[&app] { app.enterBackground(); }, [&app] { app.enterForeground(); }});
    g_window = nullptr;
    return 0;
}

}  // namespace host
