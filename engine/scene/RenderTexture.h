#pragma once

#include <string>
#include <vector>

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

    // Fills every pixel with a straight (not premultiplied) colour.
    void clear(Color4 straight);
    // Draws the node and its visible children; can be called many times between clears.
    void drawNode(const Node& node);
    // Between begin and end, drawNode only records what the node shows, where it is now;
    // end draws the recorded quads in one pass (a brush stamped along a stroke is one
    // pass instead of one per stamp). The pictures are held until then. A clear, a save
    // or a copy of the pixels between them draws what was recorded first.
    void begin();
    void end();
    bool isRecording() const { return recording_; }
    // A copy of the pixels, premultiplied, top row first.
    Image image() const {
        flush();
        return texture()->image();
    }
    // Saves an upright 8-bit RGBA PNG of exactly the texture's size; false with a log line
    // when the save fails.
    bool saveToFile(const std::string& path) const;

  protected:
    RenderTexture() = default;

  private:
    // Draws what was recorded; the picture changes, the node's state does not.
    void flush() const;

    bool recording_ = false;
    mutable DrawList pending_;
    mutable std::vector<Ptr<Texture>> held_;
};

}  // namespace eng
