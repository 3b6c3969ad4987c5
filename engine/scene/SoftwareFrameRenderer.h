#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"

namespace eng {

class Rasterizer;

// Draws each frame the director hands over into a premultiplied RGBA frame buffer of the
// design size (768 × 1024 pixels, one per point), with the software rasteriser.
//
// The frame buffer is kept from one frame to the next, and only the rows where the new draw
// list differs from the last one are drawn again: the rows of every quad that came, went or
// changed, and of the texels that changed in a texture since it was last shown. A screen at
// rest with a blinking eye costs the eye's rows. Each row drawn gets exactly the pixels a
// whole draw gives it, so the frames are the same as when every row is drawn every time.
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

    // Off: every row of every frame is drawn (to measure what redrawing less is worth).
    void setRedrawChangedOnly(bool on) { changedOnly_ = on; }
    // On: every frame drawn in part is drawn whole as well and the two compared; a
    // difference is logged and counted. For tests.
    void setCheckRedraw(bool on) { checkRedraw_ = on; }
    uint64_t redrawMismatches() const { return mismatches_; }
    // Rows the last frame drew.
    int lastRowsDrawn() const { return lastRowsDrawn_; }

  private:
    // What a quad of the last frame showed: the texture by identity and version, since a
    // texture can be freed and another made at its address.
    struct Shown {
        DrawQuad quad;
        uint64_t textureId = 0;
        uint64_t version = 0;
    };

    Rasterizer& rasterizer();
    // The rows that differ from the last frame, sorted and apart; all of them when unknown.
    std::vector<std::pair<int, int>> changedRows() const;
    void remember();

    Image frame_;
    DrawList list_;
    Rasterizer* rasterizer_;
    std::function<bool(uint64_t)> policy_;
    uint64_t framesDrawn_ = 0;
    Color4 clear_{0, 0, 0, 255};

    bool changedOnly_ = true;
    bool checkRedraw_ = false;
    uint64_t mismatches_ = 0;
    int lastRowsDrawn_ = 0;
    std::vector<Shown> shown_;
    bool haveShown_ = false;
    Color4 shownClear_;
    Image check_;
};

// Fills an image with one premultiplied colour.
void fillImage(Image& image, Color4 premultiplied);

}  // namespace eng
