#pragma once

#include <string>

namespace eng {
class Layer;
class Sprite;
}  // namespace eng

namespace vm {

// An activity's full-screen background, centred on the frame and scaled by the layout
// factors; added to `layer` under the other children. Returns the sprite.
eng::Sprite* addActivityBackground(eng::Layer& layer, const std::string& file);

// The framing the spa, the makeup table and the dress-up share: the layer squeezed to 0.7 of
// its height and lowered 70, the background stretched and raised so that it still fills the
// frame above the squeezed content.
void squeezeIntoActivityFrame(eng::Layer& layer, eng::Sprite& background);

}  // namespace vm
