#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "engine/render/PngCodec.h"
#include "engine/render/png/PngBackends.h"

// Reading back what encodeBands writes, on several threads. A file of ours keeps each band of
// rows in an IDAT chunk of its own, deflated without reaching into the band before and ended
// on a byte boundary, so every chunk inflates on its own. Nothing here trusts that: every
// band must give exactly its rows and end exactly where its chunk ends, and the checksum of
// the joined stream must match the file's. A file that is laid out in any other way, or that
// fails any check, is left to libpng, which then reports whatever is wrong with it.
namespace eng::png {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// libpng keeps no more of any other chunk than this (see decodeLibpng); a file with a larger
// one goes to libpng, which decides what to make of it.
constexpr uint32_t kMaxOtherChunk = 8u << 20;

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool isType(const uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

struct Layout {
    uint32_t width = 0, height = 0;
    std::vector<std::span<const uint8_t>> idat;
};

// The chunks of a file with nothing libpng would refuse: the signature, a header for 8-bit
// RGBA without interlacing, IDAT chunks one after another, and an end chunk; every critical
// chunk whole and with a matching CRC (libpng also passes over ancillary chunks with a bad
// one), and no critical chunk libpng would have to judge.
bool readLayout(std::span<const uint8_t> bytes, Layout& out) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    size_t at = 8;
    bool idatOver = false;
    while (bytes.size() - at >= 12) {
        const uint8_t* p = bytes.data() + at;
        const uint32_t length = be32(p);
        if (length > 0x7fffffffu || length > bytes.size() - at - 12) return false;
        const uint8_t* type = p + 4;
        const uint8_t* data = p + 8;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && crc32(0, type, 4 + length) != be32(data + length)) return false;
        at += 12 + size_t{length};
        if (out.width == 0) {
            // The header comes first, and only once.
            if (!isType(type, "IHDR") || length != 13) return false;
            out.width = be32(data);
            out.height = be32(data + 4);
            if (out.width == 0 || out.height == 0) return false;
            // 8 bits, RGBA, deflate, adaptive filtering, no interlacing.
            if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return false;
            continue;
        }
        if (isType(type, "IDAT")) {
            if (idatOver) return false;
            out.idat.emplace_back(data, length);
            continue;
        }
        if (!out.idat.empty()) idatOver = true;
        if (isType(type, "IEND")) return !out.idat.empty();
        if (critical || length > kMaxOtherChunk) return false;
    }
    return false;
}

struct Band {
    std::span<const uint8_t> deflated;  // raw deflate, without zlib header or checksum
    int firstRow = 0, endRow = 0;
    bool last = false;
    std::vector<uint8_t> filters;       // each row's filter byte
    std::vector<uint8_t> lastStraight;  // the band's last row before premultiplying
    uLong adler = 1;
    bool inflated = false;
    bool finished = false;  // unfiltered and premultiplied
};

// Inflates into dst until it is full; false when the stream ends first or is broken.
bool pull(z_stream& z, uint8_t* dst, size_t n, bool& ended) {
    z.next_out = dst;
    z.avail_out = static_cast<uInt>(n);
    while (z.avail_out > 0) {
        if (ended) return false;
        const int rc = inflate(&z, Z_SYNC_FLUSH);
        if (rc == Z_STREAM_END)
            ended = true;
        else if (rc != Z_OK)
            return false;  // broken, or out of input (Z_BUF_ERROR)
    }
    return true;
}

// The band's rows, still filtered, straight into their rows of the image.
bool inflateBand(Band& band, Image& image) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(band.deflated.data());
    z.avail_in = static_cast<uInt>(band.deflated.size());
    const size_t stride = image.stride();
    band.filters.resize(static_cast<size_t>(band.endRow - band.firstRow));
    bool ended = false, ok = true;
    for (int y = band.firstRow; ok && y < band.endRow; ++y) {
        uint8_t& filter = band.filters[static_cast<size_t>(y - band.firstRow)];
        ok = pull(z, &filter, 1, ended) && pull(z, image.row(y), stride, ended);
        if (ok) {
            band.adler = adler32(band.adler, &filter, 1);
            band.adler = adler32(band.adler, image.row(y), static_cast<uInt>(stride));
        }
    }
    if (ok) {
        // What is left must be the band's ending and nothing more: the empty block of the
        // sync flush, or the end of the whole stream in the last band.
        uint8_t extra;
        z.next_out = &extra;
        z.avail_out = 1;
        int rc = Z_OK;
        while (!ended && z.avail_in > 0 && z.avail_out == 1 && rc == Z_OK) {
            rc = inflate(&z, Z_SYNC_FLUSH);
            if (rc == Z_STREAM_END) ended = true;
        }
        ok = z.avail_out == 1 && z.avail_in == 0 && ended == band.last &&
             (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR);
    }
    inflateEnd(&z);
    return ok;
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes a row's filter in place; `prior` is the straight row above (nothing: zeros).
bool unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t stride) {
    constexpr size_t bpp = 4;
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = bpp; i < stride; ++i)
                row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
            return true;
        case 2:
            if (prior) {
                for (size_t i = 0; i < stride; ++i)
                    row[i] = static_cast<uint8_t>(row[i] + prior[i]);
            }
            return true;
        case 3:
            for (size_t i = 0; i < stride; ++i) {
                const unsigned left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
                row[i] = static_cast<uint8_t>(row[i] + (left + up) / 2);
            }
            return true;
        case 4:
            for (size_t i = 0; i < stride; ++i) {
                const int left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
                const int upLeft = i >= bpp && prior ? prior[i - bpp] : 0;
                row[i] = static_cast<uint8_t>(row[i] + paeth(left, up, upLeft));
            }
            return true;
        default:
            return false;
    }
}

