#include "spa/SpaView.h"

#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "toolkit/ActivityFrame.h"

namespace vm {

eng::Ptr<SpaView> SpaView::create() {
    eng::Ptr<SpaView> layer(new SpaView());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> SpaView::scene() {
    return eng::Scene::holding(create());
}

bool SpaView::init() {
    if (!eng::Layer::init()) return false;
    GoogleAnalytics::sendScreen("velvetmirror_SpaView");
    clearCarriedLook();
    whichLevel = 2;
    panel_ = SettingPanal::attachTo(*this, kPanelZ);

    background_ = addActivityBackground(*this, "spa_ipadBg.png");
    squeezeIntoActivityFrame(*this, *background_);
    setBackKeyEnabled(true);
    return true;
}

void SpaView::onBackKey() {
    setBackKeyEnabled(false);
    goToScreen(Screen::Chooser, 1.5);
}

}  // namespace vm
