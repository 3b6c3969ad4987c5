/*
 * Builds two kinds of overview image from the jobs, both through renderJob and writePng. The
 * contact sheets lay the jobs out in list order on a fixed grid, rendering each one just before it
 * is painted. The previews first read the whole screen table into lists of parts, expanding hair
 * rows from a second table, and only then draw the chosen screens. Row order matters there,
 * because later parts cover earlier ones. Failures come back through the error string.
 */
#include "tools/assetgen/Sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Render.h"

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // Squares start every 12 units until the area is covered, and the clip cuts the last ones. An
    // area 182 high needs 16 rows, the last starting at 180 with 2 units showing.
    for (int j = 0; j * 12 < h; ++j)
        for (int i = 0; i * 12 < w; ++i) {
            double g = ((i + j) % 2) ? 0.80 : 0.92;
            cairo_set_source_rgb(cr, g, g, g);
            cairo_rectangle(cr, x + i * 12, y + j * 12, 12, 12);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Owns one surface and releases it at the end of the scope, including on an early return. It must
// not be copied, or both copies would release the same surface.
struct Surface {
    cairo_surface_t* s = nullptr;
    ~Surface() {
        if (s) cairo_surface_destroy(s);
    }
};

}  // namespace

int writeSheets(const std::vector<Job>& jobs, const std::string& dir, std::string& error) {
    const int cols = 8, rows = 6, cellW = 220, cellH = 250, pad = 14;
    const int perPage = cols * rows;
    // Rounds up, with 48 pictures to a page: 100 jobs give (100 + 47) / 48 = 3 pages, and an empty
    // list gives 0 pages and no files.
    int pages = static_cast<int>((jobs.size() + perPage - 1) / perPage);
    for (int page = 0; page < pages; ++page) {
        cairo_surface_t* sheet =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cellW, rows * cellH);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (int k = 0; k < perPage; ++k) {
            size_t idx = static_cast<size_t>(page * perPage + k);
            if (idx >= jobs.size()) break;
            const Job& job = jobs[idx];
            // Cells fill row by row: k = 10 is column 2 of row 1, so its picture area starts at x
            // = 454, y = 264. The 40 units taken off the height below hold the two label lines.
            double x = (k % cols) * cellW + pad, y = (k / cols) * cellH + pad;
            double bw = cellW - 2 * pad, bh = cellH - 2 * pad - 40;
            checkerboard(cr, x, y, bw, bh);
            Surface pic{renderJob(job, error)};
            if (!pic.s) {
                cairo_destroy(cr);
                cairo_surface_destroy(sheet);
                return -1;
            }
            // The limit of 1 keeps small pictures at their real size. A 1024 x 768 picture in the
            // 192 x 182 area gets 0.1875, becomes 192 x 144 and is centred with 19 units above and
            // below.
            double s = std::min({bw / job.width, bh / job.height, 1.0});
            cairo_save(cr);
            cairo_translate(cr, x + (bw - job.width * s) / 2, y + (bh - job.height * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, pic.s, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            TextLook t;
            t.font = "DejaVu Sans";
            t.size = 11;
            t.maxWidth = bw;
            drawText(cr, job.name, x + bw / 2, y + bh + 10, t);
            char size[64];
            std::snprintf(size, sizeof size, "%d x %d  (%s)", job.width, job.height,
                          job.place->name.c_str());
            t.fill = {0.35, 0.35, 0.5, 1};
            drawText(cr, size, x + bw / 2, y + bh + 27, t);
        }
        cairo_destroy(cr);
        char file[64];
        std::snprintf(file, sizeof file, "/sheet_%02d.png", page + 1);
        bool ok = writePng(sheet, dir + file);
        cairo_surface_destroy(sheet);
        if (!ok) {
            error = "cannot write " + dir + file;
            return -1;
        }
    }
    return pages;
}

namespace {

// One sprite of a preview, placed as the game places it.
struct Part {
    // Either the name of a picture or, until addStrands replaces it, a "@hair ..." marker. The
    // first nine fields are filled by position in writePreviews, so their order must match the
    // initialiser there.
    std::string pic;
    double x, y, sx, sy, rot;
    std::string frame;
    Color tint;
    bool tinted;
    double ax = 0.5, ay = 0.5;  // anchor, a fraction of the picture, y up
};

// Empty columns between tabs are kept, but a tab at the very end adds no column, so a row whose
// last column is empty counts one short.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> c;
    std::stringstream ls(line);
    std::string col;
    while (std::getline(ls, col, '\t'))
        c.push_back(col);
    return c;
}

// "0.7,0.85"
bool parseAnchor(const std::string& text, double& ax, double& ay) {
    // No anchor given: ax and ay keep the values the caller put there, the centre by default.
    if (text.empty() || text == "-") return true;
    char* end = nullptr;
    ax = std::strtod(text.c_str(), &end);
    if (*end != ',') return false;
    const char* second = end + 1;
    ay = std::strtod(second, &end);
    // The second number must exist and end the text, so "0.7," and "0.7,0.85x" are both refused.
    return end != second && *end == '\0';
}

// Expands "@hair front" or "@hair back" into one strand per root of the hair table: the
// template part gives the picture's frame and tint; the table gives root, angle and length.
// Back strands are drawn first so that the face parts that follow them cover their roots.
bool addStrands(const std::string& tablePath, const Part& templ, std::vector<Part>& out,
                std::string& error) {
    // Skips the six characters of "@hair ", which the caller has already matched.
    const std::string set = templ.pic.substr(6);
    if (set != "front" && set != "back") {
        error = "unknown strand set \"" + set + "\"";
        return false;
    }
    std::ifstream in(tablePath);
    if (!in) {
        error = "cannot read " + tablePath;
        return false;
    }
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto c = splitTabs(line);
        // Checked before the set is compared, so a short row fails the call even if it belongs to
        // the other set.
        if (c.size() < 7) {
            error = tablePath + ": short row \"" + line + "\"";
            return false;
        }
        if (c[0] != set) continue;
        // The copy keeps the template's sx, frame and tint, while position, angle and anchor are
        // replaced. The length multiplies the template's: sy 0.5 with a table value of 1.2 gives
        // 0.6.
        Part s = templ;
        s.pic = "Straight_Hair_1.png";  // the default style sets codes only, never the image
        s.x = std::atof(c[2].c_str());
        s.y = std::atof(c[3].c_str());
        s.rot = std::atof(c[4].c_str());
        s.sy = templ.sy * std::atof(c[5].c_str());
        s.ax = 0.5;
        // The anchor counts from the bottom edge, so the strand turns about a point 5 or 4 percent
        // above it.
        s.ay = set == "front" ? 0.05 : 0.04;
        out.push_back(s);
        ++count;
    }
    if (count == 0) {
        error = tablePath + ": no " + set + " strands";
        return false;
    }
    return true;
}

