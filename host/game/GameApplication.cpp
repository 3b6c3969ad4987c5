#include "host/game/GameApplication.h"

#include "app/Game.h"
#include "engine/Engine.h"
#include "host/app/HostEvents.h"
#include "host/game/DesktopHostMethods.h"

namespace host {
namespace {

class GameApplication : public Application {
  public:
    GameApplication(bool windowed, std::function<void(const std::string&)> showNotice)
        : windowed_(windowed), showNotice_(std::move(showNotice)) {}

    void registerHostEvents(HostEvents& events) override {
        for (auto& [name, callback] : vm::app::hostCallbacks())
            events.add(name, callback);
    }

    void launch(eng::Engine& engine, const LaunchInfo& info) override {
        registerDesktopHostMethods(engine,
                                   DesktopHostSettings{info.language, windowed_, showNotice_});
        vm::app::launchGame();
    }

    void enterBackground() override { vm::app::enterBackground(); }
    void enterForeground() override { vm::app::enterForeground(); }

  private:
    bool windowed_;
    std::function<void(const std::string&)> showNotice_;
};

}  // namespace

std::unique_ptr<Application> makeGameApplication(
    bool windowed, std::function<void(const std::string&)> showNotice) {
    return std::make_unique<GameApplication>(windowed, std::move(showNotice));
}

}  // namespace host
