/*
 * Builds the small contact rectangles that the spa tools test, from design points and the current
 * screen scale.
 */
#include "spa/SpaLayout.h"

#include "shell/GameState.h"
#include "shell/Layout.h"

namespace vm::spa {

eng::Rect rubSpot(int i) {
    const eng::Vec2 p = kRubSpotPoints[static_cast<size_t>(i)];
    // The 50 is subtracted before scaling: on a 768 × 1024 screen, point (317, 760) gives a square
    // at (317, 710).
    return {p.x * POSX(), (p.y - 50) * POSY(), 5 * POSX(), 5 * POSY()};
}

eng::Rect powderSpot(int i) {
    const eng::Vec2 p = kPowderSpotPoints[static_cast<size_t>(i)];
    // Here I5_Height is subtracted after scaling, in screen units.
    return {p.x * POSX(), p.y * POSY() - static_cast<float>(I5_Height), 5 * POSX(), 5 * POSY()};
}

}  // namespace vm::spa
