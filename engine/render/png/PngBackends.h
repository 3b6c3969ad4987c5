#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"

// What sits behind engine/render/PngCodec.h. Every decoder and encoder we measured is kept so
// that bench/PngBench.cpp can go on comparing them; the engine only calls the chosen ones.
namespace eng::png {

enum class Decoder { Spng, Libpng, Bands };
enum class Encoder { Spng, Libpng, Bands };

// libpng decodes our full-size pictures about a tenth faster than spng, and small ones as
// fast. Either spends most of a picture's time inflating one zlib stream on one thread; the
// band reader inflates the bands of a file we wrote on several threads instead and hands
// every other file to libpng. For saving, both libraries spend nearly all their time in one zlib
// stream on one thread, which alone takes longer than a save may; the band writer deflates slices
// of the picture on several threads instead. The libraries' encoders use the band writer's filter
// and zlib settings, so that comparing them compares what is around zlib.
inline constexpr Decoder kEngineDecoder = Decoder::Bands;
inline constexpr Encoder kEngineEncoder = Encoder::Bands;

// zlib's fastest level that compresses. With run-length matches only (Z_RLE, see
// PngBands.cpp), which every encoder here uses, any level above 0 behaves the same.
inline constexpr int kSaveZlibLevel = 1;

// Why a picture of this size is neither decoded nor encoded, or empty when it may be.
std::string checkSize(uint32_t width, uint32_t height);
// Why a header is refused before anything is allocated for it, or empty when it is fine.
// bitsPerPixel is the stored sample depth times the channel count.
std::string checkHeader(uint32_t width, uint32_t height, unsigned bitsPerPixel, size_t fileBytes);

// Decodes into out with straight (not yet premultiplied) RGBA8 pixels; false and a reason.
bool decodeSpng(std::span<const uint8_t> bytes, Image& out, std::string& why);
bool decodeLibpng(std::span<const uint8_t> bytes, Image& out, std::string& why);

// The bands encodeBands splits a picture of this size into (each band's rows are
// height * b / count up to height * (b + 1) / count, one IDAT chunk each).
size_t bandCount(uint32_t width, uint32_t height);
// Decodes a file laid out as encodeBands writes it, its bands on several threads, into out
// with premultiplied pixels. False, with out untouched and nothing logged, for any other
// file or any fault: the caller then decodes it with a library, which says what is wrong.
bool decodeBandsParallel(std::span<const uint8_t> bytes, Image& out);
// Whether decodeBandsParallel may start helper threads from the calling thread (yes unless
// told otherwise). A thread that itself helps another's wait says no: where threads are
// started through the main thread (the browser), a helper asked for while the main thread
// waits for this one would never start.
void allowDecodeHelpers(bool allowed);

// Encode a premultiplied image as an 8-bit RGBA PNG of its straight pixels. The image is
// known to be whole and within the load limits.
bool encodeSpng(const Image& image, std::vector<uint8_t>& out, std::string& why);
bool encodeLibpng(const Image& image, std::vector<uint8_t>& out, std::string& why);
bool encodeBands(const Image& image, std::vector<uint8_t>& out, std::string& why);

// A file as the artists' tools write them (zlib level 9, a filter chosen for each row), for
// measuring how fast shipped pictures decode. Empty on failure.
std::vector<uint8_t> encodeCompact(const Image& image);

// decodePng / encodePng with a chosen decoder or encoder: the same checks and logging.
std::optional<Image> decode(Decoder decoder, std::span<const uint8_t> bytes,
                            std::string_view nameForLog);
std::optional<Image> decodeQuietly(Decoder decoder, std::span<const uint8_t> bytes,
                                   std::string& why);
std::vector<uint8_t> encode(Encoder encoder, const Image& image);

}  // namespace eng::png
