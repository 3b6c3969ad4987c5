#pragma once

#include <array>
#include <span>
#include <string>

#include "engine/base/Geometry.h"

namespace vm::makeup_table {

// The makeup table's tool buttons, in the order the panel resets them and the touches test
// them (page by page, left to right; the remover bottles are decoration and not among them).
enum class Tool {
    Hair,
    Lens,
    EyebrowCotton,
    Eyebrow1,
    Eyebrow2,
    Eyebrow3,
    Eyebrow4,
    Eyeliner1,
    Eyeliner2,
    Eyeliner3,
    Eyeliner4,
    EyeShadowCotton,
    EyeShadowPalette,
    EyeShadowApplier,
    Eyelash1,
    Eyelash2,
    Eyelash3,
    Eyelash4,
    BlushCotton,
    BlushPalette,
    BlushApplier,
    PatternPalette,
    PatternApplier,
    LipsCotton,
    Lipstick,
    Glitter,
    Earrings,
    Necklace,
};
inline constexpr int kToolCount = 28;
inline constexpr int kToolPages = 8;

struct ToolButtonSpec {
    Tool tool;
    int page;
    const char* picture;
    eng::Vec2 at;  // design point on its page
};
const std::array<ToolButtonSpec, kToolCount>& toolButtons();

// The paint parts, in the order the touches look for a mode.
enum class Part { Lips, Blush, Eyebrow, EyeShadow };
inline constexpr int kPartCount = 4;

// The remover bottle standing beside each part's cotton: page and design point.
struct BottleSpec {
    Part part;
    int page;
    eng::Vec2 at;
};
const std::array<BottleSpec, kPartCount>& removerBottles();
inline constexpr const char* kBottlePicture = "Remover-Bottle_Penal.png";

// The face sprite an item row dresses, or none for the rows that choose a paint colour.
enum class FaceSprite { Painted, Hair, Eyeball, Eyeliner, Eyelashes, Earrings, Necklace };

inline constexpr int kRows = 18;
inline constexpr int kMaxRowItems = 10;

// Rows 1 to 18 of the item column.
int rowItemCount(int row);
FaceSprite faceSpriteOf(int row);
bool isPaintRow(int row);
// The thumbnail of item n of a row, as the column shows it.
std::string thumbnailPicture(int row, int item);
// "makeup_%d_%d.png": what an item row puts on the face (and flies there).
std::string itemPicture(int row, int item);
// What the face sprite of a row goes back to when its item is taken off; null for earrings
// and necklace (they hide) and for the paint rows.
const char* defaultPictureOf(FaceSprite face);
// The colour number item n of a paint row chooses: the item, or item + 10 for the pattern
// blushes (row 8) and the glitter lips (row 10).
int colourOf(int row, int item);
// The design point of the column slot item n stands in (slots repeat every four items); the
// column adds 88 screen points to y.
eng::Vec2 thumbnailSlot(int item);

// The category of the look an item row completes.
enum class Done {
    LipsRemoved,
    Lipstick,
    GlitterLipstick,
    BlushRemoved,
    Blush,
    PatternBlush,
    EyebrowRemoved,
    Eyebrow1,
    Eyebrow2,
    Eyebrow3,
    Eyebrow4,
    EyeShadowRemoved,
    EyeShadow,
    Hair,
    Lens,
    Eyeliner,
    Eyelash,
    Earrings,
    Necklace,
};
inline constexpr int kDoneCount = 19;
Done doneOfRow(int row);

// The praise lines that may follow a finished part or a chosen item, by the tool page shown
// and the row open; empty where nothing is said.
std::span<const char* const> appreciationLines(int page, int row);

}  // namespace vm::makeup_table
