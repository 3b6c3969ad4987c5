// Tool and item drawings shared by the panels, the in-hand sprites and the thumbnails.
#include <cmath>
#include <string>

#include "tools/assetgen/Painter.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// The parameter line and the member l.line are different things: the number goes into the fourth
// field, while l.line is a colour, set afterwards to a darker shade of c so that each outline
// matches its fill.
Look look(Color c, double y0, double y1, double line = 3) {
    Look l{c, y0, y1, line, 3, true};
    l.line = darker(c, 0.45);
    return l;
}

// The look's vertical range is the box's own top and bottom, so y = -40 with h = 34 gives -40 to
// -6. A shape built by hand has to pass that range to look itself.
void rr(cairo_t* cr, Color c, double x, double y, double w, double h, double r) {
    styled(
        cr, [&](cairo_t* k) { pathRoundRect(k, x, y, w, h, r); }, look(c, y, y + h));
}
// Takes a centre and two radii, unlike rr, which takes a top left corner and a size. A centre at y
// = 55 with ry = 26 gives the look a range of 29 to 81.
void el(cairo_t* cr, Color c, double x, double y, double rx, double ry) {
    styled(
        cr, [&](cairo_t* k) { pathEllipse(k, x, y, rx, ry); }, look(c, y - ry, y + ry));
}

}  // namespace

