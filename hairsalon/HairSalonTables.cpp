/*
 * Holds the salon's constant data and the lookups that turn a tool, bottle, stage or face part
 * into its row. Tools, bottles and stages are numbered from 1, so the lookups subtract one before
 * indexing; nothing checks the range, and callers must stay within it. References returned here
 * point at constants that live as long as the program. Sounds and style pictures come from
 * switches and are returned by value.
 */
#include "hairsalon/HairSalonTables.h"

#include <cstddef>

namespace vm {
namespace {

// A row's place is its panel number, which kStages refers to, so reordering rows means renumbering
// the stages. It is not the HairTool order: tool 5 is the comb, whose flag has the value 6. Tools
// 1 and 4 can share a slot because they belong to different stages.
const PanelTool kTools[kPanelToolCount] = {
    {"Panel_ShampooBottle.png", {113, 210}, eng::Vec2{170, 130}, HairTool::Shampoo},
    {"Panel_Towel.png", {397, 140}, std::nullopt, HairTool::Towel},
    {"Panel_Shower.png", {683, 165}, std::nullopt, HairTool::Shower},
    {"Panel_Hairoil.png", {113, 210}, eng::Vec2{172, 128}, HairTool::HairOil},
    {"Panel_Comb.png", {370, 185}, eng::Vec2{346, 121}, HairTool::Comb},
    {"Panel_Dryer.png", {645, 170}, eng::Vec2{645, 160}, HairTool::Dryer},
    {"Panel_Scissor.png", {400, 175}, eng::Vec2{368, 121}, HairTool::Scissors},
    {"Panel_Trimmer.png", {150, 175}, eng::Vec2{156, 118}, HairTool::Trimmer},
    {"Panel_Straightner.png", {417, 200}, eng::Vec2{417, 130}, HairTool::Straightener},
    {"Panel_Curlytool.png", {175, 185}, eng::Vec2{150, 130}, HairTool::Curler},
    {"Panel_SoftCurly.png", {627, 200}, eng::Vec2{595, 125}, HairTool::SoftCurler},
    {"ToolRazor.png", {627, 175}, eng::Vec2{596, 129}, HairTool::Razor},
};

constexpr float kBottleX[6] = {93, 208, 323, 438, 553, 668};
constexpr float kBottleSilhouetteX[6] = {109, 230, 347, 458, 572, 692};
// One tint per bottle, though bottles six apart share a slot.
const eng::Color3 kTints[kBottleCount] = {
    {26, 159, 202}, {6, 68, 185}, {65, 0, 112},  {76, 231, 41},  {255, 240, 205}, {255, 0, 0},
    {251, 81, 0},   {10, 10, 10}, {219, 0, 168}, {204, 253, 76}, {60, 14, 8},     {250, 222, 130},
};

// Rows must follow the order of FacePart, whose value is the index. The eyeball rows are also the
// rest points trackEyes leans from.
const FacePartRow kFace[kFacePartCount] = {
    {"eye_whitepart_L.png", {274.26f, 561.92f}},
    {"eye_whitepart_R.png", {492.87f, 560.84f}},
    {"eyeball_L.png", {275.24f, 559.98f}},
    {"eyeball_R.png", {493.85f, 558.9f}},
    {"Character change.png", {383.08f, 436.14f}},
    {"eyeani_L_1.png", {269.29f, 561.92f}},
    {"eyeani_R_1.png", {497.84f, 563.01f}},
    {"eyebrow_normal.png", {388.05f, 623.74f}},
    {"normal.png", {389.02f, 387.3f}},
};

// Each row gives the tools, the first bottle and the tool selected on entry. The selected one need
// not be listed first: stage 3 shows 7, 8 and 12 and starts with 8.
const Stage kStages[kStageCount] = {
    {{1, 2, 3}, 0, 1},    {{4, 5, 6}, 0, 4}, {{7, 8, 12}, 0, 8},
    {{9, 10, 11}, 0, 10}, {{0, 0, 0}, 1, 0}, {{0, 0, 0}, 7, 0},
};

// Bottle 8 gives 7 % 6 = 1, the second slot, the same as bottle 2.
size_t slotOf(int k) {
    return static_cast<size_t>((k - 1) % 6);
}

}  // namespace

const PanelTool& panelTool(int n) {
    return kTools[static_cast<size_t>(n - 1)];
}

eng::Vec2 bottleSlot(int k) {
    return {kBottleX[slotOf(k)], 190};
}

eng::Vec2 bottleSilhouetteSlot(int k) {
    return {kBottleSilhouetteX[slotOf(k)], 135};
}

eng::Color3 bottleTint(int k) {
    return kTints[static_cast<size_t>(k - 1)];
}

const FacePartRow& facePart(FacePart part) {
    return kFace[static_cast<size_t>(part)];
}

const Stage& stage(int s) {
    return kStages[static_cast<size_t>(s - 1)];
}

ToolSound toolSound(HairTool tool) {
    switch (tool) {
        case HairTool::Shampoo:
            return {"shampoo rub.mp3", true};
        case HairTool::Towel:
            return {"towel.mp3", true};
        case HairTool::Shower:
            return {"shower.mp3", true};
        case HairTool::Comb:
            return {"comb.mp3", true};
        case HairTool::Dryer:
            return {"blower.mp3", true};
        case HairTool::Scissors:
            return {"scissor cut.mp3", true};
        case HairTool::Trimmer:
            return {"hair trimmer.mp3", true};
        case HairTool::HairOil:
            return {"hair restoration.mp3", true};
        case HairTool::Straightener:
            return {"hair straightener.mp3", true};
        case HairTool::Curler:
        case HairTool::SoftCurler:
            return {"hair design machine sound.mp3", true};
        case HairTool::Colour:
            return {"spray.mp3", true};
        case HairTool::Razor:
            return {"razer.mp3", false};
    }
    // All thirteen tools return above, so only a value outside the enum gets here.
    return {"", false};
}

StyleImages styleImages(int styleCode) {
    switch (styleCode) {
        case 2:
            return {"Curl_Hair_1.png", "Curl_Hair_2.png"};
        case 3:
            return {"Soft_Curl_Hair_1.png", "Soft_Curl_Hair_2.png"};
        // Covers code 1 and also 0, the value the strand style arrays start with.
        default:
            return {"Straight_Hair_1.png", "Straight_Hair_2.png"};
    }
}

}  // namespace vm
