#include "hairsalon/HairSalon.h"

#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"

namespace vm {

eng::Ptr<HairSalon> HairSalon::create() {
    eng::Ptr<HairSalon> layer(new HairSalon());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> HairSalon::scene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto s = eng::Scene::create();
    s->addChild(layer);
    return s;
}

bool HairSalon::init() {
    if (!eng::Layer::init()) return false;
    whichLevel = 1;
    GoogleAnalytics::sendScreen("velvetmirror_HairSalon");
    clearCarriedLook();
    auto background = eng::Sprite::create("ph1_Background.png");
    background->setPosition(384 * POSX(), 512 * POSY());
    background->setScale(POSX(), POSY());
    addChild(background);
    background_ = background.get();
    setBackKeyEnabled(true);
    return true;
}

void HairSalon::onBackKey() {
    setBackKeyEnabled(false);
    goToScreen(Screen::Chooser, 1.5);
}

}  // namespace vm
