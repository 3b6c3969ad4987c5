#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/PngCodec.h"
#include "tests/support/EngineFixture.h"

// Every PngSuite image against its reference decode, and every corrupt one refused. The
// images and the reference decodes are kept in tests/data/pngsuite with their licence.
namespace eng {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;

fs::path suiteFolder() {
    // tests/engine/render/ -> tests/data/pngsuite
    const fs::path tests = fs::path(__FILE__).parent_path().parent_path().parent_path();
    return (tests / "data" / "pngsuite").lexically_normal();
}

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names (without .png) of the suite's corrupt images, or of all the others. A single
// empty name stands for missing data, so that the test fails saying so instead of quietly
// running nothing.
std::vector<std::string> suiteNames(bool corrupt) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(suiteFolder(), ec)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".png") continue;
        const std::string stem = p.stem().string();
        if ((stem[0] == 'x') == corrupt) names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back("");
    return names;
}

std::string nameOf(const ::testing::TestParamInfo<std::string>& info) {
    return info.param.empty() ? std::string("SuiteMissing") : info.param;
}

std::string missingSuite() {
    return "PngSuite not found at " + suiteFolder().string() +
           " (it is part of the repository: is the checkout complete?)";
}

// The width and height stored in a PNG header.
std::pair<int, int> headerSize(const std::vector<uint8_t>& png) {
    auto be32 = [&](size_t at) {
        return static_cast<int>(uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 |
                                uint32_t{png[at + 2]} << 8 | png[at + 3]);
    };
    return {be32(16), be32(20)};
}

class PngSuiteImage : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuiteImage, DecodesToTheReference) {
    const std::string& name = GetParam();
    if (name.empty()) FAIL() << missingSuite();
    const fs::path png = suiteFolder() / (name + ".png");
    const std::vector<uint8_t> bytes = readFile(png);
    ASSERT_GE(bytes.size(), 24u);

    LogCapture log;
    const std::optional<Image> image = loadPngFile(png.string());
    ASSERT_TRUE(image.has_value()) << (log.lines.empty() ? "" : log.lines[0].message);
    EXPECT_TRUE(log.lines.empty());
    const auto [w, h] = headerSize(bytes);
    ASSERT_EQ(image->width, w);
    ASSERT_EQ(image->height, h);
    ASSERT_EQ(image->rgba.size(), static_cast<size_t>(w) * h * 4);

    // Gamma and chromaticity images have no reference; that they load whole is the test.
    const fs::path refPath = suiteFolder() / "ref" / (name + ".rgba");
    if (!fs::exists(refPath)) return;
    std::vector<uint8_t> ref = readFile(refPath);
    ASSERT_EQ(ref.size(), image->rgba.size()) << refPath;
    premultiply(ref);

    size_t differing = 0;
    std::string first;
    for (size_t i = 0; i < ref.size(); ++i) {
        if (std::abs(int{image->rgba[i]} - int{ref[i]}) <= 1) continue;
        if (differing++ == 0) {
            const size_t px = i / 4;
            first = "pixel (" + std::to_string(px % static_cast<size_t>(w)) + ", " +
                    std::to_string(px / static_cast<size_t>(w)) + ") channel " +
                    std::to_string(i % 4) + ": " + std::to_string(image->rgba[i]) + ", reference " +
                    std::to_string(ref[i]);
        }
    }
    EXPECT_EQ(differing, 0u) << "first difference at " << first;
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteImage, ::testing::ValuesIn(suiteNames(false)), nameOf);

class PngSuiteCorrupt : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuiteCorrupt, RefusedWithOneError) {
    const std::string& name = GetParam();
    if (name.empty()) FAIL() << missingSuite();
    const fs::path png = suiteFolder() / (name + ".png");

    LogCapture log;
    const std::optional<Image> image = loadPngFile(png.string());
    // xcsn0g01's only fault is the checksum of its image data; loading it is allowed.
    if (image && name == "xcsn0g01") {
        EXPECT_EQ(image->rgba.size(), static_cast<size_t>(image->width) * image->height * 4);
        return;
    }
    EXPECT_FALSE(image.has_value());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find(name + ".png"), std::string::npos) << log.lines[0].message;
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteCorrupt, ::testing::ValuesIn(suiteNames(true)), nameOf);

// The lists above come from the folder, so a partial copy of the data would pass quietly.
TEST(PngSuiteData, IsComplete) {
    ASSERT_TRUE(fs::exists(suiteFolder())) << missingSuite();
    size_t images = 0, references = 0;
    for (const auto& e : fs::directory_iterator(suiteFolder()))
        images += e.path().extension() == ".png";
    for (const auto& e : fs::directory_iterator(suiteFolder() / "ref"))
        references += e.path().extension() == ".rgba";
    EXPECT_EQ(images, 175u);
    EXPECT_EQ(references, 141u);
}

}  // namespace
}  // namespace eng
