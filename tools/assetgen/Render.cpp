/*
 * Turns a job into pixels and pixels into a PNG. renderJob finds the job's painter by name, lets
 * it draw through a cairo context on a fresh surface and returns that surface, which writePng can
 * then convert and save. The painter table is filled on the first lookup and is read-only after
 * that.
 */
#include "tools/assetgen/Render.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/render/Image.h"
#include "engine/render/PngCodec.h"
#include "tools/assetgen/Painter.h"

namespace art {

const PainterMap& painters() {
    static const PainterMap table = [] {
        PainterMap m;
        addCommonPainters(m);
        addToolPainters(m);
        addMenuPainters(m);
        addFlagPainters(m);
        addDressupPainters(m);
        addMakeupPainters(m);
        addSpaPainters(m);
        addSalonPainters(m);
        return m;
    }();
    return table;
}

cairo_surface_t* renderJob(const Job& job, std::string& error) {
    auto it = painters().find(job.painter);
    if (it == painters().end()) {
        error = job.name + ": no painter called " + job.painter;
        return nullptr;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.width, job.height);
    cairo_t* cr = cairo_create(s);
    Pic pic;
    pic.cr = cr;
    pic.job = &job;
    pic.f = job.place->factor;
    pic.w = job.width;
    // Painters draw in units whose height is divided by the factor, and the scale below undoes it:
    // a 200 pixel job with factor 0.8 gets h = 250, and 250 * 0.8 is 200 pixels again.
    pic.h = job.height / pic.f;
    pic.cx = job.args.num("cx", job.width / 2.0);
    pic.cy = job.args.num("cy", job.height / 2.0);
    cairo_scale(cr, 1, pic.f);
    it->second(pic);
    cairo_destroy(cr);
    // Pending drawing must reach the surface before its bytes are read directly, as writePng does.
    cairo_surface_flush(s);
    return s;
}

bool writePng(cairo_surface_t* s, const std::string& path) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = data + static_cast<size_t>(y) * stride;
        uint8_t* dst = img.row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t px;
            std::memcpy(&px, src + 4 * x, 4);  // cairo keeps premultiplied ARGB in a native word
            // The shifts work on the word's value, so byte order does not matter: 0x80402010
            // becomes the bytes 40 20 10 80.
            dst[4 * x + 0] = static_cast<uint8_t>(px >> 16);
            dst[4 * x + 1] = static_cast<uint8_t>(px >> 8);
            dst[4 * x + 2] = static_cast<uint8_t>(px);
            dst[4 * x + 3] = static_cast<uint8_t>(px >> 24);
        }
    }
    std::vector<uint8_t> bytes = eng::encodePng(img);
    // Leaving before the file is opened keeps an existing picture when encoding fails.
    if (bytes.empty()) return false;
    // A plain write: the build tree is rebuilt from scratch if a run is cut short.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace art
