#include "engine/render/PngCodec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/PosixFile.h"
#include "engine/render/png/PngBackends.h"

namespace eng {
namespace {

constexpr const char* kTag = "png";

// One byte of every deflate stream can stand for at most 1032 bytes of output (a 258-byte
// match coded in two bits), so a header whose pixels could not fit in the file around it is
// a cut or forged one, whatever its dimensions.
constexpr uint64_t kMaxDeflateExpansion = 1032;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, again);
    va_end(again);
    return out;
}

// round(c * 255 / a) for every alpha a (rows) and premultiplied channel c (columns), with
// row 0 all zeros and values past a clamped to 255. A lookup per channel instead of a
// division brings un-premultiplying a whole canvas down to about a millisecond.
using UnpremultiplyTable = std::array<uint8_t, 256 * 256>;

std::unique_ptr<UnpremultiplyTable> makeUnpremultiplyTable() {
    auto t = std::make_unique<UnpremultiplyTable>();
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c < 256; ++c) {
            unsigned v = 0;
            if (a != 0) v = std::min(255u, (c * 255 + a / 2) / a);
            (*t)[a * 256 + c] = static_cast<uint8_t>(v);
        }
    }
    return t;
}

const UnpremultiplyTable& unpremultiplyTable() {
    static const std::unique_ptr<UnpremultiplyTable> table = makeUnpremultiplyTable();
    return *table;
}

bool encodeQuietly(png::Encoder encoder, const Image& image, std::vector<uint8_t>& out,
                   std::string& why) {
    if (image.empty() || image.rgba.size() != image.stride() * static_cast<size_t>(image.height)) {
        why = format("a %dx%d picture with %zu bytes of pixels cannot be encoded", image.width,
                     image.height, image.rgba.size());
        return false;
    }
    // Nothing is written that we would refuse to load.
    why = png::checkSize(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height));
    if (!why.empty()) return false;
    try {
        switch (encoder) {
            case png::Encoder::Spng:
                return png::encodeSpng(image, out, why);
            case png::Encoder::Libpng:
                return png::encodeLibpng(image, out, why);
            case png::Encoder::Bands:
                return png::encodeBands(image, out, why);
        }
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    }
    return false;
}

// Reads a whole file, refusing one larger than kMaxPngFileBytes.
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = true;
    try {
        std::array<uint8_t, 64 * 1024> chunk;
        for (;;) {
            const size_t n = std::fread(chunk.data(), 1, chunk.size(), f);
            if (bytes.size() + n > kMaxPngFileBytes) {
                why = format("larger than %llu bytes",
                             static_cast<unsigned long long>(kMaxPngFileBytes));
                ok = false;
                break;
            }
            bytes.insert(bytes.end(), chunk.data(), chunk.data() + n);
            if (n < chunk.size()) {
                if (std::ferror(f)) {
                    why = std::strerror(errno);
                    ok = false;
                }
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        ok = false;
    }
    std::fclose(f);
    return ok;
}

constexpr std::string_view kTempMark = ".saving-";

// "<name>.saving-<pid>-<serial>" beside path: a name no other writer uses.
std::string tempPathFor(const std::string& path) {
    static std::atomic<unsigned> serial{0};
    return path + std::string(kTempMark) + std::to_string(posix::currentProcessId()) + "-" +
           std::to_string(serial.fetch_add(1));
}

// A save killed between creating its temporary file and renaming it leaves the file behind,
// and the writable folder would fill with them over the years. Only files of processes that
// are surely gone are removed, so a live writer's half-written file is left alone.
void removeStaleTempFiles(const std::string& path) {
    const std::string folder = posix::parentFolder(path);
    const size_t slash = path.rfind('/');
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + std::string(kTempMark);
    for (const std::string& name : posix::listFolder(folder)) {
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        long pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() ||
            *end != '-')
            continue;
        if (pid == posix::currentProcessId() || posix::processMayBeAlive(pid)) continue;
        posix::removeFile(folder + "/" + name);
    }
}

// Writes bytes beside path under a name of our own, makes them durable, and renames that over
// path. The rename replaces the destination in one step (staying in the same folder keeps
// both names on one file system, which a rename needs); the fsync before it keeps a power cut
// from leaving the new name on a file whose data never reached the disk.
bool writeReplacing(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
    removeStaleTempFiles(path);
    const std::string temp = tempPathFor(path);
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // NewFile: never write into a file that is not ours.
    if (const int error = posix::writeAndSync(temp, data, posix::WriteMode::NewFile)) {
        if (error != EEXIST) posix::removeFile(temp);
        why = format("cannot write %s: %s", temp.c_str(), posix::errorText(error).c_str());
        return false;
    }
    if (const int error = posix::renameFile(temp, path)) {
        posix::removeFile(temp);
        why = format("cannot replace it: %s", posix::errorText(error).c_str());
        return false;
    }
    return true;
}

}  // namespace

