/*
 * Sets an activity's backdrop in place and fits layer and backdrop into the squeezed framing.
 */
#include "toolkit/ActivityFrame.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "shell/Layout.h"

namespace vm {

eng::Sprite* addActivityBackground(eng::Layer& layer, const std::string& file) {
    auto background = eng::Sprite::create(file);
    background->setPosition(384 * POSX(), 512 * POSY());
    background->setScale(POSX(), POSY());
    layer.addChild(background);
    return background.get();
}

void squeezeIntoActivityFrame(eng::Layer& layer, eng::Sprite& background) {
    background.setScaleY(1.5f);
    // Multiplies the current scale, so a second call on the same layer squeezes again: 0.7, then
    // 0.49 when POSY is 1.
    layer.setScaleY(layer.scaleY() * 0.7f * POSY());
    background.setPositionY(background.positionY() + 70);
    layer.setPositionY(layer.positionY() - 70);
}

}  // namespace vm
