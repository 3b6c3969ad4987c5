// The girl and what she wears: face parts of the spa, the makeup table and the hair salon,
// the dress-up figure and wardrobe, hair strands, spa overlays and thumbnails.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "tools/assetgen/Girl.h"
#include "tools/assetgen/Painter.h"

namespace art {

void drawTool(cairo_t* cr, std::string_view kind, double cx, double cy, double s, Color c);

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double F = kFaceF;

// Colour families. Item n of a family takes entry n - 1 (wrapping).
Color paletteColor(const std::string& name, int n) {
    static const char* lips[] = {"#e8425f", "#ff6f91", "#c2185b", "#ff8a65", "#d81b60",
                                 "#b71c1c", "#f06292", "#ad1457", "#ff5252", "#8e244d",
                                 "#ff80ab", "#ea80fc", "#ff4081", "#ffab91", "#f48fb1",
                                 "#ce93d8", "#ff6e40", "#e040fb", "#ff1744", "#f50057"};
    static const char* blush[] = {"#ff8fa8", "#ff7f7f", "#ffa07a", "#f48fb1", "#ff9e80",
                                  "#e57373", "#f8bbd0", "#ffab91", "#ff80ab", "#ef9a9a",
                                  "#ff6f91", "#ff8a65", "#f06292", "#ffb199", "#ff94c2",
                                  "#ff7aa2", "#ffa3b5", "#ff8c94", "#f78fb3", "#ff9aa2"};
    static const char* shadow[] = {"#b88ae0", "#7fb3ff", "#80deea", "#a5d6a7", "#ffd54f",
                                   "#ffab91", "#f48fb1", "#9575cd", "#4db6ac", "#c0ca33"};
    static const char* brow[] = {"#6d4c41", "#3e2723", "#a1887f", "#212121"};
    static const char* iris[] = {"#42a5f5", "#66bb6a", "#8d6e63", "#ab47bc", "#26c6da",
                                 "#ffa726", "#ec407a", "#5c6bc0", "#9ccc65", "#78909c"};
    static const char* hair[] = {"#ffcf5a", "#8d5524", "#3b2219", "#e8744a", "#f4a6c8",
                                 "#b388ff", "#4fc3f7", "#212121", "#ffe0a3"};
    static const char* liner[] = {"#2a1a24", "#1e3a8a", "#6b2fa0", "#0f6b4a"};
    static const char* dress[] = {"#ff6fae", "#6ec6ff", "#b57cff", "#ffb347", "#69d2a0",
                                  "#ff6b6b", "#ffd54f", "#4db6ac", "#f48fb1"};
    auto pick = [&](const char* const* t, int size) {
        return hex(t[((n - 1) % size + size) % size]);
    };
    if (name == "lips") return pick(lips, 20);
    if (name == "blush") return pick(blush, 20);
    if (name == "shadow") return pick(shadow, 10);
    if (name == "brow") return pick(brow, 4);
    if (name == "iris") return pick(iris, 10);
    if (name == "hair") return pick(hair, 9);
    if (name == "liner") return pick(liner, 4);
    return pick(dress, 9);
}

unsigned partsFrom(const std::string& list) {
    static const std::pair<const char*, unsigned> names[] = {
        {"skin", kSkin},       {"white_l", kEyeWhiteL},   {"white_r", kEyeWhiteR},
        {"iris_l", kIrisL},    {"iris_r", kIrisR},        {"lid_l", kLidL},
        {"lid_r", kLidR},      {"closed", kLidsClosed},   {"brows", kBrows},
        {"lips", kLips},       {"blush", kBlush},         {"nose", kNose},
        {"shadow", kShadow},   {"liner", kLiner},         {"browskin", kBrowSkin},
        {"lidskin", kLidSkin}, {"cheekskin", kCheekSkin}, {"mouth", kMouth},
        {"head", kHead},       {"eyeholes", kEyeHoles}};
    unsigned bits = 0;
    std::stringstream ss(list);
    std::string w;
    while (std::getline(ss, w, ',')) {
        if (w == "whites") bits |= kEyeWhiteL | kEyeWhiteR;
        if (w == "irises") bits |= kIrisL | kIrisR;
        if (w == "lids") bits |= kLidL | kLidR;
        for (auto& [n, b] : names)
            if (w == n) bits |= b;
    }
    return bits;
}

// Face parts. args: parts, the model mapping ox oy sx sy, and which family number drives
// which colour or style: lips=, blush=, shadow=, iris=, brow=, liner= name a palette that the
// number picks from (use "n0"/"n1" to choose the placeholder; default the last one);
// lash=, linerstyle=, browstyle=, mouth=, browmood=, lid= fixed numbers or "n0"/"n1".
void face(Pic& p) {
    const Args& a = p.args();
    FaceLook lk;
    auto num = [&](const std::string& key, int fallback) {
        std::string v = a.str(key, "");
        if (v == "n0") return p.n(0);
        if (v == "n1") return p.n(1);
        return v.empty() ? fallback : std::atoi(v.c_str());
    };
    int idx = p.job->numbers.empty() ? 1 : p.job->numbers.back();
    auto colour = [&](const char* key, Color& c) {
        if (!a.has(key)) return;
        std::string v = a.str(key);
        if (v[0] == '#') {
            c = hex(v);
            return;
        }
        int k = idx;
        if (a.has(std::string(key) + "n"))
            k = p.n(static_cast<size_t>(a.integer(std::string(key) + "n")));
        c = paletteColor(v, k + a.integer(std::string(key) + "off", 0));
    };
    colour("lips", lk.lips);
    colour("blush", lk.blush);
    colour("shadow", lk.shadow);
    colour("iris", lk.iris);
    colour("brow", lk.brow);
    colour("liner", lk.liner);
    colour("skin", lk.skin);
    lk.lashStyle = num("lash", 0);
    lk.linerStyle = num("linerstyle", 0);
    lk.browStyle = num("browstyle", 0);
    lk.mouth = num("mouth", 0);
    lk.browMood = num("browmood", 0);
    lk.lidMood = num("lid", 0);
    lk.glitter =
        a.integer("glitter", 0) != 0 || (a.has("glitterfrom") && idx >= a.integer("glitterfrom"));
    cairo_save(p.cr);
    faceSpace(p, a.num("ox", 384), a.num("oy", 436), a.num("sx", 1), a.num("sy", 1));
    drawFace(p.cr, partsFrom(a.str("parts", "skin")), lk);
    cairo_restore(p.cr);
}

// Puts user space on layer coordinates (y up) for this picture.
void layerSpace(Pic& p) {
    cairo_translate(p.cr, p.X(0), p.Y(0));
    cairo_scale(p.cr, 1, -1 / p.f);
}

Look lookOf(Color c, double y0, double y1, double line = 3) {
    Look l{c, y0, y1, line, 0, true};
    l.line = darker(c, 0.45);
    return l;
}

// ---- the dress-up figure (layer coordinates of the dress-up character layer) ----

void dressBody(cairo_t* cr) {
    Color skin = hex("#ffd9c2"), line = darker(skin, 0.35);
    auto limb = [&](double x0, double y0, double x1, double y1, double w0, double w1) {
        double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
        double nx = -dy / len, ny = dx / len;
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + nx * w0, y0 + ny * w0);
        cairo_line_to(cr, x1 + nx * w1, y1 + ny * w1);
        cairo_arc(cr, x1, y1, w1, std::atan2(ny, nx), std::atan2(ny, nx) + kPi);
        cairo_line_to(cr, x0 - nx * w0, y0 - ny * w0);
        cairo_close_path(cr);
        setColor(cr, skin);
        cairo_fill_preserve(cr);
        setColor(cr, line);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    };
    // legs
    limb(336, 600, 340, 215, 22, 12);
    limb(392, 600, 404, 215, 22, 12);
    // arms
    limb(296, 810, 262, 640, 13, 10);
    limb(262, 640, 250, 505, 10, 8);
    limb(408, 810, 444, 640, 13, 10);
    limb(444, 640, 456, 505, 10, 8);
    pathEllipse(cr, 249, 495, 11, 14 * F);
    pathEllipse(cr, 457, 495, 11, 14 * F);
    setColor(cr, skin);
    cairo_fill(cr);
    // torso: a simple camisole shape in skin with a white slip
    cairo_new_path(cr);
    cairo_move_to(cr, 300, 818);
    cairo_curve_to(cr, 330, 826, 374, 826, 404, 818);
    cairo_curve_to(cr, 408, 760, 392, 700, 390, 670);
    cairo_curve_to(cr, 410, 640, 420, 610, 418, 590);
    cairo_line_to(cr, 314, 590);
    cairo_curve_to(cr, 312, 610, 322, 640, 314, 670);
    cairo_curve_to(cr, 312, 700, 296, 760, 300, 818);
    cairo_close_path(cr);
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_stroke(cr);
    // slip
    cairo_new_path(cr);
    cairo_move_to(cr, 314, 760);
    cairo_line_to(cr, 392, 760);
    cairo_curve_to(cr, 394, 700, 390, 680, 392, 670);
    cairo_curve_to(cr, 414, 640, 422, 610, 420, 560);
    cairo_line_to(cr, 310, 560);
    cairo_curve_to(cr, 310, 610, 318, 640, 314, 670);
    cairo_close_path(cr);
    setColor(cr, hex("#ffffff"));
    cairo_fill_preserve(cr);
    setColor(cr, hex("#f2b8cf"));
    cairo_stroke(cr);
    // neck
    cairo_new_path(cr);
    pathRoundRect(cr, 338, 810, 28, 56, 10);
    setColor(cr, skin);
    cairo_fill(cr);
    // feet
    pathEllipse(cr, 338, 205, 16, 12 * F);
    pathEllipse(cr, 406, 205, 16, 12 * F);
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_stroke(cr);
}

