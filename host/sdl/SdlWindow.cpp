#include "host/sdl/SdlWindow.h"

#include <SDL.h>

#include <time.h>
#include <algorithm>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "host/sdl/FrameScaler.h"
#include "host/sdl/FrameTimes.h"

namespace host {
namespace {

constexpr const char* kTag = "window";
constexpr const char* kTitle = "Velvet Mirror";
constexpr int kMouseTouchId = 1;
constexpr double kFrameSeconds = 1.0 / 60.0;
// How long a notice stays in the title bar.
constexpr uint32_t kNoticeMilliseconds = 4000;
// While the game stands in the background, how often the loop looks at the clock anyway
// (to clear a notice).
constexpr int kAwayWaitMilliseconds = 100;
// How often the main thread's time split goes to the debug log.
constexpr double kSplitReportSeconds = 10;
// One notch of the wheel scrolls as a short drag of this many design points, made of a few
// small moves, so that a scroll view follows it and drifts on only a little.
constexpr float kWheelNotchPoints = 48;
constexpr int kWheelMoves = 8;
constexpr int kFrameWidth = 768;
constexpr int kFrameHeight = 1024;

const char* phaseName(eng::TouchPhase phase) {
    switch (phase) {
        case eng::TouchPhase::Began:
            return "began";
        case eng::TouchPhase::Moved:
            return "moved";
        case eng::TouchPhase::Ended:
            return "ended";
        default:
            return "cancelled";
    }
}

bool isBackKey(SDL_Scancode key) {
    return key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_BACKSPACE ||
           key == SDL_SCANCODE_AC_BACK;
}

bool isFullScreenKey(const SDL_Keysym& key) {
    if (key.scancode == SDL_SCANCODE_F11) return true;
    const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    return enter && (key.mod & KMOD_ALT) != 0;
}

WindowSize screenSize() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        return {usable.w, usable.h};
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        return {mode.w, mode.h};
    return {1080, 1920};
}

double nowSeconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

// Now on the wall clock and on this thread's CPU clock.
FrameTimes::Instant instant() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {nowSeconds(),
            static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9};
}

// Counts the time the director's drawing takes inside its tick.
class TimedRenderer : public eng::FrameRenderer {
  public:
    explicit TimedRenderer(eng::FrameRenderer& inner) : inner_(inner) {}
    void renderFrame(const eng::FrameDescription& frame) override {
        const FrameTimes::Instant start = instant();
        inner_.renderFrame(frame);
        const FrameTimes::Instant end = instant();
        spent.wall += end.wall - start.wall;
        spent.cpu += end.cpu - start.cpu;
    }
    FrameTimes::Instant spent;

  private:
    eng::FrameRenderer& inner_;
};

class SdlEventSource : public WindowEventSource {
  public:
    bool poll(SDL_Event& event) override { return SDL_PollEvent(&event) != 0; }
    void wait(int milliseconds) override { SDL_WaitEventTimeout(nullptr, milliseconds); }
};

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(std::optional<WindowSize> size, std::string* error) {
    // Touches are touches and the mouse is the mouse: no synthesized copies of either.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The frame goes straight to the window's own pixels: no GL context (which, on a machine
    // without a graphics card, is a software GL driver with a thread per core).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const WindowSize s = size ? *size : defaultWindowSize(screenSize());
    w->shape_ = static_cast<double>(s.width) / s.height;
    w->window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                  s.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(w->window_);
    if (!surface || surface->format->BytesPerPixel != 4) {
        *error = surface ? std::string("the window's pixels are not 32-bit")
                         : std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    w->staging_ =
        SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, surface->format->format);
    if (!w->staging_) {
        *error = std::string("cannot make the frame buffer: ") + SDL_GetError();
        return nullptr;
    }
    VM_LOGD(kTag, "%d x %d window, %s pixels", s.width, s.height,
            SDL_GetPixelFormatName(surface->format->format));
    return w;
}

