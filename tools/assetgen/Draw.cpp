/*
 * Makes colours, lays out closed shapes as cairo paths and paints shapes and text in layers. The
 * path functions only append to the current path and leave clearing, filling and stroking to the
 * caller. The gradient fills keep the path, so that further layers can use the same outline;
 * styled relies on this to put gradient, gloss and outline over one path. Text goes through
 * similar layers, with its glyph outlines as the path.
 */
#include "tools/assetgen/Draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// "#ff8000" gives 1, about 0.502, 0 and alpha 1; eight digits carry their own alpha. Any other
// length gives a default Color, but the digits themselves are not checked: a pair such as "zz"
// reads as 0.
Color hex(std::string_view t) {
    if (!t.empty() && t[0] == '#') t.remove_prefix(1);
    if (t.size() != 6 && t.size() != 8) return {};
    auto byte = [&](size_t at) {
        return std::strtol(std::string(t.substr(at, 2)).c_str(), nullptr, 16) / 255.0;
    };
    return {byte(0), byte(2), byte(4), t.size() == 8 ? byte(6) : 1.0};
}

Color rgb255(int r, int g, int b, double a) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

// t is not clamped, so values outside 0 to 1 run past the two colours. Alpha is mixed like the
// other channels.
Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color withAlpha(Color c, double a) {
    c.a = a;
    return c;
}

