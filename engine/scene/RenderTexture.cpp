#include "engine/scene/RenderTexture.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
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
    flush();
    const auto pm = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
    fillImage(texture()->mutableImage(), {pm(c.r), pm(c.g), pm(c.b), c.a});
}

void RenderTexture::drawNode(const Node& node) {
    if (recording_) {
        const size_t from = pending_.quads.size();
        RenderVisitor(pending_).visit(node);
        for (size_t i = from; i < pending_.quads.size(); ++i) {
            if (const Texture* t = pending_.quads[i].texture)
                held_.emplace_back(const_cast<Texture*>(t));
        }
        return;
    }
    DrawList list;
    RenderVisitor(list).visit(node);
    if (list.quads.empty()) return;
    Engine::current().rasterizer().draw(list, texture()->mutableImage());
}

void RenderTexture::begin() {
    recording_ = true;
}

void RenderTexture::end() {
    flush();
    recording_ = false;
}

void RenderTexture::flush() const {
    if (pending_.quads.empty()) return;
    Engine::current().rasterizer().draw(pending_, texture()->mutableImage());
    pending_.clear();
    held_.clear();
}

bool RenderTexture::saveToFile(const std::string& path) const {
    flush();
    return savePngFile(texture()->image(), path);
}

}  // namespace eng
