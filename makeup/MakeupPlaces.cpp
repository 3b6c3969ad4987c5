/*
 * Holds the constant tables that painting works from, with the lookups that read them. Each paint
 * part has a row of pictures, hit counts and places as well as a list of marker points, and each
 * painting mode has a row that ties a part to the picture in the finger, its offsets, its sound
 * and its panel button. Parts and modes are found by using the enum value as an index, so the rows
 * must keep the order of the enums. Pictures and places of colours are worked out in a switch
 * instead. Coordinates are design points, which callers scale to the screen.
 */
#include "makeup/MakeupPlaces.h"

namespace vm::makeup_table {
namespace {

// A row's place is its Part value, so the rows must stay in this order. In each row the cap is one
// less than the part's marker count, and the threshold is at or below the cap. The blush has 87
// markers, counts up to 86 and is finished at 80, so 7 spots may be missed; the lips have 36 and
// need 35.
const PartSpec kParts[kPartCount] = {
    {"makeup_Default-Lips.png",
     "makeup_Default-Lips.png",
     35,
     35,
     "Dot_Indication_Lips.png",
     {388, 390},
     {386, 392}},
    {"Makeup_Blusher_Remove.png",
     "makeup_Character_Dummy.png",
     86,
     80,
     "Dot_Indication_Blush.png",
     {388, 460},
     {386, 392}},
    {"makeup_Default-Eye-Brow.png",
     "makeup_Character_EyeBrawDummy.png",
     23,
     23,
     "Dot_Indication_EyeBraw.png",
     {388, 640},
     {379, 659}},
    {"MV_Eye_Shadow_Dummy.png",
     "makeup_Character_EyeShadowDummy.png",
     76,
     70,
     "Dot_Indication_EyeShadow.png",
     {388, 570},
     {386, 595}},
};

// The first 13 points follow the upper edge from left to right, the next 12 return along the lower
// edge, and the last 11 fill the space between. The size is written out, so a dropped point would
// not stop the build but leave a default one at the end of the list.
const eng::Vec2 kLips[36] = {
    {324, 402}, {337, 402}, {348, 405}, {357, 408}, {367, 410}, {375, 407}, {382, 404}, {391, 403},
    {399, 407}, {409, 408}, {420, 407}, {429, 403}, {442, 402}, {439, 391}, {429, 385}, {420, 377},
    {411, 373}, {399, 373}, {389, 371}, {378, 372}, {367, 373}, {358, 376}, {349, 381}, {342, 386},
    {336, 393}, {351, 393}, {363, 386}, {377, 382}, {392, 383}, {407, 387}, {421, 392}, {363, 398},
    {375, 393}, {388, 392}, {402, 395}, {412, 399},
};

// The first five of each cheek run up its outer edge; the rest cover the cheek in rows
// about 19 apart, from its middle outwards.
const eng::Vec2 kBlush[87] = {
    // left cheek, x 211..329, y 367..508
    {211, 497},
    {214, 480},
    {219, 459},
    {226, 441},
    {231, 420},
    {268, 433},
    {278, 450},
    {258, 450},
    {287, 433},
    {278, 417},
    {258, 417},
    {249, 433},
    {268, 466},
    {296, 450},
    {287, 466},
    {296, 417},
    {268, 400},
    {240, 450},
    {249, 466},
    {287, 400},
    {306, 433},
    {249, 400},
    {278, 483},
    {258, 483},
    {306, 466},
    {278, 384},
    {296, 483},
    {258, 384},
    {230, 466},
    {316, 450},
    {306, 400},
    {240, 483},
    {316, 417},
    {230, 400},
    {268, 499},
    {296, 384},
    {240, 384},
    {287, 499},
    {325, 433},
    {249, 499},
    {268, 367},
    {211, 433},
    {316, 483},
    {325, 466},
    {287, 367},
    {249, 367},
    {306, 499},
    // right cheek, x 442..560, y 349..510
    {560, 510},
    {555, 488},
    {549, 465},
    {546, 446},
    {538, 427},
    {502, 419},
    {492, 436},
    {512, 436},
    {502, 453},
    {482, 419},
    {522, 419},
    {492, 401},
    {512, 401},
    {482, 453},
    {522, 453},
    {472, 436},
    {492, 471},
    {512, 471},
    {502, 384},
    {472, 401},
    {532, 401},
    {482, 384},
    {522, 384},
    {462, 419},
    {472, 471},
    {462, 453},
    {502, 488},
    {532, 471},
    {482, 488},
    {492, 366},
    {522, 488},
    {512, 366},
    {452, 436},
    {462, 384},
    {542, 384},
    {452, 401},
    {472, 366},
    {552, 401},
    {532, 366},
    {492, 506},
};

// Eleven points run outwards along the left brow, from x 349 to 212, then eleven along the right,
// from 417 to 560. The last two add a lower point at the inner end of each brow, right one first.
const eng::Vec2 kEyebrow[24] = {
    {349, 624}, {336, 629}, {324, 634}, {310, 636}, {296, 638}, {283, 639}, {269, 641}, {252, 644},
    {238, 642}, {224, 635}, {212, 624}, {417, 628}, {432, 634}, {446, 635}, {461, 635}, {476, 636},
    {490, 642}, {508, 648}, {524, 649}, {540, 644}, {549, 633}, {560, 620}, {409, 619}, {360, 611},
};

// As the cheeks: five along the inner edge of each lid, then rows about 19 apart.
const eng::Vec2 kEyeShadow[77] = {
    // left lid, x 203..347, y 528..618
    {339, 553},
    {330, 564},
    {322, 575},
    {311, 585},
    {299, 595},
    {271, 579},
    {281, 562},
    {291, 579},
    {262, 562},
    {252, 579},
    {300, 562},
    {281, 596},
    {242, 562},
    {262, 596},
    {232, 579},
    {271, 545},
    {291, 545},
    {242, 596},
    {252, 545},
    {222, 562},
    {310, 545},
    {320, 596},
    {232, 545},
    {213, 579},
    {271, 613},
    {222, 596},
    {291, 613},
    {252, 613},
    {330, 545},
    {281, 528},
    {310, 613},
    {262, 528},
    {203, 562},
    {340, 596},
    {300, 528},
    {213, 545},
    // right lid, x 425..567, y 526..623
    {430, 551},
    {440, 565},
    {450, 579},
    {463, 590},
    {477, 595},
    {490, 574},
    {508, 574},
    {499, 590},
    {499, 558},
    {471, 574},
    {480, 558},
    {527, 574},
    {518, 590},
    {518, 558},
    {462, 558},
    {536, 590},
    {490, 606},
    {536, 558},
    {508, 606},
    {490, 542},
    {545, 574},
    {508, 542},
    {471, 606},
    {471, 542},
    {527, 606},
    {444, 590},
    {527, 542},
    {554, 590},
    {554, 558},
    {453, 606},
    {453, 542},
    {545, 606},
    {564, 574},
    {545, 542},
    {499, 526},
    {499, 623},
    {480, 526},
    {480, 623},
    {518, 526},
    {518, 623},
    {425, 590},
};

// The mode rows pair each sound with one playing time: 4.87 seconds for the lipstick, 3 for the
// brush and 0.55 for the cotton. If a sound gets a new length, every row that uses it has to
// change.
constexpr const char* kLipstickSound = "lipstick.mp3";
constexpr const char* kBrushSound = "blush.mp3";
constexpr const char* kCottonSound = "cotton rub.mp3";
// The four removers hold this picture 90 above the finger and stamp at 120, so the wiped spot lies
// 30 design units above the point where the picture stands.
constexpr const char* kCotton = "Cotton_use.png";

// Indexed by Mode; None stands in for nothing held.
const ModeSpec kModes[kModeCount] = {
    {Part::Lips, nullptr, {}, {}, 0.5f, nullptr, 0, Done::Lipstick, Tool::Lipstick, 0, false, 0},
    {Part::Lips,
     "makeup_Lips_Applier_Use.png",
     {0, 90},
     {0, 180},
     0.5f,
     kLipstickSound,
     4.87f,
     Done::Lipstick,
     Tool::Lipstick,
     2,
     false,
     0},
    {Part::Lips,
     "makeup_Glitter_Lips_Applier_Use.png",
     {0, 90},
     {0, 180},
     0.5f,
     kLipstickSound,
     4.87f,
     Done::GlitterLipstick,
     Tool::Glitter,
     3,
     false,
     0},
    {Part::Lips,
     kCotton,
     {0, 90},
     {0, 120},
     0.5f,
     kCottonSound,
     0.55f,
     Done::LipsRemoved,
     Tool::LipsCotton,
     1,
     true,
     0},
    {Part::Blush,
     kCotton,
     {0, 90},
     {0, 120},
     0.5f,
     kCottonSound,
     0.55f,
     Done::BlushRemoved,
     Tool::BlushCotton,
     1,
     true,
     0},
    {Part::Blush,
     "makeup_Blusher_Applier_Use.png",
     {0, 90},
     {0, 140},
     0.5f,
     kBrushSound,
     3,
     Done::Blush,
     Tool::BlushApplier,
     2,
     false,
     0},
    {Part::Blush,
     "makeup_PatternBlusher_Applier_use.png",
     {-50, 90},
     {-70, 140},
     0.5f,
     kBrushSound,
     3,
     Done::PatternBlush,
     Tool::PatternApplier,
     3,
     false,
     0},
    {Part::Eyebrow,
     kCotton,
     {0, 90},
     {0, 120},
     0.5f,
     kCottonSound,
     0.55f,
     Done::EyebrowRemoved,
     Tool::EyebrowCotton,
     1,
     true,
     0},
    {Part::Eyebrow,
     "makeup_Eye Brow Applier 1.png",
     {-50, 70},
     {-115, 120},
     0.2f,
     kBrushSound,
     3,
     Done::Eyebrow1,
     Tool::Eyebrow1,
     2,
     false,
     1},
    {Part::Eyebrow,
     "makeup_Eye Brow Applier 2.png",
     {-50, 70},
     {-115, 120},
     0.2f,
     kBrushSound,
     3,
     Done::Eyebrow2,
     Tool::Eyebrow2,
     2,
     false,
     2},
    {Part::Eyebrow,
     "makeup_Eye Brow Applier 3.png",
     {-50, 70},
     {-115, 120},
     0.2f,
     kBrushSound,
     3,
     Done::Eyebrow3,
     Tool::Eyebrow3,
     2,
     false,
     3},
    {Part::Eyebrow,
     "makeup_Eye Brow Applier 4.png",
     {-50, 70},
     {-115, 120},
     0.2f,
     kBrushSound,
     3,
     Done::Eyebrow4,
     Tool::Eyebrow4,
     2,
     false,
     4},
    {Part::EyeShadow,
     kCotton,
     {0, 90},
     {0, 120},
     0.5f,
     kCottonSound,
     0.55f,
     Done::EyeShadowRemoved,
     Tool::EyeShadowCotton,
     1,
     true,
     0},
    {Part::EyeShadow,
     "makeup_Eye_Shadow_Applier_use.png",
     {-40, 90},
     {-70, 140},
     0.5f,
     kBrushSound,
     3,
     Done::EyeShadow,
     Tool::EyeShadowApplier,
     2,
     false,
     0},
};

}  // namespace

// The value is used as an index without a range check, so only real parts may be passed.
const PartSpec& partSpec(Part part) {
    return kParts[static_cast<int>(part)];
}

// The spans look into the tables above and copy nothing, so they stay good for as long as the
// program runs. Marker i of a part belongs to point i, which is how resetMarkers puts the markers
// back.
std::span<const eng::Vec2> markerPoints(Part part) {
    switch (part) {
        case Part::Lips:
            return kLips;
        case Part::Blush:
            return kBlush;
        case Part::Eyebrow:
            return kEyebrow;
        case Part::EyeShadow:
            return kEyeShadow;
    }
    // A value outside the enum gives an empty list, and resetMarkers then moves nothing.
    return {};
}

// Only the eyebrows use the applier: colour 3 with applier 2 gives MV_Eye_Brow_Use_3_2.png. For
// the other parts it is ignored, so blush 12 gives Makeup_Blusher_12.png whatever the applier.
std::string colourPicture(Part part, int colour, int applier) {
    const std::string c = std::to_string(colour);
    switch (part) {
        case Part::Lips:
            return "CHAR_Lips_OnChar_" + c + ".png";
        case Part::Blush:
            return "Makeup_Blusher_" + c + ".png";
        case Part::Eyebrow:
            return "MV_Eye_Brow_Use_" + c + "_" + std::to_string(applier) + ".png";
        case Part::EyeShadow:
            return "MV_Eye_Shadow_" + c + ".png";
    }
    return {};
}

eng::Vec2 colourPlace(Part part, int colour) {
    switch (part) {
        case Part::Lips:
            return {386, 398};
        case Part::Blush:
            // The border lies between 10 and 11: colour 10 stands at 385, 410 and colour 11 at
            // 383, 440.
            return colour > 10 ? eng::Vec2{383, 440} : eng::Vec2{385, 410};
        case Part::Eyebrow:
            return {384, 632};
        case Part::EyeShadow:
            return {385, 568};
    }
    return {};
}

// The rows follow Mode from None on. None answers with a row that has no picture and no sound; its
// part, flag and button are only fillers and must not be acted on.
const ModeSpec& modeSpec(Mode mode) {
    return kModes[static_cast<int>(mode)];
}

}  // namespace vm::makeup_table
