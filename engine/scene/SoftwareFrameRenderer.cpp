#include "engine/scene/SoftwareFrameRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/render/PngCodec.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/RenderVisitor.h"

namespace eng {

void fillImage(Image& image, Color4 c) {
    if (image.empty()) return;
    const uint8_t px[4] = {c.r, c.g, c.b, c.a};
    uint8_t* row0 = image.row(0);
    for (int x = 0; x < image.width; ++x)
        std::memcpy(row0 + 4 * x, px, 4);
    for (int y = 1; y < image.height; ++y)
        std::memcpy(image.row(y), row0, image.stride());
}

SoftwareFrameRenderer::SoftwareFrameRenderer(Size frameSize, Rasterizer* rasterizer)
    : frame_(static_cast<int>(frameSize.width), static_cast<int>(frameSize.height)),
      rasterizer_(rasterizer) {}

Rasterizer& SoftwareFrameRenderer::rasterizer() {
    return rasterizer_ ? *rasterizer_ : Engine::current().rasterizer();
}

void SoftwareFrameRenderer::renderFrame(const FrameDescription& frame) {
    if (policy_) {
        Engine* e = Engine::currentOrNull();
        if (e && !policy_(e->director().tickIndex())) return;
    }
    list_.clear();
    fillImage(frame_, clear_);
    if (frame.scene) RenderVisitor(list_).visit(*frame.scene);
    if (frame.overlayOpacity > 0) {
        // The fade's colour over the whole frame.
        DrawQuad q;
        q.size = {static_cast<float>(frame_.width), static_cast<float>(frame_.height)};
        q.color = premultipliedModulation(frame.overlayColor, frame.overlayOpacity);
        list_.quads.push_back(q);
    }
    rasterizer().draw(list_, frame_);
    ++framesDrawn_;
}

bool SoftwareFrameRenderer::saveFrame(const std::string& path) const {
    return savePngFile(frame_, path);
}

}  // namespace eng
