/*
 * Holds points, sizes, rectangles and 2D affine transforms as plain float values. Transforms come
 * from the static factories, are chained with operator*, and are then applied to points, to
 * directions or to whole rectangles; inverted() leads back the other way. A rectangle stores one
 * corner and its extent and works out its other edges on each call, so there is no derived state
 * to keep in step.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    // hypot avoids the overflow that squaring large components in float could cause.
    float length() const { return std::hypot(x, y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// The edge and overlap tests take origin as the lowest corner, so width and height must not be
// negative: with a negative width maxX() lies below minX() and no point is inside.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside, as the game's hit tests expect for a touch on a border.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Two rectangles are apart only when one ends strictly before the other begins. Touching
    // counts as meeting: x ranges 0 to 10 and 10 to 15 intersect, in line with containsPoint.
    constexpr bool intersectsRect(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation in a y-up frame.
    static Affine rotationClockwise(float degrees);

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, for offsets and directions, which must not move with the frame's
    // origin.
    constexpr Vec2 applyVector(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

    // (this * o): applies o first, then this.
    constexpr Affine operator*(const Affine& o) const {
        // The order matters: translation(10, 0) * scaling(2, 2) takes (1, 1) to (12, 2), while the
        // factors swapped take it to (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    // Inverse; a singular transform (a zero scale) maps everything to the origin's preimage
    // at infinity, so callers get non-finite points rather than a crash.
    Affine inverted() const;
    // Axis-aligned box of a rectangle under this transform.
    Rect applyRect(const Rect& r) const;
};

// The angle is negated because a positive one turns counterclockwise in a y-up frame. At 90
// degrees the matrix is about a = 0, b = -1, c = 1, d = 0, which takes the up vector (0, 1) to the
// right, (1, 0).
inline Affine Affine::rotationClockwise(float degrees) {
    if (degrees == 0.0f) return identity();
    const double rad = -static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const float cs = static_cast<float>(std::cos(rad));
    const float sn = static_cast<float>(std::sin(rad));
    return {cs, sn, -sn, cs, 0, 0};
}

inline Affine Affine::inverted() const {
    // The determinant is worked out in double, since the difference of two close float products
    // would lose most of its digits.
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    const double inv = 1.0 / det;
    const float ia = static_cast<float>(d * inv), ib = static_cast<float>(-b * inv);
    const float ic = static_cast<float>(-c * inv), id = static_cast<float>(a * inv);
    // The new translation is the old one sent through the inverted linear part and negated. For a
    // scale of 2 with tx = 10 it is -5, so 12 goes back to 12 * 0.5 - 5 = 1.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// All four corners are needed because a rotation or a negative scale can make any of them the
// extreme one. The rectangle {0, 0, 2, 1} turned 90 degrees clockwise becomes about {0, -2, 1, 2}.
inline Rect Affine::applyRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                       apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng
