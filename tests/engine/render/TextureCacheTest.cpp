/*
 * Checks the texture cache's bookkeeping without files or an engine. The fixture gives a cache a
 * loader that counts the requests for a name and refuses one name, so the tests can tell a cache
 * hit from a fresh load by the counts and by comparing pointers. Log lines are captured to see
 * when a missing picture is reported and when it may be reported again. GoogleTest builds a new
 * fixture for each test, so counts and cached pictures do not carry over.
 */
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

using test::LogCapture;

// A cache whose loader knows a few names and counts how often it is asked.
class TextureCacheTest : public ::testing::Test {
  protected:
    TextureCacheTest() {
        // Any name but the refused one gets a new texture on each call, so two real loads give
        // different pointers. The request is counted before the refusal, so failed loads show up
        // in the counts too.
        cache.setLoader([this](std::string_view name) -> Ptr<Texture> {
            ++asked[std::string(name)];
            if (name == "gone.png") return nullptr;
            return Texture::create(4, 2, std::string(name));
        });
    }
    // The name is matched with its quotes, so a longer name that merely ends the same way is not
    // counted. A line that names the picture twice still counts once.
    size_t missingLines(const LogCapture& log, const std::string& name) const {
        size_t n = 0;
        for (const auto& l : log.lines)
            n += l.message.find("\"" + name + "\"") != std::string::npos ? 1 : 0;
        return n;
    }

    TextureCache cache;
    std::map<std::string, int> asked;
};

TEST_F(TextureCacheTest, ThePlaceholderIsMagentaAndWhiteChecksOfEightPixels) {
    const Texture& p = *cache.placeholder();
    ASSERT_EQ(p.width(), 32);
    ASSERT_EQ(p.height(), 32);
    EXPECT_TRUE(p.isPlaceholder());
    using Px = std::array<int, 4>;
    const Px magenta{255, 0, 255, 255}, white{255, 255, 255, 255};
    struct Probe {
        int x, y;
        Px colour;
    };
    // A probe is magenta when x / 8 + y / 8, in whole numbers, is even. At 23, 31 that is 2 + 3 =
    // 5, so white; at 24, 24 it is 3 + 3 = 6, so magenta. The points sit on both sides of the
    // square edges to catch a shift of one pixel.
    const Probe probes[] = {
        {0, 0, magenta}, {7, 7, magenta},   {8, 0, white},    {0, 8, white},
        {8, 8, magenta}, {15, 0, white},    {16, 0, magenta}, {31, 0, white},
        {0, 31, white},  {31, 31, magenta}, {23, 31, white},  {24, 24, magenta},
    };
    for (const Probe& probe : probes) {
        const uint8_t* px = p.image().pixel(probe.x, probe.y);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ((Px{px[0], px[1], px[2], px[3]}), probe.colour)
            << "at " << probe.x << ", " << probe.y;
    }
}

TEST_F(TextureCacheTest, ALoadedPictureIsAskedForOnceAndKept) {
    const Ptr<Texture> first = cache.load("a.png");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isPlaceholder());
    EXPECT_EQ(cache.load("a.png"), first);
    EXPECT_EQ(asked["a.png"], 1);
    EXPECT_EQ(cache.find("a.png"), first.get());
    // Looking up a name does not load it: the loader would have made this picture, yet the size
    // stays 1.
    EXPECT_EQ(cache.find("b.png"), nullptr);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.isLoadable("a.png"));
    EXPECT_EQ(asked["a.png"], 1);
}

TEST_F(TextureCacheTest, AMissingPictureGivesThePlaceholderAndOneLogLine) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        const Ptr<Texture> t = cache.load("gone.png");
        EXPECT_EQ(t, cache.placeholder());
    }
    // This asks the loader a fourth time, after the three loads, but adds no second line because
    // the name is already reported.
    EXPECT_FALSE(cache.isLoadable("gone.png"));
    EXPECT_EQ(missingLines(log, "gone.png"), 1u);
    EXPECT_EQ(cache.size(), 0u) << "the placeholder is never cached under a name";
    EXPECT_EQ(cache.find("gone.png"), nullptr);
    // Nothing cached, so every load asks again: the file may have turned up since.
    EXPECT_EQ(asked["gone.png"], 4);
}

TEST_F(TextureCacheTest, AnAddedPictureReplacesTheOldAndIsReportedAgainWhenItGoesMissing) {
    LogCapture log;
    cache.load("gone.png");
    cache.add("gone.png", Texture::create(2, 2, "made"));
    EXPECT_EQ(cache.find("gone.png")->name(), "made");
    cache.add("gone.png", Texture::create(3, 3, "again"));
    EXPECT_EQ(cache.find("gone.png")->name(), "again");
    EXPECT_EQ(cache.size(), 1u);
    // A null picture is ignored, not stored as an empty entry.
    cache.add("nothing.png", nullptr);
    EXPECT_EQ(cache.size(), 1u);

    // The test keeps no pointer to the added texture, so the cache is its last holder and drops
    // it. The name has had a picture since its first report, so the failing load below is reported
    // a second time.
    cache.removeUnused();
    EXPECT_EQ(cache.load("gone.png"), cache.placeholder());
    EXPECT_EQ(missingLines(log, "gone.png"), 2u);
}

TEST_F(TextureCacheTest, RemoveUnusedDropsOnlyWhatNothingElseHolds) {
    struct Entry {
        const char* name;
        bool held;
    };
    const Entry entries[] = {{"a.png", true}, {"b.png", false}, {"c.png", true}, {"d.png", false}};
    std::vector<Ptr<Texture>> holders;
    for (const Entry& e : entries) {
        // This local goes at the end of the round, so pictures not pushed into the holders are
        // left with the cache as their one owner.
        Ptr<Texture> t = cache.load(e.name);
        if (e.held) holders.push_back(t);
    }
    ASSERT_EQ(cache.size(), 4u);
    cache.removeUnused();
    EXPECT_EQ(cache.size(), 2u);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(cache.find(e.name) != nullptr, e.held);
    }
    // What is still held stays the same texture.
    EXPECT_EQ(cache.load("a.png"), holders[0]);
    EXPECT_EQ(asked["a.png"], 1);
    EXPECT_EQ(asked["b.png"], 1);
    holders.clear();
    cache.removeUnused();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureCacheTest, RemoveAllForgetsPicturesAndWhichWereReported) {
    LogCapture log;
    // Keeping the old texture alive matters: its address cannot be reused, so a different pointer
    // below proves a new load.
    const Ptr<Texture> held = cache.load("a.png");
    cache.load("gone.png");
    cache.removeAll();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_NE(cache.load("a.png"), held) << "loaded afresh";
    EXPECT_EQ(asked["a.png"], 2);
    cache.load("gone.png");
    EXPECT_EQ(missingLines(log, "gone.png"), 2u);
}

}  // namespace
}  // namespace eng
