#pragma once

#include "host/app/Options.h"

namespace eng {
class Engine;
}

namespace host {

class Application;
class HostEvents;

// The played session: the window, real sound and the measured clock. Returns the exit
// status (1 when no window can be opened).
int runDesktop(eng::Engine& engine, Application& app, HostEvents& events, const Options& options);

}  // namespace host
