/*
 * Paints a stylised face with cairo as a stack of separate parts, each chosen by a bit, so one
 * layout can give a whole head or a single feature. faceSpace sets the transform, then drawFace
 * tests the bits in a fixed back-to-front order and passes colours and mood numbers from FaceLook
 * to the helpers. The helpers share the eye constants, which keeps whites, lids, rims and cut-out
 * openings aligned. Coordinates are in face space with y up. Helpers leave line width, cap and
 * source changed on the context, which drawFace undoes with one save and restore.
 */
#include "tools/assetgen/Girl.h"

#include <cmath>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double F = kFaceF;

constexpr double kEyeLX = kEyeLeftX, kEyeRX = kEyeRightX, kEyeY = kEyeCentreY;

// The opening: corners on the eye's middle line, an upper arc that the lid line follows and a
// flatter lower arc, all inside the white's ellipse so that no opening shows what lies under
// the eye white.
constexpr double kOpenHalf = 54;        // corner distance from the centre
// A cubic whose two controls share a height reaches three quarters of it: 40 * 15/14 is 42.9, so
// the apex is about 32.1 above the corners. That stays under the eye white's half height of 36 *
// 15/14 = 38.6; keep that margin when changing either.
constexpr double kOpenTop = 40 * F;     // control height of the upper arc (apex ~0.75 of it)
constexpr double kOpenBottom = 30 * F;  // control depth of the lower arc

// Runs left to right and begins its own subpath. The corners stay on kEyeY whatever open is,
// because only the control points move: open 0.45 lowers the apex from 32.1 to about 14.5, and 0
// would give a flat line.
void upperArc(cairo_t* cr, double x, double open) {
    cairo_move_to(cr, x - kOpenHalf, kEyeY);
    cairo_curve_to(cr, x - 32, kEyeY + kOpenTop * open, x + 32, kEyeY + kOpenTop * open,
                   x + kOpenHalf, kEyeY);
}
// Runs right to left with its own move_to, so it suits stroking alone. pathEyeOpening repeats this
// curve without the move, to keep its outline in one subpath; change both together or the rim
// leaves the edge of the hole.
void lowerArc(cairo_t* cr, double x) {
    cairo_move_to(cr, x + kOpenHalf, kEyeY);
    cairo_curve_to(cr, x + 30, kEyeY - kOpenBottom, x - 30, kEyeY - kOpenBottom, x - kOpenHalf,
                   kEyeY);
}

// Applies F itself, so callers pass the vertical radius unstretched; passing a value already
// multiplied by F would stretch it twice.
void ell(cairo_t* cr, double x, double y, double rx, double ry) {
    pathEllipse(cr, x, y, rx, ry * F);
}

// Symmetric about x = 384, the midline that the eye and brow helpers also compare against to find
// the outer side. The chin is at y 300 and the crown at 820.
void faceOutline(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 384, 820);
    cairo_curve_to(cr, 520, 820, 602, 720, 600, 560);
    cairo_curve_to(cr, 598, 430, 520, 320, 384, 300);
    cairo_curve_to(cr, 248, 320, 170, 430, 168, 560);
    cairo_curve_to(cr, 166, 720, 248, 820, 384, 820);
    cairo_close_path(cr);
}

void head(cairo_t* cr, Color skin);

