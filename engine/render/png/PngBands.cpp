#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <thread>

#include "engine/render/PngCodec.h"
#include "engine/render/png/PngBackends.h"

// A PNG writer of our own around zlib, for saves. The rows are split into bands that are
// filtered and deflated on separate threads, each band ending on a byte boundary (a sync
// flush) so that the pieces join into one valid stream. We deflate with run-length matches
// only (Z_RLE): on a Sub-filtered canvas they find what matters (the long zero runs of the
// transparent parts and of flat colour) and give smaller files than zlib's usual search,
// faster. They also never reach further back than the byte before, so a band loses nothing
// by starting without the rows before it. The bands depend only on the image size, never
// on the machine, so a picture always encodes to the same bytes.
namespace eng::png {
namespace {

// Below this much row data per band, the thread costs more than it saves.
constexpr size_t kMinBandBytes = 256 * 1024;
constexpr size_t kMaxBands = 8;
constexpr uint8_t kFilterSub = 1;

struct Band {
    int firstRow = 0, endRow = 0;
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    uLong rawBytes = 0;
    bool ok = false;
};

void putBe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Row y un-premultiplied and Sub-filtered, with its filter byte, into out (stride + 1 bytes).
// Sub needs nothing from the row above, which keeps the bands independent; it turns every
// transparent stretch into zeros and a soft stroke into small steps.
void filterRow(const Image& image, int y, uint8_t* out) {
    const size_t stride = image.stride();
    uint8_t* row = out + 1;
    unpremultiply(std::span<const uint8_t>(image.row(y), stride), std::span<uint8_t>(row, stride));
    out[0] = kFilterSub;
    for (size_t i = stride - 1; i >= 4; --i)
        row[i] = static_cast<uint8_t>(row[i] - row[i - 4]);
}

void deflateBand(const Image& image, Band& band, bool last) {
    const size_t line = image.stride() + 1;
    std::vector<uint8_t> raw(static_cast<size_t>(band.endRow - band.firstRow) * line);
    for (int y = band.firstRow; y < band.endRow; ++y)
        filterRow(image, y, raw.data() + static_cast<size_t>(y - band.firstRow) * line);
    band.rawBytes = static_cast<uLong>(raw.size());
    band.adler = adler32(1, raw.data(), static_cast<uInt>(raw.size()));

    z_stream z{};
    // Raw deflate: the zlib header and checksum go around the joined bands.
    if (deflateInit2(&z, kSaveZlibLevel, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    // Room for the worst case plus the sync flush's empty stored block.
    band.deflated.resize(deflateBound(&z, band.rawBytes) + 16);
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = band.deflated.data();
    z.avail_out = static_cast<uInt>(band.deflated.size());
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0 && z.avail_out > 0;
    band.deflated.resize(z.total_out);
    deflateEnd(&z);
}

// A chunk whose data is the pieces one after another.
void appendChunk(std::vector<uint8_t>& out, const char* type,
                 std::initializer_list<std::span<const uint8_t>> pieces) {
    size_t size = 0;
    for (const auto& piece : pieces)
        size += piece.size();
    const size_t at = out.size();
    out.resize(at + 8 + size + 4);
    uint8_t* p = out.data() + at;
    putBe32(p, static_cast<uint32_t>(size));
    std::memcpy(p + 4, type, 4);
    uint8_t* d = p + 8;
    for (const auto& piece : pieces) {
        if (!piece.empty()) std::memcpy(d, piece.data(), piece.size());
        d += piece.size();
    }
    putBe32(d, static_cast<uint32_t>(crc32(0, p + 4, static_cast<uInt>(4 + size))));
}

}  // namespace

size_t bandCount(uint32_t width, uint32_t height) {
    const size_t rawBytes = (size_t{width} * 4 + 1) * height;
    return std::clamp<size_t>(rawBytes / kMinBandBytes, 1,
                              std::min<size_t>(kMaxBands, static_cast<size_t>(height)));
}

bool encodeBands(const Image& image, std::vector<uint8_t>& out, std::string& why) {
    const size_t count =
        bandCount(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height));
    std::vector<Band> bands(count);
    for (size_t b = 0; b < count; ++b) {
        bands[b].firstRow = static_cast<int>(static_cast<size_t>(image.height) * b / count);
        bands[b].endRow = static_cast<int>(static_cast<size_t>(image.height) * (b + 1) / count);
    }

    // Workers take the next band until none is left; the calling thread is one of them.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t b; (b = next.fetch_add(1)) < count;) {
            try {
                deflateBand(image, bands[b], b + 1 == count);
            } catch (const std::bad_alloc&) {
                bands[b].ok = false;
            }
        }
    };
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>(count, cores);
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try {
        for (size_t t = 1; t < threads; ++t)
            helpers.emplace_back(work);
    } catch (...) {
        // No more threads to be had: the ones we have (at least this one) do all the bands.
        // Nothing may leave here while helpers run on our locals.
    }
    work();
    for (auto& t : helpers)
        t.join();

    uLong adler = 1;
    size_t deflatedBytes = 0;
    for (const Band& band : bands) {
        if (!band.ok) {
            why = "compression failed";
            return false;
        }
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
        deflatedBytes += band.deflated.size();
    }

    out.clear();
    out.reserve(8 + 25 + deflatedBytes + 12 * (count + 1) + 6);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), signature, signature + 8);
    uint8_t ihdr[13] = {};
    putBe32(ihdr, static_cast<uint32_t>(image.width));
    putBe32(ihdr + 4, static_cast<uint32_t>(image.height));
    ihdr[8] = 8;  // bits a sample
    ihdr[9] = 6;  // RGBA
    appendChunk(out, "IHDR", {ihdr});
    // A zlib header saying "deflate, 32 KiB window, fastest", one IDAT per band, and the
    // checksum of the whole stream at the end of the last.
    const uint8_t zlibHeader[2] = {0x78, 0x01};
    uint8_t checksum[4];
    putBe32(checksum, static_cast<uint32_t>(adler));
    for (size_t b = 0; b < count; ++b) {
        const std::span<const uint8_t> head = b == 0 ? zlibHeader : std::span<const uint8_t>();
        const std::span<const uint8_t> tail =
            b + 1 == count ? checksum : std::span<const uint8_t>();
        appendChunk(out, "IDAT", {head, bands[b].deflated, tail});
    }
    appendChunk(out, "IEND", {});
    return true;
}

}  // namespace eng::png
