#include <spng.h>
#include <zlib.h>

#include <memory>
#include <new>

#include "engine/render/PngCodec.h"
#include "engine/render/png/PngBackends.h"

namespace eng::png {
namespace {

struct CtxFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxFree>;

// Ancillary chunks (text, profiles, exif) are kept by spng while it reads; a texture needs
// none of them, so a file may not make it hold more than this.
constexpr size_t kChunkCacheLimit = size_t{8} << 20;

unsigned channelsOf(uint8_t colourType) {
    switch (colourType) {
        case SPNG_COLOR_TYPE_GRAYSCALE:
        case SPNG_COLOR_TYPE_INDEXED:
            return 1;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            return 2;
        case SPNG_COLOR_TYPE_TRUECOLOR:
            return 3;
        default:
            return 4;
    }
}

bool fail(std::string& why, int rc) {
    why = spng_strerror(rc);
    return false;
}

int writeToVector(spng_ctx*, void* user, void* src, size_t length) {
    auto& out = *static_cast<std::vector<uint8_t>*>(user);
    const auto* p = static_cast<const uint8_t*>(src);
    try {
        out.insert(out.end(), p, p + length);
    } catch (const std::bad_alloc&) {
        return SPNG_IO_ERROR;
    }
    return 0;
}

}  // namespace

bool decodeSpng(std::span<const uint8_t> bytes, Image& out, std::string& why) {
    Ctx ctx(spng_ctx_new(0));
    if (!ctx) {
        why = "out of memory";
        return false;
    }
    spng_set_chunk_limits(ctx.get(), bytes.size(), kChunkCacheLimit);
    if (int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return fail(why, rc);

    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) return fail(why, rc);
    why = checkHeader(ihdr.width, ihdr.height, channelsOf(ihdr.color_type) * ihdr.bit_depth,
                      bytes.size());
    if (!why.empty()) return false;

    const size_t pixels = size_t{ihdr.width} * ihdr.height;
    if (ihdr.bit_depth != 16) {
        out = Image(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
        if (int rc = spng_decode_image(ctx.get(), out.rgba.data(), out.rgba.size(), SPNG_FMT_RGBA8,
                                       SPNG_DECODE_TRNS))
            return fail(why, rc);
    } else {
        // spng narrows 16-bit samples by dropping the low byte; we round like every other
        // tool the artists use, so we take the wide samples and narrow them ourselves.
        std::vector<uint16_t> wide(pixels * 4);
        if (int rc = spng_decode_image(ctx.get(), wide.data(), wide.size() * 2, SPNG_FMT_RGBA16,
                                       SPNG_DECODE_TRNS))
            return fail(why, rc);
        out = Image(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
        for (size_t i = 0; i < wide.size(); ++i)
            out.rgba[i] = static_cast<uint8_t>((uint32_t{wide[i]} * 255 + 32767) / 65535);
    }
    // The chunks after the pixels must be whole too: a file cut short after its image data
    // was still cut short, and we would rather hear about it now than ship it.
    if (int rc = spng_decode_chunks(ctx.get())) return fail(why, rc);
    return true;
}

bool encodeSpng(const Image& image, std::vector<uint8_t>& out, std::string& why) {
    std::vector<uint8_t> straight(image.rgba.size());
    unpremultiply(image.rgba, straight);
    Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        why = "out of memory";
        return false;
    }
    out.clear();
    if (int rc = spng_set_png_stream(ctx.get(), writeToVector, &out)) return fail(why, rc);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(image.width);
    ihdr.height = static_cast<uint32_t>(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (int rc = spng_set_ihdr(ctx.get(), &ihdr)) return fail(why, rc);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kSaveZlibLevel);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE);
    if (int rc = spng_encode_image(ctx.get(), straight.data(), straight.size(), SPNG_FMT_PNG,
                                   SPNG_ENCODE_FINALIZE))
        return fail(why, rc);
    return true;
}

std::vector<uint8_t> encodeCompact(const Image& image) {
    std::vector<uint8_t> out;
    Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx || image.empty()) return out;
    std::vector<uint8_t> straight(image.rgba.size());
    unpremultiply(image.rgba, straight);
    spng_set_png_stream(ctx.get(), writeToVector, &out);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(image.width);
    ihdr.height = static_cast<uint32_t>(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx.get(), &ihdr);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 9);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL);
    if (spng_encode_image(ctx.get(), straight.data(), straight.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE))
        out.clear();
    return out;
}

}  // namespace eng::png
