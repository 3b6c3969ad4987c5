#include "app/Screens.h"

#include "engine/base/Log.h"
#include "menus/SplashScreen.h"

namespace vm::app {

eng::Ptr<eng::Scene> buildScreen(Screen screen) {
    switch (screen) {
        case Screen::Splash:
            return SplashScreen::scene();
        case Screen::Title:
        case Screen::Chooser:
        case Screen::HairSalon:
        case Screen::Spa:
        case Screen::Makeup:
        case Screen::Dressup:
            break;
    }
    VM_LOGI("app", "the %s screen is not in this build yet", screenName(screen));
    return nullptr;
}

}  // namespace vm::app