SdlWindow::~SdlWindow() {
    if (staging_) SDL_FreeSurface(staging_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::run(eng::Director& director, eng::SoftwareFrameRenderer& renderer,
                    Lifecycle lifecycle, WindowEventSource* events) {
    lifecycle_ = std::move(lifecycle);
    SdlEventSource sdlEvents;
    WindowEventSource& source = events ? *events : sdlEvents;
    TimedRenderer timed(renderer);
    director.setFrameRenderer(&timed);
    FrameTimes times, whole;  // since the last report; the whole run
    const FrameTimes::Instant start = instant();
    times.start(start);
    double nextFrame = start.wall;
    double reported = start.wall;
    auto drain = [&] {
        SDL_Event event;
        while (source.poll(event))
            handle(event, director);
        // Straight away, not through the director's queue: a stopped director runs nothing
        // from its queue, so a return posted there would never be heard.
        applyLifecycle();
    };
    auto mark = [&](FrameTimes::Phase phase) { times.mark(phase, instant()); };
    while (!quit_) {
        drain();
        expireNotice();
        mark(FrameTimes::kEvents);
        if (quit_) break;
        if (!director.isAnimating()) {
            // In the background the game stands still: a stopped tick only drops the input
            // that came meanwhile. Wait for the window to come back.
            director.tick(0);
            source.wait(kAwayWaitMilliseconds);
            mark(FrameTimes::kWait);
            nextFrame = nowSeconds();
            continue;
        }
        timed.spent = {};
        director.tickMeasured(nowSeconds());
        mark(FrameTimes::kTick);
        times.move(FrameTimes::kTick, FrameTimes::kDraw, timed.spent);
        if (renderer.framesDrawn() != lastFrameDrawn_ || repaint_) {
            lastFrameDrawn_ = renderer.framesDrawn();
            present(renderer, times);
        }
        times.countFrame();
        if (nowSeconds() - reported >= kSplitReportSeconds) {
            VM_LOGD(kTag, "main thread %s", times.describe().c_str());
            whole.add(times);
            const FrameTimes::Instant now = instant();
            reported = now.wall;
            times.reset(now);
        }
        // Sleep until the next frame is due; events that wake the sleep are taken in at once
        // (the window's own, input for the next tick), and the sleep goes on.
        nextFrame += kFrameSeconds;
        for (double left = nextFrame - nowSeconds(); left > 0 && !quit_;
             left = nextFrame - nowSeconds()) {
            source.wait(std::max(1, static_cast<int>(left * 1000.0)));
            mark(FrameTimes::kWait);
            drain();
            mark(FrameTimes::kEvents);
            if (!director.isAnimating()) break;
        }
        if (nowSeconds() - nextFrame > 0.25) nextFrame = nowSeconds();  // a stall: start over
    }
    director.setFrameRenderer(nullptr);
    whole.add(times);
    VM_LOGD(kTag, "closed after %llu ticks, %.1f s of game time; main thread %s",
            static_cast<unsigned long long>(director.tickIndex()), director.time(),
            whole.describe().c_str());
}

void SdlWindow::present(const eng::SoftwareFrameRenderer& renderer, FrameTimes& times) {
    const eng::Image& frame = renderer.frame();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (!surface || frame.width != kFrameWidth || frame.height != kFrameHeight) return;
    // A new surface (after a resize or a switch to full screen) holds nothing yet.
    if (surface->w != surfaceSize_.width || surface->h != surfaceSize_.height) {
        surfaceSize_ = {surface->w, surface->h};
        repaint_ = true;
    }
    const FrameFit fit = fitFrame({surface->w, surface->h}, shape_);
    SDL_Rect to{fit.x, fit.y, fit.width, fit.height};
    if (repaint_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    auto* place = static_cast<uint8_t*>(surface->pixels) + fit.y * surface->pitch +
                  fit.x * surface->format->BytesPerPixel;
    const bool direct = !SDL_MUSTLOCK(surface);
    const bool grown = fit.width >= kFrameWidth && fit.height >= kFrameHeight;
    const bool plainBytes =
        surface->format->Rloss == 0 && surface->format->Gloss == 0 && surface->format->Bloss == 0;
    // Most of a frame is what the last one showed (on the title only the girls and the
    // stars move): rows that did not change are neither written nor sent again.
    std::vector<bool> rows = changedRows(frame, shown_);
    if (repaint_) rows.assign(rows.size(), true);
    std::vector<SDL_Rect> sent;
    if (direct && grown && plainBytes) {
        // The frame is opaque premultiplied RGBA, bytes in R, G, B, A order. Grown, the
        // nearest source pixel looks as good as a blend, and packing and scaling in one
        // pass costs little more than the copy.
        scaleNearest(frame, place, surface->pitch, fit.width, fit.height,
                     {surface->format->Rshift, surface->format->Gshift, surface->format->Bshift},
                     &rows);
        for (const auto& [first, last] : outputBands(rows, fit.height))
            sent.push_back({fit.x, fit.y + first, fit.width, last - first});
    } else {
        // Shrunk, every source pixel must count (a nearest pick drops thin lines), so the
        // frame is converted once and blended down.
        SDL_ConvertPixels(kFrameWidth, kFrameHeight, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(),
                          static_cast<int>(frame.stride()), staging_->format->format,
                          staging_->pixels, staging_->pitch);
        if (staging_->format->format == surface->format->format)
            SDL_SoftStretchLinear(staging_, nullptr, surface, &to);
        else
            SDL_BlitScaled(staging_, nullptr, surface, &to);
        sent.push_back(to);
    }
    if (shown_.width != frame.width || shown_.height != frame.height) {
        shown_ = frame;
    } else {
        for (int y = 0; y < frame.height; ++y) {
            if (rows[static_cast<size_t>(y)])
                std::memcpy(shown_.row(y), frame.row(y), frame.stride());
        }
    }
    times.mark(FrameTimes::kUpload, instant());
    if (repaint_)
        SDL_UpdateWindowSurface(window_);
    else if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
    repaint_ = false;
    ++framesShown_;
    times.mark(FrameTimes::kPresent, instant());
}

std::optional<eng::Vec2> SdlWindow::designPoint(float x, float y, eng::Size design) const {
    return windowToDesign({x, y}, currentFit(), design);
}

FrameFit SdlWindow::currentFit() const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return fitFrame({w, h}, shape_);
}

void SdlWindow::touch(eng::Director& director, eng::TouchPhase phase, int id, eng::Vec2 at) {
    VM_LOGD("input", "touch %s %d at (%.1f, %.1f)", phaseName(phase), id, at.x, at.y);
    director.queueTouch(phase, id, at);
}

int SdlWindow::fingerId(long long sdlFinger, bool claim) {
    if (const auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!claim) return 0;
    auto taken = [this](int candidate) {
        for (const auto& [finger, used] : fingers_) {
            if (used == candidate) return true;
        }
        return false;
    };
    int id = kMouseTouchId + 1;
    while (taken(id))
        ++id;
    fingers_[sdlFinger] = id;
    return id;
}

void SdlWindow::handle(const SDL_Event& e, eng::Director& director) {
    const eng::Size design = director.designSize();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A press on a bar touches nothing, and neither does the drag that follows it.
            const auto at =
                designPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y), design);
            if (!at) break;
            mouseDown_ = true;
            touch(director, eng::TouchPhase::Began, kMouseTouchId, *at);
            break;
        }
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: {
            const bool up = e.type == SDL_MOUSEBUTTONUP;
            if (!mouseDown_ || (up ? e.button.which : e.motion.which) == SDL_TOUCH_MOUSEID) break;
            if (up && e.button.button != SDL_BUTTON_LEFT) break;
            // A finger that slides off the picture stays on its edge.
            const FrameFit fit = currentFit();
            const float x = static_cast<float>(up ? e.button.x : e.motion.x);
            const float y = static_cast<float>(up ? e.button.y : e.motion.y);
            const auto at = windowToDesign(
                {std::clamp(x, static_cast<float>(fit.x), static_cast<float>(fit.x + fit.width)),
                 std::clamp(y, static_cast<float>(fit.y), static_cast<float>(fit.y + fit.height))},
                fit, design);
            if (!at) break;
            if (up) mouseDown_ = false;
            touch(director, up ? eng::TouchPhase::Ended : eng::TouchPhase::Moved, kMouseTouchId,
                  *at);
            break;
        }
        case SDL_MOUSEWHEEL:
            wheel(e, director);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            const long long finger = static_cast<long long>(e.tfinger.fingerId);
            int w = 1, h = 1;
            SDL_GetWindowSize(window_, &w, &h);
            const auto at = designPoint(e.tfinger.x * static_cast<float>(w),
                                        e.tfinger.y * static_cast<float>(h), design);
            if (down && !at) break;  // a finger put down on a bar
            const int id = fingerId(finger, down);
            if (id == 0) break;  // a finger that went down before we listened, or on a bar
            const auto phase = down                         ? eng::TouchPhase::Began
                               : e.type == SDL_FINGERMOTION ? eng::TouchPhase::Moved
                                                            : eng::TouchPhase::Ended;
            const FrameFit fit = currentFit();
            const eng::Vec2 edge{
                std::clamp(e.tfinger.x * static_cast<float>(w), static_cast<float>(fit.x),
                           static_cast<float>(fit.x + fit.width)),
                std::clamp(e.tfinger.y * static_cast<float>(h), static_cast<float>(fit.y),
                           static_cast<float>(fit.y + fit.height))};
            touch(director, phase, id, at ? *at : *windowToDesign(edge, fit, design));
            if (e.type == SDL_FINGERUP) fingers_.erase(finger);
            break;
        }
        case SDL_WINDOWEVENT:
            handleWindowEvent(e);
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (isFullScreenKey(e.key.keysym)) {
                setFullScreen(!isFullScreen());
                break;
            }
            if (!isBackKey(e.key.keysym.scancode)) break;
            VM_LOGD("input", "back key (%s)", SDL_GetScancodeName(e.key.keysym.scancode));
            director.queueBackKey();
            break;
        default:
            break;
    }
}