Color hsv(double h, double s, double v) {
    // Hue counts in turns, so -0.25 becomes 0.75. A hue of 0.25 at full saturation and value falls
    // in sector 1 with f = 0.5 and gives 0.5, 1, 0.
    h = h - std::floor(h);
    double i = std::floor(h * 6), f = h * 6 - i;
    double p = v * (1 - s), q = v * (1 - f * s), u = v * (1 - (1 - f) * s);
    // A tiny negative hue can round up to a whole turn, making i 6; the remainder brings it back
    // to sector 0.
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, u, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, u, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {u, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

void setColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side so the corners cannot overlap: 100 x 20 with r =
    // 30 gets 10 and becomes a pill.
    r = std::min({r, w / 2, h / 2});
    // Without a new subpath, the first arc would be joined by a line to whatever point was
    // current.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Scaling by 0 would put the cairo context into an error state.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // Restoring brings back the old matrix but keeps the path, so a later stroke has an even width
    // instead of one stretched with the ellipse.
    cairo_restore(cr);
}

void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turnDeg) {
    cairo_new_sub_path(cr);
    // Tips and notches alternate: 5 points make 10 corners 36 degrees apart. With y pointing down,
    // a turn of 0 puts the first tip at the right and -90 puts it at the top.
    for (int k = 0; k < points * 2; ++k) {
        double r = (k % 2 == 0) ? outer : inner;
        double a = turnDeg * kPi / 180 + k * kPi / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (k == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void pathHeart(cairo_t* cr, double cx, double cy, double s) {
    // Runs from the bottom tip over the left lobe to the notch, then back over the right lobe,
    // mirrored.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.45);
    cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.1, cx - s * 0.45, cy - s * 0.75, cx, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.45);
    cairo_close_path(cr);
}

void pathDrop(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_new_sub_path(cr);
    // The tip is at the top and the widest part lies 0.4 ry below the centre; the last two curves
    // mirror the first two.
    cairo_move_to(cr, cx, cy - ry);
    cairo_curve_to(cr, cx + rx * 0.3, cy - ry * 0.5, cx + rx, cy + ry * 0.05, cx + rx,
                   cy + ry * 0.4);
    cairo_curve_to(cr, cx + rx, cy + ry * 0.8, cx + rx * 0.55, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - rx * 0.55, cy + ry, cx - rx, cy + ry * 0.8, cx - rx, cy + ry * 0.4);
    cairo_curve_to(cr, cx - rx, cy + ry * 0.05, cx - rx * 0.3, cy - ry * 0.5, cx, cy - ry);
    cairo_close_path(cr);
}

void pathGear(cairo_t* cr, double cx, double cy, double r, int teeth) {
    cairo_new_sub_path(cr);
    int steps = teeth * 4;
    for (int k = 0; k < steps; ++k) {
        double a = 2 * kPi * k / steps;
        // Each tooth takes four corners, two on the outer radius and two at 0.78 of it, so 8 teeth
        // give 32 corners.
        double rr = (k % 4 < 2) ? r : r * 0.78;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (k == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void pathArrow(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx + w / 2, cy);
    cairo_line_to(cr, cx - w * 0.05, cy - h / 2);
    cairo_line_to(cr, cx - w * 0.05, cy - h * 0.2);
    cairo_line_to(cr, cx - w / 2, cy - h * 0.2);
    cairo_line_to(cr, cx - w / 2, cy + h * 0.2);
    cairo_line_to(cr, cx - w * 0.05, cy + h * 0.2);
    cairo_line_to(cr, cx - w * 0.05, cy + h / 2);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, Color top, Color bottom, double y0, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so only ours is dropped here.
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, Color inner, Color outer, double cx, double cy, double r) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void softSpot(cairo_t* cr, double cx, double cy, double rx, double ry, Color c) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling a unit circle turns the round gradient into an elliptical one.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, c.a * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Color c) {
    cairo_save(cr);
    // Discards any path the caller had begun. The round caps add half the width beyond both end
    // points.
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, c);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void styled(cairo_t* cr, const PathFn& path, const Look& lk) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (lk.shadow > 0) {
        // A soft shadow from a few widening strokes of a shifted copy of the shape.
        cairo_save(cr);
        cairo_translate(cr, 0, lk.shadow);
        cairo_new_path(cr);
        path(cr);
        // A shadow of 5 gives strokes 12, 8 and 4 wide. They overlap, so the faint colour builds
        // up toward the shape.
        for (int k = 3; k >= 1; --k) {
            cairo_set_line_width(cr, lk.shadow * k * 0.8);
            cairo_set_source_rgba(cr, 0.25, 0.05, 0.2, 0.07);
            cairo_stroke_preserve(cr);
        }
        cairo_set_source_rgba(cr, 0.25, 0.05, 0.2, 0.18);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    // The shadow's fill used up its shifted path, so the shape is laid out again in place.
    path(cr);
    fillVertical(cr, lighter(lk.fill, 0.25), darker(lk.fill, 0.12), lk.y0, lk.y1);
    if (lk.gloss) {
        cairo_save(cr);
        // The clip must end with the restore below, or the outline would lose its outer half.
        cairo_clip_preserve(cr);
        double hgt = lk.y1 - lk.y0;
        cairo_pattern_t* p = cairo_pattern_create_linear(0, lk.y0, 0, lk.y0 + hgt * 0.55);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
    if (lk.outline > 0) {
        // A negative red marks the line colour as unset; a darker fill colour is used instead.
        Color line = lk.line.r < 0 ? darker(lk.fill, 0.45) : lk.line;
        setColor(cr, line);
        cairo_set_line_width(cr, lk.outline);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

double drawText(cairo_t* cr, std::string_view utf8, double cx, double cy, const TextLook& lk) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(lk.font.c_str());
    double size = lk.size;
    std::string text(utf8);
    pango_layout_set_text(layout, text.c_str(), -1);
    int pw = 0, ph = 0;
    // Text 200 wide at size 40 with a limit of 100 is tried next at 40 * 0.5 * 0.98 = 19.6. Widths
    // need not scale exactly with size, hence the margin and the repeated measuring, at most 8
    // times.
    for (int tries = 0; tries < 8; ++tries) {
        pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, fd);
        pango_layout_get_size(layout, &pw, &ph);
        double w = pw / double(PANGO_SCALE);
        if (lk.maxWidth <= 0 || w <= lk.maxWidth) break;
        size *= lk.maxWidth / w * 0.98;
    }
    double w = pw / double(PANGO_SCALE), h = ph / double(PANGO_SCALE);
    cairo_save(cr);
    cairo_move_to(cr, cx - w / 2, cy - h / 2);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (lk.shadow > 0) {
        cairo_save(cr);
        cairo_translate(cr, 0, lk.shadow);
        cairo_set_source_rgba(cr, 0.3, 0.05, 0.2, 0.35);
        cairo_set_line_width(cr, lk.outline * 2 + 2);
        cairo_stroke_preserve(cr);
        cairo_fill_preserve(cr);
        cairo_restore(cr);
    }
    if (lk.outline > 0) {
        setColor(cr, lk.rim);
        // Stroked at double width because the fill covers the inner half, leaving the outline
        // width visible outside the glyphs.
        cairo_set_line_width(cr, lk.outline * 2);
        cairo_stroke_preserve(cr);
    }
    if (lk.fill2.r < 0) {
        setColor(cr, lk.fill);
        cairo_fill(cr);
    } else {
        fillVertical(cr, lk.fill, lk.fill2, cy - h / 2, cy + h / 2);
        // The gradient fill keeps the path, unlike the plain fill above, so it is cleared here.
        cairo_new_path(cr);
    }
    cairo_restore(cr);
    pango_font_description_free(fd);
    g_object_unref(layout);
    // The width after any shrinking, without rim or shadow.
    return w;
}

}  // namespace art
