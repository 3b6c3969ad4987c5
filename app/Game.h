#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vm::app {

// Wires navigation to the screens and runs the launch (the splash comes up).
void launchGame();

// The host callbacks the game answers to, by name, each taking its string argument.
using HostCallback = std::function<void(const std::string& arg)>;
std::vector<std::pair<std::string, HostCallback>> hostCallbacks();

// The application going to the background and coming back.
void enterBackground();
void enterForeground();

}  // namespace vm::app
