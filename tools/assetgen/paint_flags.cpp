// The 55 flags of the language list, one per language id (flag number = id + 1): a simple,
// recognisable flag where the language belongs to a country, a neutral tile with its code
// where it does not.
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Painter.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// The order is a contract: flag() reads entry number - 1, so number 1 gives "ad" and number 55
// gives "zh". Inserting or moving a code shifts the pictures of the numbers after it. The codes
// "ad", "em" and "px" have no branch in drawFlag() and end as tiles.
const char* const kCodes[55] = {"ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de",
                                "el", "em", "en", "eo", "es", "et", "fa", "fi", "fr", "he", "hi",
                                "hr", "hu", "id", "it", "ja", "ka", "kn", "ko", "lt", "lv", "mk",
                                "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru", "sk", "sl",
                                "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh"};

// Pairs a cairo context, which it does not own, with the flag's size, so that drawing can use
// fractions of the flag. Positions scale x by w and y by h, while radii scale by h on both axes,
// which keeps discs round on a flag that is wider than high. The origin must already be the flag's
// top left corner. flag() fills the fields by position as F{cr, w, h}, so their order matters.
struct F {
    cairo_t* cr;
    double w, h;
    // Adds to the current path and then fills it, so a path left over by the caller would be
    // painted in this colour too. The fill clears the path but leaves the colour set as the
    // source.
    void rect(double x, double y, double rw, double rh, const char* c) const {
        cairo_rectangle(cr, x * w, y * h, rw * w, rh * h);
        setColor(cr, hex(c));
        cairo_fill(cr);
    }
    // Without weights the bands are equal; with them a band gets its share of the sum, so {2, 1}
    // gives 2/3 and 1/3 of the height. A weight list needs at least as many entries as cs, because
    // both are read with the same index.
    void hbands(std::vector<const char*> cs, std::vector<double> ws = {}) const {
        double y = 0, tot = 0;
        for (size_t i = 0; i < cs.size(); ++i)
            tot += ws.empty() ? 1 : ws[i];
        for (size_t i = 0; i < cs.size(); ++i) {
            double b = (ws.empty() ? 1 : ws[i]) / tot;
            // The extra 0.002 makes a band reach under the next one, so no background shows
            // through the antialiased seam. The last band runs over the lower edge, where the clip
            // set in flag() cuts it.
            rect(0, y, 1, b + 0.002, cs[i]);
            y += b;
        }
    }
    void vbands(std::vector<const char*> cs) const {
        // The cast keeps this out of integer division, which would give 0 for each column. Three
        // colours start at 0, 1/3 and 2/3 of the width.
        for (size_t i = 0; i < cs.size(); ++i)
            rect(double(i) / cs.size(), 0, 1.0 / cs.size() + 0.002, 1, cs[i]);
    }
    // The cross sits left of the middle: its upright spans 0.30 to 0.46 of the width, centre 0.38,
    // and its bar 0.4 to 0.6 of the height. The inner cross keeps the same centres (0.33 to 0.43
    // and 0.44 to 0.56), so a change to one cross needs a matching change to the other.
    void nordic(const char* field, const char* cross, const char* inner = nullptr) const {
        rect(0, 0, 1, 1, field);
        rect(0.3, 0, 0.16, 1, cross);
        rect(0, 0.4, 1, 0.2, cross);
        if (inner) {
            rect(0.33, 0, 0.1, 1, inner);
            rect(0, 0.44, 1, 0.12, inner);
        }
    }
    void disc(double x, double y, double r, const char* c) const {
        pathEllipse(cr, x * w, y * h, r * h, r * h);
        setColor(cr, hex(c));
        cairo_fill(cr);
    }
    // The second radius is 0.4 of the first, both measured in flag heights; n is the number of
    // points.
    void star(double x, double y, double r, const char* c, int n = 5) const {
        pathStar(cr, x * w, y * h, r * h, r * h * 0.4, n);
        setColor(cr, hex(c));
        cairo_fill(cr);
    }
    // Cuts the moon out by painting a smaller disc over the first, so bg must be the colour
    // already lying beneath. The shift is in flag heights, and h / w turns it into a fraction of
    // the width. With r = 0.25 the cover has radius 0.2 and moves 0.0875 to the right; its right
    // edge at 0.2875 passes the moon's 0.25, which opens the crescent on that side.
    void crescent(double x, double y, double r, const char* c, const char* bg) const {
        disc(x, y, r, c);
        disc(x + r * 0.35 * h / w, y, r * 0.8, bg);
    }
};

