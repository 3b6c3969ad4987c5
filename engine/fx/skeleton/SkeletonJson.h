#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/fx/skeleton/SkeletonData.h"

namespace eng {

class SkeletonAtlas;

// Reads the skeleton JSON that 2D skeletal animation editors export: the "skeleton" header,
// bones, slots, skins (the older {"skinName": {...}} object and the newer array of
// {"name", "attachments"}), region attachments, and animations with bone rotate /
// translate / scale / shear timelines and slot attachment / colour timelines, keyed
// linearly, stepped or on bezier curves. Files from editor versions 3 and 4 both read: the
// header's "spine" version decides how curves and rotations are written.
//
// Region attachments take their pictures from `atlas`. `scale` multiplies every length
// (bone positions and lengths, translations, attachment offsets and sizes).
//
// Nothing, with a reason in `error`, for a file that is broken or does not fit the atlas.
std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view json, const SkeletonAtlas& atlas,
                                               float scale, std::string& error);

}  // namespace eng
