/*
 * Draws simple icons, chosen by name, from cairo paths sized in proportion to a radius r around a
 * centre. drawGlyph sets the colour and round line ends, then runs the one branch that matches;
 * the helpers paint with that state, so they rely on being called from it. Here y grows downwards,
 * unlike in the face drawing. Fills and strokes consume the path, which is what lets the next
 * shape in a branch start clean.
 */
#include "tools/assetgen/Icons.h"

#include <cmath>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Two heads joined by one open line: up the left stem, along a beam that rises to the right, down
// the other stem. The stems stand just inside the right edge of each head (at -0.2r against
// -0.17r), so no gap shows.
void note(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    pathEllipse(cr, cx - r * 0.45, cy + r * 0.5, r * 0.28, r * 0.22);
    pathEllipse(cr, cx + r * 0.45, cy + r * 0.35, r * 0.28, r * 0.22);
    cairo_fill(cr);
    cairo_set_line_width(cr, r * 0.14);
    cairo_move_to(cr, cx - r * 0.2, cy + r * 0.5);
    cairo_line_to(cr, cx - r * 0.2, cy - r * 0.55);
    cairo_line_to(cr, cx + r * 0.7, cy - r * 0.7);
    cairo_line_to(cr, cx + r * 0.7, cy + r * 0.35);
    cairo_stroke(cr);
}

void speaker(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.75, cy - r * 0.25);
    cairo_line_to(cr, cx - r * 0.35, cy - r * 0.25);
    cairo_line_to(cr, cx + r * 0.1, cy - r * 0.65);
    cairo_line_to(cr, cx + r * 0.1, cy + r * 0.65);
    cairo_line_to(cr, cx - r * 0.35, cy + r * 0.25);
    cairo_line_to(cr, cx - r * 0.75, cy + r * 0.25);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Uses its own red whatever the glyph colour, and the save and restore keep that and the line
