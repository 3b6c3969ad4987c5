#include "host/sdl/Desktop.h"

#include <SDL.h>

#include <algorithm>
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
    // Kept in its own shape, centred on a clear square.
    const double scale =
        static_cast<double>(kIconSide) / std::max(1, std::max(picture->width, picture->height));
    const int w = std::max(1, static_cast<int>(picture->width * scale + 0.5));
    const int h = std::max(1, static_cast<int>(picture->height * scale + 0.5));
    const eng::Image scaled = resampleBox(*picture, w, h);
    eng::Image icon(kIconSide, kIconSide);
    std::fill(icon.rgba.begin(), icon.rgba.end(), uint8_t{0});
    const int left = (kIconSide - w) / 2, top = (kIconSide - h) / 2;
    for (int y = 0; y < h; ++y)
        std::copy_n(scaled.rgba.begin() + static_cast<ptrdiff_t>(y) * w * 4, w * 4,
                    icon.rgba.begin() + (static_cast<ptrdiff_t>(top + y) * kIconSide + left) * 4);
    window.setIcon(icon);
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
