/*
 * Prepares a draw list as pixman composites once, then replays them on demand. For each usable
 * quad the constructor picks the pixels (the texture's own or a tinted copy), inverts the quad's
 * transform into a device-to-texel mapping, and cuts its bounding box to target and clip. Untinted
 * sources point straight into the textures' pixels, so those textures must outlive this object.
 */
#include "bench/support/PixmanReference.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/render/Texture.h"

namespace bench {
namespace {

// Rounded a * b / 255 without a division: 255 * 128 gives 32640, plus 128 is 32768, and (32768 +
// 128) >> 8 is 128.
uint8_t mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

bool isWhite(eng::Color4 c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

}  // namespace

PixmanReference::PixmanReference(const eng::DrawList& list, int width, int height)
    : width_(width), height_(height) {
    // One tinted copy per (texture, region, tint), shared by the quads that use it.
    std::map<std::tuple<const eng::Texture*, int, int, int, int, uint32_t>, uint8_t*> copies;
    for (const eng::DrawQuad& q : list.quads) {
        if (!q.texture || q.texture->image().empty()) continue;
        const eng::Image& img = q.texture->image();
        const int rx = static_cast<int>(q.texRect.minX()), ry = static_cast<int>(q.texRect.minY());
        const int rw = static_cast<int>(q.texRect.size.width),
                  rh = static_cast<int>(q.texRect.size.height);
        // The region must lie wholly inside the picture, because pixman will read rw by rh texels
        // straight from the pointer.
        if (rx < 0 || ry < 0 || rw <= 0 || rh <= 0 || rx + rw > img.width || ry + rh > img.height)
            continue;
        const double w = q.size.width, h = q.size.height;

        // pixman wants a mutable pointer, but this image is used purely as a source. The stride
        // stays that of the whole picture so rows of a region line up.
        uint8_t* pixels = const_cast<uint8_t*>(img.pixel(rx, ry));
        int stride = img.width * 4;
        if (!isWhite(q.color)) {
            uint32_t key;
            std::memcpy(&key, &q.color, 4);
            // A new map slot starts null, which marks a copy still to be made. Growth of tinted_
            // moves the owning pointers, not the buffers, so stored addresses stay valid.
            uint8_t*& copy = copies[{q.texture, rx, ry, rw, rh, key}];
            if (!copy) {
                tinted_.push_back(std::make_unique<uint8_t[]>(static_cast<size_t>(rw) * rh * 4));
                copy = tinted_.back().get();
                for (int y = 0; y < rh; ++y) {
                    const uint8_t* s = img.pixel(rx, ry + y);
                    uint8_t* d = copy + static_cast<size_t>(y) * rw * 4;
                    for (int x = 0; x < rw; ++x) {
                        d[4 * x] = mul255(s[4 * x], q.color.r);
                        d[4 * x + 1] = mul255(s[4 * x + 1], q.color.g);
                        d[4 * x + 2] = mul255(s[4 * x + 2], q.color.b);
                        d[4 * x + 3] = mul255(s[4 * x + 3], q.color.a);
                    }
                }
            }
            pixels = copy;
            stride = rw * 4;
        }
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8b8g8r8, rw, rh,
                                                       reinterpret_cast<uint32_t*>(pixels), stride);

        // Device (y down) to local, then to texels of the region.
        const eng::Affine& t = q.transform;
        // Local to device, with y turned over: on a target 1024 high, an untransformed local y of
        // 220 lands on device row 804.
        const double m00 = t.a, m01 = t.c, m02 = t.tx, m10 = -double(t.b), m11 = -double(t.d),
                     m12 = height - double(t.ty);
        const double det = m00 * m11 - m01 * m10;
        const double i00 = m11 / det, i01 = -m01 / det, i10 = -m10 / det, i11 = m00 / det;
        const double u0 = -(i00 * m02 + i01 * m12), v0 = -(i10 * m02 + i11 * m12);
        const double kx = rw / w, ky = rh / h;
        double a = kx * i00, b = kx * i01, c = kx * u0;
        if (q.flipX) {
            a = -a;
            b = -b;
            c = kx * (w - u0);
        }
        // Texture rows run down while local y runs up, hence h - v. An untransformed quad 220 high
        // on a 1024 target gets e = 1 and f = 220 - 1024 = -804, so device row 804 reads row 0.
        double d = -ky * i10, e = -ky * i11, f = ky * (h - v0);
        if (q.flipY) {
            d = -d;
            e = -e;
            f = ky * v0;
        }

        Composite comp;
        comp.source = src;
        comp.op = q.blend == eng::blend::kEraser     ? PIXMAN_OP_OUT_REVERSE
                  : q.blend == eng::blend::kAdditive ? PIXMAN_OP_ADD
                                                     : PIXMAN_OP_OVER;
        // Whole-pixel shifts need neither transform nor filter. The comparison is exact: a scale
        // slightly off 1 takes the general path.
        const bool translation =
            a == 1 && b == 0 && d == 0 && e == 1 && c == std::floor(c) && f == std::floor(f);
        if (!translation) {
            pixman_transform_t xf;
            pixman_transform_init_identity(&xf);
            const double m[2][3] = {{a, b, c}, {d, e, f}};
            for (int r = 0; r < 2; ++r)
                for (int k = 0; k < 3; ++k)
                    xf.matrix[r][k] = pixman_double_to_fixed(m[r][k]);
            pixman_image_set_transform(src, &xf);
            pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        // Samples beyond the region are transparent, so the corners of a turned quad's box add
        // nothing.
        pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);

        // The transformed bounding box: what pixman walks.
        const double lu[4] = {0, w, w, 0}, lv[4] = {0, 0, h, h};
        double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
        for (int i = 0; i < 4; ++i) {
            const double px = m00 * lu[i] + m01 * lv[i] + m02, py = m10 * lu[i] + m11 * lv[i] + m12;
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
        }
        int cx0 = std::max(0, static_cast<int>(std::floor(x0))),
            cx1 = std::min(width, static_cast<int>(std::ceil(x1)));
        int cy0 = std::max(0, static_cast<int>(std::floor(y0))),
            cy1 = std::min(height, static_cast<int>(std::ceil(y1)));
        if (q.clipped) {
            // A pixel is kept when its centre is inside the clip, low edge included and high edge
            // excluded. For a clip from y 0 to 220 on a 1024 target, the rows run from 804 up to
            // but not including 1024.
            cx0 = std::max(cx0, static_cast<int>(std::ceil(q.clip.minX() - 0.5)));
            cx1 = std::min(cx1, static_cast<int>(std::ceil(q.clip.maxX() - 0.5)));
            cy0 = std::max(cy0, static_cast<int>(std::floor(height - q.clip.maxY() - 0.5)) + 1);
            cy1 = std::min(cy1, static_cast<int>(std::floor(height - q.clip.minY() - 0.5)) + 1);
        }
        // Nothing visible: the source is released here because the destructor sees just the stored
        // composites.
        if (cx0 >= cx1 || cy0 >= cy1) {
            pixman_image_unref(src);
            continue;
        }
        comp.x = cx0;
        comp.y = cy0;
        comp.w = cx1 - cx0;
        comp.h = cy1 - cy0;
        // With a transform, source positions are the transformed destination pixels; a plain
        // translation is given as the source offset instead.
        comp.srcX = translation ? cx0 + static_cast<int>(c) : cx0;
        comp.srcY = translation ? cy0 + static_cast<int>(f) : cy0;
        composites_.push_back(comp);
    }
}

// Runs before tinted_ is freed, so the images go before the pixels they point at.
PixmanReference::~PixmanReference() {
    for (const Composite& c : composites_)
        pixman_image_unref(c.source);
}

// A target of another size is left untouched, without an error.
void PixmanReference::draw(eng::Image& target) const {
    if (target.width != width_ || target.height != height_) return;
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, width_, height_,
                                 reinterpret_cast<uint32_t*>(target.rgba.data()), width_ * 4);
    // Stored in list order, so later quads land on top.
    for (const Composite& c : composites_)
        pixman_image_composite32(static_cast<pixman_op_t>(c.op), c.source, nullptr, dst, c.srcX,
                                 c.srcY, 0, 0, c.x, c.y, c.w, c.h);
    pixman_image_unref(dst);
}

}  // namespace bench
