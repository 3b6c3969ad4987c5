#pragma once

#include <cstddef>  // before Image.h, which uses size_t
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

union pixman_image;

namespace bench {

// Draws a draw list with pixman, as the yardstick for the rasteriser's figures: each quad is
// one pixman_image_composite32 of its picture region with the quad's transform, bilinear
// filtering and no repeat, over the quad's transformed bounding box (clipped to the target
// and the quad's scissor). OVER for the default blend, OUT_REVERSE for the eraser, ADD for
// additive; tinted quads use copies tinted once, here, not while drawing. Every pixman
// image is made up front, so draw() is only the composites.
class PixmanReference {
  public:
    PixmanReference(const eng::DrawList& list, int width, int height);
    ~PixmanReference();
    PixmanReference(const PixmanReference&) = delete;
    PixmanReference& operator=(const PixmanReference&) = delete;

    void draw(eng::Image& target) const;

  private:
    struct Composite {
        union pixman_image* source = nullptr;
        int op = 0;
        int x = 0, y = 0, w = 0, h = 0;  // destination rectangle
        int srcX = 0, srcY = 0;
    };
    std::vector<Composite> composites_;
    std::vector<std::unique_ptr<uint8_t[]>> tinted_;
    int width_, height_;
};

}  // namespace bench
