#pragma once

#include <array>
#include <optional>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace vm {

// The salon's fixed data: its tools, bottles, face parts, stages and tool sounds.

// The thirteen tool flags; at most one is set at a time.
enum class HairTool {
    Shampoo,
    Towel,
    Shower,
    HairOil,
    Scissors,
    Dryer,
    Comb,
    Straightener,
    Curler,
    SoftCurler,
    Trimmer,
    Colour,
    Razor,
};
inline constexpr int kHairToolCount = 13;

// A panel tool, numbered 1 to 12. Slots are design points before the selection lift.
struct PanelTool {
    const char* image;
    eng::Vec2 slot;
    std::optional<eng::Vec2> silhouetteSlot;  // none: the silhouette is never placed
    HairTool flag;
};
inline constexpr int kPanelToolCount = 12;
const PanelTool& panelTool(int n);  // n in 1..12

// Colour bottles 1 to 12: bottles 1-6 and 7-12 share the six slots.
inline constexpr int kBottleCount = 12;
eng::Vec2 bottleSlot(int k);
eng::Vec2 bottleSilhouetteSlot(int k);
eng::Color3 bottleTint(int k);

// The girl's face parts, in the order they are added (later ones drawn over earlier ones).
enum class FacePart {
    LeftEyeWhite,
    RightEyeWhite,
    LeftEyeball,
    RightEyeball,
    Face,
    LeftEyelid,
    RightEyelid,
    Eyebrows,
    Mouth
};
inline constexpr int kFacePartCount = 9;
struct FacePartRow {
    const char* image;
    eng::Vec2 at;
};
const FacePartRow& facePart(FacePart part);

// What stage s (1 to 6) shows: either three panel tools or six bottles, the first selected
// when the stage is entered.
struct Stage {
    std::array<int, 3> tools;  // panel tool numbers, or all 0 for a colour stage
    int firstBottle;           // 1 or 7 for a colour stage, 0 otherwise
    int selectedTool;          // the tool selected on entry, 0 for a colour stage
};
inline constexpr int kStageCount = 6;
const Stage& stage(int s);

// The working sound of a tool, and whether it repeats while the tool is dragged.
struct ToolSound {
    const char* file;
    bool loops;
};
ToolSound toolSound(HairTool tool);

// The style pictures of a style code: the resting picture and the dryer's second frame.
struct StyleImages {
    const char* resting;
    const char* flutter;
};
StyleImages styleImages(int styleCode);  // codes other than 2 and 3 are straight

}  // namespace vm
