#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"

namespace eng {

class Rasterizer;

// Draws each frame the director hands over into a premultiplied RGBA frame buffer of the
// design size (768 × 1024 pixels, one per point), with the software rasteriser.
class SoftwareFrameRenderer : public FrameRenderer {
  public:
    // Draws with the engine's shared rasteriser unless given another.
    explicit SoftwareFrameRenderer(Size frameSize = {768, 1024}, Rasterizer* rasterizer = nullptr);

    void renderFrame(const FrameDescription& frame) override;

    // Frames are drawn only on ticks this says yes to (every tick when unset); a caller that
    // needs the current picture calls renderFrame(director.currentFrame()) itself.
    void setDrawPolicy(std::function<bool(uint64_t tick)> policy) { policy_ = std::move(policy); }

    const Image& frame() const { return frame_; }
    // The last frame's draw list, for tests that read quads rather than pixels.
    const DrawList& lastDrawList() const { return list_; }
    uint64_t framesDrawn() const { return framesDrawn_; }
    // Writes the current frame as an RGBA PNG; false with a log line on failure.
    bool saveFrame(const std::string& path) const;

    // What shows where nothing is drawn.
    void setClearColor(Color4 c) { clear_ = c; }

  private:
    Rasterizer& rasterizer();

    Image frame_;
    DrawList list_;
    Rasterizer* rasterizer_;
    std::function<bool(uint64_t)> policy_;
    uint64_t framesDrawn_ = 0;
    Color4 clear_{0, 0, 0, 255};
};

// Fills an image with one premultiplied colour.
void fillImage(Image& image, Color4 premultiplied);

}  // namespace eng
