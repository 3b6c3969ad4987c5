#include "engine/render/raster/InkHull.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::raster {
namespace {

constexpr double kFixed = 65536.0;
constexpr double kMargin = 1e-3;  // texels every half-plane is pushed out by
constexpr double kFlat = 1e-9;    // texels a pixel: a bound this flat is on rows only
// A row's bounds cost about a quarter of a fused eight-pixel step (BM_InkSpanRow against the
// salon's frames), so a row must be able to skip this many pixels on average to pay.
constexpr double kMinSavedPerRow = 4.0;
constexpr double kMinPlaneSavedPerRow = 1.0;  // pixels each bound must take off a row

struct Point {
    double x, y;
};

double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Anticlockwise (y up) hull by the monotone chain; collinear points dropped.
std::vector<Point> convexHull(std::vector<Point> p) {
    std::sort(p.begin(), p.end(),
              [](Point l, Point r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
    if (p.size() < 3) return p;
    std::vector<Point> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// A convex polygon: a quad clipped by at most InkSpans::kMax half-planes.
struct Polygon {
    Point v[4 + InkSpans::kMax + 1];
    int n = 0;
};

// Sutherland–Hodgman: the part of `poly` where a·x + b·y ≤ c.
Polygon clip(const Polygon& poly, double a, double b, double c) {
    Polygon out;
    for (int i = 0; i < poly.n; ++i) {
        const Point p = poly.v[i], q = poly.v[(i + 1) % poly.n];
        const double dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
        if (dp <= 0) out.v[out.n++] = p;
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            const double t = dp / (dp - dq);
            out.v[out.n++] = {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        }
    }
    return out;
}

double area(const Polygon& poly) {
    double s = 0;
    for (int i = 0; i < poly.n; ++i) {
        const Point p = poly.v[i], q = poly.v[(i + 1) % poly.n];
        s += p.x * q.y - q.x * p.y;
    }
    return std::fabs(s) * 0.5;
}

}  // namespace

void InkHull::build(const Image& image) {
    first_.assign(static_cast<size_t>(std::max(image.height, 0)), -1);
    last_.assign(first_.size(), -1);
    widen(image, 0, 0, image.width, image.height);
}

void InkHull::widen(const Image& image, int x0, int y0, int x1, int y1) {
    y1 = std::min(y1, static_cast<int>(first_.size()));
    for (int y = std::max(y0, 0); y < y1; ++y) {
        const uint8_t* row = image.row(y);
        int& first = first_[static_cast<size_t>(y)];
        int& last = last_[static_cast<size_t>(y)];
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
            uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            if (p == 0) continue;
            if (first < 0 || x < first) first = x;
            last = std::max(last, x);
        }
    }
    makePlanes();
}

void InkHull::makePlanes() {
    planes_.clear();
    empty_ = true;
    // Each row's first and last inked texel are all the hull needs.
    std::vector<Point> ends;
    for (size_t y = 0; y < first_.size(); ++y) {
        if (first_[y] < 0) continue;
        ends.push_back({double(first_[y]), double(y)});
        if (last_[y] != first_[y]) ends.push_back({double(last_[y]), double(y)});
    }
    if (ends.empty()) return;
    empty_ = false;

    double minX = ends[0].x, maxX = minX, minY = ends[0].y, maxY = minY;
    for (Point p : ends) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    planes_ = {{-1, 0, -minX}, {1, 0, maxX}, {0, -1, -minY}, {0, 1, maxY}};

    const std::vector<Point> hull = convexHull(ends);
    struct Side {
        InkPlane plane;
        double length;
    };
    std::vector<Side> sides;
    for (size_t i = 0; hull.size() >= 2 && i < hull.size(); ++i) {
        const Point p = hull[i], q = hull[(i + 1) % hull.size()];
        const double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
        // Anticlockwise, so the outside is to the right of each side.
        const double a = dy / len, b = -dx / len;
        if (dx == 0 || dy == 0) continue;  // on the bounding box already
        // The largest value over the hull, which the side's own is up to rounding.
        double c = -INFINITY;
        for (Point v : hull)
            c = std::max(c, a * v.x + b * v.y);
        sides.push_back({{a, b, c}, len});
    }
    std::sort(sides.begin(), sides.end(),
              [](const Side& l, const Side& r) { return l.length > r.length; });
    for (size_t i = 0; i < sides.size() && planes_.size() < InkSpans::kMax; ++i)
        planes_.push_back(sides[i].plane);
}

InkTest inkSpansFor(const InkHull& hull, const InkQuad& q, InkSpans& out) {
    out = InkSpans{};
    if (hull.empty()) return InkTest::Nothing;

    // Sample positions (texels) of the grown corners; pixel (k, j) has its centre at
    // (k + 0.5, j + 0.5). The clamp moves a sample at most as far as these reach past each
    // side of the region.
    Polygon corners;
    corners.n = 4;
    double belowX = 0, aboveX = 0, belowY = 0, aboveY = 0;
    for (int i = 0; i < 4; ++i) {
        const double k = q.cornerX[i] - 0.5, j = q.cornerY[i] - 0.5;
        const double x = (double(q.s0x) + k * double(q.dColX) + j * double(q.dRowX)) / kFixed;
        const double y = (double(q.s0y) + k * double(q.dColY) + j * double(q.dRowY)) / kFixed;
        // A quad too thin to have corners of its own keeps every pixel.
        if (!std::isfinite(x) || !std::isfinite(y)) return InkTest::None;
        corners.v[i] = {x, y};
        belowX = std::max(belowX, q.loX - x);
        aboveX = std::max(aboveX, x - q.hiX);
        belowY = std::max(belowY, q.loY - y);
        aboveY = std::max(aboveY, y - q.hiY);
    }

    const double pixel =
        std::fabs(double(q.dColX) * double(q.dRowY) - double(q.dColY) * double(q.dRowX)) /
        (kFixed * kFixed);
    const double rows = q.row1 - q.row0;
    const double whole = area(corners);
    const bool worthTesting = whole / pixel >= kMinSavedPerRow * rows;

    // Each plane grown by the footprint, then for the clamp. A clamped sample lies on a side
    // of the region; the clamp only brings it towards the ink on one side per axis (the low
    // side for a negative coefficient). When that whole side is beyond the grown plane, a
    // sample clamped onto it is skipped anyway and that axis needs no more; otherwise the
    // plane is pushed out by the coefficient times how far the clamp can move a sample.
    // The planes are then tried, those cutting most first, each kept only when it takes
    // enough off what the ones before it leave: every bound costs every row.
    struct Cut {
        InkPlane plane;
        double saved;
    };
    Cut cuts[InkSpans::kMax];
    int cutCount = 0;
    for (const InkPlane& p : hull.planes()) {
        if (cutCount == InkSpans::kMax) break;
        const double c0 = p.c + std::fabs(p.a) + std::fabs(p.b) + kMargin;
        const double minAX = std::min(p.a * q.loX, p.a * q.hiX);
        const double minBY = std::min(p.b * q.loY, p.b * q.hiY);
        double c = c0;
        if (p.a != 0 && !(p.a * (p.a < 0 ? q.loX : q.hiX) + minBY > c0))
            c += std::fabs(p.a) * (p.a < 0 ? belowX : aboveX);
        if (p.b != 0 && !(p.b * (p.b < 0 ? q.loY : q.hiY) + minAX > c0))
            c += std::fabs(p.b) * (p.b < 0 ? belowY : aboveY);
        int beyond = 0;
        for (int i = 0; i < 4; ++i)
            beyond += p.a * corners.v[i].x + p.b * corners.v[i].y > c;
        if (beyond == 4) return InkTest::Nothing;
        // Most quads (a brush dab, a strand's root) lie inside every plane, or are too small
        // for any bound to pay: they cost a few products each.
        if (beyond == 0 || !worthTesting) continue;
        const Polygon left = clip(corners, p.a, p.b, c);
        const double saved = whole - area(left);
        if (saved > 0) cuts[cutCount++] = {{p.a, p.b, c}, saved};
    }
    for (int i = 1; i < cutCount; ++i)
        for (int k = i; k > 0 && cuts[k].saved > cuts[k - 1].saved; --k)
            std::swap(cuts[k], cuts[k - 1]);

    Polygon reached = corners;
    double reachedArea = whole;
    const double maxK = std::max(std::fabs(double(q.col0)), std::fabs(double(q.col1))) + 2;
    for (int i = 0; i < cutCount; ++i) {
        const InkPlane& p = cuts[i].plane;
        const Polygon next = clip(reached, p.a, p.b, p.c);
        if (next.n == 0) return InkTest::Nothing;
        const double nextArea = area(next);
        if (!((reachedArea - nextArea) / pixel >= kMinPlaneSavedPerRow * rows)) continue;
        reached = next;
        reachedArea = nextArea;
        // Along row j, pixel k: alpha·k + gamma·j ≤ beta.
        const double alpha = (p.a * double(q.dColX) + p.b * double(q.dColY)) / kFixed;
        const double gamma = (p.a * double(q.dRowX) + p.b * double(q.dRowY)) / kFixed;
        const double beta = p.c - (p.a * double(q.s0x) + p.b * double(q.s0y)) / kFixed;
        if (std::fabs(alpha) < kFlat) {
            out.rowA[out.rows] = beta + std::fabs(alpha) * maxK;
            out.rowB[out.rows++] = -gamma;
        } else if (alpha > 0) {
            out.rightA[out.rights] = beta / alpha;
            out.rightB[out.rights++] = -gamma / alpha;
        } else {
            out.leftA[out.lefts] = beta / alpha;
            out.leftB[out.lefts++] = -gamma / alpha;
        }
    }
    if (out.rows + out.lefts + out.rights == 0) return InkTest::None;
    if (!((whole - reachedArea) / pixel >= kMinSavedPerRow * rows)) return InkTest::None;
    out.lo = q.col0 - 1.0;
    out.hi = q.col1 + 1.0;
    return InkTest::Rows;
}

}  // namespace eng::raster
