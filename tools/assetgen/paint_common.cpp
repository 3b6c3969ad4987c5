// Pictures every screen shares: hit boxes, round buttons, arrows, strips, columns, particles,
// the hint hand and ring, backgrounds.
#include <cmath>

#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Painter.h"

namespace art {

namespace {
// Draws reusable game pictures with cairo: hit shapes, buttons, arrows, panels, particles, hint
// graphics, room backdrops and bottle layers. addCommonPainters files the painters in a map under
// string keys; a painter takes a Pic, sizes its drawing from w and h, reads any options through
// args() with fallbacks, and paints on the Pic's cairo context. The painters share no variables,
// but the steps inside one share the context's path, colour, line width, dash and clip. Plain
// cairo fills and strokes clear the path, while the _preserve forms, and fillVertical and
// fillRadial as used here, leave it for a following stroke or an explicit cairo_new_path. Later
// steps paint over earlier ones, so their order is part of the picture.
constexpr double kPi = 3.14159265358979323846;

// A hit box or stamp: a filled shape whose pixels matter to the game but not to the eye.
// args: color, alpha, shape=dot|rect|soft
void hidden(Pic& p) {
    Color c = withAlpha(hex(p.args().str("color", "#000000")), p.args().num("alpha", 1));
    std::string shape = p.args().str("shape", "dot");
    cairo_t* cr = p.cr;
    // The shape decides which pixels are covered: rect fills the picture to its corners, while the
    // ellipse touches the edges only at the middle of each side. Any name other than rect or soft
    // gets the ellipse.
    if (shape == "rect") {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setColor(cr, c);
        cairo_fill(cr);
    } else if (shape == "soft") {
        softSpot(cr, p.w / 2, p.h / 2, p.w / 2, p.h / 2, c);
    } else {
        pathEllipse(cr, p.w / 2, p.h / 2, p.w / 2, p.h / 2);
        setColor(cr, c);
        cairo_fill(cr);
    }
}

// A round (or pill) button with a white glyph. args: color, icon, shape=circle|pill
void button(Pic& p) {
    Color c = hex(p.args().str("color", "#ff6fae"));
    double m = 6;
    // The extra 6 comes off the height only, so the free space below the button is larger than
    // above. For a 120 x 120 picture, w = 108, h = 102, r = 51 and the centre is (60, 57), 3 units
    // above the picture's middle.
    double w = p.w - 2 * m, h = p.h - 2 * m - 6;
    std::string shape = p.args().str("shape", "circle");
    double r = std::min(w, h) / 2;
    double cx = p.w / 2, cy = m + h / 2;
    Look lk{c, cy - h / 2, cy + h / 2, std::max(3.0, r * 0.07), 6, true};
    lk.line = darker(c, 0.4);
    styled(
        p.cr,
        [&](cairo_t* cr) {
            if (shape == "pill")
                pathRoundRect(cr, m, m, w, h, h / 2);
            else
                pathEllipse(cr, cx, cy, r, r);
        },
        lk);
    // inner ring
    cairo_new_path(p.cr);
    // The pill's ring is inset by r * 0.14 on each side and its corner radius shrinks by the same
    // amount, so the ring stays parallel to the outer edge. With r = 51 the inset is 7.14.
    if (shape == "pill")
        pathRoundRect(p.cr, m + r * 0.14, m + r * 0.14, w - r * 0.28, h - r * 0.28,
                      h / 2 - r * 0.14);
    else
        pathEllipse(p.cr, cx, cy, r * 0.84, r * 0.84);
    setColor(p.cr, withAlpha(hex("#ffffff"), 0.45));
    cairo_set_line_width(p.cr, r * 0.05);
    cairo_stroke(p.cr);
    std::string icon = p.args().str("icon", "");
    // The glyph size follows the button's radius: r = 51 with the default 0.62 gives 31.62.
    double gr = r * p.args().num("glyph", 0.62);
    // a darker copy under the glyph gives it depth
    drawGlyph(p.cr, icon, cx, cy + r * 0.05, gr, withAlpha(darker(c, 0.5), 0.6));
    drawGlyph(p.cr, icon, cx, cy, gr, hex(p.args().str("ink", "#ffffff")));
    // Text is drawn after the glyph and at the same point, so with both set the text lies on top.
    if (p.args().has("text")) {
        TextLook t;
        t.size = h * 0.42;
        t.fill = hex("#ffffff");
        t.outline = 3;
        t.rim = darker(c, 0.45);
        t.maxWidth = w * 0.8;
        std::string s = p.args().str("text");
        // An underscore in the argument stands for a space, so a label cannot show a real
        // underscore.
        for (auto& ch : s)
            if (ch == '_') ch = ' ';
        drawText(p.cr, s, cx, cy, t);
    }
}

// A chunky arrow on a soft disc. args: dir=left|right|up|down, color
void arrow(Pic& p) {
    Color c = hex(p.args().str("color", "#ffb000"));
    std::string dir = p.args().str("dir", "right");
    double r = std::min(p.w, p.h) / 2 - 6;
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2 - 2);
    // Cairo's y axis points down, so a positive angle turns clockwise and the right-pointing
    // outline needs +90 degrees to point down. An unknown dir gives 0, which is right.
    double turn = dir == "left" ? kPi : dir == "up" ? -kPi / 2 : dir == "down" ? kPi / 2 : 0;
    Look lk{c, -r, r, std::max(3.0, r * 0.08), 5, true};
    lk.line = darker(c, 0.45);
    styled(
        cr,
        [&](cairo_t* c2) {
            // The rotation wraps only the path building. Cairo stores points already transformed,
            // so the outline stays turned after the restore, while styled works in unrotated axes
            // where the -r to r span given to lk still runs from top to bottom.
            cairo_save(c2);
            cairo_rotate(c2, turn);
            cairo_new_sub_path(c2);
            // The outline starts at the tip (r, 0), rounds the upper barb near -0.9r, runs along a
            // shaft 0.7r thick to the tail, and comes back as a mirror image. A change to one half
            // needs the same change with y negated in the other.
            cairo_move_to(c2, r, 0);
            cairo_curve_to(c2, r * 0.9, -r * 0.2, -r * 0.05, -r * 0.95, -r * 0.2, -r * 0.9);
            cairo_curve_to(c2, -r * 0.35, -r * 0.85, -r * 0.3, -r * 0.45, -r * 0.3, -r * 0.35);
            cairo_line_to(c2, -r * 0.85, -r * 0.35);
            cairo_curve_to(c2, -r, -r * 0.35, -r, r * 0.35, -r * 0.85, r * 0.35);
            cairo_line_to(c2, -r * 0.3, r * 0.35);
            cairo_curve_to(c2, -r * 0.3, r * 0.45, -r * 0.35, r * 0.85, -r * 0.2, r * 0.9);
            cairo_curve_to(c2, -r * 0.05, r * 0.95, r * 0.9, r * 0.2, r, 0);
            cairo_close_path(c2);
            cairo_restore(c2);
        },
        lk);
    cairo_restore(cr);
}

// A full-width strip with a rounded top edge, stitches and bubbles. args: color, color2, top
void strip(Pic& p) {
    Color c = hex(p.args().str("color", "#ff8cc6"));
    Color c2 = hex(p.args().str("color2", "#ffd1e8"));
    double top = p.args().num("top", 14);
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    // The rectangle ends 40 units below the picture and its corner radius is also 40, so the
    // bottom corners begin exactly at the lower edge and are cut off. With p.h = 200 and top = 14
    // it runs from 14 to 240, and the sides stay straight down to 200.
    pathRoundRect(cr, 4, top, p.w - 8, p.h - top + 40, 40);
    fillVertical(cr, c2, c, top, p.h);
    setColor(cr, darker(c, 0.35));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    pathRoundRect(cr, 18, top + 14, p.w - 36, p.h - top + 40, 30);
    cairo_set_line_width(cr, 3);
    double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, withAlpha(hex("#ffffff"), 0.8));
    cairo_stroke(cr);
    // The dash pattern stays on the context until changed, so it is cleared here to make later
    // strokes solid again.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int k = 0; k < 9; ++k) {
        // Dividing by 8 puts the first and last of the nine spots 40 units from the sides; at p.w
        // = 720 they sit 80 apart, from 40 to 680. The k % 2 term lowers every second one by 10.
        double x = 40 + k * (p.w - 80) / 8, y = top + 34 + (k % 2) * 10;
        softSpot(cr, x, y, 10, 10, withAlpha(hex("#ffffff"), 0.5));
    }
    softSpot(cr, p.w / 2, top + 10, p.w * 0.45, 14, withAlpha(hex("#ffffff"), 0.4));
}

