#pragma once

#include <memory>
#include <string>

namespace eng {
class Engine;
}

namespace host {

class HostEvents;

// What the command line tells the game about the session.
struct LaunchInfo {
    std::string language;  // a language code such as "fr" or "pt-BR"; empty for the default
};

// The game as the host sees it. The host sets up the engine (files, audio, clock, window or
// script) and then hands over; everything after launch() happens through the director.
class Application {
  public:
    virtual ~Application() = default;

    // Names the callbacks the game answers to (see HostEvents); none by default. Called
    // once, before launch().
    virtual void registerHostEvents(HostEvents& /*events*/) {}

    // Runs the first scene.
    virtual void launch(eng::Engine& engine, const LaunchInfo& info) = 0;

    // The window was minimised / brought back (a phone's app going to the background and
    // returning). Called on the main thread at the start of a tick.
    virtual void enterBackground() {}
    virtual void enterForeground() {}

    // A fault in the state the game keeps, for long random runs to check after every
    // event, told whether the app is in the background; empty when all holds.
    virtual std::string stateFault(bool /*away*/) const { return {}; }
};

}  // namespace host
