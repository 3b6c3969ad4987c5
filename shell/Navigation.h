#pragma once

#include <functional>

#include "engine/scene/Scene.h"

namespace vm {

// The screens of the game. Screens never include each other: they ask for the next one by
// name here, and the composition root maps the name to the screen's scene().
enum class Screen { Splash, Title, Chooser, HairSalon, Spa, Makeup, Dressup };

const char* screenName(Screen screen);

// Builds the scene of a screen; nothing when the screen cannot be built.
using ScreenFactory = std::function<eng::Ptr<eng::Scene>(Screen)>;
void setScreenFactory(ScreenFactory factory);

// Replaces the running scene with a new one of the screen: directly when fadeSeconds is 0,
// otherwise through the round fade of that length. A screen that cannot be built is logged
// and the running scene stays.
void goToScreen(Screen screen, double fadeSeconds);

// Runs the screen as the first scene.
void runFirstScreen(Screen screen);

}  // namespace vm
