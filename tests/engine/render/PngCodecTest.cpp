/*
 * Checks the PNG codec from single pixels up to files on disk. Generated pictures go through
 * encodePng and back through decodePng, while files put together byte by byte from chunk,
 * storedZlib and makePng pin exact decoded values without help from the encoder. Damaged input
 * starts mostly from validPng, which is cut short or edited with its chunk checksum renewed, so
 * that the intended fault is the one met. The log is checked along with the results: a good round
 * trip is silent and a refused decode logs one error. The file tests work in a folder of their
 * own, made before and removed after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Color.h"
#include "engine/render/PngCodec.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using Bytes = std::vector<uint8_t>;

// ---- premultiplying ----------------------------------------------------------------------

// Both directions for every channel and alpha pair, against the rounding written out in
// floating point.
TEST(PngPremultiply, RoundsToNearestBothWays) {
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            // The other channels hold 0 and 255, the ends of the range, while the first runs
            // through its values.
            uint8_t px[4] = {static_cast<uint8_t>(c), 0, 255, static_cast<uint8_t>(a)};
            premultiply(px);
            // No tie can occur here: an exact half would need 2·c·a to be an odd multiple of 255,
            // and it is even. For c 200 and a 128 the value is 100.39, so 100.
            ASSERT_EQ(px[0], std::lround(c * a / 255.0)) << "c " << c << " a " << a;
            ASSERT_EQ(px[3], a);

            const uint8_t pre[4] = {static_cast<uint8_t>(c), 0, 0, static_cast<uint8_t>(a)};
            uint8_t straight[4];
            unpremultiply(pre, straight);
            // Alpha 0 has no colour to recover and gives 0. A channel above its alpha is held at
            // 255: 200 over 100 would be 510. Halves do occur in this direction and go up, so 1
            // over 2 is 127.5 and gives 128.
            const long want = a == 0 ? 0 : std::min(255L, std::lround(c * 255.0 / a));
            ASSERT_EQ(straight[0], want) << "c " << c << " a " << a;
            ASSERT_EQ(straight[3], a);
        }
    }
}

// What a save followed by a load does to memory: nothing, for every pixel premultiply can
// make (channel at most alpha).
TEST(PngPremultiply, UnpremultiplyIsUndoneExactly) {
    // Alpha 0 is left out, since unpremultiplying drops whatever colour it held.
    for (int a = 1; a < 256; ++a) {
        for (int c = 0; c <= a; ++c) {
            const uint8_t pre[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(a / 2), 0,
                                    static_cast<uint8_t>(a)};
            uint8_t px[4];
            unpremultiply(pre, px);
            // Scaling up to 255 rounds by at most a half, and scaling back down shrinks that
            // error, so the first value is found again: 1 with alpha 2 becomes 128, then 1.004,
            // then 1.
            premultiply(px);
            ASSERT_EQ(0, std::memcmp(pre, px, 4)) << "c " << c << " a " << a;
        }
    }
}

// ---- round trip --------------------------------------------------------------------------

struct RoundTripCase {
    // Also the source of the test's name, from its letters and digits alone, so two cases must
    // differ in those.
    const char* what;
    int width, height;
    // Premultiplied pixel (x, y) as the image holds it.
    std::function<Color4(int x, int y)> pixel;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.what;
}

Color4 premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Keeps each channel at or below alpha, as the engine's pictures are; a pixel like this
    // survives a round trip unchanged.
    uint8_t px[4] = {r, g, b, a};
    premultiply(px);
    return {px[0], px[1], px[2], px[3]};
}

// Copies the case's pixels as they are, without premultiplying, so a case can also hold colour
// under alpha 0.
Image makeImage(const RoundTripCase& c) {
    Image img(c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const Color4 p = c.pixel(x, y);
            uint8_t* d = img.pixel(x, y);
            d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
        }
    }
    return img;
}

class PngRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PngRoundTrip, DecodesToWhatWasEncoded) {
    const Image in = makeImage(GetParam());
    // Captures both the encoding and the decoding, so a warning from either one would fail the
    // test.
    LogCapture log;
    const Bytes png = encodePng(in);
    ASSERT_FALSE(png.empty());
    const std::optional<Image> out = decodePng(png, "round trip");
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(out->width, in.width);
    ASSERT_EQ(out->height, in.height);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            const uint8_t* p = in.pixel(x, y);
            // A pixel with no alpha has no colour once saved: straight it is 0,0,0,0.
            const Color4 want = p[3] == 0 ? Color4{} : Color4{p[0], p[1], p[2], p[3]};
            const uint8_t* q = out->pixel(x, y);
            // Asserted rather than expected, so a broken codec reports its first wrong pixel and
            // not thousands of them.
            ASSERT_EQ((Color4{q[0], q[1], q[2], q[3]}), want) << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngRoundTrip,
    ::testing::Values(
        RoundTripCase{"opaque", 16, 9,
                      [](int x, int y) {
                          // The factors keep the gradients inside a byte: red ends at 240, green
                          // at 224 and blue at 120.
                          return Color4{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 28),
                                        static_cast<uint8_t>(x * y), 255};
                      }},
        RoundTripCase{"half transparent", 12, 12,
                      [](int x, int y) {
                          return premultiplied(static_cast<uint8_t>(200 + x),
                                               static_cast<uint8_t>(10 * y), 77, 128);
                      }},
        RoundTripCase{
            "fully transparent with colour", 8, 4,
            [](int x, int y) {
                // The one case whose colour exceeds its alpha. The test expects it back as
                // 0,0,0,0.
                return Color4{static_cast<uint8_t>(40 + x), static_cast<uint8_t>(y), 255, 0};
            }},
        RoundTripCase{"every alpha", 256, 3,
                      [](int x, int y) {
                          // Alpha equals x and the row is 256 wide, so each alpha from 0 to 255
                          // appears once in each of the three rows.
                          return premultiplied(static_cast<uint8_t>(255 - x),
                                               static_cast<uint8_t>(x * 7 + y), 255,
                                               static_cast<uint8_t>(x));
                      }},
        RoundTripCase{"one pixel", 1, 1, [](int, int) { return premultiplied(9, 99, 199, 19); }},
        RoundTripCase{"odd width, rows differ", 7, 5,
                      [](int x, int y) {
                          // Alpha alternates between 60 and 255 like a chessboard, so neighbours
                          // differ both along and across the rows, and the odd width would show a
                          // wrong stride.
                          return premultiplied(static_cast<uint8_t>(x * 30),
                                               static_cast<uint8_t>(y * 50),
                                               static_cast<uint8_t>(x ^ y),
                                               static_cast<uint8_t>((x + y) % 2 ? 255 : 60));
                      }},
        // Big enough to be deflated in several slices; rows repeat every five, so the slices
        // refer back into the rows before them.
        RoundTripCase{"canvas size, uneven slices", 701, 877,
                      [](int x, int y) {
                          // Only y % 5 enters, so row y equals row y + 5. A row takes 2805 bytes
                          // with its filter byte, so five rows are 14025 bytes, well within
                          // deflate's 32768 byte window.
                          const int k = (x * 13 + (y % 5) * 71) % 256;
                          return premultiplied(static_cast<uint8_t>(k), static_cast<uint8_t>(x),
                                               static_cast<uint8_t>(y % 5 * 60),
                                               static_cast<uint8_t>(x % 97 < 40 ? 0 : k));
                      }},
        // Slices of a few rows each, where the window before a slice is part of one row.
        RoundTripCase{"wide and short", 9000, 30,
                      [](int x, int y) {
                          // A row is 36001 bytes with its filter byte, more than the 32768 bytes
                          // deflate can look back, so the row above is already partly out of
                          // reach.
                          return premultiplied(static_cast<uint8_t>(x % 251),
                                               static_cast<uint8_t>(y * 8),
                                               static_cast<uint8_t>(x / 40), 200);
                      }},
        RoundTripCase{"one column", 1, 13,
                      [](int, int y) {
                          // Red equals alpha, so it is full red once straight, and the first row
                          // is fully transparent. With one pixel a row, no pixel has a left
                          // neighbour to be predicted from.
                          return premultiplied(static_cast<uint8_t>(y * 19), 3, 4,
                                               static_cast<uint8_t>(y * 19));
                      }}),
    [](const ::testing::TestParamInfo<RoundTripCase>& param) {
        // gtest does not accept spaces or punctuation in these names, so they are dropped: "half
        // transparent" becomes halftransparent.
        std::string name;
        for (const char* p = param.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST(PngEncode, RefusesAnImageWithoutPixels) {
    LogCapture log;
    EXPECT_TRUE(encodePng(Image{}).empty());
    Image inconsistent(4, 4);
    // The size says 4 by 4, which needs 64 bytes, but only 10 are there. The encoder has to
    // compare the two before reading rows.
    inconsistent.rgba.resize(10);
    EXPECT_TRUE(encodePng(inconsistent).empty());
    // One line for each of the two refusals.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
}

// ---- exact values, on files made by hand ------------------------------------------------

uint32_t crc32(const uint8_t* p, size_t n) {
    // Worked out bit by bit, independently of zlib, so the files made here do not lean on a
    // library the codec may share. The register starts as all ones and is inverted at the end, as
    // PNG's checksum requires.
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // Each round shifts one bit out. When that bit was 1, the subtraction gives a mask of all
        // ones and the polynomial is mixed in; when it was 0, the mask is 0 and only the shift
        // remains.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBe32(uint8_t* p, uint32_t v) {
    // Writes over 4 bytes that must already exist, so callers make room first.
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void append(Bytes& out, std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes);
}

Bytes chunk(const char* type, const Bytes& data) {
    // The 8 bytes are the length and the type; the data and then 4 bytes for the checksum are
    // added behind them.
    Bytes c(8);
    putBe32(&c[0], static_cast<uint32_t>(data.size()));
    std::memcpy(&c[4], type, 4);
    c.insert(c.end(), data.begin(), data.end());
    c.resize(c.size() + 4);
    // The checksum starts at the type, offset 4, and leaves the length out, hence the 4 bytes more
    // than the data.
    putBe32(&c[c.size() - 4], crc32(&c[4], data.size() + 4));
    return c;
}

// A zlib stream of stored (uncompressed) blocks: what each byte means stays in plain sight.
Bytes storedZlib(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    size_t at = 0;
    // The body runs once even for empty input, since a deflate stream needs a block marked as
    // last.
    do {
        // A stored block gives its length in 16 bits, so it holds at most 65535 bytes and longer
        // input takes several blocks.
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        // The first byte is 1 for the last block and 0 for others; its type bits stay 0, meaning
        // stored. Then come the length and its complement, low byte first. Nine bytes in one block
        // start with 01 09 00 f6 ff.
        append(z,
               {static_cast<uint8_t>(last), static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes: s1 sums the bytes from 1, s2 sums the values of s1,
    // both modulo 65521. It is stored with the high byte first, unlike the block lengths. A single
    // zero byte gives 00 01 00 01.
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t v : raw) {
        s1 = (s1 + v) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    z.resize(z.size() + 4);
    putBe32(&z[z.size() - 4], s2 << 16 | s1);
    return z;
}

// A PNG of the given header, scanlines (each with its filter byte) and chunks before the data.
Bytes makePng(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType, const Bytes& scanlines,
              const Bytes& chunksBeforeData = {}) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The last three bytes stay 0: deflate, the standard filters and no interlacing.
    Bytes ihdr(13);
    putBe32(&ihdr[0], w);
    putBe32(&ihdr[4], h);
    ihdr[8] = depth;
    ihdr[9] = colourType;
    // The extra chunks must come complete with length and checksum, and go between header and
    // data, where a tRNS chunk has to stand. An empty argument adds nothing.
    const Bytes parts[] = {chunk("IHDR", ihdr), chunksBeforeData,
                           chunk("IDAT", storedZlib(scanlines)), chunk("IEND", {})};
    for (const Bytes& part : parts)
        png.insert(png.end(), part.begin(), part.end());
    return png;
}

struct ExactCase {
    const char* what;
    // A function, so the file is built inside the test that uses it.
    std::function<Bytes()> png;
    std::vector<Color4> want;  // premultiplied, row by row
};

void PrintTo(const ExactCase& c, std::ostream* os) {
    *os << c.what;
}

class PngExactValues : public ::testing::TestWithParam<ExactCase> {};

TEST_P(PngExactValues, Decode) {
    const std::optional<Image> img = decodePng(GetParam().png(), "exact");
    ASSERT_TRUE(img.has_value());
    // Has to hold before the loop, which indexes the decoded pixels by the number of expected
    // ones.
    ASSERT_EQ(img->rgba.size(), GetParam().want.size() * 4);
    for (size_t i = 0; i < GetParam().want.size(); ++i) {
        const uint8_t* p = &img->rgba[i * 4];
        EXPECT_EQ((Color4{p[0], p[1], p[2], p[3]}), GetParam().want[i]) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngExactValues,
    ::testing::Values(
        // Dropping the low byte would give 0 and 1 for the first two.
        ExactCase{
            "16-bit grey rounds to nearest",
            [] {
                // The first 0 is the filter byte, then four samples of two bytes. Dividing by 257
                // maps 16 bits to 8: 0x00ff gives 0.99 and so 1, 0x01ff gives 1.99 and so 2,
                // 0x8080 is 128 exactly and 0xffff is 255.
                return makePng(4, 1, 16, 0, {0, 0x00, 0xff, 0x01, 0xff, 0x80, 0x80, 0xff, 0xff});
            },
            {{1, 1, 1, 255}, {2, 2, 2, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
        // Both colours narrow to 1; only the one that matches in full is the key.
        ExactCase{"16-bit colour key compares all 16 bits",
                  [] {
                      // The pixels are 0x0102 and 0x0101 in each channel and the key is 0x0102. So
                      // the first turns transparent, and premultiplying clears its colour, while
                      // the second stays opaque.
                      return makePng(2, 1, 16, 2, {0, 1, 2, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1},
                                     chunk("tRNS", {1, 2, 1, 2, 1, 2}));
                  },
                  {{0, 0, 0, 0}, {1, 1, 1, 255}}},
        ExactCase{
            "16-bit alpha is rounded, then premultiplied",
            [] {
                // Alpha 0x80ff is 128.49 and rounds to 128. The colours narrow to 255, 128 and 1,
                // and times 128/255 they become 128, 64 and 1; the last is 0.502 before rounding.
                return makePng(1, 1, 16, 6, {0, 0xff, 0xff, 0x80, 0x80, 0x00, 0xff, 0x80, 0xff});
            },
            {{128, 64, 1, 128}}}),
    [](const ::testing::TestParamInfo<ExactCase>& param) {
        std::string name;
        for (const char* p = param.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// ---- hostile input -----------------------------------------------------------------------

// A valid file to damage: a 16×16 picture with some alpha.
Bytes validPng() {
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Colour is half of alpha, so the picture is properly premultiplied, and column 0 is
            // fully transparent.
            p[0] = p[1] = static_cast<uint8_t>(x * 8);
            p[2] = 0;
            p[3] = static_cast<uint8_t>(x * 16);
        }
    return encodePng(img);
}

// Offset of the first chunk of the given type (at its length field).
size_t findChunk(const Bytes& png, const char* type) {
    // Starts after the signature and steps by the data length plus the 12 bytes of length, type
    // and checksum.
    for (size_t at = 8; at + 12 <= png.size(); at += 12 + be32(&png[at])) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    }
    ADD_FAILURE() << "no " << type << " chunk";
    // The failure is already recorded; the offset of the first chunk lets the caller go on with a
    // position inside a valid file.
    return 8;
}

// Rewrites a chunk's data in place with a fresh checksum, so that only the content is wrong.
Bytes withChunk(Bytes png, const char* type, const std::function<void(uint8_t*, size_t)>& edit) {
    // The file is taken by value, so the edit works on a copy. It may change the data but not its
    // length, since the length field and the chunks behind it stay where they are.
    const size_t at = findChunk(png, type);
    const size_t len = be32(&png[at]);
    edit(&png[at + 8], len);
    putBe32(&png[at + 8 + len], crc32(&png[at + 4], len + 4));
    return png;
}

Bytes withSize(uint32_t w, uint32_t h) {
    // Width and height are the first 8 bytes of the header. The image data still belongs to 16 by
    // 16 pixels, so the header promises more, or less, than there is.
    return withChunk(validPng(), "IHDR", [&](uint8_t* d, size_t) {
        putBe32(d, w);
        putBe32(d + 4, h);
    });
}

Bytes cutTo(size_t n) {
    Bytes png = validPng();
    // The minimum keeps a large n from lengthening the file with zeros.
    png.resize(std::min(n, png.size()));
    return png;
}

struct HostileCase {
    const char* what;
    std::function<Bytes()> bytes;
    // For the limits: words of our own refusal, which comes before anything is allocated,
    // rather than the library's failing once it runs out of data.
    const char* reason = nullptr;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.what;
}

class PngHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(PngHostile, RefusedWithOneError) {
    // The bytes are made before the capture starts, so nothing logged while building them is
    // counted.
    const Bytes bytes = GetParam().bytes();
    LogCapture log;
    EXPECT_FALSE(decodePng(bytes, "hostile.png").has_value());
    // One line exactly: the reason is told once, not by the library's handler and the caller both.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find("hostile.png"), std::string::npos) << log.lines[0].message;
    if (GetParam().reason) {
        EXPECT_NE(log.lines[0].message.find(GetParam().reason), std::string::npos)
            << log.lines[0].message;
    }
}

// The cuts follow the layout: 8 bytes of signature, 20 ends after the width, 33 is the signature
// plus the whole 25 byte header chunk, and IEND takes the last 12. 16384 by 16384 is over 268
// million pixels. 4096 by 4096 passes that limit but needs 64 MiB of pixels, and deflate expands
// by little more than a thousand to one, so a few hundred bytes cannot supply them.
INSTANTIATE_TEST_SUITE_P(
    Png, PngHostile,
    ::testing::Values(
        HostileCase{"empty", [] { return Bytes{}; }},
        HostileCase{"signature only", [] { return cutTo(8); }},
        HostileCase{"cut inside the header", [] { return cutTo(20); }},
        HostileCase{"cut after the header", [] { return cutTo(33); }},
        HostileCase{"cut inside the image data",
                    [] { return cutTo(findChunk(validPng(), "IDAT") + 20); }},
        HostileCase{"cut before the end chunk", [] { return cutTo(validPng().size() - 12); }},
        HostileCase{"image data short of its last byte",
                    [] {
                        const Bytes png = validPng();
                        const size_t idat = findChunk(png, "IDAT");
                        // The 8 skips the chunk's length and type. The cut falls one byte before
                        // the end of its data, so the checksum and what follows are gone as well.
                        return cutTo(idat + 8 + be32(&png[idat]) - 1);
                    }},
        HostileCase{"100000 by 100000", [] { return withSize(100000, 100000); }, "beyond"},
        HostileCase{"16384 by 16384, beyond the pixel limit", [] { return withSize(16384, 16384); },
                    "beyond"},
        HostileCase{"4096 by 4096 in a few hundred bytes", [] { return withSize(4096, 4096); },
                    "cannot hold"},
        HostileCase{"zero width", [] { return withSize(0, 16); }},
        HostileCase{"garbage after the signature",
                    [] {
                        Bytes b = cutTo(8);
                        // A fixed seed gives the same garbage on every run. The top byte is taken
                        // because the low bits of such a generator repeat after few steps.
                        uint32_t s = 12345;
                        for (int i = 0; i < 300; ++i) {
                            s = s * 1103515245u + 12345u;
                            b.push_back(static_cast<uint8_t>(s >> 24));
                        }
                        return b;
                    }},
        HostileCase{"image data that does not inflate",
                    [] {
                        return withChunk(validPng(), "IDAT", [](uint8_t* d, size_t n) {
                            // The first two bytes, the zlib header, are kept, so the stream is
                            // accepted at first and fails in its compressed data. withChunk renews
                            // the checksum, which therefore does not give the damage away.
                            for (size_t i = 2; i < n; ++i)
                                d[i] = static_cast<uint8_t>(i * 37 + 11);
                        });
                    }}),
    [](const ::testing::TestParamInfo<HostileCase>& param) {
        std::string name;
        for (const char* p = param.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// ---- files -------------------------------------------------------------------------------

class PngFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folder.
        folder = fs::path(::testing::TempDir()) /
                 ("png_file_test_" + std::to_string(::getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run that was broken off may have left under the same name, so
        // namesInFolder sees only this test's files.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    static Image picture() {
        Image img(9, 5);
        // 45 pixels of 4 bytes, so i ends at 176 and fits the red byte. Alpha is 255 throughout,
        // so premultiplying changes nothing and the bytes can be compared directly after loading.
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            img.rgba[i] = static_cast<uint8_t>(i);
            img.rgba[i + 1] = 0;
            img.rgba[i + 2] = 30;
            img.rgba[i + 3] = 255;
        }
        return img;
    }

    static Bytes read(const fs::path& p) {
        // Binary mode, so that no byte is translated on the way in; the comparisons are of exact
        // file contents.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const fs::path& p, const Bytes& b) {
        // The stream is a temporary and closes at the end of the statement, so the bytes are
        // written out before the test goes on.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    fs::path folder;
};

TEST_F(PngFile, LoadsWhatWasSaved) {
    const Image img = picture();
    const std::string path = (folder / "canvas.png").string();
    ASSERT_TRUE(savePngFile(img, path));
    const std::optional<Image> back = loadPngFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, img.width);
    EXPECT_EQ(back->rgba, img.rgba);
    // Nothing but the picture may remain, so a temporary used while saving has to be gone after
    // success too.
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"canvas.png"});
}

TEST_F(PngFile, ReplacesAnExistingFileWhole) {
    const fs::path path = folder / "canvas.png";
    write(path, Bytes(100000, 0xab));  // longer than the new picture, so leftovers would show
    ASSERT_TRUE(savePngFile(picture(), path.string()));
    // Relies on the encoder giving the same bytes for the same picture each time.
    EXPECT_EQ(read(path), encodePng(picture()));
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"canvas.png"});
}

TEST_F(PngFile, FailedSaveLeavesTheOldFile) {
    const fs::path path = folder / "canvas.png";
    const Bytes old = encodePng(picture());
    write(path, old);
    LogCapture log;
    // An image without pixels cannot be encoded, so the save fails before there is anything to put
    // in the old file's place.
    EXPECT_FALSE(savePngFile(Image{}, path.string()));
    EXPECT_EQ(read(path), old);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"canvas.png"});
    // A single line for the whole save, and it names the path, so the encoder's refusal and the
    // failed save are not reported separately.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].message.find(path.string()), std::string::npos);
}

TEST_F(PngFile, SaveIntoAMissingFolderFails) {
    const std::string path = (folder / "no such folder" / "canvas.png").string();
    LogCapture log;
    EXPECT_FALSE(savePngFile(picture(), path));
    // Saving must not create missing folders on its own.
    EXPECT_FALSE(fs::exists(folder / "no such folder"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find(path), std::string::npos);
}

// The rename is what fails here, after the picture was written: its temporary goes too.
TEST_F(PngFile, SaveOverAFolderFailsAndCleansUp) {
    // The target is a folder with something in it, which a file cannot be renamed over. What it
    // holds must still be there afterwards.
    fs::create_directories(folder / "canvas.png" / "inside");
    LogCapture log;
    EXPECT_FALSE(savePngFile(picture(), (folder / "canvas.png").string()));
    EXPECT_TRUE(fs::is_directory(folder / "canvas.png" / "inside"));
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"canvas.png"});
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(PngFile, UnreadablePathsLogAndGiveNothing) {
    // The folder itself is tried as well: it exists and may even open, but it cannot be read as a
    // file.
    for (const fs::path& p : {folder / "missing.png", folder}) {
        // A new capture for each path, so the count of one line holds for each of them separately.
        LogCapture log;
        EXPECT_FALSE(loadPngFile(p.string()).has_value()) << p;
        ASSERT_EQ(log.lines.size(), 1u) << p;
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        EXPECT_NE(log.lines[0].message.find(p.string()), std::string::npos);
    }
}

}  // namespace
}  // namespace eng
