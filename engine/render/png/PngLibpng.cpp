#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "engine/render/PngCodec.h"
#include "engine/render/png/PngBackends.h"

// libpng reports errors by longjmp. Everything with a destructor therefore lives in the
// callers' frames (Reader, Writer and what they own), and the functions that call setjmp
// hold nothing but plain pointers and numbers.
namespace eng::png {
namespace {

struct Reader {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
    std::vector<png_bytep> rows;
    std::string why;
    char message[256] = {};
};

struct Writer {
    std::vector<uint8_t>* out = nullptr;
    std::vector<png_const_bytep> rows;
    char message[256] = {};
};

template <class State>
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<State*>(png_get_error_ptr(png));
    std::strncpy(state->message, message, sizeof state->message - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep dst, size_t length) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (length > r->bytes.size() - r->offset) png_error(png, "end of file");
    std::memcpy(dst, r->bytes.data() + r->offset, length);
    r->offset += length;
}

void writeBytes(png_structp png, png_bytep src, size_t length) {
    auto* w = static_cast<Writer*>(png_get_io_ptr(png));
    bool grown = true;
    try {
        w->out->insert(w->out->end(), src, src + length);
    } catch (const std::bad_alloc&) {
        grown = false;  // the jump must not leave from inside the handler
    }
    if (!grown) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// Frees libpng's structures however we leave, an exception from allocating the picture
// included.
struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
};
struct WriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStruct() { png_destroy_write_struct(&png, &info); }
};

// Out of line, so the string it makes lives in a frame of its own and not in the one that
// called setjmp.
[[gnu::noinline]] bool headerFits(Reader& r, png_uint_32 width, png_uint_32 height, unsigned bits) {
    r.why = checkHeader(width, height, bits, r.bytes.size());
    return r.why.empty();
}

// The header is read and checked first; the caller then allocates the picture and its row
// pointers outside of libpng's jump range and comes back for the pixels.
enum class Step { Header, Pixels };

bool readPass(png_structp png, png_infop info, Reader& r, Step step) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (step == Step::Header) {
        png_set_read_fn(png, &r, readBytes);
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const unsigned bits = png_get_bit_depth(png, info) * png_get_channels(png, info);
        if (!headerFits(r, width, height, bits)) return false;

        png_set_expand(png);    // palette to RGB, low grey depths to 8, colour key to alpha
        png_set_scale_16(png);  // rounds, unlike png_set_strip_16
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "unexpected layout");
        return true;
    }
    png_read_image(png, r.rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool writeAll(png_structp png, png_infop info, Writer& w, uint32_t width, uint32_t height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &w, writeBytes, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kSaveZlibLevel);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(w.rows.data()), height);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool decodeLibpng(std::span<const uint8_t> bytes, Image& out, std::string& why) {
    Reader r;
    r.bytes = bytes;
    ReadStruct s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError<Reader>, onWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.info) {
        why = "out of memory";
        return false;
    }
    // Text, profiles and the like are of no use to a texture; a file may not make libpng
    // hold more than this of any of them.
    png_set_chunk_malloc_max(s.png, size_t{8} << 20);

    bool ok = readPass(s.png, s.info, r, Step::Header);
    if (ok) {
        out = Image(static_cast<int>(png_get_image_width(s.png, s.info)),
                    static_cast<int>(png_get_image_height(s.png, s.info)));
        r.rows.resize(static_cast<size_t>(out.height));
        for (int y = 0; y < out.height; ++y)
            r.rows[static_cast<size_t>(y)] = out.row(y);
        ok = readPass(s.png, s.info, r, Step::Pixels);
    }
    if (!ok) why = r.why.empty() ? std::string(r.message) : r.why;
    return ok;
}

bool encodeLibpng(const Image& image, std::vector<uint8_t>& out, std::string& why) {
    std::vector<uint8_t> straight(image.rgba.size());
    unpremultiply(image.rgba, straight);
    const auto width = static_cast<uint32_t>(image.width);
    const auto height = static_cast<uint32_t>(image.height);
    Writer w;
    w.out = &out;
    out.clear();
    w.rows.resize(height);
    for (uint32_t y = 0; y < height; ++y)
        w.rows[y] = straight.data() + size_t{y} * width * 4;
    WriteStruct s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, onError<Writer>, onWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.info) {
        why = "out of memory";
        return false;
    }
    const bool ok = writeAll(s.png, s.info, w, width, height);
    if (!ok) why = w.message;
    return ok;
}

}  // namespace eng::png
