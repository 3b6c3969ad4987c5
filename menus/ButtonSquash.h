#pragma once

#include "engine/actions/Action.h"
#include "engine/scene/Label.h"

namespace vm {

// What the title screen and the activity chooser share: the menu button scale, the two
// button answers and the shrink-to-fit rule of their texts.

// Menu buttons are scaled POSX horizontally and POSY × Btn_Scale_Y vertically.
float buttonScaleX();
float buttonScaleY();

// The title screen's squash (0.5 s): four 0.1 s steps to (1.1 V, V), (V, 1.1 V), (1.1 V, V),
// (V, 1.1 V), V = ViewScale, then 0.1 s back to the button scale.
eng::Ptr<eng::FiniteTimeAction> buttonSquash();

// The chooser's two-step squash (0.4 s): 0.2 s to 0.9 × (POSX, POSY), then 0.2 s back to the
// button scale with an elastic-out easing of period 1.0.
eng::Ptr<eng::FiniteTimeAction> buttonPop();

// Shrinks the label's font so that its single-line text fits `room` points: the new size is
// the integer part of size × room / width, taken only when it is smaller.
void shrinkToFit(eng::Label& label, float room);

}  // namespace vm
