#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Layer;
class Node;
}  // namespace eng

namespace host {

// The picture file a node draws (a sprite's or a nine-slice sprite's); empty when it draws
// none, draws a placeholder or a picture made in code.
std::string_view pictureOf(const eng::Node& node);

// True when the name a picture or sound was loaded under stands for `wanted`: the same
// name, or, for one loaded by full path, the same file name.
bool assetNameMatches(std::string_view loaded, std::string_view wanted);

// The pictures a person would see in the frame: those of the nodes under root that are
// visible with all their ancestors, have an opacity above 0 and whose content rectangle in
// world points shares some area with the frame rectangle (0, 0)-(frame): a node shrunk to
// scale 0, or with a box of no area, shows nothing. In draw order; names as loaded.
std::vector<std::string> shownPictures(const eng::Node& root, eng::Size frame);

// True when some node under root shows `wanted` by the rules of shownPictures.
bool showsPicture(const eng::Node& root, std::string_view wanted, eng::Size frame);

// The layer that stands for the screen: the first child of the scene that is a layer.
const eng::Layer* screenLayer(const eng::Node& scene);

}  // namespace host
