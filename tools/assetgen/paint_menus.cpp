// Splash, title, activity chooser and language popup pictures.
#include <cmath>
#include <map>

#include "tools/assetgen/Girl.h"
#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Painter.h"

namespace art {

// Declared by hand, so name and parameters must match the definition exactly or the link fails. It
// must stay outside the unnamed namespace, which would make it a different function, local to this
// file.
void drawTool(cairo_t* cr, std::string_view kind, double cx, double cy, double s, Color c);

namespace {
constexpr double kPi = 3.14159265358979323846;

// "Velvet Mirror" in the languages that have a title picture.
const std::map<std::string, std::pair<const char*, const char*>>& titles() {
    // Maps a language code to its text and the font for its script. The table is built on the
    // first call and then kept, so the returned reference and the pointers in it stay valid.
    static const std::map<std::string, std::pair<const char*, const char*>> t = {
        {"en", {"Velvet Mirror", "Comfortaa Bold"}},
        {"fr", {"Miroir de Velours", "Comfortaa Bold"}},
        {"de", {"Samtspiegel", "Comfortaa Bold"}},
        {"es", {"Espejo de Terciopelo", "Comfortaa Bold"}},
        {"nl", {"Fluwelen Spiegel", "Comfortaa Bold"}},
        {"ru", {"Бархатное Зеркало", "Comfortaa Bold"}},
        {"ko", {"벨벳 거울", "WenQuanYi Micro Hei"}},
        {"ja", {"ベルベット・ミラー", "WenQuanYi Micro Hei"}},
        {"zh", {"丝绒魔镜", "WenQuanYi Micro Hei"}},
        {"ar", {"مرآة المخمل", "Noto Sans Arabic Bold"}},
        {"hi", {"मखमली दर्पण", "Noto Sans Devanagari Bold"}},
    };
    return t;
}

// The title logo: two lines where the name has two words, a mirror badge between them.
void title(Pic& p) {
    // A code without an entry gets the English words and font, the same result as giving no
    // language.
    auto it = titles().find(p.args().str("lang", "en"));
    const char* text = it == titles().end() ? "Velvet Mirror" : it->second.first;
    std::string font = it == titles().end() ? "Comfortaa Bold" : it->second.second;
    cairo_t* cr = p.cr;
    // a ribbon behind the words
    double rw = p.w * 0.96, rh = p.h * 0.62, ry = p.h * 0.6;
    Look lk{hex("#b14fe0"), ry - rh / 2, ry + rh / 2, 5, 7, true};
    lk.line = hex("#5e1b8a");
    styled(
        cr,
        [&](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, p.w / 2 - rw / 2, ry - rh / 2);
            // Both control points lie 22 pixels above the ends, which lifts the middle by 3/4 of
            // that, 16.5 pixels. The lower edge uses the same offset, so the ribbon bows without
            // getting thinner in the middle.
            cairo_curve_to(c, p.w * 0.35, ry - rh / 2 - 22, p.w * 0.65, ry - rh / 2 - 22,
                           p.w / 2 + rw / 2, ry - rh / 2);
            // The ends are notched: the outline runs 24 pixels inwards at half height and out
            // again.
            cairo_line_to(c, p.w / 2 + rw / 2 - 24, ry);
            cairo_line_to(c, p.w / 2 + rw / 2, ry + rh / 2);
            cairo_curve_to(c, p.w * 0.65, ry + rh / 2 - 22, p.w * 0.35, ry + rh / 2 - 22,
                           p.w / 2 - rw / 2, ry + rh / 2);
            cairo_line_to(c, p.w / 2 - rw / 2 + 24, ry);
            cairo_close_path(c);
        },
        lk);
    // hand mirror badge above
    double mx = p.w / 2, my = p.h * 0.14, mr = p.h * 0.11;
    Look ml{hex("#ffc640"), my - mr, my + mr, 4, 4, true};
    styled(
        cr, [&](cairo_t* c) { pathEllipse(c, mx, my, mr * 1.25, mr); }, ml);
    // Drops any path still current, so that the glass is filled on its own.
    cairo_new_path(cr);
    // The glass is smaller than the gold ellipse, which leaves a rim of 0.25 mr at the sides and
    // 0.22 mr above and below.
    pathEllipse(cr, mx, my, mr, mr * 0.78);
    fillVertical(cr, hex("#f0fcff"), hex("#a6dcf2"), my - mr, my + mr);
    cairo_new_path(cr);
    strokeLine(cr, mx - mr * 0.4, my - mr * 0.1, mx - mr * 0.05, my - mr * 0.5, 5,
               withAlpha(hex("#ffffff"), 0.9));
    for (int k = 0; k < 5; ++k) {
        // Five stars from 180 to 360 degrees in steps of 45, an arch over the badge, as y grows
        // downwards. The added mr lowers the arch: its ends lie at my + mr, its top at my - 0.4
        // mr.
        double a = kPi + k * kPi / 4;
        pathStar(cr, mx + std::cos(a) * mr * 2.6, my + std::sin(a) * mr * 1.4 + mr, 10, 4, 4);
    }
    setColor(cr, hex("#fff59a"));
    cairo_fill(cr);
    TextLook t;
    t.font = font;
    t.size = p.h * 0.4;
    t.fill = hex("#ff5fa8");
    t.fill2 = hex("#e0157a");
    t.outline = 7;
    t.rim = hex("#ffffff");
    t.shadow = 5;
    // Tells drawText() how much room there is between the ribbon's ends: 0.84 * 0.96, or about
    // 0.81 of the picture's width, whatever the length of the name.
    t.maxWidth = rw * 0.84;
    drawText(cr, text, p.w / 2, ry, t);
    // sparkles on the ribbon ends
    pathStar(cr, p.w * 0.12, ry + rh * 0.55, 14, 5, 4);
    pathStar(cr, p.w * 0.9, ry - rh * 0.62, 12, 4, 4);
    pathStar(cr, p.w * 0.82, ry + rh * 0.62, 9, 3, 4);
    setColor(cr, hex("#fff6a8"));
    cairo_fill(cr);
}

// The splash: the logo over a starry pink stage.
void splash(Pic& p) {
    cairo_t* cr = p.cr;
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    fillVertical(cr, hex("#ff9fd0"), hex("#9b5de5"), 0, p.h);
    // Without this the background rectangle could still be in the path, and the star fill would
    // then cover the whole picture in white.
    cairo_new_path(cr);
    for (int k = 0; k < 40; ++k) {
        // The multipliers scatter the stars without a random generator, so a given size gives the
        // same picture on each run. Before wrapping, k = 2 lands at x = 346, y = 198. The outer
        // radius cycles through 6, 9, 12 and 15.
        double x = std::fmod(k * 173.0, p.w), y = std::fmod(k * 97.0 + k * k, p.h);
        pathStar(cr, x, y, 6 + (k % 4) * 3, 2.5, 4);
    }
    setColor(cr, withAlpha(hex("#ffffff"), 0.85));
    cairo_fill(cr);
    // Painted over the stars and under the words, so it fades the stars behind the text.
    softSpot(cr, p.w / 2, p.h * 0.45, p.w * 0.6, p.w * 0.6, withAlpha(hex("#ffffff"), 0.45));
    TextLook t;
    // Sizes here are in pixels while the positions follow the picture's height, so a much smaller
    // splash would need smaller text.
    t.size = 96;
    t.fill = hex("#ffffff");
    t.outline = 8;
    t.rim = hex("#d1347f");
    t.shadow = 8;
    drawText(cr, "Velvet", p.w / 2, p.h * 0.4, t);
    drawText(cr, "Mirror", p.w / 2, p.h * 0.52, t);
    // The same look is used again: the white fill carries over, and the outline and shadow made
    // for the large words are switched off.
    t.size = 30;
    t.outline = 0;
    t.shadow = 0;
    drawText(cr, "a makeover salon", p.w / 2, p.h * 0.62, t);
}

// Activity icons: a round badge with the activity's tools.
void levelIcon(Pic& p) {
    // Colours and tool pairs are read with the same index, so the two tables must keep the same
    // order and length.
    static const char* colors[] = {"#ff7eb9", "#5ec8f0", "#c77dff", "#ffb347"};
    static const char* tools[][2] = {
        {"scissors", "comb"}, {"cucumber", "soap"}, {"lipstick", "brush"}, {"dress", "shoe"}};
    // The remainder makes the four designs repeat: number 4 shows the same icon as 0. A new design
    // needs a new divisor here.
    int i = p.n(0) % 4;
    Color c = hex(colors[i]);
    cairo_t* cr = p.cr;
    // In a square picture this leaves 7 pixels above the badge and 13 below it.
    double r = std::min(p.w, p.h) / 2 - 10, cx = p.w / 2, cy = p.h / 2 - 3;
    Look lk{c, cy - r, cy + r, 6, 8, true};
    styled(
        cr, [&](cairo_t* c2) { pathEllipse(c2, cx, cy, r, r); }, lk);
    cairo_new_path(cr);
    pathEllipse(cr, cx, cy, r * 0.8, r * 0.8);
    fillRadial(cr, hex("#ffffff"), lighter(c, 0.55), cx, cy - r * 0.2, r);
    setColor(cr, withAlpha(hex("#ffffff"), 0.9));
    cairo_set_line_width(cr, 5);
    // The white ring follows the inner disc, so it relies on fillRadial() leaving the path in
    // place.
    cairo_stroke(cr);
    // The first tool is larger and sits up and to the left; the second is drawn later and so lies
    // on top where they meet.
    drawTool(cr, tools[i][0], cx - r * 0.18, cy - r * 0.08, r * 0.55, c);
    drawTool(cr, tools[i][1], cx + r * 0.3, cy + r * 0.2, r * 0.42, darker(c, 0.1));
    // a ribbon for the caption at the bottom edge
    cairo_new_path(cr);
    // The corner radius is half the height, which gives round ends. The ribbon ends at 0.96 r
    // below the centre, just inside the badge's lower edge.
    pathRoundRect(cr, cx - r * 0.9, cy + r * 0.62, r * 1.8, r * 0.34, r * 0.17);
    setColor(cr, withAlpha(darker(c, 0.2), 0.9));
    cairo_fill(cr);
}

// The chooser's frame behind the icon grid: a rounded board with a lace edge.
void board(Pic& p) {
    cairo_t* cr = p.cr;
    Color c = hex(p.args().str("color", "#ffffff"));
    Color edge = hex(p.args().str("edge", "#ff7eb9"));
    double m = 22;
    for (int k = 0; k < 28; ++k) {
        // Stays below 1, so the last scallop does not fall on the first one.
        double t = k / 28.0;
        double x, y;
        // scallops around the border
        double per = 2 * (p.w + p.h - 4 * m);
        // The distance walked clockwise from the top left corner along the frame. For a 600 x 400
        // board the sides are 556 and 356 and the way round is 1824. Scallop 10 is at about 651,
        // which is 95 past the first corner, so it lands on the right side at y = 117.
        double d = t * per;
        if (d < p.w - 2 * m) {
            x = m + d;
            y = m;
        } else if (d < p.w - 2 * m + p.h - 2 * m) {
            x = p.w - m;
            y = m + d - (p.w - 2 * m);
        } else if (d < 2 * (p.w - 2 * m) + p.h - 2 * m) {
            // The bottom runs from right to left and the left side from bottom to top, hence the
            // subtractions.
            x = p.w - m - (d - (p.w - 2 * m + p.h - 2 * m));
            y = p.h - m;
        } else {
            x = m;
            y = p.h - m - (d - (2 * (p.w - 2 * m) + p.h - 2 * m));
        }
        // A radius of 18 on a margin of 22 keeps the scallops 4 pixels inside the picture.
        pathEllipse(cr, x, y, 18, 18);
    }
    setColor(cr, lighter(edge, 0.3));
    cairo_fill(cr);
    // The frame goes over the scallops and hides their inner halves, so just the outer bumps show.
    Look lk{edge, m, p.h - m, 5, 6, false};
    styled(
        cr, [&](cairo_t* c2) { pathRoundRect(c2, m, m, p.w - 2 * m, p.h - 2 * m, 44); }, lk);
    cairo_new_path(cr);
    // Inset by another 18 pixels on each side, so a band of the edge colour stays visible around
    // the panel.
    pathRoundRect(cr, m + 18, m + 18, p.w - 2 * m - 36, p.h - 2 * m - 36, 30);
    fillVertical(cr, c, mix(c, edge, 0.18), m, p.h - m);
    setColor(cr, withAlpha(edge, 0.7));
    cairo_set_line_width(cr, 3);
    double dash[] = {12, 8};
    cairo_set_dash(cr, dash, 2, 0);
    // The dashed seam runs along the panel's own edge, and so needs the path to survive
    // fillVertical().
    cairo_stroke(cr);
    // Dashes are part of the context's state and nothing here saves it, so later strokes would be
    // dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Dimmed backdrop behind a popup.
void dim(Pic& p) {
    cairo_rectangle(p.cr, 0, 0, p.w, p.h);
    // Both the colour and the opacity can be set by the picture's arguments; the default lets a
    // little under half of what is behind show through.
    setColor(p.cr, withAlpha(hex(p.args().str("color", "#3a1040")), p.args().num("alpha", 0.55)));
    cairo_fill(p.cr);
}

// A light rounded list row (tinted by the game).
void row(Pic& p) {
    cairo_t* cr = p.cr;
    // The shadow reaches 4 pixels lower than the row drawn over it. At a height of 72 it spans 4
    // to 66 and the row 2 to 62.
    pathRoundRect(cr, 4, 4, p.w - 8, p.h - 10, (p.h - 10) / 2);
    setColor(cr, withAlpha(hex("#000000"), 0.12));
    cairo_fill(cr);
    pathRoundRect(cr, 4, 2, p.w - 8, p.h - 12, (p.h - 12) / 2);
    // The greys are neutral, so a tint keeps its own hue. The path must still be there afterwards
    // for the outline stroke.
    fillVertical(cr, hex("#ffffff"), hex("#e6e6e6"), 2, p.h - 10);
    setColor(cr, hex("#b8b8b8"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A highlight on the upper part; 0.19 is half of 0.38, so its ends are round like the row's.
    pathRoundRect(cr, 14, 8, p.w - 28, (p.h - 12) * 0.38, (p.h - 12) * 0.19);
    setColor(cr, withAlpha(hex("#ffffff"), 0.7));
    cairo_fill(cr);
}

// The atlas pages of the three title characters. Each page holds the regions of one girl:
// the layout is fixed here and listed in assets/art/skeletons.tsv for the skeleton files.
struct Region {
    // doll() compares this text to choose the drawing, so a renamed region needs the same change
    // there.
    const char* name;
    int x, y, w, h;
};
// The rectangles are in page pixels from the top left corner and must not overlap, since parts are
// drawn one after another and would paint over their neighbours. Together they need a page of 512
// x 1000; the legs reach lowest, 660 + 340.
const Region kRegions[] = {
    {"hair_back", 0, 0, 300, 340},      {"head", 300, 0, 212, 230},
    {"hair_front", 300, 230, 212, 130}, {"eyes_open", 0, 340, 140, 50},
    {"eyes_closed", 140, 340, 140, 50}, {"mouth", 280, 360, 60, 40},
    {"torso", 0, 400, 180, 260},        {"skirt", 180, 400, 300, 220},
    {"arm_l", 360, 660, 60, 240},       {"arm_r", 420, 660, 60, 240},
    {"leg_l", 0, 660, 80, 340},         {"leg_r", 80, 660, 80, 340},
    {"shoe_l", 160, 660, 100, 60},      {"shoe_r", 260, 660, 100, 60},
    {"neck", 480, 400, 32, 80},
};

// Paints one page by walking the regions and choosing a shape by name. All three dolls share the
// shapes and the layout and differ just in the colours of dress, hair and skin.
void doll(Pic& p) {
    int k = p.args().integer("doll", 1);
    static const char* dress[] = {"#ff6fae", "#6ec6ff", "#b57cff"};
    static const char* hair[] = {"#ffcf5a", "#6b3b22", "#2b1a2e"};
    static const char* skin[] = {"#ffe0cc", "#f1c39c", "#c98d66"};
    // Dolls count from 1, so 1 to 3 take entries 0 to 2 and 4 starts again with the first.
    Color d = hex(dress[(k - 1) % 3]), hr = hex(hair[(k - 1) % 3]), sk = hex(skin[(k - 1) % 3]);
    cairo_t* cr = p.cr;
    for (const Region& r : kRegions) {
        std::string n = r.name;
        double x = r.x, y = r.y, w = r.w, h = r.h, cx = x + w / 2, cy = y + h / 2;
        // Each region gets its own clip, which keeps outlines and soft spots off the neighbouring
        // parts. Clips intersect, so without the restore at the end of the loop the second region
        // would have nothing left to draw in.
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        // Starts out in the dress colour with gloss; the branches for hair, skin and shoes change
        // what differs, while torso and skirt use it as it is.
        Look lk{d, y, y + h, 4, 0, true};
        if (n == "hair_back") {
            lk.fill = hr;
            styled(
                cr, [&](cairo_t* c) { pathRoundRect(c, x + 10, y + 10, w - 20, h - 20, 120); }, lk);
        } else if (n == "head") {
            lk.fill = sk;
            lk.gloss = false;
            styled(
                cr, [&](cairo_t* c) { pathEllipse(c, cx, cy, w / 2 - 8, h / 2 - 8); }, lk);
            softSpot(cr, cx - 55, cy + 35, 26, 16, withAlpha(hex("#ff8fa8"), 0.6));
            softSpot(cr, cx + 55, cy + 35, 26, 16, withAlpha(hex("#ff8fa8"), 0.6));
        } else if (n == "hair_front") {
            lk.fill = hr;
            styled(
                cr,
                [&](cairo_t* c) {
                    // The fringe: one curve arches over the top from left to right, the other
                    // returns lower down and leaves the face free.
                    cairo_move_to(c, x + 6, y + h - 6);
                    cairo_curve_to(c, x + 10, y + 10, x + w - 10, y + 10, x + w - 6, y + h - 6);
                    cairo_curve_to(c, x + w * 0.7, y + h * 0.5, x + w * 0.4, y + h * 0.6, x + 6,
                                   y + h - 6);
                    cairo_close_path(c);
                },
                lk);
        } else if (n == "eyes_open" || n == "eyes_closed") {
            for (int s = -1; s <= 1; s += 2) {
                // The eyes sit 35 pixels to either side of the middle, in both the open and the
                // closed region, so swapping the two keeps them in place.
                double ex = cx + s * 35, ey = cy;
                if (n == "eyes_open") {
                    pathEllipse(cr, ex, ey, 18, 18);
                    setColor(cr, hex("#3b2a4a"));
                    cairo_fill(cr);
                    // The glint is not mirrored: it is up and to the right in both eyes, as from
                    // one light.
                    pathEllipse(cr, ex + 5, ey - 6, 6, 6);
                    setColor(cr, hex("#ffffff"));
                    cairo_fill(cr);
                } else {
                    // With y pointing down the arc passes through its lowest point, so the closed
                    // lid curves downwards. cairo_arc() draws a line from an existing current
                    // point, and the stroke that clears the path keeps the two eyes apart.
                    cairo_arc(cr, ex, ey - 6, 16, 0.2, kPi - 0.2);
                    setColor(cr, hex("#3b2a4a"));
                    cairo_set_line_width(cr, 5);
                    cairo_stroke(cr);
                }
            }
        } else if (n == "mouth") {
            cairo_arc(cr, cx, cy - 8, 16, 0.3, kPi - 0.3);
            setColor(cr, hex("#d0406a"));
            cairo_set_line_width(cr, 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        } else if (n == "torso") {
            styled(
                cr,
                [&](cairo_t* c) {
                    // The shoulders are 120 pixels wide on the 180 pixel region and narrow to 0.36
                    // of it, about 65, at the waist.
                    cairo_move_to(c, x + 30, y + 10);
                    cairo_line_to(c, x + w - 30, y + 10);
                    cairo_curve_to(c, x + w - 10, y + h * 0.5, x + w * 0.7, y + h * 0.7,
                                   x + w * 0.68, y + h - 8);
                    cairo_line_to(c, x + w * 0.32, y + h - 8);
                    cairo_curve_to(c, x + w * 0.3, y + h * 0.7, x + 10, y + h * 0.5, x + 30,
                                   y + 10);
                    cairo_close_path(c);
                },
                lk);
        } else if (n == "skirt") {
            styled(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, cx - 50, y + 8);
                    cairo_line_to(c, cx + 50, y + 8);
                    cairo_curve_to(c, x + w - 20, y + h * 0.5, x + w - 6, y + h - 30, x + w - 8,
                                   y + h - 10);
                    // Six waves from right to left form the hem. The region is 300 wide, so each
                    // takes 284 / 6, about 47 pixels, and the last ends at x + 8, where the left
                    // side begins.
                    for (int s = 0; s < 6; ++s)
                        cairo_curve_to(c, x + w - 8 - (s + 0.5) * (w - 16) / 6, y + h + 4,
                                       x + w - 8 - (s + 0.5) * (w - 16) / 6, y + h - 22,
                                       x + w - 8 - (s + 1) * (w - 16) / 6, y + h - 10);
                    cairo_curve_to(c, x + 6, y + h - 30, x + 20, y + h * 0.5, cx - 50, y + 8);
                    cairo_close_path(c);
                },
                lk);
        } else if (n.rfind("arm", 0) == 0 || n.rfind("leg", 0) == 0 || n == "neck") {
            // The test matches the start of the name, so the left and right limbs share this
            // branch with the neck. A radius of half the width rounds the ends.
            lk.fill = sk;
            lk.gloss = false;
            styled(
                cr,
                [&](cairo_t* c) { pathRoundRect(c, x + 8, y + 6, w - 16, h - 12, (w - 16) / 2); },
                lk);
        } else if (n.rfind("shoe", 0) == 0) {
            // Both shoes take a darker shade of the dress, so they follow the doll's colour.
            lk.fill = darker(d, 0.2);
            styled(
                cr, [&](cairo_t* c) { pathRoundRect(c, x + 6, y + 10, w - 12, h - 20, 18); }, lk);
        }
        cairo_restore(cr);
    }
}

}  // namespace

// The keys are the names by which the painters are looked up, and need not match the functions:
// levelIcon() is stored as "level_icon".
void addMenuPainters(PainterMap& m) {
    m["title"] = title;
    m["splash"] = splash;
    m["level_icon"] = levelIcon;
    m["board"] = board;
    m["dim"] = dim;
    m["row"] = row;
    m["doll"] = doll;
}

}  // namespace art
