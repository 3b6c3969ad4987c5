/*
 * Defines the variables that scenes share and the two ways to put them back. resetGameState
 * restores everything and leaves the makeup numbers to clearCarriedLook, which screens can also
 * call alone. Each starting value stands both in its definition and in a reset, so the two must be
 * changed together.
 */
#include "shell/GameState.h"

#include <algorithm>
#include <iterator>

namespace vm {

int whichLevel = 1;
int LanguageID = 13;
int music = 1;
int effects = 1;
// Empty until the launch chooses a design frame.
eng::Size My_ScreenSize{0, 0};
float GlobalSizeX = 0;
float GlobalSizeY = 0;
bool isIphone5 = false;
bool isIphone6 = false;
bool isIphone = false;
int I5_Width = 0;
int I5_Height = 0;
float Btn_Scale_Y = 1.0f;
float ScalePixels = 100.0f;
bool IsScaleWithAnimation = false;
bool isMultiLanguagePopupOpen = false;
bool isMainScreen = false;
eng::Layer* lang = nullptr;
int flgEyeShadow_type = 0;
int flgEyeBraw_type = 0;
int flgBlush_type = 0;
int flgLips_type = 0;
int eyelash_no = 0;
int eyeliner_no = 0;
int preValue[kPreValueCount] = {};
int preValue12[kPreValueCount] = {};
bool EyeShadow_okok = false;
bool EyeBraw_okok = false;
bool Blush_okok = false;
bool EyeShadow_okok12 = false;
bool EyeBraw_okok12 = false;
bool Blush_okok12 = false;
bool saveLips = false;
SettingPanal* hair_setting = nullptr;
int temp = 1;

// Leaves the okok flags and saveLips as they are; only resetGameState puts those back.
void clearCarriedLook() {
    flgLips_type = 0;
    flgBlush_type = 0;
    flgEyeBraw_type = 0;
    flgEyeShadow_type = 0;
    std::fill(std::begin(preValue), std::end(preValue), 0);
    std::fill(std::begin(preValue12), std::end(preValue12), 0);
    eyeliner_no = 0;
    eyelash_no = 0;
}

void resetGameState() {
    whichLevel = 1;
    LanguageID = 13;
    music = 1;
    effects = 1;
    My_ScreenSize = {0, 0};
    GlobalSizeX = 0;
    GlobalSizeY = 0;
    isIphone5 = false;
    isIphone6 = false;
    isIphone = false;
    I5_Width = 0;
    I5_Height = 0;
    Btn_Scale_Y = 1.0f;
    ScalePixels = 100.0f;
    IsScaleWithAnimation = false;
    isMultiLanguagePopupOpen = false;
    isMainScreen = false;
    // Dropped, not deleted: the popup belongs to its scene. The same holds for hair_setting below.
    lang = nullptr;
    clearCarriedLook();
    EyeShadow_okok = false;
    EyeBraw_okok = false;
    Blush_okok = false;
    EyeShadow_okok12 = false;
    EyeBraw_okok12 = false;
    Blush_okok12 = false;
    saveLips = false;
    hair_setting = nullptr;
    temp = 1;
}

}  // namespace vm
