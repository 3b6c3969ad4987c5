#include "makeup/makeup.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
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
    GoogleAnalytics::sendScreen("velvetmirror_makeup");
    whichLevel = 3;
    panel_ = SettingPanal::attachTo(*this, kPanelZ);

    auto background = eng::Sprite::create("makeup_I Pad Size.png");
    background->setPosition(384 * POSX(), 512 * POSY());
    background->setScale(POSX(), POSY());
    addChild(background);
    background_ = background.get();

    // The activities' framing: the layer squeezed to 0.7 of its height, the background
    // stretched so that it still fills the frame.
    background_->setScaleY(1.5f);
    setScaleY(scaleY() * 0.7f * POSY());
    background_->setPositionY(background_->positionY() + 70);
    setPositionY(positionY() - 70);
    setBackKeyEnabled(true);
    return true;
}

void makeup::onBackKey() {
    setBackKeyEnabled(false);
    goToScreen(Screen::Chooser, 1.5);
}

void makeup::saveImages(int part) {
    VM_LOGD("makeup", "saveImages %d", part);
    eng::Engine::current().textures().removeAll();
}

void makeup::saveLook() {
    for (int part : {1, 2, 3, 4})
        saveImages(part);
}

}  // namespace vm
