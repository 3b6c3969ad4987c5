// Pictures decoded after their load: a texture asked for before its decode has finished (or
// begun) still shows exactly the file's pixels; one dropped before its turn is never decoded
// and leaves nothing behind; a file whose data is broken behind a good header shows the
// placeholder's checks at the promised size with one error line, and tryLoad gives nothing;
// spare-time decoding keeps to its deadline; an odd header is decoded on the spot as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/FileLookup.h"
#include "engine/render/PendingPixels.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/render/png/PngBackends.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Clock = PictureDecoder::Clock;

// Straight pixels with varied alpha, so that premultiplying shows in the result.
Image straightPicture(int w, int h, int seed) {
    Image image(w, h);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<uint8_t>(
            i % 4 == 3 ? 60 + (i / 4 + seed) % 190 : (i * 7 + static_cast<size_t>(seed)) % 256);
    return image;
}

// As the artists' tools write them (libpng decodes these), unlike the engine's own saves.
Bytes shippedFile(int w, int h, int seed) {
    return png::encodeCompact(straightPicture(w, h, seed));
}

// The pixels a load at once gives, found apart from the decoder under test.
Image expectedPixels(const Bytes& file) {
    std::optional<Image> image = decodePng(file, "expected");
    EXPECT_TRUE(image.has_value());
    return image ? *image : Image();
}

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path suiteFolder() {
    // tests/engine/render/ -> tests/data/pngsuite
    const fs::path tests = fs::path(__FILE__).parent_path().parent_path().parent_path();
    return (tests / "data" / "pngsuite").lexically_normal();
}

// Whoever runs the decode first does it; every later run, from any side, is told it did not,
// which is what the decoder's counts and its spare-time estimate rest on.
TEST(PendingPixels, OnlyTheFirstRunDecodesAndDoneSaysWhenItHas) {
    const Bytes file = shippedFile(9, 7, 4);
    PendingPixels pixels(file, 9, 7);
    EXPECT_FALSE(pixels.done());
    EXPECT_TRUE(pixels.run());
    EXPECT_TRUE(pixels.done());
    EXPECT_FALSE(pixels.run());
    std::string why;
    const std::optional<Image> image = pixels.take(why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->rgba, expectedPixels(file).rgba);
}

TEST(PictureDecoder, APictureReadBeforeItsDecodeHasExactlyTheFilesPixels) {
    PictureDecoder decoder(0);  // no threads: only the reader can decode it
    Bytes file = shippedFile(37, 21, 3);
    const Image expected = expectedPixels(file);
    Ptr<Texture> t = decoder.defer(file, "early.png");
    ASSERT_TRUE(t);
    EXPECT_TRUE(file.empty()) << "the bytes went to the pending pixels";
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->width(), 37) << "the size comes from the header at once";
    EXPECT_EQ(t->height(), 21);
    EXPECT_EQ(t->name(), "early.png");
    EXPECT_EQ(decoder.waiting(), 1u);
    EXPECT_EQ(t->image().rgba, expected.rgba);
    EXPECT_TRUE(t->hasPixels());
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(decoder.counts().decoded, 0u) << "the reader decoded it, not the queue";
    // Its turn in the queue comes after: nothing is decoded twice.
    EXPECT_EQ(decoder.decodeFor(Clock::now() + std::chrono::hours(1)), 0);
    EXPECT_EQ(decoder.waiting(), 0u);
}

TEST(PictureDecoder, WorkersDecodeWhileReadersAskAtAnyMoment) {
    PictureDecoder decoder(3);
    std::vector<Image> expected;
    std::vector<Ptr<Texture>> textures;
    for (int i = 0; i < 24; ++i) {
        Bytes file = shippedFile(64 + i * 9, 48 + i * 5, i);
        expected.push_back(expectedPixels(file));
        textures.push_back(decoder.defer(file, "p" + std::to_string(i) + ".png"));
        ASSERT_TRUE(textures.back());
    }
    EXPECT_EQ(decoder.workerCount(), 3);
    // Read in the reverse order: the last are likely still waiting, the first decoded or under way.
    for (int i = 23; i >= 0; --i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textures[static_cast<size_t>(i)]->image().width,
                  expected[static_cast<size_t>(i)].width);
        EXPECT_EQ(textures[static_cast<size_t>(i)]->image().rgba,
                  expected[static_cast<size_t>(i)].rgba);
    }
}

