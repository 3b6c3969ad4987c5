#pragma once

#include "engine/scene/Scene.h"
#include "shell/Navigation.h"

namespace vm::app {

// The scene of every screen the game has: the one place that knows them all.
eng::Ptr<eng::Scene> buildScreen(Screen screen);

}  // namespace vm::app
