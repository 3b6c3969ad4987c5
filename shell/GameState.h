#pragma once

#include "engine/base/Geometry.h"

namespace eng {
class Layer;
}

namespace vm {

class SettingPanal;

// The state that outlives scenes. Every variable starts with the value shown at process
// start, is touched on the main thread only and is never saved.

extern int whichLevel;  // the activity on screen: 1 hair salon, 2 spa, 3 makeup, 4 dress-up
extern int LanguageID;  // index of the device language table
extern int music;       // background-music switch: 1 on, 0 off
extern int effects;     // sound-effect switch: 1 on, 0 off
extern eng::Size My_ScreenSize;  // layout reference size behind POSX and POSY
extern float GlobalSizeX;
extern float GlobalSizeY;
extern bool isIphone5;
extern bool isIphone6;
extern bool isIphone;  // never set; tested together with isIphone5
extern int I5_Width;
extern int I5_Height;  // never set
extern float Btn_Scale_Y;
extern float ScalePixels;
extern bool IsScaleWithAnimation;
extern bool isMultiLanguagePopupOpen;
extern bool isMainScreen;
extern eng::Layer* lang;  // the language popup the title screen opened (its scene owns it)
extern int flgEyeShadow_type;
extern int flgEyeBraw_type;
extern int flgBlush_type;
extern int flgLips_type;
extern int eyelash_no;
extern int eyeliner_no;
inline constexpr int kPreValueCount = 20;
extern int preValue[kPreValueCount];
extern int preValue12[kPreValueCount];
extern bool EyeShadow_okok;
extern bool EyeBraw_okok;
extern bool Blush_okok;
extern bool EyeShadow_okok12;
extern bool EyeBraw_okok12;
extern bool Blush_okok12;
extern bool saveLips;
extern SettingPanal* hair_setting;  // the hair salon's settings panel (its scene owns it)
extern int temp;

// Puts every variable back to its process-start value (tests start each case from here).
void resetGameState();

// Clears the carried makeup look: the type numbers, eyelash and eyeliner, and every entry
// of preValue and preValue12. The title screen, the hair salon and the spa do it when built.
void clearCarriedLook();

}  // namespace vm