TEST(PictureDecoder, AReaderWaitsForTheDecodeAWorkerHasBegun) {
    PictureDecoder decoder(1);
    Bytes file = shippedFile(1600, 1200, 6);  // long enough to be caught under way
    const Image expected = expectedPixels(file);
    Ptr<Texture> t = decoder.defer(file, "big.png");
    // Taken off the queue: the worker has it.
    while (decoder.waiting() != 0)
        std::this_thread::yield();
    EXPECT_EQ(t->image().rgba, expected.rgba);
    // The worker counts its decode after it has handed the pixels over, so the reader may
    // wake before the count is made.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (decoder.counts().decoded == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(decoder.counts().decoded, 1u) << "the worker's decode, not a second one";
}

TEST(PictureDecoder, PixelsOfAnotherSizeThanTheHeaderPromisedAreRefused) {
    const Bytes file = shippedFile(12, 10, 2);
    const struct { int width, height; } promises[] = {{13, 10}, {12, 9}, {11, 11}};
    for (const auto& promise : promises) {
        PendingPixels pixels(file, promise.width, promise.height);
        std::string why;
        EXPECT_FALSE(pixels.take(why).has_value());
        EXPECT_NE(why.find("12x10"), std::string::npos) << why;
    }
    PendingPixels right(file, 12, 10);
    std::string why;
    EXPECT_TRUE(right.take(why).has_value()) << why;
}

TEST(PictureDecoder, ChangingPendingPixelsStartsFromTheDecodedOnes) {
    PictureDecoder decoder(0);
    Bytes file = shippedFile(9, 9, 5);
    const Image expected = expectedPixels(file);
    Ptr<Texture> t = decoder.defer(file, "canvas.png");
    Image& pixels = t->mutableImage(PixelBox{0, 0, 1, 1});
    EXPECT_EQ(pixels.rgba, expected.rgba);
    EXPECT_EQ(t->version(), 1u);
}

TEST(PictureDecoder, APictureDroppedBeforeItsTurnIsNeverDecodedAndLeavesNothing) {
    PictureDecoder decoder(0);
    {
        Bytes a = shippedFile(300, 200, 1), b = shippedFile(30, 20, 2);
        Ptr<Texture> gone = decoder.defer(a, "gone.png");
        Ptr<Texture> kept = decoder.defer(b, "kept.png");
        ASSERT_TRUE(gone && kept);
        gone = nullptr;  // the scene that asked went before the decode
        EXPECT_EQ(decoder.waiting(), 2u);
        EXPECT_EQ(decoder.decodeFor(Clock::now() + std::chrono::hours(1)), 1);
        const PictureDecoder::Counts c = decoder.counts();
        EXPECT_EQ(c.deferred, 2u);
        EXPECT_EQ(c.decoded, 1u);
        EXPECT_EQ(c.dropped, 1u);
        EXPECT_EQ(decoder.waiting(), 0u);
        EXPECT_TRUE(kept->image().rgba.size() == 30u * 20u * 4u);
    }
}

TEST(PictureDecoder, TexturesOutliveTheirDecoderAndStillGetTheirPixels) {
    Bytes file = shippedFile(40, 30, 7);
    const Image expected = expectedPixels(file);
    Ptr<Texture> t;
    Ptr<Texture> dropped;
    {
        PictureDecoder decoder(2);
        t = decoder.defer(file, "late.png");
        Bytes other = shippedFile(500, 400, 8);
        dropped = decoder.defer(other, "dropped.png");
        dropped = nullptr;
    }  // the workers stop; whatever they held is let go
    EXPECT_EQ(t->image().rgba, expected.rgba);
}

TEST(PictureDecoder, SpareTimeDecodingKeepsToItsDeadline) {
    PictureDecoder decoder(0);
    std::vector<Ptr<Texture>> textures;
    for (int i = 0; i < 6; ++i) {
        Bytes file = shippedFile(200, 150, i);
        textures.push_back(decoder.defer(file, "s" + std::to_string(i) + ".png"));
    }
    EXPECT_EQ(decoder.decodeFor(Clock::now()), 0) << "no time, nothing begun";
    EXPECT_EQ(decoder.waiting(), 6u);
    EXPECT_EQ(decoder.decodeFor(Clock::now() + std::chrono::hours(1)), 6);
    EXPECT_EQ(decoder.counts().decoded, 6u);
    for (const Ptr<Texture>& t : textures)
        EXPECT_EQ(t->image().rgba.size(), 200u * 150u * 4u);
}

