// The band reader must give exactly what libpng gives, for our own files (on several
// threads) and for every file it has to hand on: damaged ones, ones cut into chunks by
// another writer, and ones whose bands lean on the row above.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/PngCodec.h"
#include "engine/render/png/PngBackends.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

using test::LogCapture;
using Bytes = std::vector<uint8_t>;

// Soft shapes with grain over transparency: every alpha, so premultiplying shows.
Image artImage(int w, int h, uint32_t seed) {
    // Each channel is capped at its pixel's alpha, so the picture is already premultiplied. The
    // generator is seeded by the caller, so the same arguments give the same picture on every run.
    Image img(w, h);
    uint32_t s = seed;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            uint8_t* p = img.pixel(x, y);
            // Sums from 256 to 299 become alpha 0, which gives clear stretches between the ramps:
            // at y 0, x 36 gives 252 and stays, x 37 gives 259 and turns transparent.
            const int a = (x * 7 + y * 3) % 300;
            p[3] = static_cast<uint8_t>(a > 255 ? 0 : a);
            p[0] = static_cast<uint8_t>(std::min<int>(p[3], (x + (s >> 28)) & 0xff));
            p[1] = static_cast<uint8_t>(std::min<int>(p[3], y & 0xff));
            p[2] = static_cast<uint8_t>(std::min<int>(p[3], (s >> 24) & 0xff));
        }
    }
    return img;
}

// ---- chunks ------------------------------------------------------------------------------

struct Chunk {
    // The length and the checksum are not kept: fileOf works out both again from type and data.
    std::string type;
    Bytes data;
};

uint32_t be32(const uint8_t* p) {
    // The bytes are widened before shifting, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
void putBe32(Bytes& out, uint32_t v) {
    // The highest byte goes first, as PNG and the zlib trailer want it: 300 is appended as 00 00
    // 01 2c.
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

std::vector<Chunk> chunksOf(const Bytes& png) {
    std::vector<Chunk> out;
    // Starts past the 8 byte signature. The 12 is what a chunk takes besides its data: 4 for the
    // length, 4 for the type, 4 for the checksum. So a chunk without data, such as IEND, still
    // moves the offset on.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t n = be32(&png[at]);
        out.push_back({std::string(png.begin() + static_cast<long>(at) + 4,
                                   png.begin() + static_cast<long>(at) + 8),
                       Bytes(png.begin() + static_cast<long>(at) + 8,
                             png.begin() + static_cast<long>(at + 8 + n))});
        at += 12 + n;
    }
    return out;
}

Bytes fileOf(const std::vector<Chunk>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Chunk& c : chunks) {
        putBe32(out, static_cast<uint32_t>(c.data.size()));
        // Kept as an index, not a pointer, because the inserts below may move the buffer. The
        // checksum covers type and data but not the length, so it starts here and runs over 4
        // bytes more than the data.
        const size_t typeAt = out.size();
        out.insert(out.end(), c.type.begin(), c.type.end());
        out.insert(out.end(), c.data.begin(), c.data.end());
        putBe32(out, static_cast<uint32_t>(
                         crc32(0, &out[typeAt], static_cast<uInt>(4 + c.data.size()))));
    }
    return out;
}

std::vector<size_t> idatIndexes(const std::vector<Chunk>& chunks) {
    // Indexes go stale when chunks are inserted or erased, so the mutations below ask for them
    // anew on the list they are about to change.
    std::vector<size_t> out;
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].type == "IDAT") out.push_back(i);
    }
    return out;
}

// ---- files written here, with chosen filters ---------------------------------------------