// A tall rounded column that backs a list of thumbnails. args: color, color2
void column(Pic& p) {
    Color c = hex(p.args().str("color", "#ff9ccc"));
    Color c2 = hex(p.args().str("color2", "#ffe3f1"));
    cairo_t* cr = p.cr;
    Look lk{c, 0, p.h, 5, 6, false};
    lk.line = darker(c, 0.35);
    styled(
        cr, [&](cairo_t* c3) { pathRoundRect(c3, 8, 6, p.w - 16, p.h - 18, 40); }, lk);
    cairo_new_path(cr);
    // The inner panel sits 12 units inside the frame at the sides and 14 at top and bottom. Its
    // radius of 28 is the frame's 40 less that 12, which keeps the two corner curves evenly
    // spaced.
    pathRoundRect(cr, 20, 20, p.w - 40, p.h - 46, 28);
    fillVertical(cr, c2, lighter(c, 0.5), 0, p.h);
    setColor(cr, withAlpha(hex("#ffffff"), 0.9));
    cairo_set_line_width(cr, 3);
    double dash[] = {9, 7};
    cairo_set_dash(cr, dash, 2, 0);
    // This strokes the panel outline that is still the current path after fillVertical; clearing
    // the path earlier would lose the stitches.
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Particle textures: soft white shapes that the emitters tint. args: kind
void particle(Pic& p) {
    std::string kind = p.args().str("kind", "spark");
    cairo_t* cr = p.cr;
    // The 1 taken off keeps a full-radius shape one unit inside the shorter side.
    double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - 1;
    Color white{1, 1, 1, 1};
    if (kind == "star") {
        softSpot(cr, cx, cy, r, r, withAlpha(white, 0.5));
        pathStar(cr, cx, cy, r * 0.85, r * 0.38, 5);
        fillRadial(cr, white, hex("#fff2fa"), cx, cy, r);
        cairo_new_path(cr);
    } else if (kind == "bubble") {
        // The outline is r * 0.1 wide and half of it falls outside the ellipse, so the bubble
        // reaches 0.92r + 0.05r = 0.97r and is not cut at the picture edge.
        pathEllipse(cr, cx, cy, r * 0.92, r * 0.92);
        fillRadial(cr, withAlpha(white, 0.15), withAlpha(white, 0.55), cx, cy, r);
        setColor(cr, withAlpha(white, 0.95));
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
        pathEllipse(cr, cx - r * 0.35, cy - r * 0.35, r * 0.2, r * 0.13);
        setColor(cr, white);
        cairo_fill(cr);
    } else if (kind == "drop") {
        pathDrop(cr, cx, cy, r * 0.62, r * 0.95);
        fillRadial(cr, white, withAlpha(hex("#e8f6ff"), 0.8), cx - r * 0.2, cy + r * 0.2, r);
        cairo_new_path(cr);
        pathEllipse(cr, cx - r * 0.2, cy + r * 0.15, r * 0.12, r * 0.22);
        setColor(cr, withAlpha(white, 1));
        cairo_fill(cr);
    } else if (kind == "puff") {
        // Six lobes stand 60 degrees apart, 0.35r from the centre with radius 0.6r, so they reach
        // 0.95r. The larger spot drawn afterwards fills the middle and blends them together.
        for (int k = 0; k < 6; ++k) {
            double a = k * kPi / 3;
            softSpot(cr, cx + std::cos(a) * r * 0.35, cy + std::sin(a) * r * 0.35, r * 0.6, r * 0.6,
                     withAlpha(white, 0.5));
        }
        softSpot(cr, cx, cy, r, r, withAlpha(white, 0.6));
    } else {  // spark: a soft glow with a four-point glint
        // Any kind not matched above also ends here, and is drawn as a wide faint spot with a
        // smaller, fully opaque one on top.
        softSpot(cr, cx, cy, r * 0.95, r * 0.95, withAlpha(white, 0.85));
        softSpot(cr, cx, cy, r * 0.45, r * 0.45, white);
    }
}

// The hint hand: a white-gloved pointing hand whose fingertip is 50 units left of the centre.
void hand(Pic& p) {
    cairo_t* cr = p.cr;
    // The coordinates below are in a design 150 units wide, scaled by the width alone. A picture
    // 300 wide gives s = 2, which puts the fingertip 100 pixels left of the centre. The cuff
    // reaches y = 148, so a picture much lower than it is wide loses the bottom of the hand.
    double s = p.w / 150.0;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    Look lk{hex("#fff4ec"), 20, 150, 4, 5, true};
    lk.line = hex("#b0607a");
    // finger pointing up-left, tip at (25, 20) (the picture's centre is at x 75)
    styled(
        cr,
        [&](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 16, 28);
            cairo_curve_to(c, 14, 14, 32, 8, 38, 22);
            cairo_line_to(c, 62, 70);
            cairo_curve_to(c, 70, 60, 86, 62, 88, 74);
            cairo_curve_to(c, 96, 66, 110, 70, 110, 82);
            cairo_curve_to(c, 118, 76, 132, 82, 130, 96);
            cairo_curve_to(c, 134, 120, 124, 140, 100, 146);
            cairo_curve_to(c, 76, 150, 60, 140, 50, 126);
            cairo_line_to(c, 34, 100);
            cairo_curve_to(c, 26, 88, 40, 78, 50, 88);
            cairo_line_to(c, 54, 92);
            cairo_close_path(c);
        },
        lk);
    strokeLine(cr, 88, 76, 92, 92, 3, hex("#d79aac"));
    strokeLine(cr, 110, 84, 110, 98, 3, hex("#d79aac"));
    // a cuff
    cairo_new_path(cr);
    // The cuff is drawn last so that it covers the lower edge of the palm outline.
    pathRoundRect(cr, 80, 132, 50, 16, 8);
    setColor(cr, hex("#ff6fae"));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The pulsing target ring.
void ring(Pic& p) {
    cairo_t* cr = p.cr;
    // The margin of 6 leaves room for half of the 9-unit stroke below. At 100 x 100, r is 44 and
    // the stroke ends at 48.5, inside the edge at 50.
    double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - 6;
    pathEllipse(cr, cx, cy, r, r);
    setColor(cr, withAlpha(hex("#ffffff"), 0.9));
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    // The same ellipse is built again because the stroke above used up the path. The dashes are 5
    // wide over a 9-wide band, so 2 units of white show on either side, and full white shows in
    // the gaps.
    pathEllipse(cr, cx, cy, r, r);
    setColor(cr, hex(p.args().str("color", "#ff3d8b")));
    cairo_set_line_width(cr, 5);
    double dash[] = {14, 9};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    softSpot(cr, cx, cy, r * 0.85, r * 0.85, withAlpha(hex("#ffd0e6"), 0.35));
}

// Nine-slice scroll bar: a rounded capsule with 5-pixel caps.
void scrollbar(Pic& p) {
    cairo_t* cr = p.cr;
    // The half-pixel inset centres the 1-unit outline on the outermost row of pixels, so it is
    // drawn sharp instead of spreading over two rows. A bar 10 pixels across gets a corner radius
    // of 5.
    pathRoundRect(cr, 0.5, 0.5, p.w - 1, p.h - 1, std::min(p.w, p.h) / 2);
    setColor(cr, withAlpha(hex("#ff5aa5"), 0.85));
    cairo_fill_preserve(cr);
    setColor(cr, withAlpha(hex("#ffffff"), 0.9));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A room backdrop: a wall with soft wallpaper, a floor and a couple of friendly props.
// args: wall, wall2, floor, motif=hearts|stars|dots|bubbles|flowers, floorline (fraction)
void room(Pic& p) {
    cairo_t* cr = p.cr;
    Color wall = hex(p.args().str("wall", "#ffd6ea"));
    Color wall2 = hex(p.args().str("wall2", "#ffeef7"));
    Color floor = hex(p.args().str("floor", "#f4a6c8"));
    // Floor line in picture units: the wall lies above it and the floor below. The wall props are
    // placed from fl, so a change to floorline moves them too. A height of 1000 gives 780 by
    // default.
    double fl = p.h * p.args().num("floorline", 0.78);
    cairo_rectangle(cr, 0, 0, p.w, fl);
    fillVertical(cr, wall2, wall, 0, fl);
    cairo_new_path(cr);
    // wallpaper stripes
    for (int k = 0; k < 12; ++k) {
        // The stripes are half as wide as their spacing, so bare wall and stripe alternate evenly.
        // They gather in one path and are filled together after the loop.
        cairo_rectangle(cr, k * p.w / 12, 0, p.w / 24, fl);
    }
    setColor(cr, withAlpha(hex("#ffffff"), 0.22));
    cairo_fill(cr);
    std::string motif = p.args().str("motif", "hearts");
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 7; ++i) {
            // Odd rows shift by half a column to give a staggered pattern. Their last motif (i =
            // 6) has x = 7 * p.w / 7 = p.w, so it is centred on the right edge and only its left
            // half shows.
            double x = (i + 0.5 + (j % 2) * 0.5) * p.w / 7, y = (j + 0.5) * fl / 9;
            double s = 18;
            if (motif == "stars")
                pathStar(cr, x, y, s * 0.7, s * 0.3, 5);
            else if (motif == "dots" || motif == "bubbles")
                pathEllipse(cr, x, y, s * 0.45, s * 0.45);
            else if (motif == "flowers") {
                // Neighbouring petals overlap. Filling the whole pattern as one path blends the
                // half-transparent white once, where a fill per petal would leave brighter patches
                // at the overlaps.
                for (int k = 0; k < 5; ++k)
                    pathEllipse(cr, x + std::cos(k * 2 * kPi / 5) * s * 0.4,
                                y + std::sin(k * 2 * kPi / 5) * s * 0.4, s * 0.3, s * 0.3);
            } else
                pathHeart(cr, x, y, s);
        }
    setColor(cr, withAlpha(hex("#ffffff"), 0.45));
    cairo_fill(cr);
    // floor
    cairo_rectangle(cr, 0, fl, p.w, p.h - fl);
    fillVertical(cr, lighter(floor, 0.2), darker(floor, 0.1), fl, p.h);
    cairo_new_path(cr);
    // The boards start 30 units apart at the wall and end 140 apart at the bottom edge, which
    // gives the sense of depth. These are fixed units and do not scale with the picture's width.
    for (int k = -6; k < 14; ++k) {
        cairo_move_to(cr, p.w / 2 + k * 30, fl);
        cairo_line_to(cr, p.w / 2 + (k - 4) * 140, p.h);
    }
    setColor(cr, withAlpha(hex("#ffffff"), 0.25));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // This strip straddles the seam between wall and floor and is painted after the boards, so it
    // covers their upper ends.
    cairo_rectangle(cr, 0, fl - 6, p.w, 12);
    setColor(cr, darker(floor, 0.25));
    cairo_fill(cr);
    // soft light from above
    softSpot(cr, p.w / 2, fl * 0.35, p.w * 0.55, fl * 0.4, withAlpha(hex("#ffffff"), 0.35));
    std::string prop = p.args().str("prop", "");
    // The prop blocks test for different names, so at most one of them runs. An empty or unknown
    // prop leaves a plain room.
    if (prop == "mirror" || prop == "salon") {
        // a big round mirror with bulbs
        double mx = p.w / 2, my = fl * 0.42, mr = p.w * 0.36;
        pathEllipse(cr, mx, my, mr + 22, mr * 1.15 + 22);
        setColor(cr, hex("#ffc24d"));
        cairo_fill_preserve(cr);
        setColor(cr, hex("#c98a1a"));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        pathEllipse(cr, mx, my, mr, mr * 1.15);
        fillVertical(cr, hex("#e8fbff"), hex("#b6e3f5"), my - mr, my + mr);
        // The glass ellipse is still the current path here. Without this reset, the fill for the
        // bulbs would also cover the glass.
        cairo_new_path(cr);
        for (int k = 0; k < 14; ++k) {
            double a = k * 2 * kPi / 14;
            // The frame is 22 units wide around the glass, so an offset of 11 centres the bulbs in
            // it, and their 16-unit diameter leaves 3 units on each side.
            pathEllipse(cr, mx + std::cos(a) * (mr + 11), my + std::sin(a) * (mr * 1.15 + 11), 8,
                        8);
        }
        setColor(cr, hex("#fffbe0"));
        cairo_fill(cr);
        cairo_move_to(cr, mx - mr * 0.6, my - mr * 0.4);
        cairo_line_to(cr, mx - mr * 0.2, my - mr * 0.8);
        cairo_move_to(cr, mx - mr * 0.5, my - mr * 0.1);
        cairo_line_to(cr, mx + mr * 0.05, my - mr * 0.65);
        setColor(cr, withAlpha(hex("#ffffff"), 0.7));
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    }
    if (prop == "curtains" || prop == "wardrobe") {
        for (int side = 0; side < 2; ++side) {
            // One outline serves both curtains: x0 picks the picture edge and dir flips the
            // horizontal offsets so that the right one mirrors the left.
            double x0 = side ? p.w : 0, dir = side ? -1 : 1;
            cairo_new_path(cr);
            cairo_move_to(cr, x0, 0);
            cairo_line_to(cr, x0 + dir * 170, 0);
            cairo_curve_to(cr, x0 + dir * 120, fl * 0.4, x0 + dir * 40, fl * 0.6, x0 + dir * 90,
                           fl);
            cairo_line_to(cr, x0, fl);
            cairo_close_path(cr);
            fillVertical(cr, hex("#c77dff"), hex("#8e44d8"), 0, fl);
            setColor(cr, hex("#6a2aa8"));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        cairo_rectangle(cr, 0, 0, p.w, 36);
        fillVertical(cr, hex("#e0b0ff"), hex("#a060e0"), 0, 36);
        // Drops the rail rectangle, which would otherwise be filled again in a flat colour
        // together with the scallops and lose its gradient.
        cairo_new_path(cr);
        for (int k = 0; k < 16; ++k) {
            // With y pointing down, the arc from 0 to pi is the lower half of a circle. The radius
            // p.w / 30 is half the spacing p.w / 15, so neighbours just touch, and the first and
            // last are centred on the picture edges. Cairo joins one arc to the next with a line
            // along y = 36, hidden under the rail's edge.
            cairo_arc(cr, k * p.w / 15, 36, p.w / 30, 0, kPi);
        }
        setColor(cr, hex("#a060e0"));
        cairo_fill(cr);
    }
    if (prop == "tiles" || prop == "spa") {
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 8; ++i) {
                // The 4-unit inset on each side leaves 8 units of wall showing between
                // neighbouring tiles.
                pathRoundRect(cr, i * p.w / 8 + 4, j * fl / 12 + 4, p.w / 8 - 8, fl / 12 - 8, 10);
            }
        setColor(cr, withAlpha(hex("#ffffff"), 0.35));
        cairo_fill(cr);
        // plants in the corners
        for (int side = 0; side < 2; ++side) {
            double x = side ? p.w - 70 : 70;
            for (int k = 0; k < 5; ++k) {
                // The leaves fan out around a point 60 above the floor line, at angles from -0.7
                // to 0.7 radians. Each ellipse is centred 70 above that point with a half height
                // of 70, so its base touches it. The restore undoes the turn but keeps the points,
                // so the leaves collect in one path.
                cairo_save(cr);
                cairo_translate(cr, x, fl - 60);
                cairo_rotate(cr, (k - 2) * 0.35);
                pathEllipse(cr, 0, -70, 22, 70);
                cairo_restore(cr);
            }
            setColor(cr, hex("#6cc46c"));
            cairo_fill_preserve(cr);
            setColor(cr, hex("#3f8f3f"));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            // The pot comes after the leaves to hide where they meet: its top is at fl - 70, above
            // their pivot at fl - 60. It reaches 10 units past the floor line so that it seems to
            // stand on the floor.
            pathRoundRect(cr, x - 45, fl - 70, 90, 80, 16);
            setColor(cr, hex("#ffffff"));
            cairo_fill_preserve(cr);
            setColor(cr, hex("#8fc9d9"));
            cairo_stroke(cr);
        }
    }
    if (prop == "vanity" || prop == "makeup") {
        double mx = p.w / 2, my = fl * 0.38;
        // The radius of 280 is half the height of 560, so the frame's left and right ends are full
        // half circles. It spans my - 300 to my + 260, which puts its middle at my - 20, the
        // centre used for the bulbs.
        pathRoundRect(cr, mx - 300, my - 300, 600, 560, 280);
        setColor(cr, hex("#ffffff"));
        cairo_fill_preserve(cr);
        setColor(cr, hex("#ff8cc6"));
        cairo_set_line_width(cr, 14);
        cairo_stroke(cr);
        for (int k = 0; k < 10; ++k) {
            // Angles from pi to 2 * pi cover the upper half because y points down. Dividing by 9
            // places the first and last of the ten bulbs at the far left and far right of the
            // frame.
            double a = kPi + k * kPi / 9;
            pathEllipse(cr, mx + std::cos(a) * 300, my - 20 + std::sin(a) * 290, 12, 12);
        }
        setColor(cr, hex("#fff6b0"));
        cairo_fill(cr);
    }
    if (prop == "stage") {
        // sparkles for the title and splash
        for (int k = 0; k < 26; ++k) {
            // The remainders scatter the stars without a random source, so the picture comes out
            // the same on every run. For k = 6, p.w = 720 and fl = 780 the star is at (822 - 720,
            // 534) = (102, 534).
            double x = std::fmod(k * 137.0, p.w), y = std::fmod(k * 89.0, fl);
            pathStar(cr, x, y, 9 + (k % 3) * 4, 3.5, 4);
        }
        setColor(cr, withAlpha(hex("#ffffff"), 0.8));
        cairo_fill(cr);
    }
}

// Parts of a two-piece bottle: glass (untinted highlights) or liquid (white so a tint shows).
void bottle(Pic& p) {
    cairo_t* cr = p.cr;
    std::string part = p.args().str("part", "glass");
    double w = p.w, h = p.h;
    // The parts trace this one outline in fractions of w and h, so layers made at the same size
    // line up exactly.
    auto shape = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, w * 0.38, h * 0.08);
        cairo_line_to(c, w * 0.62, h * 0.08);
        cairo_line_to(c, w * 0.62, h * 0.3);
        cairo_curve_to(c, w * 0.92, h * 0.36, w * 0.95, h * 0.5, w * 0.94, h * 0.6);
        cairo_line_to(c, w * 0.94, h * 0.86);
        cairo_curve_to(c, w * 0.94, h * 0.95, w * 0.84, h * 0.97, w * 0.76, h * 0.97);
        cairo_line_to(c, w * 0.24, h * 0.97);
        cairo_curve_to(c, w * 0.16, h * 0.97, w * 0.06, h * 0.95, w * 0.06, h * 0.86);
        cairo_line_to(c, w * 0.06, h * 0.6);
        cairo_curve_to(c, w * 0.05, h * 0.5, w * 0.08, h * 0.36, w * 0.38, h * 0.3);
        cairo_close_path(c);
    };
    if (part == "liquid") {
        cairo_new_path(cr);
        shape(cr);
        // The clip gives the liquid the bottle's outline, so a plain rectangle is enough for the
        // level at 42% of the height; the part hanging below the picture is cut off. The clip is
        // still active on return, so anything drawn later on this context would be confined to it.
        cairo_clip(cr);
        cairo_rectangle(cr, 0, h * 0.42, w, h);
        fillVertical(cr, hex("#ffffff"), hex("#d8d8d8"), h * 0.42, h);
        cairo_new_path(cr);
        return;
    }
    if (part == "silhouette") {
        shape(cr);
        setColor(cr, withAlpha(hex("#7a3a5a"), 0.35));
        cairo_fill(cr);
        return;
    }
    // Any other part name is drawn as glass. The body is only 18% opaque, so a liquid layer placed
    // behind it shows through.
    shape(cr);
    setColor(cr, withAlpha(hex("#ffffff"), 0.18));
    cairo_fill_preserve(cr);
    setColor(cr, hex("#5a6a8a"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // shine
    cairo_move_to(cr, w * 0.2, h * 0.55);
    cairo_line_to(cr, w * 0.2, h * 0.85);
    setColor(cr, withAlpha(hex("#ffffff"), 0.8));
    cairo_set_line_width(cr, w * 0.07);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // cap
    pathRoundRect(cr, w * 0.32, h * 0.01, w * 0.36, h * 0.12, 6);
    fillVertical(cr, hex("#ffd76a"), hex("#e0a020"), 0, h * 0.13);
    setColor(cr, hex("#9a6a10"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

}  // namespace

// Makes the painters reachable by name. They have internal linkage, so this map is their only way
// out of the file, and a new painter needs a line here. Assigning through [] replaces a painter
// already stored under the same key, so the order matters when several sets fill one map.
void addCommonPainters(PainterMap& m) {
    m["hidden"] = hidden;
    m["button"] = button;
    m["arrow"] = arrow;
    m["strip"] = strip;
    m["column"] = column;
    m["particle"] = particle;
    m["hand"] = hand;
    m["ring"] = ring;
    m["scrollbar"] = scrollbar;
    m["room"] = room;
    m["bottle"] = bottle;
}

}  // namespace art
