#include "app/Game.h"

#include "app/Screens.h"
#include "shell/AppDelegate.h"
#include "shell/Navigation.h"

namespace vm::app {

void launchGame() {
    setScreenFactory(buildScreen);
    AppDelegate().applicationDidFinishLaunching();
}

std::vector<std::pair<std::string, HostCallback>> hostCallbacks() {
    return {
        {"ScaleMyView", [](const std::string& arg) { ScaleMyView(arg); }},
        {"saveShareCallback", [](const std::string&) { saveShareCallback(); }},
        {"isAdColonyAdAvailable", [](const std::string&) { isAdColonyAdAvailable(); }},
        {"AdColonyVideoShown", [](const std::string&) { AdColonyVideoShown(); }},
    };
}

void enterBackground() {
    AppDelegate().applicationDidEnterBackground();
}

void enterForeground() {
    AppDelegate().applicationWillEnterForeground();
}

}  // namespace vm::app
