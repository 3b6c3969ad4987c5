#pragma once

#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"

namespace eng {

// An off-screen picture of w × h pixels that nodes can be drawn into, shown as a sprite.
//
// Drawing a node into it uses the node's own transform as its world transform (its
// parent's is left out): the target's pixel (x, y) is the world point (x, y), y up.
class RenderTexture : public Sprite {
  public:
    // Nothing when the size is not positive or larger than the renderer allows.
    static Ptr<RenderTexture> create(int width, int height);
    std::string_view className() const override { return "RenderTexture"; }

    static constexpr int kMaxSide = 8192;

    int pixelWidth() const { return texture()->width(); }
    int pixelHeight() const { return texture()->height(); }

    // Fills every pixel with a straight (not premultiplied) colour. A clear to transparent
    // gives the pixels' storage back until the next draw into it.
    void clear(Color4 straight);
    // Draws the node and its visible children; can be called many times between clears.
    // Between begin and end the draws are gathered and rasterised once, at end, in the order
    // they came: many small stamps then cost one pass over the target instead of one each.
    void drawNode(const Node& node);
    void begin();
    void end();
    bool isGathering() const { return gathering_; }
    // Quads rasterised into it so far.
    uint64_t quadsDrawn() const { return quadsDrawn_; }
    // A copy of the pixels, premultiplied, top row first.
    Image image() const;
    // False while the canvas is transparent with no storage: new, or cleared to transparent
    // and not drawn into since.
    bool holdsPixels() const;
    // Saves an upright 8-bit RGBA PNG of exactly the texture's size; false with a log line
    // when the save fails.
    bool saveToFile(const std::string& path) const;

  protected:
    RenderTexture() = default;

  private:
    void flush(const DrawList& list);

    DrawList gathered_;
    bool gathering_ = false;
    uint64_t quadsDrawn_ = 0;
};

}  // namespace eng
