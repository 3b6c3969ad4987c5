// Several pictures saved at once: each result comes back in the order the pictures were given,
// whichever save finished first; a failed one keeps its earlier file and says why, without
// touching the others; and a batch that goes away waits for its saves.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/FileFaults.h"
#include "engine/render/PngCodec.h"
#include "engine/render/PngSaveBatch.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Opaque noise, so premultiplying changes nothing and a save and a load give it back.
Image picture(int w, int h, uint32_t seed) {
    Image image(w, h);
    uint32_t s = seed * 2654435761u + 3;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        s = s * 1664525u + 1013904223u;
        image.rgba[i] = static_cast<uint8_t>(s >> 24);
        image.rgba[i + 1] = static_cast<uint8_t>(s >> 16);
        image.rgba[i + 2] = static_cast<uint8_t>(s >> 8);
        image.rgba[i + 3] = 255;
    }
    return image;
}

class PngSaveBatchTest : public ::testing::Test {
  protected:
    PngSaveBatchTest() {
        std::string pattern = (fs::path(testing::TempDir()) / "vm-batch-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        EXPECT_FALSE(folder.empty());
    }
    ~PngSaveBatchTest() override {
        posix::disarmFaults();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string path(const std::string& name) const { return (fs::path(folder) / name).string(); }
    size_t entries() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
            ++n;
        return n;
    }
    std::string folder;
};

TEST_F(PngSaveBatchTest, ResultsComeInOrderAndAFailedSaveKeepsOnlyItsEarlierFile) {
    // The large picture first, so that it is likely to finish last.
    const int sizes[][2] = {{700, 800}, {30, 20}, {120, 40}, {9, 9}};
    ASSERT_TRUE(savePngFile(picture(5, 5, 99), path("p1.png")));
    posix::FileFault fault{posix::FileCall::Rename, 1, EACCES, 0, true};
    fault.file = "p1.png";
    posix::ScopedFileFault disk(fault);
    test::LogCapture log;
    PngSaveBatch batch;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(batch.add(picture(sizes[i][0], sizes[i][1], static_cast<uint32_t>(i)),
                            path("p" + std::to_string(i) + ".png")),
                  static_cast<size_t>(i));
    }
    EXPECT_EQ(batch.size(), 4u);
    const std::vector<PngSaveBatch::Result> results = batch.finish();
    EXPECT_EQ(batch.size(), 0u);
    EXPECT_TRUE(log.lines.empty()) << "the owner says what happened";
    ASSERT_EQ(results.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].path, path("p" + std::to_string(i) + ".png"));
        EXPECT_EQ(results[i].saved, i != 1);
        const std::optional<Image> back = loadPngFile(results[i].path);
        ASSERT_TRUE(back);
        const Image expected = i == 1 ? picture(5, 5, 99)
                                      : picture(sizes[i][0], sizes[i][1], static_cast<uint32_t>(i));
        EXPECT_EQ(back->rgba, expected.rgba);
    }
    EXPECT_TRUE(results[0].why.empty());
    EXPECT_NE(results[1].why.find(std::strerror(EACCES)), std::string::npos) << results[1].why;
    EXPECT_EQ(entries(), 4u) << "no temporary file is left";
}

TEST_F(PngSaveBatchTest, ABatchThatGoesAwayWaitsForItsSaves) {
    {
        PngSaveBatch batch;
        batch.add(picture(600, 600, 1), path("a.png"));
        batch.add(picture(60, 60, 2), path("b.png"));
    }
    // Nothing was still writing once the batch was gone: both are whole, nothing else is there.
    EXPECT_EQ(loadPngFile(path("a.png"))->rgba, picture(600, 600, 1).rgba);
    EXPECT_EQ(loadPngFile(path("b.png"))->rgba, picture(60, 60, 2).rgba);
    EXPECT_EQ(entries(), 2u);
}

TEST_F(PngSaveBatchTest, APictureThatCannotBeEncodedFailsWithItsReason) {
    PngSaveBatch batch;
    batch.add(Image(), path("empty.png"));
    const std::vector<PngSaveBatch::Result> results = batch.finish();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].saved);
    EXPECT_NE(results[0].why.find("cannot be encoded"), std::string::npos) << results[0].why;
    EXPECT_EQ(entries(), 0u);
}

}  // namespace
}  // namespace eng
