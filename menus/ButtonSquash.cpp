/*
 * Supplies the resting scale of menu buttons, two press animations that end on it, and a label
 * fitter.
 */
#include "menus/ButtonSquash.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

namespace vm {

float buttonScaleX() {
    return POSX();
}

float buttonScaleY() {
    return POSY() * Btn_Scale_Y;
}

// Each step scales to an absolute size, so an interrupted squash, run again, still ends at the
// resting scale after 0.5 s.
eng::Ptr<eng::FiniteTimeAction> buttonSquash() {
    const float v = ViewScale();
    return eng::Sequence::create(
        eng::ScaleTo::create(0.1, 1.1f * v, v), eng::ScaleTo::create(0.1, v, 1.1f * v),
        eng::ScaleTo::create(0.1, 1.1f * v, v), eng::ScaleTo::create(0.1, v, 1.1f * v),
        eng::ScaleTo::create(0.1, buttonScaleX(), buttonScaleY()));
}

eng::Ptr<eng::FiniteTimeAction> buttonPop() {
    return eng::Sequence::create(
        eng::ScaleTo::create(0.2, 0.9f * POSX(), 0.9f * POSY()),
        eng::EaseElasticOut::create(eng::ScaleTo::create(0.2, buttonScaleX(), buttonScaleY()),
                                    1.0));
}

// Only ever shrinks: size 40, width 300 and room 200 give floor(26.67) = 26. An empty label has no
// width and is left alone, which avoids dividing by zero.
void shrinkToFit(eng::Label& label, float room) {
    const float width = label.singleLineWidth();
    if (!(width > 0)) return;
    const float size = label.fontSize();
    const float fitted = std::floor(size * room / width);
    if (fitted < size) label.setFontSize(fitted);
}

}  // namespace vm
