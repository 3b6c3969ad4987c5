#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace vm {

// The wardrobe's pictures, places and voice lines, by category (1..7) and item (1..9).

// "Dressup_%d_%d.png": the item as worn, and as it flies onto the girl.
std::string itemPicture(int category, int item);
// "Dressup_%dthumb_%d.png".
std::string thumbnailPicture(int category, int item);
// Where thumbnail `item` stands in the wardrobe column: pages share the four slots, and
// item 9 stands alone near the top.
eng::Vec2 thumbnailPlace(int item);
// The line a category may say instead of a random compliment, or nothing.
const char* specialLine(int category);
// Whether a draw r picks the category's special line.
bool drawsSpecialLine(int category, unsigned r);
// The random compliment of a draw modulo 15, or nothing for 12 to 14.
const char* complimentLine(unsigned drawModulo15);

}  // namespace vm
