/*
 * Draws one texture as a three by three grid of quads so that its border keeps its proportions
 * when the node is resized. create() loads the texture, takes its size as the first content size
 * and then stores the centre part in insets_, already clamped to the picture. draw() turns insets_
 * into cut positions twice, once in texels and once in the node's space, and sends the visitor one
 * quad for each part that has an area.
 */
#include "engine/scene/NineSliceSprite.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderVisitor.h"

namespace eng {

Ptr<NineSliceSprite> NineSliceSprite::create(std::string_view fileName, const Rect& capInsets) {
    Ptr<NineSliceSprite> n(new NineSliceSprite());
    if (!n->init()) return nullptr;
    n->texture_ = Engine::current().textures().load(fileName);
    n->setContentSize(n->texture_->size());
    // The insets come after the texture because they are clamped to its size; with no texture they
    // would collapse to nothing.
    n->setCapInsets(capInsets);
    return n;
}

bool NineSliceSprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void NineSliceSprite::setCapInsets(const Rect& insets) {
    const float w = texture_ ? static_cast<float>(texture_->width()) : 0;
    const float h = texture_ ? static_cast<float>(texture_->height()) : 0;
    if (insets.size.width <= 0 || insets.size.height <= 0) {
        // For a 90x60 picture this gives a centre part at (30, 20) that is 30 wide and 20 high.
        insets_ = {w / 3, h / 3, w / 3, h / 3};
        return;
    }
    // Keep the centre inside the picture whatever the caller gave.
    const float x0 = std::clamp(insets.minX(), 0.0f, w), y0 = std::clamp(insets.minY(), 0.0f, h);
    // The far edge is clamped from x0 or y0 upwards, so the width and height never go negative.
    // With a 90-wide picture, an inset at x 80 that is 30 wide ends at 90 instead of 110 and keeps
    // a width of 10.
    const float x1 = std::clamp(insets.maxX(), x0, w), y1 = std::clamp(insets.maxY(), y0, h);
    insets_ = {x0, y0, x1 - x0, y1 - y0};
}

void NineSliceSprite::draw(RenderVisitor& visitor, const Affine& world) const {
    if (!texture_ || opacity() == 0) return;
    const Size size = contentSize();
    const float tw = static_cast<float>(texture_->width()),
                th = static_cast<float>(texture_->height());
    if (size.width <= 0 || size.height <= 0 || tw <= 0 || th <= 0) return;

    // Texel columns and rows of the cuts (rows counted from the top of the picture).
    const float tx[4] = {0, insets_.minX(), insets_.maxX(), tw};
    const float ty[4] = {0, insets_.minY(), insets_.maxY(), th};
    // Where the cuts land in the drawn size (y up: the top row of the picture is at the top).
    float left = tx[1], right = tw - tx[2];
    float top = ty[1], bottom = th - ty[2];
    // Both borders shrink by the same factor when they don't fit. Borders of 30 and 30 in a width
    // of 40 give k = 2/3, so each becomes 20, the cuts fall at 0, 20, 20 and 40, and no room is
    // left for the middle column.
    if (left + right > size.width) {
        const float k = size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > size.height) {
        const float k = size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float px[4] = {0, left, size.width - right, size.width};
    // The values run downwards from the top edge, so row r lies between py[r + 1] below and py[r]
    // above.
    const float py[4] = {size.height, size.height - top, bottom, 0};  // y of each texel cut row

    const Color4 colour = premultipliedModulation(color(), opacity());
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const float qw = px[c + 1] - px[c], qh = py[r] - py[r + 1];
            const float rw = tx[c + 1] - tx[c], rh = ty[r + 1] - ty[r];
            // Skips parts with no area, such as the left column when the insets start at x 0 or
            // the middle one when the borders fill the size.
            if (qw <= 0 || qh <= 0 || rw <= 0 || rh <= 0) continue;
            DrawQuad q;
            // The quad's origin is its lower-left corner, hence the lower cut py[r + 1], while
            // texRect below starts from the upper texel row ty[r].
            q.transform = world * Affine::translation(px[c], py[r + 1]);
            q.size = {qw, qh};
            q.texture = texture_.get();
            q.texRect = {tx[c], ty[r], rw, rh};
            q.color = colour;
            visitor.add(q);
        }
    }
}

}  // namespace eng
