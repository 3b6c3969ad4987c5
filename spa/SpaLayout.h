#pragma once

#include <array>

#include "engine/base/Geometry.h"

namespace vm::spa {

// The spa's places, in design units of the 768 × 1024 portrait frame (multiplied by POSX and
// POSY when placed), and the tables its tools count against.

inline constexpr int kPimples = 7;
inline constexpr int kHairsPerSide = 4;
inline constexpr int kDrops = 17;
inline constexpr int kRubSpots = 29;
inline constexpr int kPowderSpots = 10;
inline constexpr int kPages = 8;
inline constexpr int kSteps = 19;

// Where a sprite goes when it is not in use.
inline constexpr eng::Vec2 kParked{10000, 10000};

// One face sprite of the character layer: its picture, design point and z-order.
struct FacePart {
    const char* file;
    eng::Vec2 at;
    int z;
};

inline constexpr FacePart kWhitePart{"SpaView_WhitePart.png", {380, 563}, 0};
inline constexpr FacePart kEyeball{"SpaView_Eyeball.png", {382, 563}, 0};
inline constexpr FacePart kCharacterBack{"SpaV_Character_Back.png", {383, 439}, 0};
inline constexpr FacePart kHairTowel{"SpaV_Hair_Towel.png", {385, 760}, 50};
inline constexpr FacePart kDarkLeft{"SpaView_Eye_Dark_Part_Left.png", {261, 539}, 50};
inline constexpr FacePart kDarkRight{"SpaView_Eye_Dark_Part_RIght.png", {498, 535}, 50};
inline constexpr FacePart kEyeLash{"SpaView_EyeLash.png", {381, 575}, 50};
inline constexpr FacePart kEyeLiner{"SpaView_EyeLiner.png", {381, 564}, 50};
inline constexpr FacePart kGreenDirt{"SpaView_GreenMask_Durt.png", {377, 588}, 0};
inline constexpr FacePart kSoapDirt{"SpaView_Soap_Durt.png", {387, 517}, 0};
inline constexpr FacePart kDotsLeft{"SpaView_dots_L.png", {367, 469}, 0};
inline constexpr FacePart kDotsRight{"SpaView_dots_R.png", {377, 469}, 0};
inline constexpr FacePart kSoapFoam{"SpaView_Soap_Mask.png", {371, 530}, 30};
inline constexpr FacePart kGreenMask{"SpaView_GreenMask.png", {384, 519}, 30};
inline constexpr FacePart kCreamMask{"SpaView_Cream_Mask.png", {380, 544}, 30};
inline constexpr FacePart kClosedEyes{"SpaV_Character_eb.png", {381, 561}, 50};

inline constexpr const char* kPimplePicture = "SpaView_Pimple1.png";
// Pimples 1 to 7.
inline constexpr std::array<eng::Vec2, kPimples> kPimplePlaces{
    {{467, 658}, {462, 495}, {388, 520}, {311, 508}, {278, 434}, {350, 321}, {455, 359}}};
// Stray eyebrow hairs 1 to 4 of each side ("SpaV_EyeBrow_Left%d.png" / "..._Right%d.png").
inline constexpr std::array<eng::Vec2, kHairsPerSide> kLeftHairPlaces{
    {{326, 626}, {294, 637}, {267, 639}, {226, 639}}};
inline constexpr std::array<eng::Vec2, kHairsPerSide> kRightHairPlaces{
    {{443, 628}, {487, 642}, {512, 647}, {546, 640}}};

inline constexpr std::array<eng::Vec2, kDrops> kDropPlaces{{{443, 722},
                                                            {285, 686},
                                                            {345, 669},
                                                            {398, 651},
                                                            {495, 676},
                                                            {374, 601},
                                                            {397, 506},
                                                            {347, 481},
                                                            {244, 492},
                                                            {280, 460},
                                                            {257, 430},
                                                            {304, 406},
                                                            {332, 362},
                                                            {458, 477},
                                                            {512, 458},
                                                            {476, 408},
                                                            {456, 356}}};

// Rub spots: 5 × 5 squares with their lower-left corner at (x, y − 50), in the spa layer's
// coordinates; the soap, the mask brushes, the shower and the steamer count them.
inline constexpr std::array<eng::Vec2, kRubSpots> kRubSpotPoints{
    {{317, 760}, {385, 772}, {452, 757}, {301, 729}, {377, 722}, {470, 734}, {390, 684}, {383, 618},
     {387, 557}, {235, 598}, {282, 580}, {252, 522}, {287, 473}, {349, 425}, {443, 433}, {495, 483},
     {523, 555}, {534, 597}, {481, 585}, {430, 583}, {445, 559}, {388, 514}, {286, 544}, {488, 545},
     {276, 514}, {389, 722}, {428, 737}, {445, 454}, {303, 490}}};
// Powder spots: 5 × 5 squares with their lower-left corner at (x, y − I5_Height).
inline constexpr std::array<eng::Vec2, kPowderSpots> kPowderSpotPoints{{{387, 367},
                                                                        {384, 373},
                                                                        {300, 438},
                                                                        {284, 515},
                                                                        {321, 691},
                                                                        {438, 691},
                                                                        {378, 638},
                                                                        {389, 530},
                                                                        {479, 502},
                                                                        {490, 456}}};

// The rectangles the tools test, at the current layout.
eng::Rect rubSpot(int i);
eng::Rect powderSpot(int i);

// Tool strip: every image of a page stands one screen width further right than the page
// before, and all but the pulsing soap image sit lower by the panel drop.
inline constexpr eng::Vec2 kNextButton{725, 75};
inline constexpr eng::Vec2 kPreviousButton{41, 75};
inline constexpr eng::Vec2 kSoapImage{170, 90};
inline constexpr eng::Vec2 kSoapPulsingImage{170, 120};
// The shower on pages 0, 1, 4 and 5, its centre far below the strip's edge.
inline constexpr std::array<int, 4> kShowerPages{0, 1, 4, 5};
inline constexpr std::array<eng::Vec2, 4> kShowerImages{
    {{360, -250}, {370, -250}, {370, -250}, {370, -250}}};
// The towel on pages 0, 1, 2, 4 and 5.
inline constexpr std::array<int, 5> kTowelPages{0, 1, 2, 4, 5};
inline constexpr std::array<eng::Vec2, 5> kTowelImages{
    {{580, 70}, {580, 70}, {540, 80}, {580, 70}, {580, 70}}};
inline constexpr std::array<eng::Vec2, 2> kGreenMaskImages{{{160, 100}, {240, 130}}};
inline constexpr eng::Vec2 kSteamerImage{260, 160};
inline constexpr eng::Vec2 kPimpleRemoverImage{260, 75};
inline constexpr eng::Vec2 kTweezerImage{540, 75};
inline constexpr std::array<eng::Vec2, 2> kCreamMaskImages{{{160, 100}, {240, 125}}};
inline constexpr std::array<eng::Vec2, 4> kCucumberImages{
    {{190, 80}, {190, 80}, {220, 85}, {160, 85}}};
inline constexpr std::array<eng::Vec2, 2> kDotCleanerImages{{{200, 152}, {290, 82}}};
inline constexpr std::array<eng::Vec2, 2> kPowder1Images{{{540, 90}, {600, 120}}};
inline constexpr std::array<eng::Vec2, 2> kPowder2Images{{{324, 140}, {454, 100}}};

// Targets of the detail tools.
inline constexpr std::array<eng::Vec2, 2> kCucumberRings{{{272, 566}, {491, 558}}};
inline constexpr std::array<eng::Vec2, 2> kDotTargets{{{258, 451}, {498, 466}}};
inline constexpr std::array<eng::Vec2, 2> kEyebrowHints{{{278, 642}, {492, 642}}};
inline constexpr std::array<eng::Vec2, 2> kDotHints{{{258, 461}, {492, 461}}};
inline constexpr std::array<eng::Vec2, 2> kDotBursts{{{268, 458}, {485, 451}}};

// Where a tool's completion burst goes, and the first hint's glide.
inline constexpr eng::Vec2 kBurstPoint{382, 479};
inline constexpr eng::Vec2 kHintFrom{165, 159};
inline constexpr eng::Vec2 kHintTo{333, 433};

}  // namespace vm::spa
