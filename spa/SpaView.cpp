#include "spa/SpaView.h"

#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"

namespace vm {

eng::Ptr<SpaView> SpaView::create() {
    eng::Ptr<SpaView> layer(new SpaView());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> SpaView::scene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto s = eng::Scene::create();
    s->addChild(layer);
    return s;
}

bool SpaView::init() {
    if (!eng::Layer::init()) return false;
    GoogleAnalytics::sendScreen("velvetmirror_SpaView");
    clearCarriedLook();
    whichLevel = 2;
    panel_ = SettingPanal::attachTo(*this, kPanelZ);

    auto background = eng::Sprite::create("spa_ipadBg.png");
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

void SpaView::onBackKey() {
    setBackKeyEnabled(false);
    goToScreen(Screen::Chooser, 1.5);
}

}  // namespace vm