// Draws a tool or item about 2s across, centred on (cx, cy), in its own colour c.
void drawTool(cairo_t* cr, std::string_view kind, double cx, double cy, double s, Color c) {
    // Pairs with the cairo_restore at the end. No branch returns early, so the rotations, line
    // widths and caps set on the way never reach the caller.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // With s = 50 the factor is 0.5, so a point at 100 lands 50 from the centre, and pen widths
    // shrink with it. s must not be 0, because cairo rejects a scale that can't be inverted and
    // the context then stays in an error state.
    cairo_scale(cr, s / 100.0, s / 100.0);  // draw on a 200 x 200 box centred at 0
    std::string k(kind);
    Color metal = hex("#c9d3e0"), white = hex("#ffffff"), wood = hex("#e0a86a");
    if (k == "scissors") {
        // Angles are in radians, and with y pointing down a negative one turns the drawing
        // anticlockwise. The shapes below are therefore laid out upright and tilted together.
        cairo_rotate(cr, -0.6);
        el(cr, c, -30, 55, 22, 26);
        el(cr, c, 30, 55, 22, 26);
        // The finger holes are painted white over the handles rather than cut out, so they must
        // come after them.
        el(cr, white, -30, 55, 11, 14);
        el(cr, white, 30, 55, 11, 14);
        styled(
            cr,
            [](cairo_t* q) {
                cairo_move_to(q, -22, 30);
                cairo_line_to(q, 8, -90);
                cairo_line_to(q, 14, -88);
                cairo_line_to(q, -6, 32);
                cairo_close_path(q);
                cairo_move_to(q, 22, 30);
                cairo_line_to(q, -8, -90);
                cairo_line_to(q, -14, -88);
                cairo_line_to(q, 6, 32);
                cairo_close_path(q);
            },
            look(metal, -90, 30));
        el(cr, hex("#ffd24d"), 0, 5, 7, 7);
    } else if (k == "comb") {
        cairo_rotate(cr, -0.3);
        rr(cr, c, -80, -40, 160, 34, 14);
        // Teeth 7 wide at a step of 12 leave gaps of 5. The last one starts at 70 and ends at 77,
        // inside the spine's right edge at 80, and all start at -12, above the spine's lower edge
        // at -6, so no gap shows.
        for (int i = 0; i < 13; ++i)
            rr(cr, c, -74 + i * 12, -12, 7, 60, 3);
    } else if (k == "cucumber") {
        el(cr, hex("#3f9a3a"), 0, 0, 80, 80);
        el(cr, hex("#bff08a"), 0, 0, 68, 68);
        // Gathers eight seeds into one path for a single fill. For i = 2 the angle is a quarter
        // turn and the seed sits at (0, 38), below the centre because y grows downwards.
        for (int i = 0; i < 8; ++i) {
            double a = i * kPi / 4;
            pathEllipse(cr, std::cos(a) * 38, std::sin(a) * 38, 8, 12);
        }
        setColor(cr, hex("#f4ffd8"));
        cairo_fill(cr);
    } else if (k == "soap") {
        rr(cr, c, -75, -40, 150, 90, 36);
        // Odd bubbles sit 14 higher than even ones. Neighbours overlap, and filling them as one
        // path keeps the translucent white from building up where they do.
        for (int i = 0; i < 5; ++i) {
            pathEllipse(cr, -50 + i * 26, -52 - (i % 2) * 14, 16, 16);
        }
        setColor(cr, withAlpha(white, 0.9));
        // The path has to survive this fill, since the stroke below outlines the same bubbles.
        cairo_fill_preserve(cr);
        setColor(cr, hex("#8fc9e8"));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        strokeLine(cr, -40, -12, 30, -12, 8, withAlpha(white, 0.6));
    } else if (k == "lipstick" || k == "glitter") {
        cairo_rotate(cr, 0.35);
        rr(cr, hex("#ffd24d"), -26, -10, 52, 40, 8);
        rr(cr, hex("#3b2a4a"), -30, 28, 60, 70, 12);
        styled(
            cr,
            [](cairo_t* q) {
                cairo_move_to(q, -20, -8);
                cairo_line_to(q, -20, -70);
                cairo_line_to(q, 20, -95);
                cairo_line_to(q, 20, -8);
                cairo_close_path(q);
            },
            look(c, -95, -8));
        // The stars climb the stick in two columns, x = -10 and x = 8. The last is at (8, -80),
        // still below the slanted tip, which is at -87.5 there.
        if (k == "glitter")
            for (int i = 0; i < 6; ++i) {
                pathStar(cr, -10 + (i % 2) * 18, -20 - i * 12, 6, 2, 4);
                setColor(cr, white);
                cairo_fill(cr);
            }
    } else if (k == "brush" || k == "applier" || k == "maskbrush") {
        cairo_rotate(cr, -0.7);
        // The handle colour is all that sets "maskbrush" apart from the other two kinds. c goes to
        // the bristles, not to the handle.
        rr(cr, k == "maskbrush" ? hex("#ffffff") : wood, -10, -20, 20, 120, 8);
        rr(cr, metal, -14, -40, 28, 26, 4);
        styled(
            cr,
            [](cairo_t* q) {
                cairo_move_to(q, -16, -40);
                cairo_curve_to(q, -26, -70, -10, -100, 0, -104);
                cairo_curve_to(q, 10, -100, 26, -70, 16, -40);
                cairo_close_path(q);
            },
            look(c, -104, -40));
    } else if (k == "dress") {
        styled(
            cr,
            [](cairo_t* q) {
                cairo_move_to(q, -24, -90);
                cairo_line_to(q, 24, -90);
                cairo_line_to(q, 30, -30);
                cairo_curve_to(q, 60, 10, 85, 60, 90, 90);
                cairo_line_to(q, -90, 90);
                cairo_curve_to(q, -85, 60, -60, 10, -30, -30);
                cairo_close_path(q);
            },
            look(c, -90, 90));
        // The belt lies at y = -30, where the straight bodice turns into the skirt, and is drawn
        // last to cover that corner.
        strokeLine(cr, -30, -30, 30, -30, 8, hex("#ffffff"));
    } else if (k == "shoe") {
        styled(
            cr,
            [](cairo_t* q) {
                cairo_move_to(q, -80, 40);
                cairo_curve_to(q, -80, -20, -60, -40, -40, -40);
                cairo_curve_to(q, -10, -10, 40, 0, 80, 20);
                cairo_curve_to(q, 90, 40, 80, 50, 70, 50);
                cairo_line_to(q, -70, 50);
                cairo_close_path(q);
            },
            look(c, -40, 50));
        // The heel starts at y = 40, 10 above the sole's lower edge, so the two overlap instead of
        // just touching.
        rr(cr, darker(c, 0.3), -80, 40, 20, 50, 5);
    } else if (k == "shampoo") {
        rr(cr, c, -45, -40, 90, 130, 26);
        rr(cr, white, -30, -5, 60, 50, 12);
        rr(cr, hex("#ffd24d"), -18, -75, 36, 40, 8);
        rr(cr, hex("#ffd24d"), -8, -95, 40, 20, 6);
    } else if (k == "towel") {
        rr(cr, c, -80, -50, 160, 110, 24);
        for (int i = 0; i < 3; ++i)
            strokeLine(cr, -70, 20 + i * 12, 70, 20 + i * 12, 4, lighter(c, 0.6));
        // The folded top edge goes over the body and so has to follow it. The stripes at y = 20,
        // 32 and 44 stay clear of it.
        rr(cr, lighter(c, 0.3), -80, -60, 160, 30, 14);
    } else if (k == "shower") {
        rr(cr, metal, -12, -10, 24, 110, 10);
        styled(
            cr,
            [](cairo_t* q) {
                cairo_move_to(q, -60, -30);
                cairo_curve_to(q, -60, -90, 60, -90, 60, -30);
                cairo_close_path(q);
            },
            look(c, -90, -30));
        for (int i = 0; i < 5; ++i)
            pathEllipse(cr, -40 + i * 20, -40, 5, 5);
        setColor(cr, hex("#3b6a8a"));
        cairo_fill(cr);
    } else if (k == "oil") {
        // The range given to look is the drop's centre of 20 minus and plus 70, hence -50 to 90.
        // It must be changed along with the numbers given to pathDrop.
        styled(
            cr, [](cairo_t* q) { pathDrop(q, 0, 20, 60, 70); }, look(c, -50, 90));
        rr(cr, hex("#ffd24d"), -16, -85, 32, 40, 6);
        strokeLine(cr, -25, 30, -25, 60, 10, withAlpha(white, 0.7));
    } else if (k == "dryer") {
        el(cr, c, -10, -30, 62, 52);
        rr(cr, c, 40, -55, 60, 50, 14);
        rr(cr, darker(c, 0.2), -30, 10, 34, 90, 12);
        el(cr, white, -10, -30, 30, 26);
        el(cr, hex("#3b2a4a"), -10, -30, 14, 12);
    } else if (k == "razor") {
        // a razor: a slim handle with a grip and a wide head holding two bright blades,
        // a T where the trimmer is a fat body with a comb of teeth
        cairo_rotate(cr, 0.4);
        rr(cr, c, -13, -40, 26, 142, 12);
        for (int i = 0; i < 5; ++i)
            strokeLine(cr, -9, 52 + i * 9, 9, 52 + i * 9, 3, darker(c, 0.3));
        // The neck spans -60 to -36, reaching into both the handle, which starts at -40, and the
        // head, which ends at -56. The head is drawn next and hides the neck's upper end.
        rr(cr, metal, -8, -60, 16, 24, 4);
        rr(cr, lighter(c, 0.2), -70, -94, 140, 38, 14);
        rr(cr, metal, -60, -86, 120, 9, 3);
        rr(cr, metal, -60, -73, 120, 9, 3);
        // Each glint runs 2 below the top of its blade: -84 for the blade at -86 and -71 for the
        // one at -73.
        strokeLine(cr, -56, -84, 56, -84, 2, white);
        strokeLine(cr, -56, -71, 56, -71, 2, white);
    } else if (k == "cape") {
        // two panels falling from a collar, open down the front, the lining on the edges
        for (int side = -1; side <= 1; side += 2) {
            styled(
                cr,
                [side](cairo_t* q) {
                    cairo_move_to(q, side * 4, -76);
                    cairo_curve_to(q, side * 30, -82, side * 58, -72, side * 64, -50);
                    cairo_curve_to(q, side * 74, -5, side * 86, 50, side * 94, 84);
                    cairo_curve_to(q, side * 70, 92, side * 48, 90, side * 28, 86);
                    cairo_curve_to(q, side * 22, 30, side * 14, -20, side * 8, -64);
                    cairo_close_path(q);
                },
                look(c, -82, 92));
            // Follows the panel's inner edge 2 units further out, from x = 10 against 8 down to 30
            // against 28. At a width of 8 the line straddles that edge.
            cairo_move_to(cr, side * 10, -62);
            cairo_curve_to(cr, side * 16, -20, side * 22, 30, side * 30, 82);
            setColor(cr, lighter(c, 0.6));
            cairo_set_line_width(cr, 8);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        // The clasp is drawn after both panels because it bridges the gap between them at the
        // collar.
        el(cr, hex("#ffd24d"), 0, -66, 11, 11);
    } else if (k == "soapdish" || k == "soapfront") {
        // the dish the soap rests on; "soapfront" is its front lip alone, drawn over the bar
        // so that the bar sits in the dish, with a few suds left on the rim
        Color dish = hex("#bfe6f5");
        if (k == "soapdish") {
            styled(
                cr,
                [](cairo_t* q) {
                    cairo_move_to(q, -95, -10);
                    cairo_curve_to(q, -90, 40, 90, 40, 95, -10);
                    cairo_close_path(q);
                },
                look(dish, -10, 30));
            el(cr, dish, 0, -10, 95, 24);
            // Clears any path still current, as the fill below would paint that in the darker
            // shade too.
            cairo_new_path(cr);
            pathEllipse(cr, 0, -12, 78, 15);
            setColor(cr, darker(dish, 0.12));
            cairo_fill(cr);
        } else {
            styled(
                cr,
                [](cairo_t* q) {
                    // The lower curve has the same points as the one in "soapdish", so both kinds
                    // line up when drawn with the same centre and size. Here the top edge sags as
                    // well: at x = 0 the lip runs from y = 3.5 to 27.5, leaving whatever lies
                    // above it in view. Change both curves together.
                    cairo_move_to(q, -95, -10);
                    cairo_curve_to(q, -90, 40, 90, 40, 95, -10);
                    cairo_curve_to(q, 80, 8, -80, 8, -95, -10);
                    cairo_close_path(q);
                },
                look(dish, -10, 30));
            // Two bubbles go on each end of the rim: x = -80 and -62 on the left, 56 and 74 on the
            // right, the second of each pair 10 higher.
            for (int i = 0; i < 4; ++i)
                pathEllipse(cr, (i < 2 ? -80 : 56) + (i % 2) * 18, -14 - (i % 2) * 10, 10, 10);
            setColor(cr, withAlpha(white, 0.95));
            cairo_fill_preserve(cr);
            setColor(cr, hex("#8fc9e8"));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    } else if (k == "soapbar") {
        // the bar alone, as it lies in the dish
        rr(cr, c, -62, -30, 124, 60, 26);
        strokeLine(cr, -34, -12, 26, -12, 7, withAlpha(white, 0.6));
        TextLook t;
        t.size = 20;
        t.fill = withAlpha(darker(c, 0.25), 0.8);
        drawText(cr, "SOAP", 0, 8, t);
    } else if (k == "trimmer") {
        cairo_rotate(cr, 0.4);
        rr(cr, c, -26, -40, 52, 140, 22);
        rr(cr, metal, -34, -85, 68, 46, 10);
        for (int i = 0; i < 6; ++i)
            strokeLine(cr, -26 + i * 10, -85, -26 + i * 10, -98, 4, metal);
        el(cr, white, 0, 20, 10, 10);
    } else if (k == "straightener") {
        cairo_rotate(cr, -0.5);
        rr(cr, c, -30, -95, 26, 190, 12);
        rr(cr, c, 4, -95, 26, 190, 12);
        // The plate is drawn over both arms and closes the gap of 8 between them from y = -90 to
        // -10. Below that the arms stay visibly apart.
        rr(cr, metal, -24, -90, 48, 80, 8);
    } else if (k == "curler" || k == "softcurl") {
        cairo_rotate(cr, 0.6);
        rr(cr, darker(c, 0.25), -14, 20, 28, 80, 12);
        rr(cr, k == "softcurl" ? lighter(c, 0.3) : metal, -22, -95, 44, 118, 20);
        // Each stripe drops 10 from left to right and the next starts 22 lower, which reads as a
        // strand wound around the barrel. The last ends at y = 18, above the barrel's end at 23.
        for (int i = 0; i < 5; ++i)
            strokeLine(cr, -22, -80 + i * 22, 22, -70 + i * 22, 5, c);
    } else if (k == "bowl" || k == "mask") {
        styled(
            cr,
            [](cairo_t* q) {
                cairo_move_to(q, -90, -10);
                cairo_curve_to(q, -90, 80, 90, 80, 90, -10);
                cairo_close_path(q);
            },
            look(hex("#ffffff"), -10, 60));
        // Only the contents take the colour c, while the bowl stays white. The ellipse is centred
        // on the rim at y = -10 and drawn last, so it covers the bowl's straight top edge.
        el(cr, c, 0, -10, 88, 22);
    } else if (k == "dotcleaner") {
        cairo_rotate(cr, 0.5);
        rr(cr, c, -14, -60, 28, 150, 12);
        el(cr, metal, 0, -78, 22, 22);
        el(cr, white, 0, -78, 10, 10);
    } else if (k == "powder" || k == "puff") {
        el(cr, c, 0, 20, 85, 55);
        el(cr, lighter(c, 0.4), 0, 10, 70, 40);
        el(cr, hex("#ffffff"), 0, -20, 55, 35);
        rr(cr, hex("#ff9ccc"), -25, -60, 50, 22, 10);
    } else if (k == "steamer") {
        rr(cr, c, -60, -20, 120, 110, 30);
        rr(cr, metal, -20, -60, 40, 45, 10);
        for (int i = -1; i <= 1; ++i)
            softSpot(cr, i * 25, -85, 20, 20, withAlpha(white, 0.9));
    } else if (k == "pimple") {
        cairo_rotate(cr, 0.4);
        rr(cr, metal, -10, -90, 20, 180, 8);
        el(cr, c, 0, -90, 16, 16);
        // The white centre hides the end of the shaft, so that the disc reads as an open loop.
        el(cr, white, 0, -90, 7, 7);
        rr(cr, c, -16, 0, 32, 70, 12);
    } else if (k == "tweezer") {
        cairo_rotate(cr, 0.5);
        styled(
            cr,
            [](cairo_t* q) {
                // Both arms start from the same base between x = -6 and 6 and spread to a gap of
                // 38 at the tips, from -20 to 18.
                cairo_move_to(q, -6, 90);
                cairo_line_to(q, -30, -90);
                cairo_line_to(q, -20, -92);
                cairo_line_to(q, 6, 90);
                cairo_close_path(q);
                cairo_move_to(q, -6, 90);
                cairo_line_to(q, 18, -90);
                cairo_line_to(q, 28, -88);
                cairo_line_to(q, 6, 90);
                cairo_close_path(q);
            },
            look(c, -92, 90));
    } else if (k == "cotton") {
        el(cr, hex("#ffffff"), 0, 0, 70, 60);
        // cos and sin of plain integers, taken as radians, scatter the tufts unevenly yet
        // identically on each run. The first lands at (35, 0), and the factors 35 and 28 keep the
        // centres inside the ball.
        for (int i = 0; i < 6; ++i)
            softSpot(cr, std::cos(i) * 35, std::sin(i * 1.3) * 28, 20, 20,
                     withAlpha(hex("#e8eef5"), 0.9));
    } else if (k == "remover") {
        rr(cr, c, -40, -40, 80, 130, 20);
        rr(cr, hex("#ffffff"), -28, 0, 56, 50, 10);
        rr(cr, hex("#ffd24d"), -16, -70, 32, 34, 6);
    } else if (k == "palette") {
        rr(cr, hex("#3b2a4a"), -90, -60, 180, 120, 26);
        // i % 3 picks the column and i / 3, an integer division, the row, so i = 4 lands at (0,
        // 25). c affects the pans only through its red part, which shifts the hues. The hue can
        // pass 1: i = 5 with c.r = 1 gives about 1.13.
        for (int i = 0; i < 6; ++i)
            el(cr, hsv(i / 6.0 + c.r * 0.3, 0.55, 1), -55 + (i % 3) * 55, -25 + (i / 3) * 50, 22,
               18);
    } else if (k == "earring") {
        el(cr, hex("#ffd24d"), 0, -70, 14, 14);
        styled(
            cr, [](cairo_t* q) { pathDrop(q, 0, 20, 45, 70); }, look(c, -50, 90));
    } else if (k == "necklace") {
        // This sweep passes through a quarter turn, which points down here, so the chain hangs
        // with its lowest point at y = 40. cairo_arc draws a line from the current point if there
        // is one, and cairo_save doesn't set the path aside, so drawTool has to be entered with an
        // empty path.
        cairo_arc(cr, 0, -40, 80, 0.15 * kPi, 0.85 * kPi);
        setColor(cr, hex("#ffd24d"));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        styled(
            cr, [](cairo_t* q) { pathHeart(q, 0, 55, 70); }, look(c, 20, 90));
    } else if (k == "lens") {
        // The discs go from largest to smallest, each covering the middle of the one before. The
        // small off-centre highlight comes last.
        el(cr, hex("#ffffff"), 0, 0, 80, 80);
        el(cr, c, 0, 0, 55, 55);
        el(cr, hex("#1c1420"), 0, 0, 24, 24);
        el(cr, hex("#ffffff"), 18, -18, 10, 10);
    } else if (k == "eyelash" || k == "eyeliner") {
        cairo_arc(cr, 0, 40, 80, 1.15 * kPi, 1.85 * kPi);
        setColor(cr, hex("#3a2030"));
        cairo_set_line_width(cr, k == "eyeliner" ? 14 : 8);
        cairo_stroke(cr);
        // With n = 0 the loop is skipped for "eyeliner", and so is the division by n - 1. A count
        // of 1 would divide by zero.
        int n = k == "eyelash" ? 7 : 0;
        for (int i = 0; i < n; ++i) {
            // The lashes spread evenly from 1.2 to 1.8 pi, both ends included. The middle one, i =
            // 3, is at 1.5 pi and goes straight up from (0, -40) to (0, -72).
            double a = 1.2 * kPi + i * 0.6 * kPi / (n - 1);
            strokeLine(cr, std::cos(a) * 80, 40 + std::sin(a) * 80, std::cos(a) * 112,
                       40 + std::sin(a) * 112, 6, hex("#3a2030"));
        }
        // The wing is stroked with the colour and width of 14 set for the arc, which still hold
        // because no lash is drawn in between for this kind.
        if (k == "eyeliner") {
            cairo_move_to(cr, 76, 14);
            cairo_line_to(cr, 100, -20);
            cairo_stroke(cr);
        }
        el(cr, c, 0, 50, 26, 26);
    } else if (k == "pencil") {
        cairo_rotate(cr, -0.7);
        rr(cr, c, -12, -60, 24, 150, 8);
        styled(
            cr,
            [](cairo_t* q) {
                cairo_move_to(q, -12, -60);
                cairo_line_to(q, 0, -95);
                cairo_line_to(q, 12, -60);
                cairo_close_path(q);
            },
            look(wood, -95, -60));
        el(cr, darker(c, 0.3), 0, -90, 5, 6);
    } else if (k == "hair") {
        styled(
            cr,
            [](cairo_t* q) {
                cairo_move_to(q, -80, 80);
                cairo_curve_to(q, -100, -100, 100, -100, 80, 80);
                // The lower edge curves back up, so at x = 0 the shape ends at y = 35 while its
                // sides reach down to 80.
                cairo_curve_to(q, 40, 20, -40, 20, -80, 80);
                cairo_close_path(q);
            },
            look(c, -90, 80));
    } else if (k == "hand") {
        // The skin colour is fixed, so c has no effect on this kind. The palm is drawn first and
        // the fingers overlap its upper edge.
        el(cr, hex("#ffd9c2"), 0, 10, 60, 55);
        for (int i = 0; i < 4; ++i)
            rr(cr, hex("#ffd9c2"), -55 + i * 28, -85, 24, 70, 12);
        for (int i = 0; i < 6; ++i)
            softSpot(cr, -40 + i * 16, -10 + (i % 2) * 25, 18, 18, withAlpha(hex("#ffffff"), 0.95));
    } else {
        // Any kind without a branch of its own ends here as a plain disc, so a misspelt name shows
        // up as a dot rather than as an error.
        el(cr, c, 0, 0, 70, 70);
    }
    cairo_restore(cr);
}

namespace {

// A tool on its own: args kind, color, rot (degrees), size (fraction of the picture)
void tool(Pic& p) {
    if (p.args().has("bg")) {
        Color b = hex(p.args().str("bg"));
        // A 100 x 100 picture gives a radius of 43. The smaller side has to exceed 14 for the
        // radius to be positive.
        double r = std::min(p.w, p.h) / 2 - 7;
        Look l{b, p.h / 2 - r, p.h / 2 + r, 4, 5, true};
        l.line = darker(b, 0.4);
        styled(
            p.cr, [&](cairo_t* q) { pathEllipse(q, p.w / 2, p.h / 2 - 2, r, r); }, l);
        cairo_new_path(p.cr);
        // Covers all but the outer 18 percent of the disc, so b remains visible mainly as a ring,
        // about 8 wide for a radius of 43.
        pathEllipse(p.cr, p.w / 2, p.h / 2 - 2, r * 0.82, r * 0.82);
        setColor(p.cr, withAlpha(hex("#ffffff"), 0.85));
        cairo_fill(p.cr);
    }
    cairo_save(p.cr);
    // The shift comes before the rotation, so dx and dy run along the picture's own axes whatever
    // rot is.
    cairo_translate(p.cr, p.w / 2 + p.args().num("dx", 0), p.h / 2 + p.args().num("dy", 0));
    cairo_rotate(p.cr, p.args().num("rot", 0) * kPi / 180);
    // A 200 x 100 picture with the default size gives s = 45, so the tool's box takes up 90 of the
    // smaller side.
    double s = std::min(p.w, p.h) / 2 * p.args().num("size", 0.9);
    // The default kind "dot" has no branch in drawTool and gets the plain disc.
    drawTool(p.cr, p.args().str("kind", "dot"), 0, 0, s, hex(p.args().str("color", "#ff6fae")));
    cairo_restore(p.cr);
}

// A tool's grey shadow under its panel slot.
void toolShadow(Pic& p) {
    // Draws the whole tool off screen and then uses only its opacity as a stencil for one flat
    // colour, so the shadow keeps the exact outline and takes the same args as tool. If "bg" is
    // set, the disc is part of the shadow too.
    cairo_push_group(p.cr);
    tool(p);
    cairo_pattern_t* g = cairo_pop_group(p.cr);
    // The colour has to be set after the pop, because cairo_pop_group puts back the state from
    // before the push, source included.
    setColor(p.cr, withAlpha(hex("#6a2a5a"), 0.3));
    cairo_mask(p.cr, g);
    // cairo_pop_group hands ownership of the pattern to the caller, so it is released here once
    // the mask is painted.
    cairo_pattern_destroy(g);
}

}  // namespace

// A tall shower: a hose from the bottom edge up to the head at the top. args: color
void hose(Pic& p) {
    cairo_t* cr = p.cr;
    Color c = hex(p.args().str("color", "#6ec6ff"));
    // The head's size depends on the width alone, so a taller picture only lengthens the hose. At
    // width 100 the hose ends at y = 92.4, and the shower's handle reaches down to 96.6, so the
    // two overlap.
    double head = p.w * 0.42;
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.5, p.h);
    cairo_curve_to(cr, p.w * 0.2, p.h * 0.7, p.w * 0.8, p.h * 0.4, p.w * 0.55, head * 2.2);
    cairo_set_line_width(cr, p.w * 0.16);
    setColor(cr, hex("#8a9aaa"));
    // The path is kept for a second, thinner stroke on top. At width 100 the strokes are 16 and 10
    // wide, which leaves a dark border of 3 on each side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, p.w * 0.1);
    setColor(cr, hex("#d8e2ec"));
    cairo_stroke(cr);
    drawTool(cr, "shower", p.w * 0.5, head * 1.3, head, c);
}

// tool and toolShadow are in the unnamed namespace, so other source files can reach them only
// through the keys set here. An entry already stored under one of these keys is replaced.
void addToolPainters(PainterMap& m) {
    m["hose"] = hose;
    m["tool"] = tool;
    m["tool_shadow"] = toolShadow;
}

}  // namespace art
