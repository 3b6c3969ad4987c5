#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace eng {

// The pixels of a W × H target that drawing `quad` may change, with a pixel to spare on
// every side for the antialiased edges; empty for a quad the rasteriser would not draw.
PixelBox quadPixelBounds(const DrawQuad& quad, int W, int H);

// The pixels of the target that show texels `texels` of the quad's texture, the bilinear
// neighbours and the edge clamp included; never more than quadPixelBounds.
PixelBox texelPixelBounds(const DrawQuad& quad, const PixelBox& texels, int W, int H);

}  // namespace eng
