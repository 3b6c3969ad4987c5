#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Image.h"
#include "engine/scene/Touch.h"
#include "host/app/Options.h"
#include "host/app/WindowGeometry.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace eng {
class Director;
class SoftwareFrameRenderer;
}  // namespace eng

namespace host {

class FrameTimes;

// Where the window loop gets its events: SDL's queue, or a test's own list.
class WindowEventSource {
  public:
    virtual ~WindowEventSource() = default;
    // The next waiting event, if there is one; never blocks.
    virtual bool poll(SDL_Event& event) = 0;
    // Sleeps until an event may be waiting or `milliseconds` have passed.
    virtual void wait(int milliseconds) = 0;
};

// The desktop window: shows the 768 × 1024 frame scaled to fit, keeping the shape the window
// opened with (plain bars fill the rest when a resize changes the shape), and turns the
// mouse, its wheel, touch fingers and the back keys into the director's input through the
// same fit. F11 and Alt+Enter switch full screen. The game time runs on the measured clock.
class SdlWindow {
  public:
    // A window of the given size in pixels, or the phone-shaped default fitted to the
    // screen. Null, with *error set, when no window can be opened.
    static std::unique_ptr<SdlWindow> open(std::optional<WindowSize> size, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // What the window tells the game besides input. Each runs on the main thread between
    // ticks, as soon as the window loop hears of it, whether or not the game is animating.
    struct Lifecycle {
        std::function<void()> enterBackground;  // minimised or hidden
        std::function<void()> enterForeground;  // shown again
    };

    // Ticks, draws and shows frames until the window is closed, the process is told to quit
    // or quit() is called, sleeping between frames. Events come from SDL unless a source is
    // given.
    void run(eng::Director& director, eng::SoftwareFrameRenderer& renderer,
             Lifecycle lifecycle = {}, WindowEventSource* events = nullptr);

    // Ends run() after the current tick (the game asked to leave).
    void quit() { quit_ = true; }

    // Shows a short notice in the window's title bar for a few seconds; never blocks.
    void showNotice(const std::string& text);
    // The window's title as it stands (with a notice while one shows).
    std::string title() const;

    // The picture the window manager shows for the window (premultiplied RGBA).
    void setIcon(const eng::Image& picture);

    bool isFullScreen() const;
    void setFullScreen(bool on);
    // Where the frame lies in the window now, in window coordinates.
    FrameFit currentFit() const;
    // The frame as the window last showed it, bars included, as straight RGBA.
    eng::Image windowPicture() const;
    // Frames put on screen so far.
    uint64_t framesShown() const { return framesShown_; }

  private:
    SdlWindow() = default;
    void expireNotice();
    void handle(const SDL_Event& event, eng::Director& director);
    void handleWindowEvent(const SDL_Event& event);
    void applyLifecycle();
    void wheel(const SDL_Event& event, eng::Director& director);
    void present(const eng::SoftwareFrameRenderer& renderer, FrameTimes& times);
    void touch(eng::Director& director, eng::TouchPhase phase, int id, eng::Vec2 at);
    // The design point under a window point; nothing on a bar.
    std::optional<eng::Vec2> designPoint(float x, float y, eng::Size design) const;
    // The touch id of an SDL finger: the lowest free one from 2 up when it goes down.
    int fingerId(long long sdlFinger, bool claim);

    SDL_Window* window_ = nullptr;
    SDL_Surface* staging_ = nullptr;  // the frame in the window's pixel format
    eng::Image shown_;                // the frame the window shows, to find what changed
    WindowSize surfaceSize_;          // the size of the window's pixels when last drawn
    double shape_ = 9.0 / 16.0;       // width / height of the picture, as the window opened
    uint32_t noticeUntil_ = 0;        // SDL ticks; 0 when no notice shows
    bool quit_ = false;
    bool mouseDown_ = false;
    bool away_ = false;      // the game was told it went to the background
    bool wantAway_ = false;  // what the latest window events say
    bool repaint_ = true;    // the whole window, bars included, must be drawn again
    uint64_t framesShown_ = 0;
    uint64_t lastFrameDrawn_ = ~uint64_t{0};
    Lifecycle lifecycle_;
    std::map<long long, int> fingers_;  // SDL finger → touch id (2, 3, ...; the mouse is 1)
};

}  // namespace host