void SdlWindow::wheel(const SDL_Event& e, eng::Director& director) {
    if (mouseDown_) return;  // the button's drag already scrolls
    const auto at = designPoint(static_cast<float>(e.wheel.mouseX),
                                static_cast<float>(e.wheel.mouseY), director.designSize());
    if (!at) return;
    const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // Wheel away from the user shows what lies above: the finger moves down the screen,
    // which is down in design points too (y up). Right shows what lies to the right: the
    // finger moves left.
    const eng::Vec2 step{-e.wheel.preciseX * flip * kWheelNotchPoints / kWheelMoves,
                         -e.wheel.preciseY * flip * kWheelNotchPoints / kWheelMoves};
    if (step.x == 0 && step.y == 0) return;
    VM_LOGD("input", "wheel %.1f, %.1f at (%.1f, %.1f)", e.wheel.preciseX, e.wheel.preciseY, at->x,
            at->y);
    // A drag that is let go as a cancel: it scrolls what a finger would, and, never being a
    // tap, presses nothing where it ends.
    eng::Vec2 p = *at;
    director.queueTouch(eng::TouchPhase::Began, kMouseTouchId, p);
    for (int i = 0; i < kWheelMoves; ++i) {
        p = p + step;
        director.queueTouch(eng::TouchPhase::Moved, kMouseTouchId, p);
    }
    director.queueTouch(eng::TouchPhase::Cancelled, kMouseTouchId, p);
}