// width from leaking out. The round ends come from drawGlyph.
void slash(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_set_line_width(cr, r * 0.2);
    cairo_set_source_rgba(cr, 0.85, 0.1, 0.2, 1);
    cairo_move_to(cr, cx - r * 0.75, cy - r * 0.75);
    cairo_line_to(cr, cx + r * 0.75, cy + r * 0.75);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

// Any current path of the caller is discarded, and the final restore does not bring it back, since
// cairo keeps the path outside the saved state. Colour, line settings and operator do return to
// what they were.
void drawGlyph(cairo_t* cr, std::string_view name, double cx, double cy, double r, Color c) {
    cairo_save(cr);
    cairo_new_path(cr);
    setColor(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (name == "play") {
        cairo_move_to(cr, cx - r * 0.45, cy - r * 0.7);
        cairo_line_to(cr, cx + r * 0.75, cy);
        cairo_line_to(cr, cx - r * 0.45, cy + r * 0.7);
        cairo_close_path(cr);
        cairo_set_line_width(cr, r * 0.2);
        // Stroking the outline before filling it rounds the corners through the round joins and
        // grows the shape by half the line width, 0.1r here.
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    } else if (name == "music" || name == "music_off") {
        note(cr, cx, cy, r);
        if (name == "music_off") slash(cr, cx, cy, r);
    } else if (name == "sound" || name == "sound_off") {
        speaker(cr, cx, cy, r);
        if (name == "sound") {
            cairo_set_line_width(cr, r * 0.12);
            for (int k = 1; k <= 2; ++k) {
                // cairo_arc draws a line from the current point if there is one, so each wave
                // starts from an empty path.
                cairo_new_path(cr);
                // The waves have radii 0.6r and 0.9r around the speaker's mouth at cx + 0.1r, so
                // the outer one reaches cx + r.
                cairo_arc(cr, cx + r * 0.1, cy, r * (0.3 + 0.3 * k), -kPi / 4, kPi / 4);
                cairo_stroke(cr);
            }
        } else {
            cairo_set_line_width(cr, r * 0.14);
            cairo_move_to(cr, cx + r * 0.35, cy - r * 0.3);
            cairo_line_to(cr, cx + r * 0.85, cy + r * 0.3);
            cairo_move_to(cr, cx + r * 0.85, cy - r * 0.3);
            cairo_line_to(cr, cx + r * 0.35, cy + r * 0.3);
            cairo_stroke(cr);
        }
    } else if (name == "globe") {
        cairo_set_line_width(cr, r * 0.12);
        cairo_arc(cr, cx, cy, r * 0.75, 0, 2 * kPi);
        cairo_stroke(cr);
        pathEllipse(cr, cx, cy, r * 0.32, r * 0.75);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - r * 0.75, cy);
        cairo_line_to(cr, cx + r * 0.75, cy);
        // At 0.4r from the middle the circle is sqrt(0.75² - 0.4²) = 0.63r wide on either side, so
        // lines of 0.62r end on the outline.
        cairo_move_to(cr, cx - r * 0.62, cy - r * 0.4);
        cairo_line_to(cr, cx + r * 0.62, cy - r * 0.4);
        cairo_move_to(cr, cx - r * 0.62, cy + r * 0.4);
        cairo_line_to(cr, cx + r * 0.62, cy + r * 0.4);
        cairo_stroke(cr);
    } else if (name == "back" || name == "prev" || name == "next") {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // pathArrow points right, so the two leftward names mirror it. Moving the origin to the
        // centre first makes the flip happen in place.
        if (name != "next") cairo_scale(cr, -1, 1);
        pathArrow(cr, 0, 0, r * 1.4, r * 1.3);
        cairo_set_line_width(cr, r * 0.12);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    } else if (name == "gear") {
        pathGear(cr, cx, cy, r * 0.8, 8);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, r * 0.3, 0, 2 * kPi);
        // CLEAR makes the hub transparent, removing anything already on the surface there and not
        // just the gear. It stays in force until the restore at the end, so further drawing in
        // this branch would erase too.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
    } else if (name == "home") {
        cairo_move_to(cr, cx, cy - r * 0.8);
        cairo_line_to(cr, cx + r * 0.8, cy - r * 0.05);
        cairo_line_to(cr, cx + r * 0.55, cy - r * 0.05);
        cairo_line_to(cr, cx + r * 0.55, cy + r * 0.7);
        cairo_line_to(cr, cx - r * 0.55, cy + r * 0.7);
        cairo_line_to(cr, cx - r * 0.55, cy - r * 0.05);
        cairo_line_to(cr, cx - r * 0.8, cy - r * 0.05);
        cairo_close_path(cr);
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    } else if (name == "share") {
        double pts[3][2] = {{0.5, -0.55}, {-0.5, 0}, {0.5, 0.55}};
        cairo_set_line_width(cr, r * 0.14);
        // The points run top right, left, bottom right, so a single line through them makes both
        // links.
        cairo_move_to(cr, cx + pts[0][0] * r, cy + pts[0][1] * r);
        cairo_line_to(cr, cx + pts[1][0] * r, cy + pts[1][1] * r);
        cairo_line_to(cr, cx + pts[2][0] * r, cy + pts[2][1] * r);
        cairo_stroke(cr);
        for (auto& p : pts) {
            cairo_arc(cr, cx + p[0] * r, cy + p[1] * r, r * 0.24, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (name == "close") {
        cairo_set_line_width(cr, r * 0.28);
        cairo_move_to(cr, cx - r * 0.5, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 0.5, cy + r * 0.5);
        cairo_move_to(cr, cx + r * 0.5, cy - r * 0.5);
        cairo_line_to(cr, cx - r * 0.5, cy + r * 0.5);
        cairo_stroke(cr);
    } else if (name == "check" || name == "done") {
        cairo_set_line_width(cr, r * 0.26);
        cairo_move_to(cr, cx - r * 0.55, cy);
        cairo_line_to(cr, cx - r * 0.12, cy + r * 0.45);
        cairo_line_to(cr, cx + r * 0.6, cy - r * 0.45);
        cairo_stroke(cr);
    } else {
        // An unknown or empty name is not an error: it gives a plain dot.
        cairo_arc(cr, cx, cy, r * 0.3, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace art