// Unfilters and premultiplies the band's rows. A row is premultiplied only once the row
// below has been unfiltered against it; the band's last row is kept straight in the band
// for the band after it. `priorStraight` is the straight row above the band (nothing for the
// first band, or when the band's first row does not look at it).
bool finishBand(Band& band, Image& image, const uint8_t* priorStraight) {
    const size_t stride = image.stride();
    const uint8_t* prior = priorStraight;
    for (int y = band.firstRow; y < band.endRow; ++y) {
        uint8_t* row = image.row(y);
        if (!unfilterRow(band.filters[static_cast<size_t>(y - band.firstRow)], row, prior, stride))
            return false;
        if (y > band.firstRow) premultiply(std::span<uint8_t>(image.row(y - 1), stride));
        prior = row;
    }
    uint8_t* lastRow = image.row(band.endRow - 1);
    band.lastStraight.assign(lastRow, lastRow + stride);
    premultiply(std::span<uint8_t>(lastRow, stride));
    band.finished = true;
    return true;
}

// Whether a band's first row can be unfiltered without the row above it.
bool standsAlone(const Band& band, size_t index) {
    return index == 0 || band.filters.front() <= 1;
}

}  // namespace

namespace {
thread_local bool helpersAllowed = true;
}

void allowDecodeHelpers(bool allowed) {
    helpersAllowed = allowed;
}

bool decodeBandsParallel(std::span<const uint8_t> bytes, Image& out) {
    Layout layout;
    if (!readLayout(bytes, layout)) return false;
    if (!checkHeader(layout.width, layout.height, 32, bytes.size()).empty()) return false;
    const size_t count = layout.idat.size();
    // One chunk is one stream: nothing to share out. A count other than ours means the
    // chunks were cut by another writer, not at band ends.
    if (count < 2 || count != bandCount(layout.width, layout.height)) return false;

    // The zlib header (deflate, a window of at most 32 KiB, no preset dictionary) and the
    // checksum trailer around the bands.
    const std::span<const uint8_t> head = layout.idat.front(), tail = layout.idat.back();
    if (head.size() < 2 || tail.size() < 4) return false;
    if ((head[0] & 0x0f) != 8 || (head[0] >> 4) > 7 || (head[1] & 0x20) != 0 ||
        ((unsigned{head[0]} << 8) | head[1]) % 31 != 0)
        return false;
    const uint32_t expectedAdler = be32(tail.data() + tail.size() - 4);

    std::vector<Band> bands(count);
    for (size_t b = 0; b < count; ++b) {
        Band& band = bands[b];
        band.deflated = layout.idat[b];
        if (b == 0) band.deflated = band.deflated.subspan(2);
        band.last = b + 1 == count;
        if (band.last) band.deflated = band.deflated.first(band.deflated.size() - 4);
        band.firstRow = static_cast<int>(size_t{layout.height} * b / count);
        band.endRow = static_cast<int>(size_t{layout.height} * (b + 1) / count);
        if (band.endRow <= band.firstRow) return false;
    }

    Image image(static_cast<int>(layout.width), static_cast<int>(layout.height));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t b; (b = next.fetch_add(1)) < count;) {
            Band& band = bands[b];
            try {
                band.inflated = inflateBand(band, image);
                // A band that fails here is not tried again: its rows are half done.
                if (band.inflated && standsAlone(band, b))
                    band.inflated = finishBand(band, image, nullptr);
            } catch (const std::bad_alloc&) {
                band.inflated = false;
            }
        }
    };
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = helpersAllowed ? std::min<size_t>(count, cores) : 1;
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(threads - 1);
        for (size_t t = 1; t < threads; ++t)
            helpers.emplace_back(work);
    } catch (...) {
        // The threads we have (at least this one) do all the bands; nothing may leave here
        // while helpers run on our locals.
    }
    work();
    for (auto& t : helpers)
        t.join();

    uLong adler = 1;
    for (size_t b = 0; b < count; ++b) {
        Band& band = bands[b];
        if (!band.inflated) return false;
        // A band that needs the row above it follows the band before, which is done by now.
        if (!band.finished && !finishBand(band, image, bands[b - 1].lastStraight.data()))
            return false;
        const auto raw =
            static_cast<z_off_t>(size_t(band.endRow - band.firstRow) * (image.stride() + 1));
        adler = adler32_combine(adler, band.adler, raw);
    }
    if (adler != expectedAdler) return false;
    out = std::move(image);
    return true;
}

}  // namespace eng::png