// Shared by the six codes that drawFlag() sends here. The wheel has a radius of 0.13 of the
// height, 0.145 with its line, and so stays inside the white band, which reaches 0.167 from the
// centre.
void indiaFlag(const F& f) {
    f.hbands({"#ff9933", "#ffffff", "#138808"});
    pathEllipse(f.cr, f.w / 2, f.h / 2, f.h * 0.13, f.h * 0.13);
    setColor(f.cr, hex("#000080"));
    cairo_set_line_width(f.cr, f.h * 0.03);
    cairo_stroke(f.cr);
    for (int k = 0; k < 12; ++k) {
        // Twelve spokes, 30 degrees apart. As y grows downwards, k = 3 points to the bottom.
        double a = k * kPi / 6;
        strokeLine(f.cr, f.w / 2, f.h / 2, f.w / 2 + std::cos(a) * f.h * 0.13,
                   f.h / 2 + std::sin(a) * f.h * 0.13, f.h * 0.012, hex("#000080"));
    }
}

// Picks the drawing by code and paints from back to front: each branch first covers the whole area
// with bands or a field, then adds its emblem. It changes colour and line width without putting
// them back, so the caller must save and restore the context. A code without a branch gets the
// tile.
void drawFlag(const F& f, const std::string& code) {
    cairo_t* cr = f.cr;
    if (code == "af") {  // South Africa, simplified
        f.hbands({"#e03c31", "#001489"});
        // One triangle is stroked twice, wide in white and then narrower in green, so (0.36 -
        // 0.22) / 2 = 0.07 of the height stays white on either side of the green line.
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, f.w * 0.45, f.h / 2);
        cairo_line_to(cr, 0, f.h);
        cairo_close_path(cr);
        setColor(cr, hex("#ffffff"));
        cairo_set_line_width(cr, f.h * 0.36);
        cairo_stroke_preserve(cr);
        setColor(cr, hex("#007749"));
        cairo_set_line_width(cr, f.h * 0.22);
        cairo_stroke_preserve(cr);
        // The triangle is still in the path after the preserving stroke, so this fill paints both
        // it and the bar green. The bar is a full width long and is cut at the right by the clip.
        cairo_rectangle(cr, f.w * 0.4, f.h * 0.4, f.w, f.h * 0.2);
        cairo_fill(cr);
        // The gold triangle has to come before the slightly smaller black one, which leaves a gold
        // rim.
        cairo_move_to(cr, 0, f.h * 0.2);
        cairo_line_to(cr, f.w * 0.3, f.h / 2);
        cairo_line_to(cr, 0, f.h * 0.8);
        cairo_close_path(cr);
        setColor(cr, hex("#ffb81c"));
        cairo_fill(cr);
        cairo_move_to(cr, 0, f.h * 0.28);
        cairo_line_to(cr, f.w * 0.22, f.h / 2);
        cairo_line_to(cr, 0, f.h * 0.72);
        cairo_close_path(cr);
        setColor(cr, hex("#000000"));
        cairo_fill(cr);
    } else if (code == "ar") {  // green field, white script line and sword
        f.rect(0, 0, 1, 1, "#006c35");
        // The blocks start at 0.22 and the last one ends at 0.22 + 4 * 0.12 + 0.08 = 0.78, just
        // where the line below them ends.
        for (int k = 0; k < 5; ++k)
            f.rect(0.22 + k * 0.12, 0.3, 0.08, 0.18, "#ffffff");
        f.rect(0.22, 0.62, 0.56, 0.05, "#ffffff");
    } else if (code == "be") {
        f.hbands({"#c8313e", "#4aa657"}, {2, 1});
        f.rect(0, 0, 0.12, 1, "#ffffff");
        for (int k = 0; k < 6; ++k)
            f.rect(0.035, 0.05 + k * 0.16, 0.05, 0.08, "#c8313e");
    } else if (code == "bg") {
        f.hbands({"#ffffff", "#00966e", "#d62612"});
    } else if (code == "bn") {
        f.rect(0, 0, 1, 1, "#006a4e");
        f.disc(0.45, 0.5, 0.3, "#f42a41");
    } else if (code == "bs") {
        f.rect(0, 0, 1, 1, "#002395");
        cairo_move_to(cr, f.w * 0.28, 0);
        cairo_line_to(cr, f.w * 0.78, 0);
        cairo_line_to(cr, f.w * 0.78, f.h);
        cairo_close_path(cr);
        setColor(cr, hex("#fecb00"));
        cairo_fill(cr);
        // The stars step down beside the triangle's slanted edge, almost parallel to it. The last
        // one is centred at 0.93 of the height and with its radius of 0.06 still fits.
        for (int k = 0; k < 7; ++k)
            f.star(0.2 + k * 0.075, 0.06 + k * 0.145, 0.06, "#ffffff");
    } else if (code == "ca") {
        f.hbands({"#fcdd09", "#da121a", "#fcdd09", "#da121a", "#fcdd09", "#da121a", "#fcdd09",
                  "#da121a", "#fcdd09"});
    } else if (code == "cs") {
        f.hbands({"#ffffff", "#d7141a"});
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, f.w * 0.5, f.h / 2);
        cairo_line_to(cr, 0, f.h);
        cairo_close_path(cr);
        setColor(cr, hex("#11457e"));
        cairo_fill(cr);
    } else if (code == "da") {
        f.nordic("#c8102e", "#ffffff");
    } else if (code == "de") {
        f.hbands({"#000000", "#dd0000", "#ffce00"});
    } else if (code == "el") {
        // Even stripes are blue, so the first and the ninth both are. The corner field is five
        // stripes high, and its white bar lies on the third, the middle one.
        for (int k = 0; k < 9; ++k)
            f.rect(0, k / 9.0, 1, 1 / 9.0 + 0.002, k % 2 ? "#ffffff" : "#0d5eaf");
        f.rect(0, 0, 0.37, 5 / 9.0, "#0d5eaf");
        f.rect(0.15, 0, 0.07, 5 / 9.0, "#ffffff");
        f.rect(0, 2 / 9.0, 0.37, 1 / 9.0, "#ffffff");
    } else if (code == "en") {  // United Kingdom
        f.rect(0, 0, 1, 1, "#012169");
        // The order matters: both diagonals come first, then the upright cross that covers their
        // meeting point, with white under red each time.
        cairo_set_line_width(cr, f.h * 0.2);
        setColor(cr, hex("#ffffff"));
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, f.w, f.h);
        cairo_move_to(cr, f.w, 0);
        cairo_line_to(cr, 0, f.h);
        cairo_stroke(cr);
        cairo_set_line_width(cr, f.h * 0.07);
        setColor(cr, hex("#c8102e"));
        // cairo_stroke() cleared the path, so the diagonals are built again for the red lines.
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, f.w, f.h);
        cairo_move_to(cr, f.w, 0);
        cairo_line_to(cr, 0, f.h);
        cairo_stroke(cr);
        f.rect(0.42, 0, 0.16, 1, "#ffffff");
        f.rect(0, 0.36, 1, 0.28, "#ffffff");
        f.rect(0.45, 0, 0.1, 1, "#c8102e");
        f.rect(0, 0.41, 1, 0.18, "#c8102e");
    } else if (code == "eo") {
        f.rect(0, 0, 1, 1, "#009900");
        f.rect(0, 0, 0.4, 0.5, "#ffffff");
        f.star(0.2, 0.25, 0.18, "#009900");
    } else if (code == "es") {
        f.hbands({"#aa151b", "#f1bf00", "#aa151b"}, {1, 2, 1});
        f.rect(0.22, 0.36, 0.1, 0.28, "#aa151b");
    } else if (code == "et") {
        f.hbands({"#0072ce", "#000000", "#ffffff"});
    } else if (code == "fa") {
        f.hbands({"#239f40", "#ffffff", "#da0000"});
        f.disc(0.5, 0.5, 0.1, "#da0000");
    } else if (code == "fi") {
        f.nordic("#ffffff", "#002f6c");
    } else if (code == "fr") {
        f.vbands({"#0055a4", "#ffffff", "#ef4135"});
    } else if (code == "he") {
        f.rect(0, 0, 1, 1, "#ffffff");
        f.rect(0, 0.1, 1, 0.14, "#0038b8");
        f.rect(0, 0.76, 1, 0.14, "#0038b8");
        // Two triangles go into one path and share a single stroke. The first starts at the bottom
        // and the second at the top (-90 degrees), with corners 120 degrees apart. The move_to at
        // k = 0 keeps them from being joined by a line.
        for (int up = 0; up < 2; ++up) {
            double cx = f.w / 2, cy = f.h / 2, r = f.h * 0.2;
            for (int k = 0; k < 3; ++k) {
                double a = (up ? -kPi / 2 : kPi / 2) + k * 2 * kPi / 3;
                double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
                if (k == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
        }
        setColor(cr, hex("#0038b8"));
        cairo_set_line_width(cr, f.h * 0.035);
        cairo_stroke(cr);
    } else if (code == "hi" || code == "kn" || code == "mr" || code == "pa" || code == "ta" ||
               code == "te") {
        indiaFlag(f);
    } else if (code == "hr") {
        f.hbands({"#ff0000", "#ffffff", "#171796"});
        // A checkerboard centred across the width, from 0.4 to 0.6; an even i + j is red, so the
        // top left square is red.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                f.rect(0.4 + i * 0.05, 0.28 + j * 0.1, 0.05, 0.1,
                       (i + j) % 2 ? "#ffffff" : "#ff0000");
    } else if (code == "hu") {
        f.hbands({"#ce2939", "#ffffff", "#477050"});
    } else if (code == "id") {
        f.hbands({"#ff0000", "#ffffff"});
    } else if (code == "it") {
        f.vbands({"#009246", "#ffffff", "#ce2b37"});
    } else if (code == "ja") {
        f.rect(0, 0, 1, 1, "#ffffff");
        f.disc(0.5, 0.5, 0.3, "#bc002d");
    } else if (code == "ka") {
        f.rect(0, 0, 1, 1, "#ffffff");
        f.rect(0.43, 0, 0.14, 1, "#ff0000");
        f.rect(0, 0.4, 1, 0.2, "#ff0000");
        for (double x : {0.21, 0.79})
            for (double y : {0.2, 0.8}) {
                f.rect(x - 0.06, y - 0.025, 0.12, 0.05, "#ff0000");
                f.rect(x - 0.018, y - 0.09, 0.036, 0.18, "#ff0000");
            }
    } else if (code == "ko") {
        f.rect(0, 0, 1, 1, "#ffffff");
        double cx = f.w / 2, cy = f.h / 2, r = f.h * 0.25;
        // With y pointing down, the arc from pi to 2 pi runs over the top, so the red half is the
        // upper one. The fill closes it along the diameter.
        cairo_arc(cr, cx, cy, r, kPi, 2 * kPi);
        setColor(cr, hex("#cd2e3a"));
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, r, 0, kPi);
        setColor(cr, hex("#0047a0"));
        cairo_fill(cr);
        // Two half-size discs bend the straight border into a wave, red dipping on the left and
        // blue rising on the right. They must follow both halves. The factor h / w turns the
        // offset from heights into a fraction of the width.
        f.disc(0.5 - 0.125 * f.h / f.w, 0.5, 0.125, "#cd2e3a");
        f.disc(0.5 + 0.125 * f.h / f.w, 0.5, 0.125, "#0047a0");
        for (double x : {0.16, 0.84})
            for (double y : {0.22, 0.78}) {
                for (int k = 0; k < 3; ++k)
                    f.rect(x - 0.06, y - 0.1 + k * 0.08, 0.12, 0.05, "#000000");
            }
    } else if (code == "lt") {
        f.hbands({"#fdb913", "#006a44", "#c1272d"});
    } else if (code == "lv") {
        f.hbands({"#9e3039", "#ffffff", "#9e3039"}, {2, 1, 2});
    } else if (code == "mk") {
        f.rect(0, 0, 1, 1, "#ce2028");
        for (int k = 0; k < 8; ++k) {
            // The extra pi / 8 turns the eight rays by 22.5 degrees, so none lies on an axis. Each
            // is a thin triangle, 0.12 radians to either side of its angle and one flag width
            // long, and the clip cuts what runs over the edge.
            double a = k * kPi / 4 + kPi / 8;
            cairo_move_to(cr, f.w / 2, f.h / 2);
            cairo_line_to(cr, f.w / 2 + std::cos(a - 0.12) * f.w,
                          f.h / 2 + std::sin(a - 0.12) * f.w);
            cairo_line_to(cr, f.w / 2 + std::cos(a + 0.12) * f.w,
                          f.h / 2 + std::sin(a + 0.12) * f.w);
            cairo_close_path(cr);
        }
        setColor(cr, hex("#f9d616"));
        cairo_fill(cr);
        f.disc(0.5, 0.5, 0.17, "#f9d616");
    } else if (code == "nl") {
        f.hbands({"#ae1c28", "#ffffff", "#21468b"});
    } else if (code == "no") {
        f.nordic("#ba0c2f", "#ffffff", "#00205b");
    } else if (code == "pl") {
        f.hbands({"#ffffff", "#dc143c"});
    } else if (code == "pt") {
        f.rect(0, 0, 1, 1, "#ff0000");
        f.rect(0, 0, 0.4, 1, "#006600");
        f.disc(0.4, 0.5, 0.2, "#ffcc00");
        f.disc(0.4, 0.5, 0.11, "#ff0000");
    } else if (code == "ro") {
        f.vbands({"#002b7f", "#fcd116", "#ce1126"});
    } else if (code == "ru") {
        f.hbands({"#ffffff", "#0039a6", "#d52b1e"});
    } else if (code == "sk" || code == "sl") {
        f.hbands({"#ffffff", code == "sk" ? "#0b4ea2" : "#005da4", "#ee1c25"});
        // The shield's centre; it is 0.2 wide and 0.4 high, so "sk" spans 0.3 to 0.7 of the height
        // and "sl" 0.13 to 0.53.
        double x = code == "sk" ? 0.3 : 0.27, y = code == "sk" ? 0.5 : 0.33;
        pathRoundRect(cr, (x - 0.1) * f.w, (y - 0.2) * f.h, 0.2 * f.w, 0.4 * f.h, 0.08 * f.h);
        setColor(cr, hex(code == "sk" ? "#ee1c25" : "#005da4"));
        // The path is kept so that the white outline follows the same shape.
        cairo_fill_preserve(cr);
        setColor(cr, hex("#ffffff"));
        cairo_set_line_width(cr, f.h * 0.03);
        cairo_stroke(cr);
    } else if (code == "sq") {
        f.rect(0, 0, 1, 1, "#e41e20");
        f.disc(0.5, 0.45, 0.14, "#000000");
        // s mirrors the wing: -1 draws the left one, 1 the right.
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, f.w / 2, f.h * 0.45);
            cairo_line_to(cr, f.w / 2 + s * f.w * 0.28, f.h * 0.25);
            cairo_line_to(cr, f.w / 2 + s * f.w * 0.2, f.h * 0.65);
            cairo_close_path(cr);
        }
        setColor(cr, hex("#000000"));
        cairo_fill(cr);
        f.rect(0.46, 0.55, 0.08, 0.25, "#000000");
    } else if (code == "sr") {
        f.hbands({"#c6363c", "#0c4076", "#ffffff"});
        f.disc(0.32, 0.45, 0.17, "#c6363c");
    } else if (code == "sv") {
        f.nordic("#006aa7", "#fecc00");
    } else if (code == "th") {
        // The weights add up to 6, so the middle band takes a third of the height.
        f.hbands({"#a51931", "#f4f5f8", "#2d2a4a", "#f4f5f8", "#a51931"}, {1, 1, 2, 1, 1});
    } else if (code == "tr") {
        f.rect(0, 0, 1, 1, "#e30a17");
        f.crescent(0.38, 0.5, 0.25, "#ffffff", "#e30a17");
        f.star(0.6, 0.5, 0.1, "#ffffff");
    } else if (code == "uk") {
        f.hbands({"#0057b7", "#ffd700"});
    } else if (code == "ur") {
        f.rect(0, 0, 1, 1, "#01411c");
        f.rect(0, 0, 0.25, 1, "#ffffff");
        f.crescent(0.6, 0.52, 0.27, "#ffffff", "#01411c");
        f.star(0.7, 0.38, 0.09, "#ffffff");
    } else if (code == "vi") {
        f.rect(0, 0, 1, 1, "#da251d");
        f.star(0.5, 0.52, 0.3, "#ffff00");
    } else if (code == "zh") {
        f.rect(0, 0, 1, 1, "#de2910");
        f.star(0.17, 0.27, 0.15, "#ffde00");
        f.star(0.33, 0.1, 0.05, "#ffde00");
        f.star(0.4, 0.2, 0.05, "#ffde00");
        f.star(0.4, 0.35, 0.05, "#ffde00");
        f.star(0.33, 0.45, 0.05, "#ffde00");
    } else {
        // no country: a neutral tile with the code
        f.rect(0, 0, 1, 1, "#eef1f6");
        cairo_rectangle(cr, f.w * 0.06, f.h * 0.08, f.w * 0.88, f.h * 0.84);
        setColor(cr, hex("#9aa6b8"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        TextLook t;
        t.font = "DejaVu Sans Bold";
        t.size = f.h * 0.45;
        t.fill = hex("#44506a");
        std::string up = code;
        for (auto& c : up)
            c = static_cast<char>(c - 'a' + 'A');
        drawText(cr, up, f.w / 2, f.h / 2, t);
    }
}

// args: none; the family number picks the language (id = number - 1).
void flag(Pic& p) {
    int id = p.n(0) - 1;
    std::string code = (id >= 0 && id < 55) ? kCodes[id] : "??";
    cairo_t* cr = p.cr;
    // Five pixels of margin on each side, and three more below for the shadow: a 100 x 70 picture
    // leaves a flag of 90 x 57.
    double m = 5, w = p.w - 2 * m, h = p.h - 2 * m - 3;
    // The clip and the shifted origin set below last until the restore.
    cairo_save(cr);
    pathRoundRect(cr, m, m + 3, w, h, 8);
    setColor(cr, withAlpha(hex("#000000"), 0.25));
    cairo_fill(cr);
    // The clip rounds the corners and cuts whatever drawFlag() paints past the edge. Its path is
    // in picture coordinates, so it has to be built before the translate.
    pathRoundRect(cr, m, m, w, h, 8);
    cairo_clip(cr);
    cairo_translate(cr, m, m);
    drawFlag(F{cr, w, h}, code);
    // a soft gloss across the top
    cairo_rectangle(cr, 0, 0, w, h * 0.45);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h * 0.45);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up just ours.
    cairo_pattern_destroy(g);
    // The border is drawn after the restore because its line straddles the edge, and the clip
    // would cut off the outer half. Its path therefore includes the margin again.
    cairo_restore(cr);
    pathRoundRect(cr, m, m, w, h, 8);
    setColor(cr, withAlpha(hex("#2a2a3a"), 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

}  // namespace

// The one function here that other files can call. An entry already stored under "flag" would be
// replaced.
void addFlagPainters(PainterMap& m) {
    m["flag"] = flag;
}

}  // namespace art