void body(cairo_t* cr, Color skin) {
    Color line = darker(skin, 0.35);
    // shoulders and neck
    cairo_new_path(cr);
    cairo_move_to(cr, 330, 360);
    cairo_line_to(cr, 330, 230);
    cairo_curve_to(cr, 250, 200, 120, 180, 95, 60);
    cairo_line_to(cr, 85, 0);
    cairo_line_to(cr, 683, 0);
    cairo_line_to(cr, 673, 60);
    cairo_curve_to(cr, 648, 180, 518, 200, 438, 230);
    cairo_line_to(cr, 438, 360);
    cairo_close_path(cr);
    fillVertical(cr, skin, darker(skin, 0.08), 0, 0);
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // neck shade under the chin
    softSpot(cr, 384, 300, 70, 30 * F, withAlpha(darker(skin, 0.25), 0.5));
    // a top strap for a simple spa wrap
    cairo_new_path(cr);
    cairo_move_to(cr, 100, 40);
    cairo_curve_to(cr, 250, 110, 518, 110, 668, 40);
    cairo_line_to(cr, 683, 0);
    cairo_line_to(cr, 85, 0);
    cairo_close_path(cr);
    setColor(cr, hex("#ffffff"));
    cairo_fill_preserve(cr);
    setColor(cr, hex("#f2b8cf"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The head goes on last because the neck runs up to y 360, 60 above the chin; the face fill
    // hides that overlap. It also means kSkin needs no kHead beside it.
    head(cr, skin);
}

void head(cairo_t* cr, Color skin) {
    Color line = darker(skin, 0.35);
    cairo_set_line_width(cr, 4);
    // ears
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        // The ears are centred at x 162 and 606 and reach inwards to 188 and 580, past the face's
        // widest points at 168 and 600. The face is painted afterwards, so it covers their inner
        // edges.
        ell(cr, 384 + side * 222, 540, 26, 44);
        setColor(cr, skin);
        cairo_fill_preserve(cr);
        setColor(cr, line);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    faceOutline(cr);
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // soft light on the forehead
    softSpot(cr, 384, 640, 150, 120 * F, withAlpha(lighter(skin, 0.6), 0.45));
}

void eyeWhite(cairo_t* cr, double x) {
    cairo_new_path(cr);
    // The half width of 56 leaves 2 units beyond the opening's corners at 54.
    ell(cr, x, kEyeY, 56, 36);
    setColor(cr, hex("#ffffff"));
    cairo_fill_preserve(cr);
    setColor(cr, hex("#c99a9a"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void iris(cairo_t* cr, double x, Color c) {
    cairo_new_path(cr);
    ell(cr, x, kEyeY - 2, 27, 27);
    // The gradient radius of 30 is larger than the iris radius of 27, so the sideways rim stops at
    // 90% of the way to the dark colour.
    fillRadial(cr, lighter(c, 0.35), darker(c, 0.3), x, kEyeY - 2, 30);
    // fillRadial keeps the path, so it must be dropped here or the pupil colour would fill the
    // whole iris as well.
    cairo_new_path(cr);
    ell(cr, x, kEyeY - 2, 12, 12);
    setColor(cr, hex("#1c1420"));
    cairo_fill(cr);
    // Two glints, the larger up and to the right, the smaller down and to the left. They go into
    // one path and share one fill, and they have the same offsets in both eyes, as if lit from one
    // side.
    ell(cr, x + 9, kEyeY + 8, 7, 7);
    ell(cr, x - 8, kEyeY - 10, 3.5, 3.5);
    setColor(cr, hex("#ffffff"));
    cairo_fill(cr);
}

void lid(cairo_t* cr, double x, int mood, int lashStyle, Color lash, Color skin) {
    // mood 0 open, 1 closed, 2/3 squints. The lid sits over the eye opening, so whatever of
    // the opening it covers is filled with lid skin: a closed eye hides the whole eye.
    double open = mood == 0 ? 1.0 : mood == 1 ? 0.0 : mood == 2 ? 0.45 : 0.25;
    // Points away from the nose: -1 for the eye left of the midline, 1 for the other. Multiplying
    // x offsets and angles by it mirrors the lashes.
    double side = x < 384 ? -1 : 1;
    Color lidSkin = darker(skin, 0.04);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (mood == 1) {
        cairo_new_path(cr);
        // Growing by 4 widens the half width from 54 to 58, so the skin patch overlaps the edge of
        // the opening and leaves no sliver of eye along it.
        pathEyeOpening(cr, x, 4);
        setColor(cr, lidSkin);
        cairo_fill(cr);
        // the closed lash line curves down along the lower half of the eye
        cairo_new_path(cr);
        cairo_move_to(cr, x - kOpenHalf - 2, kEyeY + 2);
        cairo_curve_to(cr, x - 28, kEyeY - 20 * F, x + 28, kEyeY - 20 * F, x + kOpenHalf + 2,
                       kEyeY + 2);
        setColor(cr, lash);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // Style 0 has 3 lashes of length 12; style 4 has 7 of length 26.
        int n = lashStyle == 0 ? 3 : 3 + lashStyle;
        double len = lashStyle == 0 ? 12 : 10 + lashStyle * 4;
        for (int k = 0; k < n; ++k) {
            // t runs from 0.5 to 1, from halfway out to near the outer corner. The product with
            // 0.5 is a double before the division, so nothing is truncated.
            double t = 0.5 + 0.5 * k / std::max(1, n - 1);
            double lx = x + side * 50 * t;
            // Approximates the drooping lash line instead of solving the curve: about 14 below
            // kEyeY at t = 0.5, and almost level with it at t = 1. Changing the curve above means
            // adjusting this too.
            double ly = kEyeY + 2 - 15 * F * std::sin(kPi * (1 - t) * 0.9 + 0.1);
            double ang = side * (0.5 + 0.8 * t);
            strokeLine(cr, lx, ly, lx + std::sin(ang) * len, ly - std::cos(ang) * len * F, 3.5,
                       lash);
        }
        return;
    }
    // Only the squints get here with a lowered lid, since the closed eye has returned and an open
    // one has nothing to cover.
    if (open < 0.99) {
        // lid skin from the lowered lid line up over the top of the opening
        cairo_save(cr);
        cairo_new_path(cr);
        pathEyeOpening(cr, x, 4);
        // The shape filled next is a rough block, reaching 8 past the corners and far above the
        // apex. The clip trims it to the eye, so no skin spills onto the face.
        cairo_clip(cr);
        cairo_new_path(cr);
        upperArc(cr, x, open);
        cairo_line_to(cr, x + kOpenHalf + 8, kEyeY + 60 * F);
        cairo_line_to(cr, x - kOpenHalf - 8, kEyeY + 60 * F);
        cairo_close_path(cr);
        setColor(cr, lidSkin);
        cairo_fill(cr);
        // Lifts the clip before the lid line and lashes are stroked, as those extend outside the
        // opening.
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    upperArc(cr, x, open);
    setColor(cr, lash);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // lashes from the middle of the lid out to the outer corner
    int n = lashStyle == 0 ? 3 : 3 + lashStyle;
    double len = lashStyle == 0 ? 14 : 12 + lashStyle * 4;
    for (int k = 0; k < n; ++k) {
        double t = 0.55 + 0.45 * k / std::max(1, n - 1);
        double lx = x + side * kOpenHalf * t;
        // A parabola standing in for the lid arc: 0 at the corner (t = 1) and, for an open eye,
        // about 22 at t = 0.55. Scaling by open keeps the lash roots on a lowered lid.
        double ly = kEyeY + kOpenTop * open * 0.75 * (1 - t * t);
        // Measured from straight up, in radians, from about 0.8 for the inner lash to 1.2 for the
        // outer, so the lashes fan outwards.
        double ang = side * (0.3 + 0.9 * t);
        strokeLine(cr, lx, ly, lx + std::sin(ang) * len, ly + std::cos(ang) * len * F, 4, lash);
    }
}

// The lids around an opening, drawn on the face: the crease above, the upper lid line with a
// flick at the outer corner and a soft lower lid line.
void eyeRims(cairo_t* cr, double x, Color skin, Color lash) {
    double side = x < 384 ? -1 : 1;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    cairo_move_to(cr, x - 44, kEyeY + 16 * F);
    cairo_curve_to(cr, x - 24, kEyeY + 48 * F, x + 24, kEyeY + 48 * F, x + 46, kEyeY + 18 * F);
    setColor(cr, withAlpha(darker(skin, 0.2), 0.7));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    lowerArc(cr, x);
    setColor(cr, withAlpha(darker(skin, 0.3), 0.85));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_new_path(cr);
    upperArc(cr, x, 1);
    setColor(cr, lash);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The flick starts 2 inside the corner so that its round cap merges with the lid line.
    strokeLine(cr, x + side * (kOpenHalf - 2), kEyeY + 1, x + side * (kOpenHalf + 10),
               kEyeY + 9 * F, 4, lash);
}

// Draws one brow, mirrored through side. The mood raises and tilts it while the style sets its
// thickness and shape; any other mood leaves it level.
void brow(cairo_t* cr, double x, int mood, int style, Color c) {
    double side = x < 384 ? -1 : 1;
    double lift = mood == 1   ? 10
                  : mood == 2 ? -4
                  : mood == 3 ? -8
                  : mood == 4 ? 6
                  : mood == 5 ? 12
                              : 0;
    // Most of the tilt goes to the inner end, with a small opposite move outside. Mood 3 gives yIn
    // = 625 - 8 - 14 = 603 and yOut = 622 - 8 + 4.2 = 618.2, a brow sloping down to the nose.
    double tilt = mood == 2 ? 10 : mood == 3 ? -14 : 0;  // inner end up (sad) or down (angry)
    double inner = x - side * 55, outer = x + side * 60;
    double yIn = 625 + lift + tilt, yOut = 622 + lift - tilt * 0.3;
    // Styles 0 to 4 give 9, 12, 15, 9 and 12; style 4 differs from 1 by the raised inner control
    // point below.
    double thick = 9 + (style % 3) * 3;
    cairo_new_path(cr);
    cairo_move_to(cr, inner, yIn);
    cairo_curve_to(cr, x - side * 10, 648 + lift + (style == 4 ? 6 : 0), x + side * 30, 648 + lift,
                   outer, yOut);
    // The lower edge returns from the pointed outer end and stops 0.6 of the thickness below the
    // start, which leaves the inner end blunt.
    cairo_curve_to(cr, x + side * 30, 648 + lift - thick, x - side * 10, 648 + lift - thick, inner,
                   yIn - thick * 0.6);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill_preserve(cr);
    setColor(cr, darker(c, 0.25));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Filled mouths finish their own painting and return; the plain line mouths only leave a path for
// the shared stroke at the end. The lips colour is used just for the round ones.
void mouth(cairo_t* cr, int kind, Color lips) {
    Color line = hex("#b0485e");
    cairo_new_path(cr);
    switch (kind) {
        case 1:  // happy: open smile
            cairo_move_to(cr, 340, 402);
            cairo_curve_to(cr, 360, 360, 420, 360, 438, 402);
            cairo_close_path(cr);
            setColor(cr, hex("#c23a58"));
            cairo_fill_preserve(cr);
            setColor(cr, line);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            cairo_move_to(cr, 352, 400);
            cairo_line_to(cr, 426, 400);
            cairo_line_to(cr, 420, 392);
            cairo_line_to(cr, 358, 392);
            cairo_close_path(cr);
            setColor(cr, hex("#ffffff"));
            cairo_fill(cr);
            return;
        case 2:  // sad
            cairo_move_to(cr, 350, 376);
            cairo_curve_to(cr, 370, 400, 408, 400, 428, 376);
            break;
        case 3:  // angry: small tight pout
            cairo_move_to(cr, 356, 382);
            cairo_curve_to(cr, 375, 392, 403, 392, 422, 382);
            break;
        case 4:
        case 5: {  // blowing: round o
            double r = kind == 4 ? 16 : 22;
            ell(cr, 389, 388, r, r * 0.9);
            setColor(cr, hex("#b2334f"));
            cairo_fill_preserve(cr);
            setColor(cr, lips);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            return;
        }
        default:  // gentle smile
            cairo_move_to(cr, 346, 398);
            cairo_curve_to(cr, 366, 372, 412, 372, 432, 398);
            break;
    }
    setColor(cr, line);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The upper edge dips at (386, 410) and the lower one lifts at (386, 372), giving the bow of the
// lips. Both corners lie at y 395, where drawFace puts the line between the lips.
void lipsShape(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 330, 395);
    cairo_curve_to(cr, 350, 420, 372, 418, 386, 410);
    cairo_curve_to(cr, 400, 418, 422, 420, 442, 395);
    cairo_curve_to(cr, 420, 370, 400, 366, 386, 372);
    cairo_curve_to(cr, 372, 366, 352, 370, 330, 395);
    cairo_close_path(cr);
}

}  // namespace

void pathEyeOpening(cairo_t* cr, double x, double grow) {
    cairo_save(cr);
    cairo_translate(cr, x, kEyeY);
    // Scales about the eye centre, so growth is exact sideways and at the apex. The lower arc gets
    // the same vertical factor: with grow 4 it deepens by about 3, from 24.1 to 27.1.
    cairo_scale(cr, (kOpenHalf + grow) / kOpenHalf, (kOpenTop * 0.75 + grow) / (kOpenTop * 0.75));
    cairo_translate(cr, -x, -kEyeY);
    cairo_new_sub_path(cr);
    upperArc(cr, x, 1);
    cairo_curve_to(cr, x + 30, kEyeY - kOpenBottom, x - 30, kEyeY - kOpenBottom, x - kOpenHalf,
                   kEyeY);
    cairo_close_path(cr);
    // Cairo transforms points as they are added and does not save the path, so the outline
    // survives this restore.
    cairo_restore(cr);
}

void faceSpace(Pic& p, double ox, double oy, double sx, double sy) {
    cairo_t* cr = p.cr;
    cairo_translate(cr, p.X(ox), p.Y(oy));
    // Cairo applies the latest transform to points first: (384, 436) moves to the origin, is
    // scaled, then lands on the target. The negative y scale turns y up. Nothing is saved here, so
    // the change stays until the caller restores.
    cairo_scale(cr, sx, -sy / p.f);
    cairo_translate(cr, -384, -436);
}

// The order of the tests is the stacking order: bare skin patches go under their make-up, eyes
// over the shadow, lids over the eyes. Moving a block changes what hides what.
void drawFace(cairo_t* cr, unsigned parts, const FaceLook& lk) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (parts & kSkin) body(cr, lk.skin);
    if (parts & kHead) head(cr, lk.skin);
    if (parts & kCheekSkin) {
        softSpot(cr, 282, 452, 95, 60 * F, withAlpha(lk.skin, 1));
        softSpot(cr, 488, 452, 95, 60 * F, withAlpha(lk.skin, 1));
    }
    if (parts & kBlush) {
        softSpot(cr, 282, 452, 80, 48 * F, withAlpha(lk.blush, 0.75));
        softSpot(cr, 488, 452, 80, 48 * F, withAlpha(lk.blush, 0.75));
        if (lk.glitter)
            for (int k = 0; k < 14; ++k) {
                // Odd k goes to the right cheek and even k to the left, 7 stars each. Sines of k
                // scatter them yet give the same picture on every run.
                double x = (k % 2 ? 488 : 282) + std::sin(k * 2.1) * 50;
                double y = 452 + std::cos(k * 1.7) * 26;
                pathStar(cr, x, y, 6, 2.5, 4);
            }
        setColor(cr, withAlpha(hex("#ffffff"), 0.9));
        cairo_fill(cr);
    }
    if (parts & kNose) {
        cairo_new_path(cr);
        cairo_move_to(cr, 378, 485);
        cairo_curve_to(cr, 372, 470, 380, 462, 392, 466);
        setColor(cr, hex("#e0a58a"));
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    if (parts & kLidSkin) {
        for (double x : {kEyeLX, kEyeRX})
            softSpot(cr, x, 578, 92, 52 * F, lk.skin);
    }
    if (parts & kShadow) {
        for (double x : {kEyeLX, kEyeRX}) {
            cairo_new_path(cr);
            ell(cr, x, 580, 80, 40);
            cairo_pattern_t* g = cairo_pattern_create_radial(x, 575, 10, x, 580, 82);
            // The stops share one colour and vary only in alpha, so the edge fades without a tint.
            // The alpha of lk.shadow itself is ignored.
            cairo_pattern_add_color_stop_rgba(g, 0, lk.shadow.r, lk.shadow.g, lk.shadow.b, 0.95);
            cairo_pattern_add_color_stop_rgba(g, 0.7, lk.shadow.r, lk.shadow.g, lk.shadow.b, 0.6);
            cairo_pattern_add_color_stop_rgba(g, 1, lk.shadow.r, lk.shadow.g, lk.shadow.b, 0);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            // The context holds its own reference to the pattern, so ours is released for each
            // eye.
            cairo_pattern_destroy(g);
        }
    }
    if (parts & kEyeWhiteL) eyeWhite(cr, kEyeLX);
    if (parts & kEyeWhiteR) eyeWhite(cr, kEyeRX);
    if (parts & kIrisL) iris(cr, kEyeLX, lk.iris);
    if (parts & kIrisR) iris(cr, kEyeRX, lk.iris);
    if (parts & kLiner) {
        for (double x : {kEyeLX, kEyeRX}) {
            double side = x < 384 ? -1 : 1;
            // Style 2 gives a wing of 22, so the tip lies 84 out from the eye centre and 21.4
            // above it.
            double wing = 8 + lk.linerStyle * 7;
            cairo_new_path(cr);
            cairo_move_to(cr, x - side * 58, kEyeY + 4);
            cairo_curve_to(cr, x - side * 30, kEyeY + 44 * F, x + side * 30, kEyeY + 44 * F,
                           x + side * 62, kEyeY + 6);
            cairo_line_to(cr, x + side * (62 + wing), kEyeY + 6 + wing * 0.7);
            cairo_line_to(cr, x + side * 58, kEyeY + 12);
            setColor(cr, lk.liner);
            cairo_set_line_width(cr, 4 + lk.linerStyle);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    if (parts & kLidL) lid(cr, kEyeLX, lk.lidMood, lk.lashStyle, lk.liner, lk.skin);
    if (parts & kLidR) lid(cr, kEyeRX, lk.lidMood, lk.lashStyle, lk.liner, lk.skin);
    if (parts & kLidsClosed) {
        // Passes mood 1 directly, so this part is closed whatever lidMood says.
        lid(cr, kEyeLX, 1, lk.lashStyle, lk.liner, lk.skin);
        lid(cr, kEyeRX, 1, lk.lashStyle, lk.liner, lk.skin);
    }
    if (parts & kBrowSkin) {
        for (double x : {kEyeLX, kEyeRX})
            softSpot(cr, x, 634, 100, 30 * F, lk.skin);
    }
    if (parts & kBrows) {
        brow(cr, kEyeLX, lk.browMood, lk.browStyle, lk.brow);
        brow(cr, kEyeRX, lk.browMood, lk.browStyle, lk.brow);
    }
    if (parts & kMouth) mouth(cr, lk.mouth, lk.lips);
    if (parts & kLips) {
        cairo_new_path(cr);
        lipsShape(cr);
        // With y up, 420 is the top of the lips and takes the lighter colour.
        fillVertical(cr, lighter(lk.lips, 0.15), darker(lk.lips, 0.1), 420, 366);
        setColor(cr, darker(lk.lips, 0.3));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        strokeLine(cr, 340, 395, 432, 395, 2.5, darker(lk.lips, 0.35));
        softSpot(cr, 400, 405, 16, 6 * F, withAlpha(hex("#ffffff"), 0.7));
        if (lk.glitter) {
            for (int k = 0; k < 12; ++k) {
                pathStar(cr, 345 + k * 8, 385 + std::sin(k * 2.3) * 12, 4.5, 1.8, 4);
            }
            setColor(cr, hex("#ffffff"));
            cairo_fill(cr);
        }
    }
    if (parts & kEyeHoles) {
        // DEST_OUT erases by source alpha, hence the opaque source; its colour has no effect. It
        // cuts into whatever the target already holds, so this block must stay last.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_new_path(cr);
        pathEyeOpening(cr, kEyeLX);
        pathEyeOpening(cr, kEyeRX);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        // Back to normal painting before the rims, which would otherwise erase instead of draw.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        eyeRims(cr, kEyeLX, lk.skin, lk.liner);
        eyeRims(cr, kEyeRX, lk.skin, lk.liner);
    }
    cairo_restore(cr);
}

}  // namespace art
