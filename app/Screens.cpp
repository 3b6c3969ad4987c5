/*
 * Turns a Screen value into its scene by calling the static scene() of the matching class.
 * Navigation reaches it as the factory that launchGame installs, so a new screen needs a case
 * here.
 */
#include "app/Screens.h"

#include "dressup/Dressup.h"
#include "hairsalon/HairSalon.h"
#include "makeup/makeup.h"
#include "menus/Level_Screen.h"
#include "menus/Main_Screen.h"
#include "menus/SplashScreen.h"
#include "spa/SpaView.h"

namespace vm::app {

eng::Ptr<eng::Scene> buildScreen(Screen screen) {
    switch (screen) {
        case Screen::Splash:
            return SplashScreen::scene();
        case Screen::Title:
            return Main_Screen::scene();
        case Screen::Chooser:
            return Level_Screen::scene();
        case Screen::HairSalon:
            return HairSalon::scene();
        case Screen::Spa:
            return SpaView::scene();
        case Screen::Makeup:
            return makeup::scene();
        case Screen::Dressup:
            return Dressup::scene();
    }
    // Null is the answer for a value without a case.
    return nullptr;
}

}  // namespace vm::app
