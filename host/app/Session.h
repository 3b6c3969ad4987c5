#pragma once

#include "host/app/Options.h"

namespace eng {
class Engine;
}

namespace host {

class Application;
class HostEvents;

// Applies the command line to a fresh engine: asset folders, writable folder, random seed,
// the font map found among the assets, and the logical window size the game sees.
void configureEngine(eng::Engine& engine, const Options& options);

// Lets the game register its callbacks, runs its first scene and queues the --host-event
// calls for the start of the first tick.
void startApplication(eng::Engine& engine, Application& app, HostEvents& events,
                      const Options& options);

// --check-assets: prints each missing or broken asset of the list (the game's manifest among
// the asset folders when `listFile` is empty) with the reason, one per line.
// Returns the exit status: 0 when all were found, 1 otherwise.
int runAssetCheck(eng::Engine& engine, const std::string& listFile);

// --headless: plays the script, or runs --seconds of game time. Returns the exit status.
int runHeadless(eng::Engine& engine, Application& app, HostEvents& events, const Options& options);

}  // namespace host
