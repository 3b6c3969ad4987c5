#pragma once

#include <string>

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

// Shows a notice in the open window without blocking; does nothing when no window is open.
void showDesktopNotice(const std::string& text);

// Closes the open window after the current tick, as the player closing it would; does
// nothing when no window is open.
void quitDesktop();

}  // namespace host
