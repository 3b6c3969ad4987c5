#include "engine/scene/RenderTexture.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/DrawBounds.h"
#include "engine/render/PngCodec.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/RenderVisitor.h"
#include "engine/scene/SoftwareFrameRenderer.h"

namespace eng {

Ptr<RenderTexture> RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        VM_LOGE("render", "render texture of %d x %d refused", width, height);
        return nullptr;
    }
    Ptr<RenderTexture> rt(new RenderTexture());
    if (!rt->init()) return nullptr;
    rt->setTexture(Texture::create(width, height, ""));
    return rt;
}

void RenderTexture::clear(Color4 c) {
    // What was gathered before the clear is drawn before it, as it would have been unbatched.
    if (gathering_) {
        flush(gathered_);
        gathered_.quads.clear();
    }
    // Transparent is what a canvas holds with no storage at all; most clears are to it.
    if (c.a == 0) {
        texture()->releasePixels();
        return;
    }
    const auto pm = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
    fillImage(texture()->mutableImage(), {pm(c.r), pm(c.g), pm(c.b), c.a});
}

void RenderTexture::drawNode(const Node& node) {
    if (gathering_) {
        RenderVisitor(gathered_).visit(node);
        return;
    }
    DrawList list;
    RenderVisitor(list).visit(node);
    flush(list);
}

void RenderTexture::begin() {
    gathering_ = true;
}

void RenderTexture::end() {
    if (!gathering_) return;
    gathering_ = false;
    flush(gathered_);
    gathered_.quads.clear();
}

void RenderTexture::flush(const DrawList& list) {
    if (list.quads.empty()) return;
    quadsDrawn_ += list.quads.size();
    Texture& t = *texture();
    PixelBox changed;
    for (const DrawQuad& q : list.quads)
        changed.unite(quadPixelBounds(q, t.width(), t.height()));
    Engine::current().rasterizer().draw(list, t.mutableImage(changed));
}

Image RenderTexture::image() const {
    const Texture& t = *texture();
    // A copy of blank pixels needs no storage made for the canvas itself.
    return t.isBlank() ? Image(t.width(), t.height()) : t.image();
}

bool RenderTexture::saveToFile(const std::string& path) const {
    const Texture& t = *texture();
    return t.isBlank() ? savePngFile(image(), path) : savePngFile(t.image(), path);
}

bool RenderTexture::holdsPixels() const {
    return !texture()->isBlank();
}

}  // namespace eng
