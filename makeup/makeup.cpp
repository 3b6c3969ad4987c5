#include "makeup/makeup.h"

#include "engine/Engine.h"
#include "engine/render/TextureCache.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"

namespace vm {

eng::Ptr<makeup> makeup::create() {
    eng::Ptr<makeup> layer(new makeup());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> makeup::scene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto s = eng::Scene::create();
    s->addChild(layer);
    return s;
}

bool makeup::init() {
    if (!eng::Layer::init()) return false;
    whichLevel = 3;
    GoogleAnalytics::sendScreen("velvetmirror_makeup");
    auto background = eng::Sprite::create("makeup_I Pad Size.png");
    background->setPosition(384 * POSX(), 512 * POSY());
    background->setScale(POSX(), POSY());
    addChild(background);
    background_ = background.get();
    setBackKeyEnabled(true);
    return true;
}

void makeup::onBackKey() {
    setBackKeyEnabled(false);
    goToScreen(Screen::Chooser, 1.5);
}

void makeup::saveImages(int /*part*/) {
    eng::Engine::current().textures().removeAll();
}

}  // namespace vm
