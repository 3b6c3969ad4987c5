#include "hairsalon/HairSalon.h"

#include "shell/GameState.h"
#include "shell/HostCalls.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "toolkit/ActivityFrame.h"

namespace vm {

eng::Ptr<HairSalon> HairSalon::create() {
    eng::Ptr<HairSalon> layer(new HairSalon());
    return layer->init() ? layer : nullptr;
}

eng::Ptr<eng::Scene> HairSalon::scene() {
    return eng::Scene::holding(create());
}

HairSalon::~HairSalon() {
    // The shared reference must not outlive the salon that owns the panel.
    if (hair_setting == panel_) hair_setting = nullptr;
}

bool HairSalon::init() {
    if (!eng::Layer::init()) return false;
    whichLevel = 1;
    GoogleAnalytics::sendScreen("velvetmirror_HairSalon");
    clearCarriedLook();
    panel_ = SettingPanal::attachTo(*this, kPanelZ);
    hair_setting = panel_;

    background_ = addActivityBackground(*this, "ph1_Background.png");

    auto character = eng::Layer::create();
    addChild(character, 0);
    characterLayer_ = character.get();

    // The salon's own framing: only the character is squeezed, and the panel is brought down
    // and squeezed to sit at the top edge of the unsqueezed salon.
    characterLayer_->setScaleY(characterLayer_->scaleY() * POSY() * 0.7f);
    if (panel_) {
        panel_->setPositionY(panel_->positionY() - 150);
        panel_->setScaleY(panel_->scaleY() * 0.7f);
    }
    setBackKeyEnabled(true);
    return true;
}

void HairSalon::onBackKey() {
    setBackKeyEnabled(false);
    goToScreen(Screen::Chooser, 1.5);
}

}  // namespace vm
