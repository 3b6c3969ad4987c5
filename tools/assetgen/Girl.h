#pragma once

#include <cairo.h>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Painter.h"

namespace art {

// The girl's face, laid out once in the big-face coordinates shared by the spa, the makeup
// table and the hair salon (layer points, y up: eyes at (268, 562) and (495, 562), brows at
// y 630, lips at (386, 395), chin near y 305). Each face picture draws some of its parts.
enum FacePart : unsigned {
    kSkin = 1u << 0,  // face, ears, neck and shoulders
    kEyeWhiteL = 1u << 1,
    kEyeWhiteR = 1u << 2,
    kIrisL = 1u << 3,
    kIrisR = 1u << 4,
    kLidL = 1u << 5,  // upper lid line and lashes, open
    kLidR = 1u << 6,
    kLidsClosed = 1u << 7,
    kBrows = 1u << 8,
    kLips = 1u << 9,
    kBlush = 1u << 10,
    kNose = 1u << 11,
    kShadow = 1u << 12,  // eye shadow on the lids
    kLiner = 1u << 13,
    kBrowSkin = 1u << 14,   // bare skin behind the brows
    kLidSkin = 1u << 15,    // bare lids
    kCheekSkin = 1u << 16,  // bare cheeks
    kMouth = 1u << 17,      // the salon's expression mouths
    kHead = 1u << 18,       // face and ears only (no neck or shoulders)
    // Eye-shaped openings cut through everything drawn so far, with the lids and lashes drawn
    // around them: for pictures that the game lays over the eye whites and eyeballs, so that
    // the eyes show through (and a moving eyeball is framed by the lids).
    kEyeHoles = 1u << 19,
};

struct FaceLook {
    Color skin = hex("#ffd9c2");
    Color iris = hex("#5a8fd8");
    Color brow = hex("#7a4a2a");
    Color lips = hex("#ee6f8f");
    Color blush = hex("#ff8fa8");
    Color shadow = hex("#b88ae0");
    Color liner = hex("#3a2030");
    int lashStyle = 0;   // 0 plain, 1-4 the makeup styles
    int linerStyle = 0;  // 0 plain, 1-4
    int browStyle = 0;   // 0 plain, 1-4 applier shapes
    int mouth = 0;       // 0 smile, 1 happy, 2 sad, 3 angry, 4 blow 1, 5 blow 2
    int browMood = 0;    // 0 normal, 1 happy, 2 sad, 3 angry, 4 blow 1, 5 blow 2
    int lidMood = 0;     // 0 open, 1 closed, 2 squint, 3 squint more
    bool glitter = false;
};

// Sets up the context so that user space is the big-face layout, mapped to where the face
// sits in this picture: model point (384, 436) lands on layer point (ox, oy), scaled (sx, sy).
void faceSpace(Pic& p, double ox = 384, double oy = 436, double sx = 1, double sy = 1);

// Draws the chosen parts in face space (call faceSpace first, inside a save/restore).
void drawFace(cairo_t* cr, unsigned parts, const FaceLook& look);

// Eye centres of the big-face layout (layer points, y up). The eye whites are ellipses 56 wide
// and 36 tall (times kFaceF) around them; the openings lie inside the whites.
inline constexpr double kEyeLeftX = 268, kEyeRightX = 495, kEyeCentreY = 562;

// Adds the almond-shaped eye opening around the eye centred at x (face space) to the path,
// grown by `grow` units all round (0: the opening itself).
void pathEyeOpening(cairo_t* cr, double x, double grow = 0);

// The eye-space ellipse helper: in face space a vertical size must be multiplied by this to
// look as wide as it is tall (the face layers are pre-stretched 15/14).
inline constexpr double kFaceF = 15.0 / 14.0;

}  // namespace art
