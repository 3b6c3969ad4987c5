/*
 * Holds the makeup table's fixed data, its tool buttons, remover bottles, item rows and praise
 * lines, and answers lookups on it. The row table is read through one bounds-checked helper, so a
 * row outside 1 to 18 gets a fallback answer instead of a read past the end; item numbers are
 * taken as given. Nothing here changes while the game runs, so no lookup depends on an earlier
 * call, and the references, spans and picture pointers handed out stay valid until the program
 * exits.
 */
#include "makeup/MakeupCatalogue.h"

#include <cstdio>

namespace vm::makeup_table {
namespace {

// Kept in the order of the Tool enum, page by page. A std::array accepts fewer entries than its
// size and fills the rest with zeros, so a dropped line would still compile and leave a last
// button with a null picture.
const std::array<ToolButtonSpec, kToolCount> kButtons = {{
    {Tool::Hair, 0, "Hair_Button_Penal.png", {203, 93}},
    {Tool::Lens, 0, "Lence_Bbutton_Penal.png", {541, 92}},
    {Tool::EyebrowCotton, 1, "Cottorn_penal.png", {213, 84}},
    {Tool::Eyebrow1, 1, "makeup_Eye Brow Applier 1.png", {354, 78}},
    {Tool::Eyebrow2, 1, "makeup_Eye Brow Applier 2.png", {456, 73}},
    {Tool::Eyebrow3, 1, "makeup_Eye Brow Applier 3.png", {537, 81}},
    {Tool::Eyebrow4, 1, "makeup_Eye Brow Applier 4.png", {631, 87}},
    {Tool::Eyeliner1, 2, "Eye-Lash-Applier_Penal.png", {177, 127}},
    {Tool::Eyeliner2, 2, "Eye-Lash-Applier_Penal.png", {324, 127}},
    {Tool::Eyeliner3, 2, "Eye-Lash-Applier_Penal.png", {476, 127}},
    {Tool::Eyeliner4, 2, "Eye-Lash-Applier_Penal.png", {607, 127}},
    {Tool::EyeShadowCotton, 3, "Cottorn_penal.png", {233, 84}},
    {Tool::EyeShadowPalette, 3, "makeup_Eye-Shadow-Tools_Penal.png", {541, 103}},
    {Tool::EyeShadowApplier, 3, "makeup_Eye-Shadow-Applier_penal.png", {592, 58}},
    {Tool::Eyelash1, 4, "dressup_Eye-Lash-Applier-1.png", {137, 130}},
    {Tool::Eyelash2, 4, "dressup_Eye-Lash-Applier-2.png", {308, 130}},
    {Tool::Eyelash3, 4, "dressup_Eye-Lash-Applier-3.png", {477, 130}},
    {Tool::Eyelash4, 4, "dressup_Eye-Lash-Applier-4.png", {651, 130}},
    {Tool::BlushCotton, 5, "Cottorn_penal.png", {233, 84}},
    {Tool::BlushPalette, 5, "makeup_Blusher-Tool_penal.png", {386, 111}},
    {Tool::BlushApplier, 5, "makeup_Blusher-Applier_penal.png", {453, 80}},
    {Tool::PatternPalette, 5, "makeup1_Blusher-Tools_pemnal.png", {594, 80}},
    {Tool::PatternApplier, 5, "makeup1_Blusher-Applier_penal.png", {626, 114}},
    {Tool::LipsCotton, 6, "Cottorn_penal.png", {233, 84}},
    {Tool::Lipstick, 6, "Lips_Applier_Penal.png", {398, 132}},
    {Tool::Glitter, 6, "Glitter-Lips-Applier_Penal.png", {623, 137}},
    {Tool::Earrings, 7, "Earing_Button_Penal.png", {255, 101}},
    {Tool::Necklace, 7, "Neckless_Button_Penal.png", {594, 124}},
}};

// Listed by page, which is not the order of the Part enum (Lips comes first there, last here), so
// find an entry by its part field and not by its index.
const std::array<BottleSpec, kPartCount> kBottles = {{
    {Part::Eyebrow, 1, {119, 120}},
    {Part::EyeShadow, 3, {139, 120}},
    {Part::Blush, 5, {139, 120}},
    {Part::Lips, 6, {139, 120}},
}};

// What one item row needs: how its thumbnails are named, how many items it has and which face
// sprite it dresses.
struct RowSpec {
    const char* thumbnail;  // printf pattern with the item number
    int items;
    FaceSprite face;
};

// Indexed by row - 1.
const RowSpec kRowSpecs[kRows] = {
    {"makeup_Hair-%d_Thumb.png", 9, FaceSprite::Hair},
    {"makeup_Lence %d_Thumb.png", 10, FaceSprite::Eyeball},
    {"makeup_eyebrow_Color-%d_Thumb.png", 4, FaceSprite::Painted},
    {"Eye-Liner-1_Thumb_%d.png", 4, FaceSprite::Eyeliner},
    {"makeup_Shadow Color %d_Thumb.png", 10, FaceSprite::Painted},
    {"eyelash_1_%d_Thumb.png", 4, FaceSprite::Eyelashes},
    {"makeup_Blushe Color %d_Thumb.png", 10, FaceSprite::Painted},
    {"makeup_Color %d_Thumb.png", 10, FaceSprite::Painted},
    {"makeup_Lip Cololr %d_Thumb.png", 10, FaceSprite::Painted},
    {"makeup_gliter_Lip Color %d_Thumb.png", 10, FaceSprite::Painted},
    {"makeup_Earing %d_Thumb.png", 9, FaceSprite::Earrings},
    {"makeup_Neckless %d_Thumb.png", 9, FaceSprite::Necklace},
    {"eyelash_2_%d_Thumb.png", 4, FaceSprite::Eyelashes},
    {"eyelash_3_%d_Thumb.png", 4, FaceSprite::Eyelashes},
    {"eyelash_4_%d_Thumb.png", 4, FaceSprite::Eyelashes},
    {"Eye-Liner-2_Thumb_%d.png", 4, FaceSprite::Eyeliner},
    {"Eye-Liner-3_Thumb_%d.png", 4, FaceSprite::Eyeliner},
    {"Eye-Liner-4_Thumb_%d.png", 4, FaceSprite::Eyeliner},
};

// Turns the 1-based row number into a table entry, or null when the row is out of range. Row 18
// reads index 17, the last one; rows 0 and 19 give null.
const RowSpec* rowSpec(int row) {
    return row >= 1 && row <= kRows ? &kRowSpecs[row - 1] : nullptr;
}

// Slots 1 to 4, from the bottom of the column up.
constexpr eng::Vec2 kSlots[4] = {{703, 760}, {703, 599}, {704, 445}, {704, 283}};

// The space before the extension belongs to some of these file names and is absent from others.
// The names go to the audio player unchanged, so they must match the sound files exactly.
constexpr const char* kHairLines[] = {"GOOD HAIR STYLE .mp3", "SO STYLISH .mp3",
                                      "LOVE THE STYLE .mp3", "MY FAVORITE .mp3", "SUPERB .mp3"};
constexpr const char* kLensLines[] = {"DIFFERENT EYE COLOR LENCE .mp3",
                                      "LOOKS GOOD .mp3",
                                      "TERRIFIC.mp3",
                                      "UNIQUE .mp3",
                                      "SPENDED.mp3",
                                      "WOW .mp3",
                                      "GORGEOUS .mp3",
                                      "LOVE IT .mp3",
                                      "SO PRETTY.mp3",
                                      "FANTASTIC .mp3",
                                      "AWESOME .mp3",
                                      "THAT'S PERFECT .mp3",
                                      "GOOD 1.mp3"};
constexpr const char* kStyleLines[] = {
    "WOW .mp3",       "GORGEOUS .mp3", "LOVE IT .mp3",        "SO PRETTY.mp3",
    "FANTASTIC .mp3", "AWESOME .mp3",  "THAT'S PERFECT .mp3", "GOOD 1.mp3"};
constexpr const char* kShadowLines[] = {"LOVE THE COLOR .mp3", "AHA .mp3", "THAT'S NICE .mp3"};
// With a single entry, appreaciation plays it without drawing a random number.
constexpr const char* kBlushLines[] = {"LOVE THE SHADE .mp3"};
constexpr const char* kLipsLines[] = {"LOVELY SHADE .mp3", "PERFECT .mp3"};
constexpr const char* kEarringLines[] = {"GREAT EAR RINGS.mp3", "SPARKLING .mp3",
                                         "DAZZLING .mp3",       "SO PRETTY.mp3",
                                         "GREAT CHOICE .mp3",   "VERY BEAUTIFUL .mp3"};
constexpr const char* kNecklaceLines[] = {"WOW .mp3",      "GORGEOUS .mp3", "LOVE IT .mp3",
                                          "SO PRETTY.mp3", "AWESOME .mp3",  "THAT'S PERFECT .mp3",
                                          "GOOD 1.mp3"};

}  // namespace

const std::array<ToolButtonSpec, kToolCount>& toolButtons() {
    return kButtons;
}

const std::array<BottleSpec, kPartCount>& removerBottles() {
    return kBottles;
}

// Zero for an unknown row, so a loop over its items does nothing.
int rowItemCount(int row) {
    const RowSpec* r = rowSpec(row);
    return r ? r->items : 0;
}

// An unknown row also answers Painted, so this result alone does not prove that the row exists.
FaceSprite faceSpriteOf(int row) {
    const RowSpec* r = rowSpec(row);
    return r ? r->face : FaceSprite::Painted;
}

// The row is looked up first because faceSpriteOf gives Painted for a bad row too; without that
// test row 0 would count as a paint row.
bool isPaintRow(int row) {
    return rowSpec(row) && faceSpriteOf(row) == FaceSprite::Painted;
}

std::string thumbnailPicture(int row, int item) {
    const RowSpec* r = rowSpec(row);
    if (!r) return {};
    char name[64];
    // Row 2, item 3 gives "makeup_Lence 3_Thumb.png". The longest pattern is under 40 characters,
    // so 64 bytes leave room for any item number, and snprintf would cut a longer name short
    // rather than overrun the buffer.
    std::snprintf(name, sizeof name, r->thumbnail, item);
    return name;
}

std::string itemPicture(int row, int item) {
    return "makeup_" + std::to_string(row) + "_" + std::to_string(item) + ".png";
}

const char* defaultPictureOf(FaceSprite face) {
    switch (face) {
        case FaceSprite::Hair:
            return "makeup_Default-Hair.png";
        case FaceSprite::Eyeball:
            return "makeup_Defaul-Eye-ball.png";
        case FaceSprite::Eyeliner:
            return "makeup_Default-Eye-Liner.png";
        case FaceSprite::Eyelashes:
            return "makeup_Eye-Lash.png";
        default:
            return nullptr;
    }
}

int colourOf(int row, int item) {
    // Keeps the two kinds of one part apart in a single number range: item 3 of row 7 is colour 3,
    // while item 3 of row 8 is colour 13.
    return row == 8 || row == 10 ? item + 10 : item;
}

eng::Vec2 thumbnailSlot(int item) {
    // Items count from 1 and must not be lower, since item 0 would index before the array. Item 4
    // stands in the top slot, and item 5 gives (5 - 1) % 4 = 0, the bottom slot again.
    return kSlots[(item - 1) % 4];
}

// Meant for rows that dress a face sprite. The default branch serves the necklace, but paint rows
// and unknown rows land there as well, so callers must rule those out first, for example with
// isPaintRow.
Done doneOfRow(int row) {
    switch (faceSpriteOf(row)) {
        case FaceSprite::Hair:
            return Done::Hair;
        case FaceSprite::Eyeball:
            return Done::Lens;
        case FaceSprite::Eyeliner:
            return Done::Eyeliner;
        case FaceSprite::Eyelashes:
            return Done::Eyelash;
        case FaceSprite::Earrings:
            return Done::Earrings;
        default:
            return Done::Necklace;
    }
}

// The row matters only on pages 0 and 7, where two tools with different praise share a page;
// elsewhere the page alone decides. The spans point into the constant arrays above, so the caller
// owns nothing.
std::span<const char* const> appreciationLines(int page, int row) {
    switch (page) {
        case 0:
            if (row == 1) return kHairLines;
            if (row == 2) return kLensLines;
            return {};
        case 1:
        case 2:
        case 4:
            return kStyleLines;
        case 3:
            return kShadowLines;
        case 5:
            return kBlushLines;
        case 6:
            return kLipsLines;
        case 7:
            if (row == 11) return kEarringLines;
            if (row == 12) return kNecklaceLines;
            return {};
        default:
            return {};
    }
}

}  // namespace vm::makeup_table
