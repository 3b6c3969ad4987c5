/*
 * Shows one stretched picture as the first screen and uses its short time on display to queue the
 * title's file loading, then goes to the title. The layout reads My_ScreenSize, so the launch must
 * have set it before the scene is built.
 */
#include "menus/SplashScreen.h"

#include "engine/Engine.h"
#include "menus/Main_Screen.h"

#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"

namespace vm {

eng::Ptr<SplashScreen> SplashScreen::create() {
    eng::Ptr<SplashScreen> layer(new SplashScreen());
    // A failed init gives the caller null instead of a half-built layer.
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> SplashScreen::scene() {
    return eng::Scene::holding(create());
}

bool SplashScreen::init() {
    if (!eng::Layer::init()) return false;
    isMainScreen = false;
    demoClass::LUMPromotion_HideMoreButton();
    demoClass::LUMPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    auto splash = eng::Sprite::create("Splash_ipad_Potrait@Normal.png");
    splash->setPosition(My_ScreenSize.width / 2, My_ScreenSize.height / 2);
    splash->setScale(POSX(), POSY());
    addChild(splash);
    // A plain pointer: the child list, not this field, keeps the sprite alive.
    splash_ = splash.get();
    // The title's files are read while the splash shows, which costs it nothing.
    Main_Screen::prepareAhead(eng::Engine::current().spareWork());
    scheduleOnce("toTitle", 0.5f, [](float) { goToScreen(Screen::Title, 0); });
    return true;
}

}  // namespace vm
