/*
 * Derives the scale factors from the current screen size and its orientation.
 */
#include "shell/Layout.h"

#include "shell/GameState.h"

namespace vm {

float POSX() {
    const float w = My_ScreenSize.width, h = My_ScreenSize.height;
    // A 1536 × 2048 screen gives 1536 / 768 = 2; turned to landscape, 2048 / 1024 is 2 again.
    return w < h ? w / 768.0f : w / 1024.0f;
}

float POSY() {
    const float w = My_ScreenSize.width, h = My_ScreenSize.height;
    return w > h ? h / 768.0f : h / 1024.0f;
}

float ViewScale() {
    return (POSX() + POSY()) * 0.5f;
}

}  // namespace vm
