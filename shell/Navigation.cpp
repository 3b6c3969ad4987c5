/*
 * Turns a screen name into a scene through an installed factory and hands it to the director.
 * setScreenFactory has to run before the first navigation, because without a factory every build
 * fails and is logged.
 */
#include "shell/Navigation.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace vm {
namespace {

// The function-local static is created on first use, so the factory does not depend on the
// initialisation order of other globals.
ScreenFactory& factory() {
    static ScreenFactory f;
    return f;
}

eng::Ptr<eng::Scene> build(Screen screen) {
    eng::Ptr<eng::Scene> scene = factory() ? factory()(screen) : nullptr;
    if (!scene)
        VM_LOGE("navigation", "cannot build the %s screen; staying where we are",
                screenName(screen));
    return scene;
}

}  // namespace

const char* screenName(Screen s) {
    switch (s) {
        case Screen::Splash:
            return "splash";
        case Screen::Title:
            return "title";
        case Screen::Chooser:
            return "activity chooser";
        case Screen::HairSalon:
            return "hair salon";
        case Screen::Spa:
            return "spa";
        case Screen::Makeup:
            return "makeup";
        case Screen::Dressup:
            return "dress-up";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "unknown";
}

void setScreenFactory(ScreenFactory f) {
    factory() = std::move(f);
}

void goToScreen(Screen screen, double fadeSeconds) {
    // The scene is built before the director is touched, so a failure leaves the running scene in
    // place.
    eng::Ptr<eng::Scene> scene = build(screen);
    if (!scene) return;
    auto& director = eng::Engine::current().director();
    if (fadeSeconds > 0)
        director.replaceScene(scene, eng::FadeTransition{fadeSeconds});
    else
        director.replaceScene(scene);
}

void runFirstScreen(Screen screen) {
    if (eng::Ptr<eng::Scene> scene = build(screen))
        eng::Engine::current().director().runWithScene(scene);
}

}  // namespace vm