namespace png {

std::string checkSize(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return format("a %ux%u picture has no pixels", width, height);
    if (width > kMaxPngSide || height > kMaxPngSide) {
        return format("%ux%u is beyond the %ux%u limit", width, height, kMaxPngSide, kMaxPngSide);
    }
    const uint64_t pixels = uint64_t{width} * height;
    if (pixels > kMaxPngPixels) {
        return format("%ux%u is beyond the limit of %llu pixels", width, height,
                      static_cast<unsigned long long>(kMaxPngPixels));
    }
    return {};
}

std::string checkHeader(uint32_t width, uint32_t height, unsigned bitsPerPixel, size_t fileBytes) {
    if (std::string why = checkSize(width, height); !why.empty()) return why;
    const uint64_t packedBytes = (uint64_t{width} * height * bitsPerPixel + 7) / 8;
    if (packedBytes > uint64_t{fileBytes} * kMaxDeflateExpansion) {
        return format("%zu bytes cannot hold a %ux%u picture", fileBytes, width, height);
    }
    return {};
}

std::optional<Image> decodeQuietly(Decoder decoder, std::span<const uint8_t> bytes,
                                   std::string& why) {
    Image image;
    bool ok = false;
    bool premultiplied = false;
    if (bytes.empty()) {
        why = "empty file";
    } else {
        try {
            switch (decoder) {
                case Decoder::Spng:
                    ok = decodeSpng(bytes, image, why);
                    break;
                case Decoder::Bands:
                    premultiplied = ok = decodeBandsParallel(bytes, image);
                    if (!ok) ok = decodeLibpng(bytes, image, why);
                    break;
                case Decoder::Libpng:
                    ok = decodeLibpng(bytes, image, why);
                    break;
            }
        } catch (const std::bad_alloc&) {
            why = "out of memory";
        }
    }
    if (!ok) {
        if (why.empty()) why = "not a picture";
        return std::nullopt;
    }
    if (!premultiplied) premultiply(image);
    return image;
}

std::optional<Image> decode(Decoder decoder, std::span<const uint8_t> bytes,
                            std::string_view nameForLog) {
    std::string why;
    std::optional<Image> image = decodeQuietly(decoder, bytes, why);
    if (!image) {
        VM_LOGE(kTag, "%.*s: cannot load PNG: %s", static_cast<int>(nameForLog.size()),
                nameForLog.data(), why.c_str());
    }
    return image;
}

std::vector<uint8_t> encode(Encoder encoder, const Image& image) {
    std::vector<uint8_t> out;
    std::string why;
    if (!encodeQuietly(encoder, image, out, why)) {
        VM_LOGE(kTag, "cannot encode PNG: %s", why.c_str());
        return {};
    }
    return out;
}

}  // namespace png

std::optional<Image> decodePng(std::span<const uint8_t> bytes, std::string_view nameForLog) {
    return png::decode(png::kEngineDecoder, bytes, nameForLog);
}

std::optional<Image> decodePngQuietly(std::span<const uint8_t> bytes, std::string& why) {
    return png::decodeQuietly(png::kEngineDecoder, bytes, why);
}

std::optional<Image> loadPngFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!readWhole(path, bytes, why)) {
        VM_LOGE(kTag, "%s: cannot read: %s", path.c_str(), why.c_str());
        return std::nullopt;
    }
    return decodePng(bytes, path);
}

std::vector<uint8_t> encodePng(const Image& image) {
    return png::encode(png::kEngineEncoder, image);
}

bool savePngFile(const Image& image, const std::string& path) {
    std::string why;
    if (!savePngFileQuietly(image, path, why)) {
        VM_LOGE(kTag, "%s: not saved: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool savePngFileQuietly(const Image& image, const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    return encodeQuietly(png::kEngineEncoder, image, bytes, why) &&
           writeReplacing(path, bytes, why);
}

void premultiply(std::span<uint8_t> rgba) {
    const size_t end = rgba.size() / 4 * 4;
    for (size_t i = 0; i < end; i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // (x + 127) / 255 rounds x / 255 to nearest: x / 255 never falls on a half.
        for (size_t k = 0; k < 3; ++k)
            rgba[i + k] = static_cast<uint8_t>((rgba[i + k] * a + 127) / 255);
    }
}

void unpremultiply(std::span<const uint8_t> premultiplied, std::span<uint8_t> straight) {
    const uint8_t* table = unpremultiplyTable().data();
    const size_t end = std::min(premultiplied.size(), straight.size()) / 4 * 4;
    for (size_t i = 0; i < end; i += 4) {
        const uint8_t a = premultiplied[i + 3];
        const uint8_t* row = table + size_t{a} * 256;
        const uint8_t r = row[premultiplied[i]], g = row[premultiplied[i + 1]],
                      b = row[premultiplied[i + 2]];
        straight[i] = r;
        straight[i + 1] = g;
        straight[i + 2] = b;
        straight[i + 3] = a;
    }
}

}  // namespace eng
