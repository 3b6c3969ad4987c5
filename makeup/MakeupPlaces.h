#pragma once

#include <span>
#include <string>

#include "engine/base/Geometry.h"
#include "makeup/MakeupCatalogue.h"

namespace vm::makeup_table {

// Where each paint part lies on the face and how much of it must be covered. Points are
// design points of the character layer.
struct PartSpec {
    const char* removerPicture;  // the bare part a cotton reveals
    const char* basePicture;     // the bare part the cover canvas starts from
    int cap;                     // a movement stops counting when the hits reach it
    int threshold;               // hits that finish the part
    const char* dotPicture;
    eng::Vec2 dotAt;
    eng::Vec2 burstAt;
};
const PartSpec& partSpec(Part part);

// The progress markers of a part, in the order they are tested: lips 36, blush 87 (47 over
// the left cheek, then 40 over the right), eyebrows 24, eye shadow 77 (36 over the left lid,
// then 41 over the right).
std::span<const eng::Vec2> markerPoints(Part part);

// The picture of a colour of a part: blush "Makeup_Blusher_%d.png" (1..20), eye shadow
// "MV_Eye_Shadow_%d.png", eyebrows "MV_Eye_Brow_Use_%d_%d.png" with the applier (1..4),
// lips "CHAR_Lips_OnChar_%d.png".
std::string colourPicture(Part part, int colour, int applier);
// Where a colour layer stands: the pattern blushes (11 and up) lower and left of the others.
eng::Vec2 colourPlace(Part part, int colour);

// The regions the saved look pictures are captured from, by their centres (design points;
// the pictures are 374 × 59, 399 × 220, 156 × 68 and 768 × 871 at a scale of 1): eyebrows
// x 194..568, y 604..663; eye shadow x 189..588, y 430..650; lips x 309..465, y 362..430;
// blush x 0..768, y 0..871.
inline constexpr eng::Vec2 kEyebrowRegionCentre{381, 633.5f};
inline constexpr eng::Vec2 kEyeShadowRegionCentre{388.5f, 540};
inline constexpr eng::Vec2 kLipsRegionCentre{387, 396};
inline constexpr eng::Vec2 kBlushRegionCentre{384, 435.5f};

// The painting tools as the finger holds them.
enum class Mode {
    None,
    Lipstick,
    GlitterLipstick,
    LipsRemover,
    BlushRemover,
    Blush,
    PatternBlush,
    EyebrowRemover,
    Eyebrow1,
    Eyebrow2,
    Eyebrow3,
    Eyebrow4,
    EyeShadowRemover,
    EyeShadow,
};
inline constexpr int kModeCount = 14;

struct ModeSpec {
    Part part;
    const char* inHand;     // the sprite in the finger
    eng::Vec2 handOffset;   // from the finger, design units
    eng::Vec2 stampOffset;  // where the brush lands, from the finger
    float brushScale;       // × ViewScale
    const char* sound;      // while painting
    float soundSeconds;     // the sound stops after this
    Done done;              // set when the part is finished with this tool
    Tool button;            // the panel button standing for the tool (opacity 0 while held)
    int toolNumber;         // the part's current-tool number: 1 cotton, 2 and 3 the appliers
    bool remover;
    int applier;  // the eyebrow applier 1..4, else 0
};
const ModeSpec& modeSpec(Mode mode);

}  // namespace vm::makeup_table