void bodyPainter(Pic& p) {
    cairo_save(p.cr);
    layerSpace(p);
    dressBody(p.cr);
    cairo_restore(p.cr);
    // the small face on top, in the big-face layout scaled to the dress-up head
    cairo_save(p.cr);
    faceSpace(p, 351, 885, 0.22, 0.215);
    FaceLook lk;
    // the body is drawn over the eye whites and eyeballs like the face sprite
    drawFace(p.cr, kHead | kNose | kEyeHoles, lk);
    cairo_restore(p.cr);
}

// A cape on the dress-up figure: two front panels that fall from a collar over the shoulders
// and flare to the hem, open down the front (the figure shows between them), with the lining
// turned back along the front edges, a clasp at the neck and folds. Layer coordinates; the
// figure's middle is x 352, the shoulders y ~810.
void drawCape(cairo_t* cr, int n, Color c, Color trim, bool inside) {
    double hem = 380 - (n % 3) * 60;   // hip, knee, ankle
    double flare = 10 + (n % 2) * 24;  // how far the hem swings out
    Color lining = n % 4 == 1 ? hex("#ffe08a") : lighter(c, 0.6);
    if (inside) {
        // off the figure the inside of the back shows between the front panels
        cairo_new_path(cr);
        cairo_move_to(cr, 342, 830);
        cairo_line_to(cr, 362, 830);
        cairo_curve_to(cr, 380, 700, 400 + flare * 0.3, 520, 406 + flare * 0.3, hem + 2);
        cairo_curve_to(cr, 380, hem - 12, 324, hem - 12, 298 - flare * 0.3, hem + 2);
        cairo_curve_to(cr, 304 - flare * 0.3, 520, 324, 700, 342, 830);
        cairo_close_path(cr);
        fillVertical(cr, darker(lining, 0.15), lining, 830, hem);
    }
    for (int side = -1; side <= 1; side += 2) {
        auto X = [&](double dx) { return 352 + side * dx; };
        auto panel = [&](cairo_t* q) {
            cairo_move_to(q, X(4), 836);
            cairo_curve_to(q, X(40), 842, X(86), 830, X(98), 796);  // over the shoulder
            cairo_curve_to(q, X(118), 700, X(146 + flare), 520, X(152 + flare), hem);
            cairo_curve_to(q, X(120), hem - 16, X(80), hem - 10, X(50 + flare * 0.3), hem + 6);
            cairo_curve_to(q, X(40), 560, X(22), 720, X(10), 818);  // the open front edge
            cairo_close_path(q);
        };
        styled(cr, panel, lookOf(c, 842, hem));
        // lining turned back along the front edge
        cairo_new_path(cr);
        cairo_move_to(cr, X(12), 814);
        cairo_curve_to(cr, X(24), 720, X(42), 560, X(52 + flare * 0.3), hem + 10);
        setColor(cr, lining);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        // folds from the shoulder to the hem
        for (int k = 0; k < 2; ++k) {
            double top = 60 + k * 22, bottom = 84 + k * 36 + flare * 0.6;
            cairo_move_to(cr, X(top), 770 - k * 20);
            cairo_curve_to(cr, X(top + 8), 640, X(bottom - 6), 520, X(bottom), hem + 14);
        }
        setColor(cr, withAlpha(darker(c, 0.3), 0.6));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // hem band
        cairo_new_path(cr);
        cairo_move_to(cr, X(152 + flare), hem + 4);
        cairo_curve_to(cr, X(120), hem - 12, X(80), hem - 6, X(52 + flare * 0.3), hem + 10);
        setColor(cr, trim);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        // a rounded collar flap on each side of the neck
        styled(
            cr,
            [&](cairo_t* q) {
                cairo_move_to(q, X(4), 838);
                cairo_curve_to(q, X(30), 846, X(52), 836, X(50), 812);
                cairo_curve_to(q, X(36), 800, X(16), 806, X(4), 818);
                cairo_close_path(q);
            },
            lookOf(lining, 846, 800, 2));
    }
    // the clasp that holds the two sides together
    if (n % 2) {
        cairo_save(cr);
        cairo_translate(cr, 352, 818);
        cairo_scale(cr, 1, -F);
        pathHeart(cr, -7, 0, 16);
        pathHeart(cr, 7, 0, 16);
        cairo_restore(cr);
        setColor(cr, hex("#ff4f9a"));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    pathEllipse(cr, 352, 818, 7, 7 * F);
    setColor(cr, hex("#ffd24d"));
    cairo_fill_preserve(cr);
    setColor(cr, hex("#b8860b"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Hair item 2 of the dress-up: a short cap of hair around the face and two tails tied at the
// sides of the head, hanging past the shoulders.
void drawTwinTails(cairo_t* cr, Color h) {
    Look lk = lookOf(h, 985, 780);
    for (int side = -1; side <= 1; side += 2) {
        auto X = [&](double dx) { return 351 + side * dx; };
        styled(
            cr,
            [&](cairo_t* q) {
                cairo_move_to(q, X(62), 912);
                cairo_curve_to(q, X(92), 900, X(98), 840, X(86), 772);
                cairo_curve_to(q, X(76), 790, X(62), 830, X(60), 880);
                cairo_curve_to(q, X(56), 896, X(58), 906, X(62), 912);
                cairo_close_path(q);
            },
            lk);
        // strands in the tail
        cairo_move_to(cr, X(68), 900);
        cairo_curve_to(cr, X(84), 870, X(86), 830, X(82), 790);
        setColor(cr, darker(h, 0.25));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // the tie
        cairo_new_path(cr);
        pathEllipse(cr, X(64), 908, 8, 7 * F);
        setColor(cr, hex("#ff4f9a"));
        cairo_fill_preserve(cr);
        setColor(cr, hex("#c2185b"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // the cap: over the top of the head, ending at the ears, with a fringe
    styled(
        cr,
        [&](cairo_t* q) {
            cairo_move_to(q, 351, 985);
            cairo_curve_to(q, 414, 985, 420, 930, 408, 884);
            cairo_curve_to(q, 402, 880, 396, 880, 392, 886);
            cairo_curve_to(q, 394, 934, 368, 948, 351, 944);
            cairo_curve_to(q, 334, 948, 308, 934, 310, 886);
            cairo_curve_to(q, 306, 880, 300, 880, 294, 884);
            cairo_curve_to(q, 282, 930, 288, 985, 351, 985);
            cairo_close_path(q);
        },
        lk);
    for (int k = 0; k < 4; ++k) {
        cairo_move_to(cr, 322 + k * 19, 972);
        cairo_curve_to(cr, 322 + k * 19, 962, 326 + k * 19, 954, 320 + k * 20, 946);
    }
    setColor(cr, darker(h, 0.25));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Items of the wardrobe, each drawn in the character layer's coordinates.
void dressItem(cairo_t* cr, int cat, int n, bool thumb = false) {
    Color c = paletteColor("dress", n + (cat - 1) * 2);
    Color trim = lighter(c, 0.55);
    if (cat == 1 || cat == 0) {           // dresses: hem length and skirt flare vary
        double hem = 430 - (n % 3) * 80;  // knee, midi, gown
        double flare = 70 + (n % 4) * 25;
        styled(
            cr,
            [&](cairo_t* q) {
                cairo_move_to(q, 304, 812);
                cairo_curve_to(q, 330, 800, 376, 800, 400, 812);
                cairo_curve_to(q, 404, 740, 392, 690, 394, 660);
                cairo_curve_to(q, 420, 600, 352 + flare + 20, hem + 80, 352 + flare, hem);
                cairo_curve_to(q, 352 + flare * 0.4, hem - 14, 352 - flare * 0.4, hem - 14,
                               352 - flare, hem);
                cairo_curve_to(q, 352 - flare - 20, hem + 80, 290, 600, 312, 660);
                cairo_curve_to(q, 314, 690, 300, 740, 304, 812);
                cairo_close_path(q);
            },
            lookOf(c, 812, hem));
        strokeLine(cr, 312, 662, 394, 662, 10, trim);  // sash
        if (n % 2 == 0)
            for (int k = 0; k < 12; ++k) {
                pathStar(cr, 352 + std::sin(k * 2.4) * flare * 0.6,
                         hem + 40 + std::fmod(k * 53.0, 220), 7, 3, 5);
            }
        else
            for (int k = 0; k < 10; ++k)
                pathEllipse(cr, 352 + std::sin(k * 1.9) * flare * 0.6,
                            hem + 30 + std::fmod(k * 61.0, 230), 6, 6 * F);
        setColor(cr, withAlpha(trim, 0.9));
        cairo_fill(cr);
        if (cat == 0) {  // the default dress is plainer: a white collar
            strokeLine(cr, 314, 808, 392, 808, 8, hex("#ffffff"));
        }
    } else if (cat == 2) {  // earrings at both ears (ear lobes near (302, 900) and (400, 900))
        for (double x : {302.0, 400.0}) {
            pathEllipse(cr, x, 896, 4, 4 * F);
            setColor(cr, hex("#ffd24d"));
            cairo_fill(cr);
            // the pendant is built inside styled(), which starts a new path of its own
            auto pendant = [&](cairo_t* q) {
                cairo_save(q);
                cairo_translate(q, x, 878);
                cairo_scale(q, 1, -F);
                if (n % 3 == 0)
                    pathHeart(q, 0, 0, 22);
                else if (n % 3 == 1)
                    pathDrop(q, 0, 0, 9, 16);
                else
                    pathStar(q, 0, 0, 13, 6, 5);
                cairo_restore(q);
            };
            styled(cr, pendant, lookOf(c, 862, 896, 2));
        }
    } else if (cat == 3) {
        drawCape(cr, n, c, trim, thumb);
    } else if (cat == 4 && n == 2) {
        drawTwinTails(cr, paletteColor("hair", n));
    } else if (cat == 4) {  // hairdos of the small head (a hole for the face)
        // item 0 is the start hair: long, brown, with a bun
        if (n == 0) n = 2;
        Color h = paletteColor("hair", n);
        double len = 840 - (n % 3) * 60;  // shoulder, chest, waist
        styled(
            cr,
            [&](cairo_t* q) {
                cairo_move_to(q, 351, 985);
                cairo_curve_to(q, 420, 985, 420, 900, 416, len);
                cairo_curve_to(q, 400, len - 8, 394, len + 20, 392, 880);
                cairo_curve_to(q, 395, 940, 360, 955, 351, 952);
                cairo_curve_to(q, 330, 955, 305, 940, 308, 880);
                cairo_curve_to(q, 306, len + 20, 300, len - 8, 286, len);
                cairo_curve_to(q, 282, 900, 282, 985, 351, 985);
                cairo_close_path(q);
            },
            lookOf(h, 985, len));
        if (n % 4 == 1) {  // a bow
            cairo_save(cr);
            cairo_translate(cr, 392, 968);
            cairo_scale(cr, 1, -F);
            pathHeart(cr, -8, 0, 18);
            pathHeart(cr, 8, 0, 18);
            cairo_restore(cr);
            setColor(cr, hex("#ff4f9a"));
            cairo_fill(cr);
        }
        if (n % 4 == 2) {  // a bun
            pathEllipse(cr, 351, 995, 26, 20 * F);
            setColor(cr, h);
            cairo_fill_preserve(cr);
            setColor(cr, darker(h, 0.45));
            cairo_stroke(cr);
        }
    } else if (cat == 5) {  // necklaces under the chin
        cairo_new_path(cr);
        cairo_arc_negative(cr, 352, 852, 34, -0.15 * kPi, -0.85 * kPi);
        setColor(cr, hex("#ffd24d"));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, 352, 814);
        cairo_scale(cr, 1, -F);
        if (n % 3 == 0)
            pathHeart(cr, 0, 0, 26);
        else if (n % 3 == 1)
            pathStar(cr, 0, 0, 15, 7, 5);
        else
            pathDrop(cr, 0, 0, 10, 15);
        cairo_restore(cr);
        setColor(cr, c);
        cairo_fill_preserve(cr);
        setColor(cr, darker(c, 0.4));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (cat == 6) {  // handbags held at the left hand (222, 492)
        cairo_new_path(cr);
        cairo_arc(cr, 222, 520, 28, 0, kPi);
        setColor(cr, darker(c, 0.3));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        double w = 70 + (n % 3) * 12;
        styled(
            cr, [&](cairo_t* q) { pathRoundRect(q, 222 - w / 2, 430, w, 80, 18); },
            lookOf(c, 510, 430));
        pathHeart(cr, 222, 470, 20);
        setColor(cr, trim);
        cairo_fill(cr);
    } else if (cat == 7) {  // shoes on both feet
        for (double x : {338.0, 406.0}) {
            double heel = (n % 3) * 6;
            styled(
                cr,
                [&](cairo_t* q) {
                    cairo_move_to(q, x - 22, 204 + heel);
                    cairo_curve_to(q, x - 22, 236, x + 20, 236, x + 24, 206);
                    cairo_curve_to(q, x + 26, 190, x + 14, 182, x, 182);
                    cairo_line_to(q, x - 18, 182);
                    cairo_close_path(q);
                },
                lookOf(c, 236, 182));
            if (n % 2) {
                pathEllipse(cr, x + 4, 220, 8, 6 * F);
                setColor(cr, trim);
                cairo_fill(cr);
            }
        }
    }
}

// args: cat (or the family's first number), item = family's second number
void wardrobe(Pic& p) {
    int cat = p.args().has("cat") ? p.args().integer("cat") : p.n(0);
    int n = p.args().has("item") ? p.args().integer("item") : p.n(p.job->numbers.size() - 1);
    cairo_save(p.cr);
    layerSpace(p);
    dressItem(p.cr, cat, n);
    cairo_restore(p.cr);
}

// Layer-space box around each category's item, for fitting it into a thumbnail.
void itemBox(int cat, double& x0, double& y0, double& x1, double& y1) {
    switch (cat) {
        case 1:
            x0 = 180;
            x1 = 520;
            y0 = 240;
            y1 = 830;
            break;
        case 2:
            x0 = 280;
            x1 = 420;
            y0 = 850;
            y1 = 910;
            break;
        case 3:
            x0 = 160;
            x1 = 544;
            y0 = 240;
            y1 = 850;
            break;
        case 4:
            x0 = 250;
            x1 = 450;
            y0 = 740;
            y1 = 1010;
            break;
        case 5:
            x0 = 310;
            x1 = 395;
            y0 = 790;
            y1 = 870;
            break;
        case 6:
            x0 = 170;
            x1 = 275;
            y0 = 420;
            y1 = 560;
            break;
        default:
            x0 = 300;
            x1 = 440;
            y0 = 170;
            y1 = 245;
            break;
    }
}

// A wardrobe thumbnail: a card with the same item fitted inside.
void wardrobeThumb(Pic& p) {
    int cat = p.n(0), n = p.n(1);
    cairo_t* cr = p.cr;
    Color c = paletteColor("dress", n + (cat - 1) * 2);
    Look card{hex("#ffffff"), 0, p.h, 4, 5, false};
    card.line = lighter(c, 0.1);
    styled(
        cr, [&](cairo_t* q) { pathRoundRect(q, 6, 6, p.w - 12, p.h - 18, 22); }, card);
    cairo_new_path(cr);
    pathRoundRect(cr, 14, 14, p.w - 28, p.h - 34, 16);
    fillVertical(cr, lighter(c, 0.85), lighter(c, 0.6), 0, p.h);
    cairo_new_path(cr);
    double x0, y0, x1, y1;
    itemBox(cat, x0, y0, x1, y1);
    if (cat == 2) {
        // a pair of earrings sits a head apart, so the pair fitted into a card is two specks:
        // show the left one large, the other kept outside the card
        x0 = 280;
        x1 = 324;
        y0 = 852;
        y1 = 906;
    }
    pathRoundRect(cr, 14, 14, p.w - 28, p.h - 34, 16);
    cairo_clip(cr);
    double bw = p.w - 40, bh = p.h - 56;
    // the item's look-space extent: layer height / f
    double iw = x1 - x0, ih = (y1 - y0) / p.f;
    double s = std::min(bw / iw, bh / ih);
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, (p.h - 10) / 2);
    cairo_scale(cr, s, s);
    cairo_scale(cr, 1, -1 / p.f);
    cairo_translate(cr, -(x0 + x1) / 2, -(y0 + y1) / 2);
    dressItem(cr, cat, n, true);
    cairo_restore(cr);
    cairo_reset_clip(cr);
}

// The small face of the dress-up and the floor shadow.
void floorShadow(Pic& p) {
    softSpot(p.cr, p.w / 2, p.h / 2, p.w / 2, p.h / 2, withAlpha(hex("#7a2a5a"), 0.35));
}

// ---- hair ----

// A hair strand: root near the bottom, tip at the top (the game hangs it by rotating it).
// args: style=straight|curl|soft, frame=1|2
void strand(Pic& p) {
    std::string style = p.args().str("style", "straight");
    int frame = p.args().integer("frame", 1);
    cairo_t* cr = p.cr;
    double w = p.w, h = p.h;
    double root = h * 0.95, tip = h * 0.02;
    double amp = style == "curl" ? w * 0.28 : style == "soft" ? w * 0.18 : w * 0.04;
    double waves = style == "curl" ? 7 : style == "soft" ? 3.5 : 1;
    double phase = frame == 2 ? kPi * 0.6 : 0;
    int steps = 60;
    auto xAt = [&](double t, double side) {
        // tapers to the tip; the root end is rounded so that roots side by side on an arc
        // blend into a hairline instead of a row of blunt ends
        double rounded = std::sqrt(std::min(1.0, t / 0.05));
        double width = (w * 0.34) * (1 - t * 0.85) * (0.35 + 0.65 * rounded);
        return w / 2 + std::sin(t * waves * 2 * kPi + phase) * amp * t + side * width;
    };
    cairo_new_path(cr);
    for (int k = 0; k <= steps; ++k) {
        double t = double(k) / steps;
        double y = root + (tip - root) * t;
        if (k == 0)
            cairo_move_to(cr, xAt(t, -1), y);
        else
            cairo_line_to(cr, xAt(t, -1), y);
    }
    for (int k = steps; k >= 0; --k) {
        double t = double(k) / steps;
        cairo_line_to(cr, xAt(t, 1), root + (tip - root) * t);
    }
    cairo_close_path(cr);
    // near-white so the game's tint gives the hair colour
    fillVertical(cr, hex("#f4f0ec"), hex("#ffffff"), tip, root);
    setColor(cr, hex("#c9bfb5"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // a highlight along the strand
    cairo_new_path(cr);
    for (int k = 4; k <= steps - 6; ++k) {
        double t = double(k) / steps;
        double x = xAt(t, -0.3), y = root + (tip - root) * t;
        if (k == 4)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    setColor(cr, withAlpha(hex("#ffffff"), 0.95));
    cairo_set_line_width(cr, std::max(1.5, w * 0.1));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The makeup table's hairdos (and the default): big hair around the face with a face hole.
void hairdo(Pic& p) {
    int n = p.job->numbers.empty() ? 0 : p.job->numbers.back();
    Color h = n ? paletteColor("hair", n) : hex("#8d5524");
    cairo_t* cr = p.cr;
    cairo_save(cr);
    layerSpace(p);
    double len = 420 - (n % 3) * 90;
    styled(
        cr,
        [&](cairo_t* q) {
            cairo_move_to(q, 384, 900);
            cairo_curve_to(q, 600, 900, 660, 760, 640, 560);
            cairo_curve_to(q, 630, 470, 660, len + 60, 650, len);
            cairo_curve_to(q, 620, len - 30, 600, len + 40, 590, 560);
            cairo_curve_to(q, 600, 700, 560, 780, 470, 790);
            cairo_curve_to(q, 420, 760, 350, 770, 300, 790);
            cairo_curve_to(q, 210, 780, 170, 700, 178, 560);
            cairo_curve_to(q, 168, len + 40, 148, len - 30, 118, len);
            cairo_curve_to(q, 108, len + 60, 138, 470, 128, 560);
            cairo_curve_to(q, 108, 760, 168, 900, 384, 900);
            cairo_close_path(q);
        },
        lookOf(h, 900, len, 4));
    // strands on the fringe
    for (int k = 0; k < 6; ++k) {
        cairo_move_to(cr, 300 + k * 34, 860);
        cairo_curve_to(cr, 300 + k * 34, 830, 310 + k * 34, 810, 300 + k * 36, 790);
    }
    setColor(cr, darker(h, 0.25));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (n % 3 == 1) {
        cairo_save(cr);
        cairo_translate(cr, 560, 820);
        cairo_scale(cr, 1, -F);
        pathHeart(cr, -20, 0, 50);
        pathHeart(cr, 20, 0, 50);
        cairo_restore(cr);
        setColor(cr, hex("#ff4f9a"));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Makeup jewellery on the face: earrings at the ears, necklace below the chin.
void jewel(Pic& p) {
    std::string kind = p.args().str("kind", "earring");
    int n = p.job->numbers.empty() ? 1 : p.job->numbers.back();
    Color c = paletteColor("dress", n + 3);
    cairo_t* cr = p.cr;
    cairo_save(cr);
    layerSpace(p);
    if (kind == "earring") {
        for (double x : {162.0, 606.0}) {
            cairo_save(cr);
            cairo_translate(cr, x, 400);
            cairo_scale(cr, 0.5, 0.5 * F);
            drawTool(cr, "earring", 0, 0, 70, c);
            cairo_restore(cr);
        }
    } else {
        // dy lifts the chain from the picture's place to where the neck shows.
        cairo_save(cr);
        cairo_translate(cr, p.cx, p.cy + p.args().num("dy", 0));
        cairo_scale(cr, 1, F);
        cairo_new_path(cr);
        cairo_arc_negative(cr, 0, 80, 110, -0.1 * kPi, -0.9 * kPi);
        setColor(cr, hex("#ffd24d"));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        cairo_scale(cr, 1, -1);
        drawTool(cr, n % 2 ? "earring" : "dot", 0, 10, 26, c);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// A dotted guide over a face area: two ellipses of dots (cheeks, brows, lids) or one (lips).
// args: count=1|2, rx, ry (look units)
void dotGuide(Pic& p) {
    int count = p.args().integer("count", 2);
    double rx = p.args().num("rx", p.w / 5), ry = p.args().num("ry", p.h / 3);
    cairo_t* cr = p.cr;
    for (int e = 0; e < count; ++e) {
        double cx = count == 1 ? p.w / 2 : (e ? p.w * 0.75 : p.w * 0.25);
        for (int k = 0; k < 22; ++k) {
            double a = k * 2 * kPi / 22;
            pathEllipse(cr, cx + std::cos(a) * rx, p.h / 2 + std::sin(a) * ry, 4, 4);
        }
    }
    setColor(cr, withAlpha(hex("#ffffff"), 0.95));
    cairo_fill_preserve(cr);
    setColor(cr, hex("#ff3d8b"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A makeup thumbnail: a card with a swatch or a small tool. args: kind, palette
void swatch(Pic& p) {
    std::string kind = p.args().str("kind", "dot");
    std::string pal = p.args().str("palette", "dress");
    int n = p.job->numbers.empty() ? 1 : p.job->numbers.back();
    if (p.args().has("first")) n = p.n(0);
    n += p.args().integer("off", 0);
    Color c = paletteColor(pal, n);
    cairo_t* cr = p.cr;
    Look card{hex("#ffffff"), 0, p.h, 4, 5, false};
    card.line = hex("#ff9ccc");
    styled(
        cr, [&](cairo_t* q) { pathRoundRect(q, 6, 6, p.w - 12, p.h - 18, 22); }, card);
    cairo_new_path(cr);
    pathRoundRect(cr, 14, 14, p.w - 28, p.h - 34, 16);
    fillVertical(cr, hex("#fff4fa"), hex("#ffe0ef"), 0, p.h);
    cairo_new_path(cr);
    double cx = p.w / 2, cy = (p.h - 10) / 2, r = std::min(p.w, p.h) * 0.32;
    if (kind == "swatch" || kind == "glitter") {
        Look l{c, cy - r, cy + r, 3, 3, true};
        styled(
            cr, [&](cairo_t* q) { pathEllipse(q, cx, cy, r, r); }, l);
        if (kind == "glitter")
            for (int k = 0; k < 9; ++k)
                pathStar(cr, cx + std::cos(k * 2.3) * r * 0.6, cy + std::sin(k * 1.7) * r * 0.6, 5,
                         2, 4);
        setColor(cr, hex("#ffffff"));
        cairo_fill(cr);
    } else {
        drawTool(cr, kind, cx, cy, r * 1.15, c);
    }
}

// ---- spa overlays (layer coordinates of the spa face) ----

// args: kind=soap|green|cream|dirt_soap|dirt_green|dots_l|dots_r|dark|towel
void spaOverlay(Pic& p) {
    std::string kind = p.args().str("kind", "soap");
    cairo_t* cr = p.cr;
    cairo_save(cr);
    layerSpace(p);
    auto faceBlob = [&](Color c, double a) {
        cairo_new_path(cr);
        cairo_move_to(cr, 384, 760);
        cairo_curve_to(cr, 520, 760, 585, 680, 580, 560);
        cairo_curve_to(cr, 576, 430, 510, 320, 384, 305);
        cairo_curve_to(cr, 258, 320, 192, 430, 188, 560);
        cairo_curve_to(cr, 184, 680, 248, 760, 384, 760);
        cairo_close_path(cr);
        setColor(cr, withAlpha(c, a));
        cairo_fill(cr);
        // leave the eyes and mouth open
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        pathEllipse(cr, 268, 562, 58, 40 * F);
        pathEllipse(cr, 495, 562, 58, 40 * F);
        pathEllipse(cr, 386, 395, 52, 22 * F);
        setColor(cr, hex("#000000"));
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    };
    if (kind == "soap") {
        faceBlob(hex("#ffffff"), 0.85);
        for (int k = 0; k < 60; ++k) {
            double x = 220 + std::fmod(k * 71.0, 330), y = 330 + std::fmod(k * 113.0, 410);
            pathEllipse(cr, x, y, 10 + k % 5 * 3, (10 + k % 5 * 3) * F);
        }
        setColor(cr, withAlpha(hex("#e6f6ff"), 0.9));
        cairo_fill_preserve(cr);
        setColor(cr, withAlpha(hex("#9fd3f0"), 0.9));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (kind == "green" || kind == "cream") {
        Color c = hex(kind == "green" ? "#8fd16a" : "#ffe9c8");
        faceBlob(c, 0.95);
        for (int k = 0; k < 40; ++k) {
            double x = 220 + std::fmod(k * 83.0, 330), y = 330 + std::fmod(k * 97.0, 410);
            pathEllipse(cr, x, y, 6, 6 * F);
        }
        setColor(cr, withAlpha(darker(c, 0.15), 0.8));
        cairo_fill(cr);
    } else if (kind == "dirt_soap" || kind == "dirt_green") {
        Color c = hex(kind == "dirt_soap" ? "#8a6a4a" : "#6a7a4a");
        // dirt sits on the skin only: not on the neck or the wall, not over the eyes or lips
        cairo_new_path(cr);
        cairo_move_to(cr, 384, 760);
        cairo_curve_to(cr, 520, 760, 585, 680, 580, 560);
        cairo_curve_to(cr, 576, 430, 510, 320, 384, 305);
        cairo_curve_to(cr, 258, 320, 192, 430, 188, 560);
        cairo_curve_to(cr, 184, 680, 248, 760, 384, 760);
        cairo_close_path(cr);
        pathEllipse(cr, 268, 562, 58, 40 * F);
        pathEllipse(cr, 495, 562, 58, 40 * F);
        pathEllipse(cr, 386, 395, 52, 22 * F);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        for (int k = 0; k < 26; ++k) {
            double x = 230 + std::fmod(k * 67.0, 310), y = p.cy - 200 + std::fmod(k * 131.0, 400);
            softSpot(cr, x, y, 22 + k % 4 * 6, (16 + k % 3 * 5) * F, withAlpha(c, 0.45));
        }
    } else if (kind == "dots_l" || kind == "dots_r") {
        double cx = kind == "dots_l" ? 258 : 495, cy = kind == "dots_l" ? 456 : 463;
        for (int k = 0; k < 14; ++k) {
            double x = cx + std::sin(k * 2.1) * 30, y = cy + std::cos(k * 1.3) * 18;
            pathEllipse(cr, x, y, 2.5, 2.5 * F);
        }
        setColor(cr, withAlpha(hex("#3a2a2a"), 0.85));
        cairo_fill(cr);
    } else if (kind == "dark") {
        softSpot(cr, p.cx, p.cy, p.w * 0.45, p.h * 0.35 * p.f, withAlpha(hex("#8a5a7a"), 0.55));
        // a shadow under the eye, not over it: the eyeball stays clear
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_new_path(cr);
        pathEyeOpening(cr, kEyeLeftX, 3);
        pathEyeOpening(cr, kEyeRightX, 3);
        setColor(cr, hex("#000000"));
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (kind == "towel") {
        Color c = hex("#ffffff");
        styled(
            cr,
            [&](cairo_t* q) {
                cairo_move_to(q, 150, 700);
                cairo_curve_to(q, 130, 880, 640, 880, 620, 700);
                cairo_curve_to(q, 560, 660, 210, 660, 150, 700);
                cairo_close_path(q);
            },
            lookOf(hex("#ffd1e8"), 880, 660, 4));
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, 180 + k * 10, 720 + k * 30);
            cairo_curve_to(cr, 300, 760 + k * 25, 470, 760 + k * 25, 590 - k * 10, 720 + k * 30);
        }
        setColor(cr, withAlpha(c, 0.8));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A stray brow hair, a pimple or a water drop. args: kind=hair|pimple|drop, turn
void blemish(Pic& p) {
    std::string kind = p.args().str("kind", "pimple");
    cairo_t* cr = p.cr;
    if (kind == "hair") {
        cairo_save(cr);
        cairo_translate(cr, p.w / 2, p.h / 2);
        cairo_rotate(cr, (p.args().num("turn", 30) + p.n(0) * 17) * kPi / 180);
        strokeLine(cr, 0, -p.h * 0.4, 2, p.h * 0.4, 3, hex("#5a3a2a"));
        cairo_restore(cr);
    } else if (kind == "drop") {
        pathDrop(cr, p.w / 2, p.h / 2, p.w * 0.32, p.h * 0.45);
        fillRadial(cr, hex("#ffffff"), hex("#7fd0ff"), p.w * 0.4, p.h * 0.6, p.w * 0.6);
        setColor(cr, hex("#3a9ad9"));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    } else {
        softSpot(cr, p.w / 2, p.h / 2, p.w / 2, p.h / 2, withAlpha(hex("#e57373"), 0.8));
        pathEllipse(cr, p.w / 2, p.h / 2, p.w * 0.18, p.w * 0.18);
        setColor(cr, hex("#fff3c4"));
        cairo_fill(cr);
    }
}

}  // namespace

void addDressupPainters(PainterMap& m) {
    m["face"] = face;
    m["dress_body"] = bodyPainter;
    m["wardrobe"] = wardrobe;
    m["wardrobe_thumb"] = wardrobeThumb;
    m["floor_shadow"] = floorShadow;
}
void addMakeupPainters(PainterMap& m) {
    m["hairdo"] = hairdo;
    m["jewel"] = jewel;
    m["dot_guide"] = dotGuide;
    m["swatch"] = swatch;
}
void addSpaPainters(PainterMap& m) {
    m["spa_overlay"] = spaOverlay;
    m["blemish"] = blemish;
}
void addSalonPainters(PainterMap& m) {
    m["strand"] = strand;
}

}  // namespace art
