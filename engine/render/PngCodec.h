#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"

namespace eng {

// The largest picture we agree to decode. No asset of the game comes near this; the limits
// exist so that a damaged or hostile header is refused before anything is allocated for it.
inline constexpr uint32_t kMaxPngSide = 16384;
inline constexpr uint64_t kMaxPngPixels = uint64_t{1} << 25;  // 32 Mi pixels, 128 MiB as RGBA8
// Files beyond this are not read into memory at all.
inline constexpr uint64_t kMaxPngFileBytes = uint64_t{256} << 20;

// Decodes a PNG of any colour type, bit depth and interlacing into premultiplied RGBA8.
// Palette and colour-key transparency become alpha; 16-bit samples are rounded to 8 bits
// (v * 255 / 65535); gamma and colour chunks are ignored, so pixels are the stored values.
// On any failure: one error line naming nameForLog and the reason, and nullopt.
std::optional<Image> decodePng(std::span<const uint8_t> bytes, std::string_view nameForLog);
// The same without the log line: nullopt with the reason in why, for a caller that says in
// one line of its own what it shows instead.
std::optional<Image> decodePngQuietly(std::span<const uint8_t> bytes, std::string& why);

// Reads the whole file and decodes it; a missing or unreadable file logs and gives nullopt.
std::optional<Image> loadPngFile(const std::string& path);

// An 8-bit RGBA PNG of the image (un-premultiplied, alpha kept), compressed for speed rather
// than size, on several threads for a large image. Empty, with an error line, when the image
// has no pixels, is beyond the load limits, or encoding fails.
std::vector<uint8_t> encodePng(const Image& image);

// Encodes and writes the picture to a temporary file in the destination's folder, flushes it
// to the disk and renames it over the destination. Neither a failed save nor a power cut
// during one leaves a torn file: the destination is the old one (or absent) or the new one,
// whole. False, with an error line, on any failure.
bool savePngFile(const Image& image, const std::string& path);
// The same without the log line: false with the reason in why, for a caller that says in one
// line of its own what failed (and from one thread, when several saves run at once).
bool savePngFileQuietly(const Image& image, const std::string& path, std::string& why);

// Straight RGBA8 to premultiplied, in place: c = round(c * a / 255).
void premultiply(std::span<uint8_t> rgba);
inline void premultiply(Image& image) {
    premultiply(std::span<uint8_t>(image.rgba));
}

// Premultiplied RGBA8 to straight: c = round(c * 255 / a), clamped to 255, and 0,0,0,0 where
// a = 0. straight must be as long as premultiplied. Premultiplying the result gives back
// every pixel premultiply can produce, so a save and a load change nothing.
void unpremultiply(std::span<const uint8_t> premultiplied, std::span<uint8_t> straight);

}  // namespace eng
