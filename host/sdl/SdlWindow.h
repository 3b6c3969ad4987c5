#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Touch.h"
#include "host/app/Options.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace eng {
class Director;
class SoftwareFrameRenderer;
}  // namespace eng

namespace host {

// The desktop window: shows the 768 × 1024 frame stretched over the whole window (it stays
// so when resized) and turns the mouse, touch fingers and the back keys into the director's
// input. The game time runs on the measured clock.
class SdlWindow {
  public:
    // A window of the given size in pixels, or the phone-shaped default fitted to the
    // screen. Null, with *error set, when no window can be opened.
    static std::unique_ptr<SdlWindow> open(std::optional<WindowSize> size, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // What the window tells the game besides input; each runs at the start of a tick.
    struct Lifecycle {
        std::function<void()> enterBackground;  // minimised
        std::function<void()> enterForeground;  // shown again
    };

    // Ticks, draws and shows frames until the window is closed (or the process is told to
    // quit).
    void run(eng::Director& director, eng::SoftwareFrameRenderer& renderer,
             Lifecycle lifecycle = {});

    // Shows a short notice in the window's title bar for a few seconds; never blocks.
    void showNotice(const std::string& text);

  private:
    SdlWindow() = default;
    void expireNotice();
    void handle(const SDL_Event& event, eng::Director& director);
    void present(const eng::SoftwareFrameRenderer& renderer);
    void touch(eng::Director& director, eng::TouchPhase phase, int id, eng::Vec2 at);
    // The touch id of an SDL finger: the lowest free one from 2 up when it goes down.
    int fingerId(long long sdlFinger, bool claim);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool vsync_ = false;
    uint32_t noticeUntil_ = 0;  // SDL ticks; 0 when no notice shows
    bool quit_ = false;
    bool mouseDown_ = false;
    bool minimised_ = false;
    Lifecycle lifecycle_;
    std::map<long long, int> fingers_;  // SDL finger → touch id (2, 3, ...; the mouse is 1)
};

}  // namespace host
