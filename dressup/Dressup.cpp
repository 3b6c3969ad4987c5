#include "dressup/Dressup.h"

#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"

namespace vm {

eng::Ptr<Dressup> Dressup::create() {
    eng::Ptr<Dressup> layer(new Dressup());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> Dressup::scene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto s = eng::Scene::create();
    s->addChild(layer);
    return s;
}

bool Dressup::init() {
    if (!eng::Layer::init()) return false;
    whichLevel = 4;
    GoogleAnalytics::sendScreen("velvetmirror_Dressup");
    auto background = eng::Sprite::create("Dressup_ipad.png");
    background->setPosition(384 * POSX(), 512 * POSY());
    background->setScale(POSX(), POSY());
    addChild(background);
    background_ = background.get();
    setBackKeyEnabled(true);
    return true;
}

void Dressup::onBackKey() {
    setBackKeyEnabled(false);
    goToScreen(Screen::Chooser, 1.5);
}

}  // namespace vm
