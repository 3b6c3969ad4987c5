/*
 * Keeps a frame buffer between frames and redraws only the rows that may look different. Each
 * drawn frame rebuilds the quad list from the scene, compares it with the quads remembered from
 * the last drawn one, clears and rasterises the resulting row spans, then remembers the new list.
 * That order matters, since the comparison needs the old record and the buffer must still hold the
 * pixels the record describes. An optional check draws the frame whole as well and compares the
 * two.
 */
#include "engine/scene/SoftwareFrameRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/DrawBounds.h"
#include "engine/render/PngCodec.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/scene/RenderVisitor.h"

namespace eng {

void fillImage(Image& image, Color4 c) {
    // An empty image has no first row to fill and copy from.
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

// The engine's rasteriser is looked up at each call, so none is needed when the renderer is
// constructed.
Rasterizer& SoftwareFrameRenderer::rasterizer() {
    return rasterizer_ ? *rasterizer_ : Engine::current().rasterizer();
}

namespace {

// Quads the lookahead of the list diff tries before it takes two quads for changed ones.
constexpr size_t kLookahead = 16;
// Changed rows closer than this are drawn as one span: a span costs a pass over the quads.
constexpr int kJoinGap = 16;

uint64_t textureId(const DrawQuad& q) {
    return q.texture ? q.texture->id() : 0;
}

// Same place, same picture, same way of drawing it; the texture's pixels aside.
bool sameLook(const DrawQuad& a, uint64_t aId, const DrawQuad& b, uint64_t bId) {
    const Affine &s = a.transform, &t = b.transform;
    return aId == bId && s.a == t.a && s.b == t.b && s.c == t.c && s.d == t.d && s.tx == t.tx &&
           s.ty == t.ty && a.size == b.size && a.texRect == b.texRect && a.flipX == b.flipX &&
           a.flipY == b.flipY && a.color == b.color && a.blend == b.blend &&
           a.clipped == b.clipped && (!a.clipped || a.clip == b.clip);
}

}  // namespace

std::vector<std::pair<int, int>> SoftwareFrameRenderer::changedRows() const {
    const int W = frame_.width, H = frame_.height;
    // Without a usable record the whole frame is one span; a new clear colour counts too, as it
    // shows wherever no quad covers.
    if (!changedOnly_ || !haveShown_ || !(shownClear_ == clear_)) return {{0, H}};
    std::vector<PixelBox> boxes;
    const auto gone = [&](const Shown& s) {
        const PixelBox b = quadPixelBounds(s.quad, W, H);
        if (!b.empty()) boxes.push_back(b);
    };
    const auto came = [&](const DrawQuad& q) {
        const PixelBox b = quadPixelBounds(q, W, H);
        if (!b.empty()) boxes.push_back(b);
    };
    // The same quad again: only what changed in its texture since it was shown.
    const auto again = [&](const Shown& s, const DrawQuad& q) {
        // The look already matched, so only the texture's version can tell that its pixels were
        // edited; equal versions cost no rows.
        if (!q.texture || q.texture->version() == s.version) return;
        const PixelBox b = texelPixelBounds(q, q.texture->changedSince(s.version), W, H);
        if (!b.empty()) boxes.push_back(b);
    };
    const std::vector<DrawQuad>& now = list_.quads;
    const auto match = [&](size_t i, size_t j) {
        return sameLook(shown_[i].quad, shown_[i].textureId, now[j], textureId(now[j]));
    };
    // Walks both lists in order, pairing equal quads; what pairs with nothing changed. Every
    // row outside the changed ones meets the same quads in the same order in both lists.
    size_t i = 0, j = 0;
    while (i < shown_.size() && j < now.size()) {
        if (match(i, j)) {
            again(shown_[i++], now[j++]);
            continue;
        }
        size_t skipOld = 0, skipNew = 0;
        // Finds the nearest place where the lists meet again. With old A B C and new A X B C, B
        // against X fails, but at k = 1 the old B equals the new quad after X, so skipNew is 1: X
        // came, and B and C pair up again.
        for (size_t k = 1; k <= kLookahead; ++k) {
            if (i + k < shown_.size() && match(i + k, j)) {
                skipOld = k;
                break;
            }
            if (j + k < now.size() && match(i, j + k)) {
                skipNew = k;
                break;
            }
        }
        // No match in reach: one quad from each list is taken as changed. A moved sprite lands
        // here, and both its old and its new place are redrawn.
        if (skipOld == 0 && skipNew == 0) {
            gone(shown_[i++]);
            came(now[j++]);
            continue;
        }
        for (; skipOld > 0; --skipOld)
            gone(shown_[i++]);
        for (; skipNew > 0; --skipNew)
            came(now[j++]);
    }
    for (; i < shown_.size(); ++i)
        gone(shown_[i]);
    for (; j < now.size(); ++j)
        came(now[j]);

    // Sorted by first row, each box need only be compared with the last span.
    std::sort(boxes.begin(), boxes.end(),
              [](const PixelBox& a, const PixelBox& b) { return a.y0 < b.y0; });
    std::vector<std::pair<int, int>> rows;
    for (const PixelBox& b : boxes) {
        // The end row is exclusive. After a span 10 to 20, a box starting at row 30 joins it,
        // since 30 <= 36; one starting at 37 opens a new span.
        if (!rows.empty() && b.y0 <= rows.back().second + kJoinGap)
            rows.back().second = std::max(rows.back().second, b.y1);
        else
            rows.emplace_back(b.y0, b.y1);
    }
    return rows;
}

void SoftwareFrameRenderer::remember() {
    // Entries are overwritten in place for the next comparison; identity and version are read
    // here, while the texture pointers are still valid.
    shown_.resize(list_.quads.size());
    for (size_t i = 0; i < list_.quads.size(); ++i) {
        const DrawQuad& q = list_.quads[i];
        shown_[i] = Shown{q, textureId(q), q.texture ? q.texture->version() : 0};
        shown_[i].quad.texture = nullptr;  // may be freed before the next frame
    }
    haveShown_ = true;
    shownClear_ = clear_;
}

void SoftwareFrameRenderer::renderFrame(const FrameDescription& frame) {
    if (policy_) {
        Engine* e = Engine::currentOrNull();
        // A skipped tick leaves the list, the record and the buffer alone, so the next drawn frame
        // is compared with the last one really drawn.
        if (e && !policy_(e->director().tickIndex())) return;
    }
    list_.clear();
    if (frame.scene) RenderVisitor(list_).visit(*frame.scene);
    // Appended after the visit, so it lies over the scene and under no clip. A changing opacity
    // changes this quad's colour, so every row is redrawn during a fade.
    if (frame.overlayOpacity > 0) {
        // The fade's colour over the whole frame.
        DrawQuad q;
        q.size = {static_cast<float>(frame_.width), static_cast<float>(frame_.height)};
        q.color = premultipliedModulation(frame.overlayColor, frame.overlayOpacity);
        list_.quads.push_back(q);
    }

    const std::vector<std::pair<int, int>> changed = changedRows();
    std::vector<Rasterizer::RowSpan> spans;
    const uint8_t px[4] = {clear_.r, clear_.g, clear_.b, clear_.a};
    lastRowsDrawn_ = 0;
    for (const auto& [y0, y1] : changed) {
        spans.push_back({y0, y1});
        lastRowsDrawn_ += y1 - y0;
        // Old pixels must go first, or translucent quads would blend over their own earlier
        // result.
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = frame_.row(y);
            for (int x = 0; x < frame_.width; ++x)
                std::memcpy(row + 4 * x, px, 4);
        }
    }
    if (!spans.empty()) rasterizer().draw(list_, frame_, spans);
    remember();
    ++framesDrawn_;

    // A frame drawn in full has no kept rows to check.
    if (checkRedraw_ && lastRowsDrawn_ < frame_.height) {
        check_ = Image(frame_.width, frame_.height);
        fillImage(check_, clear_);
        rasterizer().draw(list_, check_);
        for (int y = 0; y < frame_.height; ++y) {
            if (std::memcmp(check_.row(y), frame_.row(y), frame_.stride()) != 0) {
                ++mismatches_;
                VM_LOGE("render",
                        "frame %llu: row %d kept from the last frame differs from a whole draw",
                        static_cast<unsigned long long>(framesDrawn_), y);
                // Taking the whole draw stops a wrong row from being carried into later frames;
                // leaving the loop counts at most one mismatch a frame.
                frame_ = check_;
                break;
            }
        }
    }
}

bool SoftwareFrameRenderer::saveFrame(const std::string& path) const {
    return savePngFile(frame_, path);
}

}  // namespace eng
