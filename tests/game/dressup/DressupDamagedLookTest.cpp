// The dress-up reading look files that are damaged on disk: whatever the file holds, the plain
// part stands in, no placeholder checks show on her face, one error line names the file and
// says why, and nothing is allocated for what a forged header claims.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "dressup/Dressup.h"
#include "engine/render/PngCodec.h"
#include "shell/GameState.h"
#include "tests/game/dressup/DressupFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/EngineFixture.h"

namespace vm {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t crc32Of(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putBe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// A whole, valid PNG of w × h opaque pixels.
Bytes picture(int w, int h) {
    eng::Image image(w, h);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(i * 7);
    return eng::encodePng(image);
}

// A small valid PNG whose header says w × h, with the header's checksum made right again, so
// only the size gives it away.
Bytes claiming(uint32_t w, uint32_t h) {
    Bytes png = picture(4, 4);
    // Signature (8), IHDR length (4) and type (4), then width and height; the chunk's CRC
    // covers type and data (17 bytes) and follows them.
    putBe32(&png[16], w);
    putBe32(&png[20], h);
    putBe32(&png[29], crc32Of(&png[12], 17));
    return png;
}

struct Damage {
    const char* what;
    std::function<Bytes(const Bytes& good)> bytes;
    const char* reason;  // words the error line must give
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.what;
}

struct LookPart {
    const char* file;
    int* flag;
    const char* plain;  // null for the eye shadow, which has no plain stand-in
};

const LookPart kParts[] = {
    {"imageBlushSet1.png", &flgBlush_type, "Dressup_face.png"},
    {"imageMackUpEyebarw.png", &flgEyeBraw_type, "Dressup_eye_brow.png"},
    {"imageMackUpLipstic.png", &flgLips_type, "Dressup_lips.png"},
    {"imageMackUpEyeShadow.png", &flgEyeShadow_type, nullptr},
};

class DressupDamagedLookTest : public test::DressupFixture,
                               public ::testing::WithParamInterface<Damage> {
  protected:
    Bytes goodLook(const std::string& name) {
        saveLook(name);
        std::ifstream in(dataDir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_P(DressupDamagedLookTest, ThePlainPartStandsInWithOneLineAndPlayGoesOn) {
    const Damage& damage = GetParam();
    for (const LookPart& part : kParts) {
        SCOPED_TRACE(part.file);
        clearCarriedLook();
        const Bytes good = goodLook(part.file);
        const Bytes bad = damage.bytes(good);
        std::ofstream(dataDir / part.file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bad.data()),
                   static_cast<std::streamsize>(bad.size()));
        *part.flag = 1;
        engine.textures().removeAll();

        eng::test::LogCapture log;
        Dressup& d = open();
        std::vector<std::string> errors;
        for (const auto& line : log.lines) {
            if (line.level == eng::LogLevel::Error) errors.push_back(line.message);
        }
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no line" : errors[1]);
        EXPECT_NE(errors[0].find((dataDir / part.file).string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("the plain part stands in"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(damage.reason), std::string::npos) << errors[0];

        EXPECT_EQ(placeholdersShown(), 0u);
        EXPECT_TRUE(showing(part.file).empty());
        if (part.plain) {
            EXPECT_EQ(showing(part.plain).size(), 1u);
        } else {
            EXPECT_EQ(d.eyeShadow(), nullptr);
        }
        // Play goes on: a dress is put on as ever.
        seconds(2.0);
        tapOn(d.thumbnail(Dressup::Dress, 3));
        seconds(0.6);
        EXPECT_EQ(d.wearer(Dressup::Dress)->fileName(), "Dressup_1_3.png");
        director().shutdown();
    }
}

std::string settingsText() {
    return "# velvetmirror settings 1\ni MyMultiLanguageID=4\n# end 1 crc32=00000000\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DressupDamagedLookTest,
    ::testing::Values(
        Damage{"zero length", [](const Bytes&) { return Bytes{}; }, "empty file"},
        Damage{"truncated", [](const Bytes& g) { return Bytes(g.begin(), g.begin() + 60); },
               "cannot"},
        Damage{"cut before its end chunk",
               [](const Bytes& g) { return Bytes(g.begin(), g.end() - 12); }, "cannot"},
        Damage{"random bytes",
               [](const Bytes&) {
                   Bytes b(3000);
                   uint32_t s = 99;
                   for (uint8_t& v : b) {
                       s = s * 1103515245u + 12345u;
                       v = static_cast<uint8_t>(s >> 23);
                   }
                   return b;
               },
               "cannot"},
        Damage{"a valid picture of the wrong size", [](const Bytes&) { return picture(40, 30); },
               "40 x 30 pixels"},
        Damage{"a header claiming 100000 by 100000",
               [](const Bytes&) { return claiming(100000, 100000); }, "16384x16384 limit"},
        Damage{"a header claiming 8000 by 4000 in a few bytes",
               [](const Bytes&) { return claiming(8000, 4000); }, "cannot hold"},
        Damage{"the settings file",
               [](const Bytes&) {
                   const std::string text = settingsText();
                   return Bytes(text.begin(), text.end());
               },
               "cannot"}),
    eng::test::caseName<Damage>);

}  // namespace
}  // namespace vm