void SdlWindow::handleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            wantAway_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            wantAway_ = false;
            repaint_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            repaint_ = true;
            break;
        default:
            break;
    }
}

void SdlWindow::applyLifecycle() {
    if (wantAway_ == away_) return;
    away_ = wantAway_;
    VM_LOGD(kTag, "%s", away_ ? "to the background" : "back to the foreground");
    const auto& hook = away_ ? lifecycle_.enterBackground : lifecycle_.enterForeground;
    if (hook) hook();
}

bool SdlWindow::isFullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::setFullScreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        VM_LOGE(kTag, "cannot switch full screen %s: %s", on ? "on" : "off", SDL_GetError());
        return;
    }
    repaint_ = true;
    VM_LOGD(kTag, "full screen %s", on ? "on" : "off");
}

void SdlWindow::setIcon(const eng::Image& picture) {
    if (picture.width <= 0 || picture.height <= 0 || picture.rgba.empty()) return;
    // The window manager wants straight alpha.
    eng::Image straight = picture;
    for (size_t i = 0; i + 3 < straight.rgba.size(); i += 4) {
        const unsigned a = straight.rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (size_t c = 0; c < 3; ++c)
            straight.rgba[i + c] =
                static_cast<uint8_t>(std::min(255u, (straight.rgba[i + c] * 255u + a / 2) / a));
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        straight.rgba.data(), straight.width, straight.height, 32,
        static_cast<int>(straight.stride()), SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

eng::Image SdlWindow::windowPicture() const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return {};
    eng::Image out(surface->w, surface->h);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                      surface->pitch, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                      static_cast<int>(out.stride()));
    for (size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;  // the window has no alpha of its own
    return out;
}

void SdlWindow::showNotice(const std::string& text) {
    if (!window_) return;
    SDL_SetWindowTitle(window_, (std::string(kTitle) + " \u2014 " + text).c_str());
    noticeUntil_ = SDL_GetTicks() + kNoticeMilliseconds;
    if (noticeUntil_ == 0) noticeUntil_ = 1;
}

std::string SdlWindow::title() const {
    return window_ ? SDL_GetWindowTitle(window_) : "";
}

void SdlWindow::expireNotice() {
    if (noticeUntil_ == 0 || SDL_TICKS_PASSED(SDL_GetTicks(), noticeUntil_) == SDL_FALSE) return;
    noticeUntil_ = 0;
    SDL_SetWindowTitle(window_, kTitle);
}

}  // namespace host
