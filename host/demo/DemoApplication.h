#pragma once

#include <memory>

#include "host/app/Application.h"

namespace host {

// What the program runs until the game plugs in: the demo scene, plus one host callback,
// "Hop" with a ball number 1-5, so that the host-callback path has something to reach.
std::unique_ptr<Application> makeDemoApplication();

}  // namespace host
