#include "host/sdl/SdlWindow.h"

#include <SDL.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "host/app/WindowGeometry.h"

namespace host {
namespace {
// How long a notice stays in the title bar.
constexpr uint32_t kNoticeMilliseconds = 4000;
}  // namespace
namespace {

constexpr const char* kTag = "window";
constexpr int kMouseTouchId = 1;
constexpr double kFrameSeconds = 1.0 / 60.0;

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

WindowSize screenSize() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        return {usable.w, usable.h};
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        return {mode.w, mode.h};
    return {1080, 1920};
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(std::optional<WindowSize> size, std::string* error) {
    // Touches are touches and the mouse is the mouse: no synthesized copies of either.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const WindowSize s = size ? *size : defaultWindowSize(screenSize());
    w->window_ =
        SDL_CreateWindow("Velvet Mirror", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                         s.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->renderer_ =
        SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0) {
        w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        VM_LOGD(kTag, "%d x %d window, %s renderer%s", s.width, s.height, info.name,
                w->vsync_ ? " with vsync" : ", frames capped at 60 Hz");
    }
    // The frame is opaque premultiplied RGBA, bytes in R, G, B, A order.
    w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_RGBA32,
                                    SDL_TEXTUREACCESS_STREAMING, 768, 1024);
    if (!w->texture_) {
        *error = std::string("cannot make the frame texture: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetTextureBlendMode(w->texture_, SDL_BLENDMODE_NONE);
    return w;
}

SdlWindow::~SdlWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::run(eng::Director& director, eng::SoftwareFrameRenderer& renderer,
                    Lifecycle lifecycle) {
    lifecycle_ = std::move(lifecycle);
    director.setFrameRenderer(&renderer);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    double nextFrame = now();
    const double start = nextFrame;
    for (uint64_t frames = 1; !quit_; ++frames) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            handle(event, director);
        if (quit_) break;
        if (!director.isAnimating()) {
            // Minimised: the game stands still, so wait for the window to come back.
            SDL_WaitEventTimeout(nullptr, 100);
            nextFrame = now();
            continue;
        }
        director.tickMeasured(now());
        present(renderer);
        expireNotice();
        if (vsync_ && frames == 60 && now() - start < 60 / 100.0) {
            // Some drivers claim vsync and then present at once; don't spin the CPU.
            VM_LOGD(kTag, "vsync does not hold back frames; capping at 60 Hz");
            vsync_ = false;
            nextFrame = now();
        }
        if (vsync_) continue;
        nextFrame += kFrameSeconds;
        const double wait = nextFrame - now();
        if (wait > 0) {
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        } else if (wait < -0.25) {
            nextFrame = now();  // far behind (a stall): start the cadence over
        }
    }
    director.setFrameRenderer(nullptr);
    VM_LOGD(kTag, "closed after %llu ticks, %.1f s of game time",
            static_cast<unsigned long long>(director.tickIndex()), director.time());
}

void SdlWindow::present(const eng::SoftwareFrameRenderer& renderer) {
    const eng::Image& frame = renderer.frame();
    if (frame.width == 768 && frame.height == 1024)
        SDL_UpdateTexture(texture_, nullptr, frame.rgba.data(), static_cast<int>(frame.stride()));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);  // the whole window, both ways
    SDL_RenderPresent(renderer_);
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
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const WindowSize window{w, h};
    const eng::Size design = director.designSize();
    auto mouseTouch = [&](eng::TouchPhase phase, int x, int y) {
        touch(director, phase, kMouseTouchId,
              windowToDesign({static_cast<float>(x), static_cast<float>(y)}, window, design));
    };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            mouseTouch(eng::TouchPhase::Began, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouseTouch(eng::TouchPhase::Moved, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            mouseTouch(eng::TouchPhase::Ended, e.button.x, e.button.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            const int id = fingerId(static_cast<long long>(e.tfinger.fingerId), down);
            if (id == 0) break;  // a finger that went down before we listened
            const auto phase = down                         ? eng::TouchPhase::Began
                               : e.type == SDL_FINGERMOTION ? eng::TouchPhase::Moved
                                                            : eng::TouchPhase::Ended;
            touch(director, phase, id, fractionToDesign({e.tfinger.x, e.tfinger.y}, design));
            if (e.type == SDL_FINGERUP) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            break;
        }
        case SDL_WINDOWEVENT: {
            const bool minimised = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
            const bool back = e.window.event == SDL_WINDOWEVENT_RESTORED ||
                              e.window.event == SDL_WINDOWEVENT_SHOWN;
            if (!(minimised && !minimised_) && !(back && minimised_)) break;
            minimised_ = minimised;
            VM_LOGD(kTag, "%s", minimised ? "to the background" : "back to the foreground");
            auto& hook = minimised ? lifecycle_.enterBackground : lifecycle_.enterForeground;
            if (hook) director.post(hook);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat || !isBackKey(e.key.keysym.scancode)) break;
            VM_LOGD("input", "back key (%s)", SDL_GetScancodeName(e.key.keysym.scancode));
            director.queueBackKey();
            break;
        default:
            break;
    }
}

void SdlWindow::showNotice(const std::string& text) {
    if (!window_) return;
    SDL_SetWindowTitle(window_, ("Velvet Mirror \u2014 " + text).c_str());
    noticeUntil_ = SDL_GetTicks() + kNoticeMilliseconds;
    if (noticeUntil_ == 0) noticeUntil_ = 1;
}

void SdlWindow::expireNotice() {
    if (noticeUntil_ == 0 || SDL_TICKS_PASSED(SDL_GetTicks(), noticeUntil_) == SDL_FALSE) return;
    noticeUntil_ = 0;
    SDL_SetWindowTitle(window_, "Velvet Mirror");
}

}  // namespace host
