#include "toolkit/LandedItem.h"

#include <string>

#include "engine/actions/InstantActions.h"
#include "engine/render/Texture.h"

namespace vm {

void releaseLandedPicture(eng::Sprite& copy) {
    const eng::Texture* shown = copy.texture();
    // Already its own blank picture: nothing left to let go of.
    if (!shown || (shown->isBlank() && shown->refCount() == 1)) return;
    copy.setTexture(eng::Texture::create(shown->width(), shown->height(), shown->name()));
}

eng::Ptr<eng::FiniteTimeAction> releaseLandedPictureAction() {
    return eng::CallFunc::create([](eng::Node* node) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) releaseLandedPicture(*sprite);
    });
}

}  // namespace vm
