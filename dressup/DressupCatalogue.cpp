/*
 * Stateless lookups that turn a category and an item number into picture names, a place in the
 * wardrobe column or a voice line; the random draws come from the caller.
 */
#include "dressup/DressupCatalogue.h"

#include "shell/Layout.h"

namespace vm {
namespace {

// Slots 1 to 4 from the top, in design units; 22 plain points are added to each.
constexpr float kSlotY[4] = {857, 675, 480, 316};
constexpr float kNinthY = 820;

constexpr const char* kCompliments[12] = {
    "SO STYLISH .mp3", "GORGEOUS .mp3",  "LOVELY .mp3",    "LOVE THIS 1 .mp3",
    "SUPERB .mp3",     "VERY CUTE .mp3", "TOO GOOD.mp3",   "VERY BEAUTIFUL .mp3",
    "WONDERFUL .mp3",  "LOVE THEM .mp3", "I LOVE IT .mp3", "AHA LOVELY .mp3",
};

}  // namespace

std::string itemPicture(int category, int item) {
    return "Dressup_" + std::to_string(category) + "_" + std::to_string(item) + ".png";
}

std::string thumbnailPicture(int category, int item) {
    return "Dressup_" + std::to_string(category) + "thumb_" + std::to_string(item) + ".png";
}

eng::Vec2 thumbnailPlace(int item) {
    // Items 1 and 5 both give (item - 1) % 4 = 0 and so the top slot at 857, item 8 gets 316, and
    // item 9 leaves the cycle for 820.
    const float y = item >= 9 ? kNinthY : kSlotY[(item - 1) % 4];
    return {704 * POSX(), y * POSY() + 22};
}

const char* specialLine(int category) {
    switch (category) {
        case 1:
            return "LOVELY DRESS .mp3";
        case 2:
            return "GREAT EAR RINGS.mp3";
        case 4:
            return "GOOD HAIR STYLE .mp3";
        case 7:
            return "STYLISH FOOT WARE .mp3";
        default:
            return nullptr;
    }
}

// One remainder of five wins per category. A category that can return true here needs a line in
// specialLine(), whose result is played without a null test.
bool drawsSpecialLine(int category, unsigned r) {
    switch (category) {
        case 1:
            return r % 5 == 2;
        case 2:
            return r % 5 == 3;
        case 4:
        case 7:
            return r % 5 == 1;
        default:
            return false;
    }
}

const char* complimentLine(unsigned drawModulo15) {
    return drawModulo15 < 12 ? kCompliments[drawModulo15] : nullptr;
}

}  // namespace vm
