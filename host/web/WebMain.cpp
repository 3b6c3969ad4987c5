// The velvetmirror page: the game in a browser. The page (host/web/page/game.js) sets up the
// file system (the assets preloaded, the writable folder in IndexedDB), passes the command
// line, and then drives the game from requestAnimationFrame through the vm_* calls below.
// With --script the page plays a script on the fixed clock, as the headless runner does on
// the desktop, so that both can draw the same frames.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Game.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "host/app/Application.h"
#include "host/app/HostEvents.h"
#include "host/app/LogOutput.h"
#include "host/app/Options.h"
#include "host/app/Session.h"
#include "host/game/GameApplication.h"
#include "host/runner/ShownPictures.h"
#include "host/web/WebAudioPlayer.h"
#include "host/web/WebHostMethods.h"

EM_JS(void, vm_js_script_done, (int status), {
    if (Module.vmHost) Module.vmHost.scriptDone(status);
});

namespace host {
namespace {

constexpr const char* kTag = "web";

// The game as the page runs it: the desktop's host callbacks and launch, the page's host
// methods.
class WebApplication : public Application {
  public:
    explicit WebApplication(std::string language) : language_(std::move(language)) {}

    void registerHostEvents(HostEvents& events) override {
        events_ = &events;
        for (auto& [name, callback] : vm::app::hostCallbacks())
            events.add(name, callback);
    }

    void launch(eng::Engine& engine, const LaunchInfo&) override {
        eng::Director* director = &engine.director();
        HostEvents* events = events_;
        registerWebHostMethods(engine, language_,
                               [director, events](const std::string& name, const std::string& arg) {
                                   if (events) events->post(*director, name, arg);
                               });
        vm::app::launchGame();
    }

    void enterBackground() override { vm::app::enterBackground(); }
    void enterForeground() override { vm::app::enterForeground(); }

  private:
    std::string language_;
    HostEvents* events_ = nullptr;
};

// What lives from main() to the page's end. Declared in this order so that the engine, and
// every scene in it, goes before the game and the callbacks the scenes may still point at.
struct WebSession {
    LogOutput log;
    HostEvents events;
    std::unique_ptr<WebApplication> app;
    std::unique_ptr<eng::Engine> engine;
    eng::SoftwareFrameRenderer renderer;
    bool away = false;
};

WebSession* g_session = nullptr;

eng::Director* director() {
    return g_session ? &g_session->engine->director() : nullptr;
}

}  // namespace
}  // namespace host

extern "C" {

// A touch in design points (the page maps the canvas through the same fit it draws with).
// phase: 0 began, 1 moved, 2 ended, 3 cancelled.
EMSCRIPTEN_KEEPALIVE void vm_touch(int phase, int id, float x, float y) {
    if (auto* d = host::director()) {
        const eng::TouchPhase phases[] = {eng::TouchPhase::Began, eng::TouchPhase::Moved,
                                          eng::TouchPhase::Ended, eng::TouchPhase::Cancelled};
        d->queueTouch(phases[phase < 0 || phase > 3 ? 3 : phase], id, {x, y});
    }
}

EMSCRIPTEN_KEEPALIVE void vm_back() {
    if (auto* d = host::director()) d->queueBackKey();
}

// The page was hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void vm_set_away(int away) {
    auto* s = host::g_session;
    if (!s || s->away == (away != 0)) return;
    s->away = away != 0;
    VM_LOGD(host::kTag, "%s", s->away ? "to the background" : "back to the foreground");
    host::Application* app = s->app.get();
    if (s->away)
        s->engine->director().post([app] { app->enterBackground(); });
    else
        s->engine->director().post([app] { app->enterForeground(); });
}

// A host callback by name, as the desktop's --host-event sends it.
EMSCRIPTEN_KEEPALIVE void vm_host_event(const char* name, const char* arg) {
    if (auto* d = host::director()) host::g_session->events.post(*d, name, arg ? arg : "");
}

// One tick on the measured clock and its frame; 0 when the game stands (in the background),
// so the page keeps what it shows.
EMSCRIPTEN_KEEPALIVE int vm_frame(double nowSeconds) {
    auto* d = host::director();
    if (!d) return 0;
    // Even a standing game delivers its queued callbacks, so that coming back is heard.
    d->tickMeasured(nowSeconds);
    return d->isAnimating() ? 1 : 0;
}

// The frame buffer: 768 × 1024 opaque RGBA, rows top first.
EMSCRIPTEN_KEEPALIVE const uint8_t* vm_frame_pixels() {
    return host::g_session ? host::g_session->renderer.frame().rgba.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int vm_frame_width() {
    return host::g_session ? host::g_session->renderer.frame().width : 0;
}

EMSCRIPTEN_KEEPALIVE int vm_frame_height() {
    return host::g_session ? host::g_session->renderer.frame().height : 0;
}

// What the player sees, for the page's tests: the class of the running screen's layer
// (empty when none), and whether a picture is on screen by the headless runner's rules.
EMSCRIPTEN_KEEPALIVE const char* vm_screen_name() {
    static std::string name;
    name.clear();
    auto* d = host::director();
    if (const eng::Scene* scene = d ? d->runningScene() : nullptr) {
        if (const eng::Layer* layer = host::screenLayer(*scene)) name = layer->className();
    }
    return name.c_str();
}

EMSCRIPTEN_KEEPALIVE int vm_shows_picture(const char* file) {
    auto* d = host::director();
    const eng::Scene* scene = d ? d->runningScene() : nullptr;
    return scene && file && host::showsPicture(*scene, file, d->designSize()) ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
    const host::OptionsParse parsed = host::parseOptions(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "velvetmirror: %s\n", parsed.error.c_str());
        vm_js_script_done(2);
        return 2;
    }
    const host::Options& options = parsed.options;
    auto* s = new host::WebSession();  // lives as long as the page
    if (std::string error; !s->log.open(options.verbose, options.logFile, &error))
        std::fprintf(stderr, "velvetmirror: --log: %s\n", error.c_str());
    s->engine = std::make_unique<eng::Engine>();
    host::configureEngine(*s->engine, options);

    if (options.headless) {
        // The script plays to its end before main returns; the page then reads its shots.
        auto app = host::makeGameApplication(false);
        const int status = host::runHeadless(*s->engine, *app, s->events, options);
        std::fflush(stdout);
        vm_js_script_done(status);
        s->engine.reset();
        return status;
    }

    s->app = std::make_unique<host::WebApplication>(options.language);
    s->engine->setAudio(std::make_unique<host::WebAudioPlayer>(s->engine->files()));
    s->engine->director().setFrameRenderer(&s->renderer);
    host::g_session = s;
    host::startApplication(*s->engine, *s->app, s->events, options);
    VM_LOGD(host::kTag, "rasteriser: %d thread(s), SIMD level %d",
            s->engine->rasterizer().threadCount(),
            static_cast<int>(s->engine->rasterizer().simdLevel()));
    return 0;
}
