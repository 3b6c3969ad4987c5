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

// What is wrong with the state the game keeps across screens, checked by long random runs
// after every event; empty when all holds: the volumes follow the music and effect switches,
// and while the app is in the background (`away`) both are 0 and the animation loop stands.
std::string stateFault(bool away);

}  // namespace vm::app
