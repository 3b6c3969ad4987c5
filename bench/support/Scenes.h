#pragma once

#include <cstddef>  // before Image.h, which uses size_t
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

// Frames shaped like the ones the game draws, generated from fixed seeds so that every run
// and every renderer sees the same pixels.
namespace bench {

inline constexpr int kScreenWidth = 768;
inline constexpr int kScreenHeight = 1024;

struct Frame {
    std::vector<eng::Ptr<eng::Texture>> textures;  // keeps the list's textures alive
    eng::DrawList list;
    eng::Image target;  // what the target holds before the list is drawn
};

// The salon: background, 91 hair strands behind the face, the face and its 9 parts, 210
// strands in front, the tool panel and 24 tools in a scrolled strip clipped to the panel.
Frame salonFrame();

// Painting: background, four full-screen canvases (about 15% painted, in blobs) and 30
// stickers.
Frame paintFrame();

// One eraser stroke: 60 stamps of a soft round 64×64 brush, each turned at random, into a
// painted 768×1024 canvas.
Frame eraseStroke();

}  // namespace bench
