#include "makeup/makeup.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "toolkit/ActivityFrame.h"

namespace vm {

eng::Ptr<makeup> makeup::create() {
    eng::Ptr<makeup> layer(new makeup());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> makeup::scene() {
    return eng::Scene::holding(create());
}

bool makeup::init() {
    if (!eng::Layer::init()) return false;
    GoogleAnalytics::sendScreen("velvetmirror_makeup");
    whichLevel = 3;
    panel_ = SettingPanal::attachTo(*this, kPanelZ);

    background_ = addActivityBackground(*this, "makeup_I Pad Size.png");
    squeezeIntoActivityFrame(*this, *background_);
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
