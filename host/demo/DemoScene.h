#pragma once

#include "engine/scene/Scene.h"

namespace host {

// A small scene that exercises the engine until the game's own screens exist: a few
// sprites, looping actions and a layer that answers touches.
eng::Ptr<eng::Scene> makeDemoScene();

}  // namespace host