uint8_t paeth(int a, int b, int c) {
    // On a tie the left byte wins over the one above, and that over the corner, as PNG demands;
    // another order would make a file that decodes to other pixels. For a 10, b 10, c 12 the
    // estimate is 8, both a and b are 2 away, and a is taken.
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The row filtered with `filter` against `prior` (the straight row above, or nothing).
Bytes filtered(const uint8_t* row, const uint8_t* prior, size_t stride, uint8_t filter) {
    Bytes out(stride + 1);
    out[0] = filter;
    for (size_t i = 0; i < stride; ++i) {
        // a is the same channel of the pixel to the left, 4 bytes back, b the byte above and c the
        // one above a. Neighbours outside the picture count as 0. The unfiltered rows are read,
        // since that is what a decoder has rebuilt by the time it needs them.
        const int a = i >= 4 ? row[i - 4] : 0, b = prior ? prior[i] : 0,
                  c = i >= 4 && prior ? prior[i - 4] : 0;
        const int predictor = filter == 1   ? a
                              : filter == 2 ? b
                              : filter == 3 ? (a + b) / 2
                              : filter == 4 ? paeth(a, b, c)
                                            : 0;
        // The difference wraps modulo 256, and the decoder's addition wraps back: 3 minus 5 is
        // stored as 254. The average in the filter above is taken in int, so its sum does not
        // wrap.
        out[i + 1] = static_cast<uint8_t>(row[i] - predictor);
    }
    return out;
}

// A file laid out as encodeBands lays it out (its band count and rows, one IDAT a band, each
// band deflated alone and ended on a sync flush), with row y filtered by filterOf(y), from
// straight pixels.
Bytes bandFile(const Image& straight, const std::function<uint8_t(int)>& filterOf) {
    const size_t count = png::bandCount(static_cast<uint32_t>(straight.width),
                                        static_cast<uint32_t>(straight.height));
    std::vector<Chunk> chunks;
    Bytes ihdr;
    putBe32(ihdr, static_cast<uint32_t>(straight.width));
    putBe32(ihdr, static_cast<uint32_t>(straight.height));
    // Depth 8, colour type 6 (RGBA), then compression, filter method and interlace, all 0. The
    // "interlaced" mutation below changes the last of these, at offset 12.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunks.push_back({"IHDR", ihdr});
    // 1 is the Adler-32 of no bytes, so combining starts from an empty stream.
    uLong adler = 1;
    for (size_t b = 0; b < count; ++b) {
        // Multiplying before dividing spreads the remainder and leaves no gap: 700 rows in 3 bands
        // start at 0, 233 and 466, and the last band ends at 700.
        const int first = static_cast<int>(size_t(straight.height) * b / count),
                  end = static_cast<int>(size_t(straight.height) * (b + 1) / count);
        Bytes raw;
        for (int y = first; y < end; ++y) {
            // Only row 0 has nothing above it. The first row of a later band is filtered against
            // the last row of the band before, which is what ties the bands together when they are
            // decoded.
            const Bytes f = filtered(straight.row(y), y > 0 ? straight.row(y - 1) : nullptr,
                                     straight.stride(), filterOf(y));
            raw.insert(raw.end(), f.begin(), f.end());
        }
        // The zlib trailer sums the filtered bytes of the whole picture, so each band's own sum is
        // joined on with its length.
        adler = adler32_combine(adler, adler32(1, raw.data(), static_cast<uInt>(raw.size())),
                                static_cast<z_off_t>(raw.size()));
        z_stream z{};
        // Negative window bits ask for bare deflate data, without zlib's header and trailer. The
        // file holds one zlib stream over its bands, so both are added by hand, once.
        EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        Bytes out(deflateBound(&z, raw.size()) + 16);
        z.next_in = raw.data();
        z.avail_in = static_cast<uInt>(raw.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        // A sync flush ends on a byte boundary without marking the last block, so the next band's
        // data can follow directly. Only the last band is finished, which closes the stream.
        deflate(&z, b + 1 == count ? Z_FINISH : Z_SYNC_FLUSH);
        out.resize(z.total_out);
        deflateEnd(&z);
        if (b == 0) out.insert(out.begin(), {0x78, 0x01});
        chunks.push_back({"IDAT", out});
    }
    // Must come before IEND is pushed, while the last chunk is still the last band's IDAT.
    putBe32(chunks.back().data, static_cast<uint32_t>(adler));
    chunks.push_back({"IEND", {}});
    return fileOf(chunks);
}

Image straightOf(const Image& premultiplied) {
    // PNG stores straight alpha, while the engine's images are premultiplied, so bandFile needs
    // its pixels converted first.
    Image out(premultiplied.width, premultiplied.height);
    unpremultiply(premultiplied.rgba, out.rgba);
    return out;
}

// ---- what the band reader gives -----------------------------------------------------------

::testing::AssertionResult sameAsLibpng(const Bytes& file) {
    LogCapture bandsLog;
    const std::optional<Image> bands = png::decode(png::Decoder::Bands, file, "bands.png");
    // The lines are copied before the second capture begins, so that each decoder's log is counted
    // by itself.
    const auto bandsLines = bandsLog.lines;
    LogCapture libpngLog;
    const std::optional<Image> libpng = png::decode(png::Decoder::Libpng, file, "libpng.png");
    if (bands.has_value() != libpng.has_value())
        return ::testing::AssertionFailure() << "bands " << (bands ? "decoded" : "failed")
                                             << ", libpng " << (libpng ? "decoded" : "failed");
    // Only the number of lines is compared, as the two decoders were given different file names.
    if (bandsLines.size() != libpngLog.lines.size())
        return ::testing::AssertionFailure() << "bands logged " << bandsLines.size()
                                             << " lines, libpng " << libpngLog.lines.size();
    // Both results are known to agree on success here, so testing one of them is enough before
    // reading either.
    if (bands && (bands->width != libpng->width || bands->height != libpng->height ||
                  bands->rgba != libpng->rgba))
        return ::testing::AssertionFailure() << "the pixels differ";
    return ::testing::AssertionSuccess();
}

// The band count is written out rather than computed, so a change in how pictures are split shows
// up as a failure.
struct SizeCase {
    int width, height;
    size_t bands;  // what encodeBands makes of it
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class PngBandsOwnFiles : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngBandsOwnFiles, DecodeOnTheirBandsAsLibpngDoes) {
    const SizeCase c = GetParam();
    const Image in = artImage(c.width, c.height, 3);
    const Bytes file = encodePng(in);
    // Two separate checks: the planned number of bands, then the IDAT chunks the encoder really
    // wrote.
    ASSERT_EQ(png::bandCount(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height)),
              c.bands);
    EXPECT_EQ(idatIndexes(chunksOf(file)).size(), c.bands);

    Image out;
    // A single band is one stream, left to libpng.
    EXPECT_EQ(png::decodeBandsParallel(file, out), c.bands > 1);
    EXPECT_TRUE(sameAsLibpng(file));
    if (c.bands > 1) {
        // Premultiplied, as the engine keeps pictures; a saved pixel without alpha loses
        // its colour.
        Image want = in;
        for (size_t i = 0; i < want.rgba.size(); i += 4) {
            if (want.rgba[i + 3] == 0) std::memset(&want.rgba[i], 0, 4);
        }
        // Exact equality can be asked because artImage keeps each channel at or below its alpha,
        // where saving and loading loses nothing.
        EXPECT_EQ(out.rgba, want.rgba);
    }
}

// 700 and 853 rows do not divide by 3, so those bands differ in height; 853 rows start at 0, 284
// and 568. The 4096 by 80 picture gets bands of just 16 rows.
INSTANTIATE_TEST_SUITE_P(Png, PngBandsOwnFiles,
                         ::testing::Values(SizeCase{16, 420, 1}, SizeCase{400, 400, 2},
                                           SizeCase{300, 700, 3}, SizeCase{301, 853, 3},
                                           SizeCase{4096, 80, 5}, SizeCase{768, 1024, 8}));

// Up, average and Paeth on a band's first row need the last row of the band before; the
// bands that start so are finished in order once every band is inflated.
TEST(PngBandsDecode, BandsThatLeanOnTheRowAboveDecodeAsLibpngDoes) {
    const Image straight = straightOf(artImage(300, 700, 9));
    for (uint8_t filter = 0; filter <= 4; ++filter) {
        // The three bands start at rows 0, 233 and 466. With filter 0 those rows get filters 0, 4
        // and 3, and each round moves them on by one, so after five rounds each start has met all
        // five.
        const Bytes file = bandFile(straight, [filter](int y) {
            return static_cast<uint8_t>((y * 3 + filter) % 5);  // every filter on every band start
        });
        Image out;
        EXPECT_TRUE(png::decodeBandsParallel(file, out)) << "filters from " << int{filter};
        EXPECT_TRUE(sameAsLibpng(file)) << "filters from " << int{filter};
    }
}

// A decoding thread that others may be waiting on starts no helpers; alone it gives the same.
TEST(PngBandsDecode, WithoutHelperThreadsTheBandsDecodeTheSame) {
    const Bytes file = encodePng(artImage(768, 1024, 5));
    Image together, alone;
    ASSERT_TRUE(png::decodeBandsParallel(file, together));
    // The switch is set on the thread that then decodes. The join has to come before the
    // comparison, since the thread writes to alone by reference.
    std::thread([&] {
        png::allowDecodeHelpers(false);
        EXPECT_TRUE(png::decodeBandsParallel(file, alone));
    }).join();
    EXPECT_EQ(alone.rgba, together.rgba);
}

// ---- files the band reader hands on --------------------------------------------------------

struct Mutation {
    const char* what;
    // Changes the chunks of a good file of ours (3 bands).
    std::function<void(std::vector<Chunk>&)> apply;
    // Whether libpng accepts the changed file; the band reader has to refuse it in either case.
    bool libpngDecodes;  // what the file then is
};

void PrintTo(const Mutation& m, std::ostream* os) {
    *os << m.what;
}

class PngBandsHandsOn : public ::testing::TestWithParam<Mutation> {};

TEST_P(PngBandsHandsOn, AndTheOutcomeIsLibpngs) {
    std::vector<Chunk> chunks = chunksOf(encodePng(artImage(300, 700, 5)));
    // The mutations address bands 0 to 2 by number, so another split would make them hit the wrong
    // chunk.
    ASSERT_EQ(idatIndexes(chunks).size(), 3u);
    GetParam().apply(chunks);
    // Checksums are made afresh after the change, so a file is refused for its altered content and
    // not for a stale chunk checksum.
    const Bytes file = fileOf(chunks);
    Image out;
    EXPECT_FALSE(png::decodeBandsParallel(file, out));
    EXPECT_TRUE(out.empty()) << "a refused file leaves the image alone";
    EXPECT_TRUE(sameAsLibpng(file));
    LogCapture log;
    EXPECT_EQ(decodePng(file, "handed.png").has_value(), GetParam().libpngDecodes);
    // A failed file logs one line and a decoded one none, so the band reader's own refusal must
    // stay silent.
    EXPECT_EQ(log.lines.size(), GetParam().libpngDecodes ? 0u : 1u);
}

Chunk& idat(std::vector<Chunk>& chunks, size_t n) {
    // The reference points into the vector and dies with the next insert or erase.
    return chunks[idatIndexes(chunks)[n]];
}

// The whole zlib stream of the file, cut again into `count` pieces at other places.
void recut(std::vector<Chunk>& chunks, size_t count, size_t shift) {
    Bytes stream;
    for (size_t i : idatIndexes(chunks))
        stream.insert(stream.end(), chunks[i].data.begin(), chunks[i].data.end());
    std::vector<Chunk> out = {chunks.front()};
    for (size_t b = 0; b < count; ++b) {
        // Only the inner cuts are shifted, so no byte is lost or doubled. A stream of 3000 bytes
        // with count 3 and shift 17 is cut at 1017 and 2017.
        const size_t from = b == 0 ? 0 : stream.size() * b / count + shift,
                     to = b + 1 == count ? stream.size() : stream.size() * (b + 1) / count + shift;
        out.push_back({"IDAT", Bytes(stream.begin() + static_cast<long>(from),
                                     stream.begin() + static_cast<long>(to))});
    }
    out.push_back({"IEND", {}});
    chunks = out;
}

// The two recut cases carry the same stream in other pieces, which PNG allows, so libpng still
// decodes them. The rest break the stream or the order of chunks and fail in both readers.
INSTANTIATE_TEST_SUITE_P(
    Png, PngBandsHandsOn,
    ::testing::Values(
        Mutation{"the stream cut elsewhere into as many chunks", [](auto& c) { recut(c, 3, 17); },
                 true},
        Mutation{"the stream in more chunks than bands", [](auto& c) { recut(c, 7, 0); }, true},
        Mutation{"a wrong checksum at the end", [](auto& c) { idat(c, 2).data.back() ^= 0x01; },
                 false},
        Mutation{"a byte changed inside a band",
                 [](auto& c) {
                     Bytes& d = idat(c, 1).data;
                     // The chunk's checksum is renewed afterwards, so only inflating or the
                     // Adler-32 at the end can notice this bit.
                     d[d.size() / 2] ^= 0x40;
                 },
                 false},
        Mutation{"a band's chunk dropped",
                 [](auto& c) { c.erase(c.begin() + static_cast<long>(idatIndexes(c)[1])); }, false},
        Mutation{"two bands swapped", [](auto& c) { std::swap(idat(c, 0), idat(c, 1)); }, false},
        Mutation{"the last band cut short",
                 [](auto& c) {
                     Bytes& d = idat(c, 2).data;
                     // The last 4 bytes stay, so the stream's checksum is still in place and what
                     // is missing is compressed data before it.
                     d.erase(d.begin() + static_cast<long>(d.size() / 2), d.end() - 4);
                 },
                 false},
        Mutation{"a text chunk between two bands",
                 [](auto& c) {
                     // The text chunk is well formed, a keyword, a zero and the text. Only its
                     // place is wrong, since IDAT chunks must follow each other directly.
                     c.insert(c.begin() + static_cast<long>(idatIndexes(c)[1]),
                              Chunk{"tEXt", {'a', 0, 'b'}});
                 },
                 false},
        Mutation{"an unknown critical chunk",
                 [](auto& c) {
                     // A capital first letter marks a chunk as critical, and a reader that does
                     // not know such a chunk must refuse the file.
                     c.insert(c.begin() + 1, Chunk{"QQQQ", {1, 2, 3}});
                 },
                 false},
        Mutation{"interlaced", [](auto& c) { c.front().data[12] = 1; }, false},
        Mutation{"no end chunk", [](auto& c) { c.pop_back(); }, false}));

}  // namespace
}  // namespace eng
