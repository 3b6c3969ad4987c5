#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

namespace vm {

// The copy of an item that flies from its thumbnail onto the character is hidden where it
// lands and never drawn again, yet it stays in the activity's tree. Holding the item's
// picture there would keep one decoded picture alive per tap for the whole visit (and a
// second copy of it once the texture cache has been emptied), so once the copy is done with
// its picture is swapped for a blank one of the same name and size: the node stays exactly
// as it was, only without pixels.
void releaseLandedPicture(eng::Sprite& copy);
// The same as the last step of the copy's flight.
eng::Ptr<eng::FiniteTimeAction> releaseLandedPictureAction();

}  // namespace vm