TEST(PictureDecoder, WithWorkersSpareTimeLeavesTheDecodingToThem) {
    PictureDecoder decoder(1);
    Bytes file = shippedFile(20, 20, 1);
    Ptr<Texture> t = decoder.defer(file, "w.png");
    EXPECT_EQ(decoder.decodeFor(Clock::now() + std::chrono::hours(1)), 0);
    EXPECT_EQ(t->image().width, 20);
}

TEST(PictureDecoder, AnOddOrForeignHeaderIsLeftToTheCaller) {
    PictureDecoder decoder(0);
    Bytes good = shippedFile(8, 8, 1);
    const struct {
        const char* what;
        size_t at;
        uint8_t value;
    } forgeries[] = {
        {"not a PNG signature", 0, 'X'},
        {"a chunk other than IHDR first", 12, 'X'},
        {"a colour type that does not exist", 25, 5},
        {"a bit depth its colour type has not", 24, 3},
        {"an interlace method that does not exist", 28, 2},
        {"a width of zero", 16, 0},
    };
    for (const auto& f : forgeries) {
        SCOPED_TRACE(f.what);
        Bytes bytes = good;
        if (f.at == 16) {
            bytes[16] = bytes[17] = bytes[18] = bytes[19] = 0;
        } else {
            bytes[f.at] = f.value;
        }
        const Bytes before = bytes;
        EXPECT_FALSE(decoder.defer(bytes, "odd.png"));
        EXPECT_EQ(bytes, before) << "the caller decodes these bytes itself";
    }
    // Depths a colour type has not, on files that are good otherwise.
    const struct {
        const char* file;
        uint8_t depth;
    } depths[] = {{"basn0g08.png", 3}, {"basn0g08.png", 32}, {"basn3p08.png", 16},
                  {"basn3p08.png", 3}, {"basn2c08.png", 4},  {"basn6a08.png", 1}};
    for (const auto& d : depths) {
        SCOPED_TRACE(std::string(d.file) + " at depth " + std::to_string(d.depth));
        Bytes bytes = readFile(suiteFolder() / d.file);
        ASSERT_GT(bytes.size(), 29u);
        bytes[24] = d.depth;
        EXPECT_FALSE(decoder.defer(bytes, d.file));
    }
    Bytes cut(good.begin(), good.begin() + 30);
    EXPECT_FALSE(decoder.defer(cut, "cut.png")) << "no whole header";
    decoder.setDeferring(false);
    EXPECT_FALSE(decoder.defer(good, "good.png")) << "deferring switched off";
    EXPECT_EQ(decoder.counts().deferred, 0u);
}

// Every kind of PNG there is: each good one is deferred and ends with the pixels a load at once
// gives; no broken one ends as a picture, whether refused at its header or after its decode.
TEST(PictureDecoder, EveryPngSuiteFileEndsAsALoadAtOnceWouldHaveIt) {
    PictureDecoder decoder(0);
    int good = 0, broken = 0;
    for (const auto& entry : fs::directory_iterator(suiteFolder())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(name);
        Bytes bytes = readFile(entry.path());
        std::string why;
        const std::optional<Image> atOnce = decodePngQuietly(bytes, why);
        Ptr<Texture> t = decoder.defer(bytes, name);
        if (name[0] != 'x') {
            ++good;
            ASSERT_TRUE(atOnce.has_value()) << why;
            ASSERT_TRUE(t) << "a good header is deferred";
            EXPECT_EQ(t->width(), atOnce->width);
            EXPECT_EQ(t->height(), atOnce->height);
            EXPECT_EQ(t->image().rgba, atOnce->rgba);
            EXPECT_FALSE(t->isPlaceholder());
        } else {
            ++broken;
            EXPECT_FALSE(atOnce.has_value());
            if (t) {
                test::LogCapture log;
                EXPECT_TRUE(t->isPlaceholder());
                EXPECT_FALSE(t->failure().empty());
            }
        }
    }
    EXPECT_GT(good, 100);
    EXPECT_GT(broken, 10);
}