// How a layer maps its points into the frame vertically: y' = 512 + offset + scale (y - 512).
struct Frame {
    double scale = 1, offset = 0;
};

// Nested moves are folded into one scale and offset. For activity_panel, 250 up inside a layer
// squeezed to 0.7 is 175, less the layer's own 70 down gives 105, and 1.1 * 0.7 gives 0.77.
const std::map<std::string, Frame>& frames() {
    static const std::map<std::string, Frame> f = {
        {"screen", {1, 0}},
        // spa, makeup and dress-up: the layer squeezed to 0.7 about its centre, moved down 70
        {"activity", {0.7, -70}},
        // their settings panel: up 250 and 1.1 tall inside the squeezed layer
        {"activity_panel", {0.77, 105}},
        // the hair salon's character layer: squeezed to 0.7 about the centre
        {"salon_char", {0.7, 0}},
        // the hair salon's settings panel: up 250, down 150, 1.1 x 0.7 tall
        {"salon_panel", {0.77, 100}},
    };
    return f;
}

}  // namespace

bool writePreviews(const std::vector<Job>& jobs, const std::string& screensPath,
                   const std::string& screen, const std::string& dir, std::string& error) {
    std::ifstream in(screensPath);
    if (!in) {
        error = "cannot read " + screensPath;
        return false;
    }
    std::map<std::string, std::vector<Part>> screens;
    // The map sorts screens by name, so this list keeps the order in which the file first mentions
    // them.
    std::vector<std::string> order;
    std::string line;
    const std::string artDir = std::filesystem::path(screensPath).parent_path().string();
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> c = splitTabs(line);
        if (c.size() < 8) continue;
        Part p{c[1],
               std::atof(c[2].c_str()),
               std::atof(c[3].c_str()),
               std::atof(c[4].c_str()),
               std::atof(c[5].c_str()),
               std::atof(c[6].c_str()),
               c[7],
               c.size() > 8 && c[8] != "-" ? hex(c[8]) : Color{},
               c.size() > 8 && c[8] != "-"};
        if (c.size() > 9 && !parseAnchor(c[9], p.ax, p.ay)) {
            error = screensPath + ": bad anchor \"" + c[9] + "\" for " + p.pic;
            return false;
        }
        // Must run before screens[c[0]] is used below, since that creates the entry and the screen
        // would then never enter the order.
        if (!screens.count(c[0])) order.push_back(c[0]);
        // "@hair front" and "@hair back" stand for every strand of that set in hair.tsv
        if (p.pic.rfind("@hair ", 0) == 0) {
            if (!addStrands(artDir + "/hair.tsv", p, screens[c[0]], error)) return false;
            continue;
        }
        screens[c[0]].push_back(p);
    }
    // The pointers refer into the caller's list. If two jobs share a name, the later one wins.
    std::map<std::string, const Job*> byName;
    for (const Job& j : jobs)
        byName[j.name] = &j;
    // One rendered surface per picture name, shared between parts and screens, so that many
    // strands of one picture are rendered once.
    std::map<std::string, cairo_surface_t*> cache;
    bool ok = true;
    for (const std::string& name : order) {
        if (screen != "all" && screen != name) continue;
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
        cairo_t* cr = cairo_create(out);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
        cairo_paint(cr);
        for (const Part& p : screens[name]) {
            auto job = byName.find(p.pic);
            if (job == byName.end()) {
                // A part without a job is only reported, and the rest of the screen is still
                // drawn.
                std::fprintf(stderr, "preview %s: %s is not drawn\n", name.c_str(), p.pic.c_str());
                continue;
            }
            // A reference to the cache slot, so assigning to s below also stores the surface for
            // later parts.
            cairo_surface_t*& s = cache[p.pic];
            if (!s) s = renderJob(*job->second, error);
            if (!s) return false;
            auto fr = frames().find(p.frame);
            Frame f = fr == frames().end() ? Frame{} : fr->second;
            // Heights count upwards here and are flipped in the translate below. In "activity", y
            // = 712 gives 512 - 70 + 0.7 * 200 = 582, drawn 442 below the top edge.
            double wy = 512 + f.offset + f.scale * (p.y - 512);
            // A 100 x 200 picture with anchor 0.5,0.05 gets left = -50 and top = -190, which puts
            // the point 10 above its bottom edge on the origin.
            double w = job->second->width, h = job->second->height;
            // the anchor (y up, as the game gives it) lands on the position
            const double left = -p.ax * w, top = -(1 - p.ay) * h;
            cairo_save(cr);
            // Cairo applies these calls to the picture in reverse: its own scale, then the
            // rotation in degrees, then the layer's squeeze, then the move. Squeezing before
            // rotating would distort turned parts differently.
            cairo_translate(cr, p.x, 1024 - wy);
            cairo_scale(cr, 1, f.scale);
            cairo_rotate(cr, p.rot * kPi / 180);
            cairo_scale(cr, p.sx, p.sy);
            if (p.tinted) {
                // multiply tint: paint the picture, then multiply the colour over its own alpha
                cairo_push_group(cr);
                cairo_set_source_surface(cr, s, left, top);
                cairo_paint(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
                setColor(cr, p.tint);
                cairo_rectangle(cr, left, top, w, h);
                cairo_fill(cr);
                // Multiplying over transparent pixels leaves the plain tint there, so this step
                // cuts the result back to the picture's alpha. It needs the group: straight on the
                // screen it would erase the parts already drawn.
                cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
                cairo_set_source_surface(cr, s, left, top);
                cairo_paint(cr);
                cairo_pop_group_to_source(cr);
                cairo_paint(cr);
            } else {
                cairo_set_source_surface(cr, s, left, top);
                cairo_paint(cr);
            }
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        // Once a write has failed, the short circuit skips all later ones.
        ok = ok && writePng(out, dir + "/" + name + ".png");
        cairo_surface_t* phone = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 576, 1024);
        cr = cairo_create(phone);
        cairo_scale(cr, 576.0 / 768.0, 1);
        cairo_set_source_surface(cr, out, 0, 0);
        // The filter belongs to the current source pattern, so it has to be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        ok = ok && writePng(phone, dir + "/" + name + "_phone.png");
        cairo_surface_destroy(phone);
        cairo_surface_destroy(out);
    }
    for (auto& [k, s] : cache)
        if (s) cairo_surface_destroy(s);
    if (!ok) error = "cannot write previews into " + dir;
    return ok;
}

}  // namespace art
