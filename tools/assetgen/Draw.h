#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <string_view>

namespace art {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "rrggbb" (optionally with "aa"); black when malformed.
Color hex(std::string_view text);
Color rgb255(int r, int g, int b, double a = 1);
Color mix(Color a, Color b, double t);
inline Color lighter(Color c, double t = 0.35) {
    return mix(c, {1, 1, 1, c.a}, t);
}
inline Color darker(Color c, double t = 0.35) {
    return mix(c, {0, 0, 0, c.a}, t);
}
Color withAlpha(Color c, double a);
// Hue in turns (0..1), saturation and value 0..1.
Color hsv(double h, double s, double v);

void setColor(cairo_t* cr, Color c);

// Path builders (they only add to the current path).
void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turnDeg = -90);
void pathHeart(cairo_t* cr, double cx, double cy, double size);
void pathDrop(cairo_t* cr, double cx, double cy, double rx, double ry);  // tip up
void pathGear(cairo_t* cr, double cx, double cy, double r, int teeth);
void pathArrow(cairo_t* cr, double cx, double cy, double w, double h);  // points right

using PathFn = std::function<void(cairo_t*)>;

// The house style: a soft drop shadow, a top-lit gradient fill, a darker rounded outline and a
// glossy highlight across the upper part. y0/y1 span the gradient (the shape's top and bottom).
struct Look {
    Color fill;
    double y0 = 0, y1 = 100;
    double outline = 4;  // 0 for none
    double shadow = 6;   // drop distance; 0 for none
    bool gloss = true;
    Color line{-1, 0, 0, 1};  // outline colour; negative r means "a darker fill"
};
void styled(cairo_t* cr, const PathFn& path, const Look& look);

// Gradient fill of the current path without consuming it.
void fillVertical(cairo_t* cr, Color top, Color bottom, double y0, double y1);
void fillRadial(cairo_t* cr, Color inner, Color outer, double cx, double cy, double r);
// A blurred spot (soft light or soft shadow): radial alpha falloff in an ellipse.
void softSpot(cairo_t* cr, double cx, double cy, double rx, double ry, Color c);
void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Color c);

// Text drawn with Pango (shaped, any script). size in look units; the text is centred on
// (cx, cy). outline > 0 draws a rim of that width in rimColor behind the fill. Returns the
// text's width.
struct TextLook {
    std::string font = "Comfortaa Bold";
    double size = 40;
    Color fill{0, 0, 0, 1};
    Color fill2{-1, 0, 0, 1};  // bottom of a vertical gradient; negative r: flat
    double outline = 0;
    Color rim{1, 1, 1, 1};
    double shadow = 0;
    double maxWidth = 0;  // shrink to fit when > 0
};
double drawText(cairo_t* cr, std::string_view utf8, double cx, double cy, const TextLook& look);

}  // namespace art