class DeferredLoadTest : public test::EngineFixture {
  protected:
    DeferredLoadTest() {
        std::string pattern = (fs::path(testing::TempDir()) / "vm-deferred-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        engine.files().setAssetFolders({folder});
        engine.pictures().setWorkers(0);  // the test decides when pixels are read
    }
    ~DeferredLoadTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void write(const std::string& name, const Bytes& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // A file whose header is whole and whose pixel data stops short.
    Bytes brokenBehindItsHeader(int w, int h) {
        Bytes b = shippedFile(w, h, 4);
        b.resize(b.size() / 2);
        return b;
    }
    std::string folder;
};

TEST_F(DeferredLoadTest, ALoadReturnsAtOnceAndItsPixelsAreTheFilesWhenDrawn) {
    const Bytes file = shippedFile(50, 40, 9);
    write("girl.png", file);
    Ptr<Texture> t = engine.textures().load("girl.png");
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->width(), 50);
    EXPECT_EQ(engine.textures().load("girl.png"), t);
    EXPECT_EQ(t->image().rgba, expectedPixels(file).rgba);
}

TEST_F(DeferredLoadTest, TicksDecodeWaitingPicturesInTheirSpareTime) {
    write("a.png", shippedFile(60, 60, 1));
    write("b.png", shippedFile(60, 60, 2));
    Ptr<Texture> a = engine.textures().load("a.png"), b = engine.textures().load("b.png");
    EXPECT_EQ(engine.pictures().waiting(), 2u);
    ticks(1);  // an empty scene leaves nearly all of the tick spare
    EXPECT_EQ(engine.pictures().waiting(), 0u);
    EXPECT_EQ(engine.pictures().counts().decoded, 2u);
}

TEST_F(DeferredLoadTest, BrokenDataBehindAGoodHeaderShowsChecksWithOneLine) {
    write("broken.png", brokenBehindItsHeader(40, 24));
    test::LogCapture log;
    Ptr<Texture> t = engine.textures().load("broken.png");
    EXPECT_EQ(t->width(), 40);
    EXPECT_TRUE(log.lines.empty()) << "nothing is known to be wrong until the pixels are read";
    const Image& shown = t->image();
    EXPECT_TRUE(t->isPlaceholder());
    ASSERT_EQ(shown.rgba.size(), 40u * 24u * 4u);
    // The placeholder's checks: magenta at the corner, white eight pixels along.
    EXPECT_EQ(std::vector<uint8_t>(shown.pixel(0, 0), shown.pixel(0, 0) + 4),
              (std::vector<uint8_t>{255, 0, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(shown.pixel(8, 0), shown.pixel(8, 0) + 4),
              (std::vector<uint8_t>{255, 255, 255, 255}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find("\"broken.png\""), std::string::npos);
    EXPECT_NE(log.lines[0].message.find("placeholder"), std::string::npos);
    t->image();
    engine.textures().load("broken.png")->image();
    EXPECT_EQ(log.lines.size(), 1u) << "said once, not every frame";
    std::string why;
    EXPECT_EQ(engine.textures().tryLoad("broken.png", &why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(engine.textures().isLoadable("broken.png"));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(DeferredLoadTest, AQuietQuestionFirstLeavesTheLineToTheFirstShowing) {
    write("broken.png", brokenBehindItsHeader(16, 16));
    test::LogCapture log;
    std::string why;
    EXPECT_EQ(engine.textures().tryLoad("broken.png", &why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(log.lines.empty());
    Ptr<Texture> t = engine.textures().load("broken.png");
    EXPECT_TRUE(t->isPlaceholder());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].message.find(why), std::string::npos) << log.lines[0].message;
    engine.textures().load("broken.png");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(DeferredLoadTest, AGoneScenesWaitingPicturesAreFreedUndecoded) {
    write("bg.png", shippedFile(400, 300, 3));
    Ptr<Texture> t = engine.textures().load("bg.png");
    t = nullptr;
    engine.textures().removeUnused();
    EXPECT_EQ(engine.textures().find("bg.png"), nullptr);
    ticks(1);
    EXPECT_EQ(engine.pictures().counts().decoded, 0u);
    EXPECT_EQ(engine.pictures().counts().dropped, 1u);
}

}  // namespace
}  // namespace eng
