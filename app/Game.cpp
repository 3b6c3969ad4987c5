#include "app/Game.h"

#include <cstdio>

#include "app/Screens.h"
#include "engine/Engine.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/SpareWork.h"
#include "engine/scene/Director.h"
#include "shell/AppDelegate.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"

namespace vm::app {

void launchGame() {
    setScreenFactory(buildScreen);
    AppDelegate().applicationDidFinishLaunching();
    // The launch is the player's wait for the game to load: what the first screen queued to
    // load ahead for the next (the title's skeletons, the fonts of every script) is loaded
    // before the first frame, so that no frame has to.
    eng::Engine::current().spareWork().runAll();
}

std::vector<std::pair<std::string, HostCallback>> hostCallbacks() {
    return {
        {"ScaleMyView", [](const std::string& arg) { ScaleMyView(arg); }},
        {"saveShareCallback", [](const std::string&) { saveShareCallback(); }},
        {"isAdColonyAdAvailable", [](const std::string&) { isAdColonyAdAvailable(); }},
        {"AdColonyVideoShown", [](const std::string&) { AdColonyVideoShown(); }},
    };
}

void enterBackground() {
    AppDelegate().applicationDidEnterBackground();
}

void enterForeground() {
    AppDelegate().applicationWillEnterForeground();
}

std::string stateFault(bool away) {
    auto& engine = eng::Engine::current();
    const auto& audio = engine.audio();
    struct Channel {
        const char* name;
        int on;
        float volume;
    };
    const Channel channels[] = {{"music", music, audio.backgroundMusicVolume()},
                                {"effects", effects, audio.effectsVolume()}};
    for (const Channel& c : channels) {
        const float wanted = !away && c.on != 0 ? 1.0f : 0.0f;
        if (c.volume == wanted) continue;
        char text[160];
        std::snprintf(text, sizeof text, "the %s volume is %g with the switch %s%s", c.name,
                      static_cast<double>(c.volume), c.on != 0 ? "on" : "off",
                      away ? " and the app in the background" : "");
        return text;
    }
    if (away && engine.director().isAnimating())
        return "the animation loop runs with the app in the background";
    return {};
}

}  // namespace vm::app
