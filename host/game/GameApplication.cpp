/*
 * Joins the game to the host in both directions. The host's events receive the game's callbacks,
 * and the engine receives desktop methods whose replies come back through the same events object.
 * registerHostEvents() must run before launch(), which copies the pointer stored there; without it
 * the replies are dropped.
 */
#include "host/game/GameApplication.h"

#include "app/Game.h"
#include "engine/Engine.h"
#include "engine/scene/Director.h"
#include "host/app/HostEvents.h"
#include "host/game/DesktopHostMethods.h"

namespace host {
namespace {

class GameApplication : public Application {
  public:
    GameApplication(bool windowed, std::function<void(const std::string&)> showNotice,
                    std::function<void()> quit)
        : windowed_(windowed), showNotice_(std::move(showNotice)), quit_(std::move(quit)) {}

    void registerHostEvents(HostEvents& events) override {
        events_ = &events;
        for (auto& [name, callback] : vm::app::hostCallbacks())
            events.add(name, callback);
    }

    void launch(eng::Engine& engine, const LaunchInfo& info) override {
        eng::Director* director = &engine.director();
        HostEvents* events = events_;
        // This lambda lives on in the registered host methods, so it captures two plain pointers
        // by value. The director and the events object must both outlast the last host call.
        auto post = [director, events](const std::string& name, const std::string& arg) {
            if (events) events->post(*director, name, arg);
        };
        // The methods must be in place before launchGame(), so that the game can call its host
        // while it starts.
        registerDesktopHostMethods(
            engine, DesktopHostSettings{info.language, windowed_, showNotice_, post, quit_});
        vm::app::launchGame();
    }

    void enterBackground() override { vm::app::enterBackground(); }
    void enterForeground() override { vm::app::enterForeground(); }
    std::string stateFault(bool away) const override { return vm::app::stateFault(away); }

  private:
    bool windowed_;
    HostEvents* events_ = nullptr;
    std::function<void(const std::string&)> showNotice_;
    std::function<void()> quit_;
};

}  // namespace

std::unique_ptr<Application> makeGameApplication(bool windowed,
                                                 std::function<void(const std::string&)> showNotice,
                                                 std::function<void()> quit) {
    return std::make_unique<GameApplication>(windowed, std::move(showNotice), std::move(quit));
}

}  // namespace host
