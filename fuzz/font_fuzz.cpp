// Lays out and draws fuzzed text in fonts named by the fuzzer, through the font map.
//
// Input: [name length n][n bytes of font name][size][width][flags][text...]. Names the map
// knows come from the seeds; anything else must fall back to the default sans.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"

namespace {

bool setUp() {
    // Every run would otherwise print its clamping and fallback lines.
    eng::setLogSink([](eng::LogLevel, std::string_view, std::string_view) {});
    return !eng::FontLibrary::shared().map().source().empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool mapFound = setUp();
    if (!mapFound) __builtin_trap();  // fuzzing only the built-in map would miss the point
    if (size < 4) return 0;

    const size_t nameLength = data[0] % 48;
    if (size < 1 + nameLength + 3) return 0;
    const std::string_view fontName(reinterpret_cast<const char*>(data + 1), nameLength);
    const uint8_t* params = data + 1 + nameLength;
    const std::string_view text(reinterpret_cast<const char*>(params + 3),
                                size - 1 - nameLength - 3);

    eng::TextStyle style;
    style.fontName = std::string(fontName);
    // Mostly sensible sizes, with zero and negative ones in reach to exercise the clamps.
    style.fontSize = static_cast<float>(params[0] % 96) - 8.0f;
    // Boxes stay small: pixel loops dominate the run time and big pictures add no paths.
    style.width = static_cast<float>(params[1]) * 2.0f;
    const uint8_t flags = params[2];
    if (flags & 0x01) style.height = style.width / 4 + 1;
    style.hAlign = static_cast<eng::TextHAlignment>((flags >> 1) % 3);
    style.vAlign = static_cast<eng::TextVAlignment>((flags >> 3) % 3);

    const eng::TextLayout layout = eng::layoutText(text, style);
    if (layout.width < 0 || layout.height < 0 || layout.width > eng::kMaxTextPictureSide ||
        layout.height > eng::kMaxTextPictureSide) {
        __builtin_trap();
    }
    for (const eng::LaidGlyph& g : layout.glyphs) {
        if (g.cluster < 0 || g.cluster >= static_cast<int>(layout.text.size())) __builtin_trap();
    }
    const eng::TextCoverage coverage = eng::rasterizeText(layout);
    const eng::Image image = eng::colorizeText(coverage, eng::Color3{250, 120, 30});
    if (image.rgba.size() != static_cast<size_t>(layout.width) * layout.height * 4 &&
        !coverage.empty()) {
        __builtin_trap();
    }
    (void)eng::measureSingleLineWidth(text, fontName, style.fontSize);

    if (flags & 0x20) {
        // The node path too: building, then changing what shows.
        eng::Ptr<eng::Label> label =
            eng::Label::create(text, fontName, style.fontSize, {style.width, style.height});
        label->setColor({1, 2, 3});
        label->setDimensions(style.height, style.width);
        label->setString(text.substr(0, text.size() / 2));
    }
    return 0;
}
