/*
 * Checks how skeletons are loaded, from text to posed bones. Atlas text and skeleton JSON first go
 * straight to their parsers, which return null and fill an error string on bad input; good data is
 * then posed at chosen times and compared with values worked by hand. The last part goes through
 * SkeletonNode, with an in-memory table in place of the disk, where a failure shows as a null node
 * and one log line. Tables of cases feed the parameterised tests, so a new format variant or
 * defect is usually just a new row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/base/LoadedAhead.h"
#include "engine/fx/skeleton/Skeleton.h"
#include "engine/fx/skeleton/SkeletonAtlas.h"
#include "engine/fx/skeleton/SkeletonJson.h"
#include "engine/fx/skeleton/SkeletonNode.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

using test::EngineFixture;
using test::LogCapture;

// --- atlas -------------------------------------------------------------------------------

// The same page written the way older and newer exporters write it.
constexpr const char* kOldAtlas =
    "\r\npage.png\r\nsize: 64,32\r\nformat: RGBA8888\r\nfilter: Linear,Nearest\r\n"
    "repeat: none\r\n"
    "body\r\n  rotate: false\r\n  xy: 2, 2\r\n  size: 20, 10\r\n  orig: 20, 10\r\n"
    "  offset: 0, 0\r\n  index: -1\r\n"
    "arm\r\n  rotate: true\r\n  xy: 24, 2\r\n  size: 10, 30\r\n  orig: 10, 30\r\n"
    "  offset: 0, 0\r\n  index: -1\r\n"
    "eye\r\n  rotate: false\r\n  xy: 2, 14\r\n  size: 6, 4\r\n  orig: 10, 8\r\n"
    "  offset: 3, 1\r\n  index: 0\r\n"
    "eye\r\n  rotate: false\r\n  xy: 10, 14\r\n  size: 6, 4\r\n  orig: 10, 8\r\n"
    "  offset: 3, 1\r\n  index: 1\r\n";

// bounds packs x, y, width and height into one line, and offsets packs the offset and the original
// size, so "3, 1, 10, 8" stands for offset 3, 1 and orig 10, 8 above. rotate is given in degrees,
// with 90 meaning the same as true. The numbers have to match the older text, as one test checks
// both.
constexpr const char* kNewAtlas =
    "page.png\n\tsize: 64, 32\n\tfilter: Linear, Nearest\n\tpma: true\n"
    "body\n\tbounds: 2, 2, 20, 10\n"
    "arm\n\tbounds: 24, 2, 10, 30\n\trotate: 90\n"
    "eye\n\tbounds: 2, 14, 6, 4\n\toffsets: 3, 1, 10, 8\n\tindex: 0\n"
    "eye\n\tbounds: 10, 14, 6, 4\n\toffsets: 3, 1, 10, 8\n\tindex: 1\n";

class SkeletonAtlasLayouts : public ::testing::TestWithParam<const char*> {};

// Both texts must give the same pages and regions, so nothing here may depend on the layout, the
// line endings or the blank line that opens the older one.
TEST_P(SkeletonAtlasLayouts, ReadPagesAndRegions) {
    std::string error;
    auto atlas = SkeletonAtlas::parse(GetParam(), error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->pages().size(), 1u);
    const SkeletonAtlasPage& page = atlas->pages()[0];
    EXPECT_EQ(page.name, "page.png");
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.height, 32);
    // The filter line names the minifying filter first and the magnifying one second. The two
    // differ in both texts, so a swap would show.
    EXPECT_EQ(page.minFilter, "Linear");
    EXPECT_EQ(page.magFilter, "Nearest");

    const SkeletonAtlasRegion* body = atlas->findRegion("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->pageRect(), Rect(2, 2, 20, 10));
    EXPECT_EQ(body->originalWidth, 20);  // no orig line in the newer layout: the size
    EXPECT_FALSE(body->rotate);

    // Turned on the page: 10×30 as seen, 30×10 texels there; it would not fit unturned.
    const SkeletonAtlasRegion* arm = atlas->findRegion("arm");
    ASSERT_TRUE(arm);
    EXPECT_TRUE(arm->rotate);
    EXPECT_EQ(arm->width, 10);
    EXPECT_EQ(arm->height, 30);
    EXPECT_EQ(arm->pageRect(), Rect(24, 2, 30, 10));

    // Sequence frames share a name; the first one is the region of that name.
    const SkeletonAtlasRegion* eye = atlas->findRegion("eye");
    ASSERT_TRUE(eye);
    // Two regions are called eye, at x 2 and x 10; index 0 and x 2 identify the first.
    EXPECT_EQ(eye->index, 0);
    EXPECT_EQ(eye->x, 2);
    EXPECT_EQ(eye->originalWidth, 10);
    EXPECT_EQ(eye->originalHeight, 8);
    EXPECT_EQ(eye->offsetX, 3);
    EXPECT_EQ(eye->offsetY, 1);
    // Both eye frames are kept in the list, although a search by name reaches only the first.
    EXPECT_EQ(atlas->regions().size(), 4u);
    EXPECT_EQ(atlas->findRegion("nose"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SkeletonOldAndNew, SkeletonAtlasLayouts,
                         ::testing::Values(kOldAtlas, kNewAtlas));

// The blank line ends the first page, so b.png opens a second page and is not taken for another
// region of a.png. Regions refer to their page by its index in pages().
TEST(SkeletonAtlas, RegionsFindTheirPageAfterABlankLine) {
    std::string error;
    auto atlas = SkeletonAtlas::parse(
        "a.png\nsize: 8,8\nx\n  xy: 0, 0\n  size: 8, 8\n\n"
        "b.png\nsize: 4,4\ny\n  xy: 1, 1\n  size: 2, 2\n",
        error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->pages().size(), 2u);
    EXPECT_EQ(atlas->pages()[1].name, "b.png");
    EXPECT_EQ(atlas->findRegion("x")->page, 0);
    EXPECT_EQ(atlas->findRegion("y")->page, 1);
}

// why is only a part of the expected message, so the rest of the wording can change freely. label
// becomes part of the test's name.
struct BrokenAtlas {
    const char* label;
    const char* text;
    const char* why;
};

// Rows about a single bad number leave out the page size, so the complaint cannot come from the
// page's bounds. In outside_page the region ends at 60 + 10 = 70 on a page 64 wide. In
// turned_outside_page the 40 by 10 region would fit as written, but turned it covers 10 by 40 on a
// page only 32 high.
const BrokenAtlas kBrokenAtlases[] = {
    {"empty", "", "no pages"},
    {"key_for_page_name", "size: 4,4\n", "expected a page file name"},
    {"negative_size", "p.png\nr\n  xy: 0, 0\n  size: -4, 10\n", "out of range"},
    {"huge_size", "p.png\nr\n  xy: 0, 0\n  size: 100000, 10\n", "out of range"},
    {"huge_page", "p.png\nsize: 99999, 64\n", "out of range"},
    {"bad_number", "p.png\nr\n  xy: a, 2\n", "bad number"},
    {"number_with_junk", "p.png\nr\n  xy: 2px, 2\n", "bad number"},
    {"too_few_numbers", "p.png\nr\n  xy: 2\n", "needs 2 numbers"},
    {"outside_page", "p.png\nsize: 64,32\nr\n  xy: 60, 0\n  size: 10, 10\n", "outside its page"},
    {"turned_outside_page", "p.png\nsize: 64,32\nr\n  rotate: true\n  xy: 0, 0\n  size: 40, 10\n",
     "outside its page"},
    {"odd_rotation", "p.png\nr\n  rotate: 45\n", "unsupported rotation"},
};

class SkeletonAtlasBroken : public ::testing::TestWithParam<BrokenAtlas> {};

// A failed parse returns no partly filled atlas, and the error string is the only place where the
// reason appears.
TEST_P(SkeletonAtlasBroken, GivesNothingAndSaysWhy) {
    std::string error;
    EXPECT_EQ(SkeletonAtlas::parse(GetParam().text, error), nullptr);
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
}

// The labels become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(SkeletonCases, SkeletonAtlasBroken, ::testing::ValuesIn(kBrokenAtlases),
                         [](const auto& tp) { return std::string(tp.param.label); });

// --- skeleton JSON -----------------------------------------------------------------------

constexpr const char* kAtlas =
    "p.png\nsize: 64,64\nbody\n  xy: 0, 0\n  size: 10, 10\n"
    "hat\n  xy: 10, 0\n  size: 10, 10\nhat-red\n  xy: 20, 0\n"
    "  size: 10, 10\n";

// Drops the error text, and read() dereferences the result unchecked, so kAtlas has to stay a text
// that parses.
std::shared_ptr<SkeletonAtlas> testAtlas() {
    std::string error;
    return SkeletonAtlas::parse(kAtlas, error);
}

// A function that returns a value cannot use ASSERT, so a failure is only recorded here with its
// reason. Callers have to check the pointer before they use it.
std::shared_ptr<SkeletonData> read(const std::string& json, float scale = 1.0f) {
    std::string error;
    auto data = readSkeletonJson(json, *testAtlas(), scale, error);
    EXPECT_TRUE(data) << error;
    return data;
}

// One bone "b" under "root" and an animation "a" of the given bone timelines.
std::string boneAnimation(const char* version, const char* timelines) {
    // The version goes into the text because the same timeline is read by different rules in
    // different versions. timelines is pasted in as raw JSON, without its outer braces. root comes
    // first, so b is bone 1, where poseAt looks for it.
    return std::string(R"({"skeleton": {"spine": ")") + version + R"("},
        "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
        "animations": {"a": {"bones": {"b": {)" +
           timelines + "}}}}}";
}

// Starts from the setup pose each time, so a sample does not depend on the one before it. The
// result refers to the live bone in the skeleton, not to a copy: a later call or apply changes
// what an earlier reference shows.
const SkeletonBone& poseAt(Skeleton& skeleton, float time) {
    skeleton.setToSetupPose();
    skeleton.data().animations.at(0).apply(skeleton, time);
    skeleton.updateWorldTransform();
    return skeleton.bones().at(1);
}

// skins is a piece of raw JSON that the test puts into an otherwise fixed skeleton.
struct SkinFormCase {
    const char* label;
    const char* skins;
};

// The same two skins, once keyed by name and once as a list whose entries carry their name. An
// empty attachment uses the atlas region of its own name, while a path points it to another one:
// the red skin's hat draws hat-red.
const SkinFormCase kSkinForms[] = {
    {"object",
     R"({"default": {"s": {"body": {}, "hat": {}}}, "red": {"s": {"hat": {"path": "hat-red"}}}})"},
    {"array", R"([{"name": "default", "attachments": {"s": {"body": {}, "hat": {}}}},
                  {"name": "red", "attachments": {"s": {"hat": {"path": "hat-red"}}}}])"},
};

class SkeletonJsonSkinForms : public ::testing::TestWithParam<SkinFormCase> {};

TEST_P(SkeletonJsonSkinForms, ReadTheSameSkins) {
    auto data = read(std::string(R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "hat"}], "skins": )") +
                     GetParam().skins + "}");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->skins.size(), 2u);
    ASSERT_TRUE(data->defaultSkin);
    Skeleton skeleton(data);
    EXPECT_EQ(skeleton.slots()[0].attachment->path, "hat");
    // The slot is already showing hat, so changing the skin has to swap it for the red skin's
    // attachment of that name.
    ASSERT_TRUE(skeleton.setSkin("red"));
    EXPECT_EQ(skeleton.slots()[0].attachment->path, "hat-red");
    // red has no body, so the search has to go on to the default skin.
    EXPECT_TRUE(skeleton.setAttachment("s", "body"));  // only the default skin has it
    EXPECT_EQ(skeleton.slots()[0].attachment->path, "body");
    LogCapture log;
    EXPECT_FALSE(skeleton.setAttachment("s", "cape"));  // no skin has it
    EXPECT_TRUE(log.contains("cape"));
    // A failed request leaves the slot as it was.
    EXPECT_EQ(skeleton.slots()[0].attachment->path, "body");
}

INSTANTIATE_TEST_SUITE_P(SkeletonForms, SkeletonJsonSkinForms, ::testing::ValuesIn(kSkinForms),
                         [](const auto& tp) { return std::string(tp.param.label); });

// The first three rows write one curve in three ways: as four numbers, as a split form whose
// missing c2 and c4 count as 0 and 1, and with handles in the key's own units, where the last
// value is 40 and not 1. All three must give the same easing.
struct CurveCase {
    const char* label;
    const char* version;
    const char* timelines;
    float at025;  // the bone's rotation a quarter into a 0 → 40° key pair
    // The exact curve gives about 7.30 degrees and ten segments give 7.38, so 0.15 admits both and
    // still rejects the 10 of a straight line. The linear and stepped rows have no such error and
    // are held to 1e-4.
    float tol;
};

// An ease-in-out with handles (0.25, 0) and (0.75, 1) of the key span reaches 0.1824 of the
// way a quarter in; our ten-segment curve says 0.1845. Linear would say 0.25.
const CurveCase kCurveCases[] = {
    {"array", "3.7.94",
     R"("rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "angle": 40}])",
     7.29f, 0.15f},
    {"split", "3.8.99",
     R"("rotate": [{"time": 0, "angle": 0, "curve": 0.25, "c3": 0.75}, {"time": 1, "angle": 40}])",
     7.29f, 0.15f},
    {"absolute", "4.1.20",
     R"("rotate": [{"value": 0, "curve": [0.25, 0, 0.75, 40]}, {"time": 1, "value": 40}])", 7.29f,
     0.15f},
    {"linear", "3.8.99", R"("rotate": [{"time": 0}, {"time": 1, "angle": 40}])", 10, 1e-4f},
    {"stepped", "4.1.20", R"("rotate": [{"curve": "stepped"}, {"time": 1, "value": 40}])", 0,
     1e-4f},
};

class SkeletonJsonCurves : public ::testing::TestWithParam<CurveCase> {};

// The easing is symmetric, so halfway in time is also halfway in value and only the quarter point
// tells the curve from a line. A stepped key holds 0 until the next key, then jumps to 40.
TEST_P(SkeletonJsonCurves, EaseAsWritten) {
    const CurveCase& c = GetParam();
    auto data = read(boneAnimation(c.version, c.timelines));
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    EXPECT_NEAR(poseAt(skeleton, 0.25f).rotation, c.at025, c.tol);
    // std::string makes this a comparison of the text; two plain char pointers would be compared
    // by address.
    EXPECT_NEAR(poseAt(skeleton, 0.5f).rotation, c.label == std::string("stepped") ? 0 : 20, 1e-3);
    EXPECT_NEAR(poseAt(skeleton, 1.0f).rotation, 40, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(SkeletonForms, SkeletonJsonCurves, ::testing::ValuesIn(kCurveCases),
                         [](const auto& tp) { return std::string(tp.param.label); });

// Each row turns bone b between two keys one second apart and gives the angle expected halfway.
struct TurnCase {
    const char* label;
    const char* version;
    const char* timelines;
    float atHalf;  // degrees, compared on the circle
};

// Older editors turn the short way between keys; version 4 turns through the numbers as
// written, so that a key can spin a bone several times.
const TurnCase kTurnCases[] = {
    {"older_short_way", "3.8.99",
     R"("rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}])", 180},
    {"v4_as_written", "4.1.20", R"("rotate": [{"value": 170}, {"time": 1, "value": -170}])", 0},
    {"v4_spins", "4.1.20", R"("rotate": [{"value": 0}, {"time": 1, "value": 720}])", 0},
    {"older_full_turn_is_none", "3.8.99",
     R"("rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 720}])", 0},
};

class SkeletonJsonTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SkeletonJsonTurns, RotateAsTheEditorDid) {
    const TurnCase& c = GetParam();
    auto data = read(boneAnimation(c.version, c.timelines));
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // remainder brings the difference into -180 to 180, so 180 and -180, or 360 and 0, count as
    // the same direction. From 170 to -170 the short way is 20 degrees through 180, while the
    // numbers as written pass through 0.
    EXPECT_NEAR(std::remainder(poseAt(skeleton, 0.5f).rotation - c.atHalf, 360.0f), 0, 1e-3);
    // Halfway through 720 degrees is 360, which looks the same as no turn at all. An eighth of the
    // way tells the two rows apart: 90 degrees if the bone spins, 0 if whole turns are dropped.
    if (c.label == std::string("v4_spins")) {
        EXPECT_NEAR(poseAt(skeleton, 0.125f).rotation, 90, 1e-3);
    } else if (c.label == std::string("older_full_turn_is_none")) {
        EXPECT_NEAR(std::remainder(poseAt(skeleton, 0.125f).rotation, 360.0f), 0, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(SkeletonVersions, SkeletonJsonTurns, ::testing::ValuesIn(kTurnCases),
                         [](const auto& tp) { return std::string(tp.param.label); });

// A translate curve has eight numbers, four for x and then four for y. The y handles at 5 and 15
// lie on the line from 0 to 20, so at a quarter y is 20 * 0.25 * 2 = 10. With the keys scaled but
// not the handles, they would leave the line from 0 to 40.
TEST(SkeletonJson, Version4TimelinesAndScaledCurves) {
    // Translate x eases, y has its handles on the straight line; both scale with the
    // skeleton, handles included, or y would bend.
    auto data = read(boneAnimation("4.1.20", R"(
        "translate": [{"x": 0, "y": 0, "curve": [0.25, 0, 0.75, 10, 0.25, 5, 0.75, 15]},
                      {"time": 1, "x": 10, "y": 20}],
        "scalex": [{"value": 1}, {"time": 1, "value": 3}],
        "sheary": [{"value": 0}, {"time": 1, "value": 40}])"),
                     2.0f);
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    const SkeletonBone& b = poseAt(skeleton, 0.25f);
    EXPECT_NEAR(b.x, 2 * 10 * 0.1845f, 0.02f);
    EXPECT_NEAR(b.y, 10, 1e-3);
    // The skeleton's scale of 2 applies to lengths only: scaleX goes from 1 to 3 and is 1.5 at a
    // quarter, and the shear is 10 of 40 degrees. The axes without a timeline keep their setup
    // values.
    EXPECT_NEAR(b.scaleX, 1.5f, 1e-4);
    EXPECT_NEAR(b.scaleY, 1, 1e-6);
    EXPECT_NEAR(b.shearY, 10, 1e-4);
    EXPECT_NEAR(b.shearX, 0, 1e-6);
}

// The scale of 0.5 halves the translations, 4 to 2 and 6 to 3, but not the scales or shears. At
// 0.75 s each timeline is past its only key and holds that key's value.
TEST(SkeletonJson, SingleAxisTimelinesDriveTheirAxisOnly) {
    auto data = read(boneAnimation("4.1.20", R"(
        "translatex": [{"value": 4}], "translatey": [{"time": 0.5, "value": 6}],
        "scalex": [{"value": 2}], "scaley": [{"value": 3}],
        "shearx": [{"value": 5}], "sheary": [{"value": 7}])"),
                     0.5f);
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    const SkeletonBone& b = poseAt(skeleton, 0.75f);
    EXPECT_NEAR(b.x, 2, 1e-6);
    EXPECT_NEAR(b.y, 3, 1e-6);
    EXPECT_NEAR(b.scaleX, 2, 1e-6);
    EXPECT_NEAR(b.scaleY, 3, 1e-6);
    EXPECT_NEAR(b.shearX, 5, 1e-6);
    EXPECT_NEAR(b.shearY, 7, 1e-6);
    // Before its first key a timeline shows the setup pose, not what a later time left.
    skeleton.data().animations[0].apply(skeleton, 0.25f);
    // b still refers to the live bone, and poseAt's reset was left out on purpose: y stood at 3
    // from the sample at 0.75, so apply itself has to put it back. x has its key at time 0 and
    // keeps its value.
    EXPECT_NEAR(b.y, 0, 1e-6);
    EXPECT_NEAR(b.x, 2, 1e-6);
}

// rgb and alpha run as separate timelines on one colour, so neither may overwrite the other's
// channels. A quarter of the way from green to blue gives 0.75 and 0.25, and alpha has fallen to
// 0.75. The slot's red comes from the setup pose and has to be gone.
TEST(SkeletonJson, SlotColourTimelines) {
    auto data = read(R"({"skeleton": {"spine": "4.1.20"}, "bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "color": "ff0000ff"}],
        "animations": {"a": {"slots": {"s": {
            "rgb": [{"color": "00ff00"}, {"time": 1, "color": "0000ff"}],
            "alpha": [{"value": 1}, {"time": 1, "value": 0}]}}}}})");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    skeleton.data().animations[0].apply(skeleton, 0.25f);
    const SkeletonColor& c = skeleton.slots()[0].color;
    EXPECT_NEAR(c.r, 0, 1e-4);
    EXPECT_NEAR(c.g, 0.75f, 1e-4);
    EXPECT_NEAR(c.b, 0.25f, 1e-4);
    EXPECT_NEAR(c.a, 0.75f, 1e-4);
}

TEST(SkeletonJson, DurationCountsTimelinesThatAreNotPlayed) {
    auto data = read(R"({"bones": [{"name": "root"}],
        "animations": {
            "cheer": {"bones": {"root": {"rotate": [{"time": 1, "angle": 5}],
                                         "wiggle": [{"time": 1.75}]}},
                      "events": [{"time": 2.5, "name": "clap"}],
                      "drawOrder": [{"time": 1.5}]},
            "pose": {"ik": {"leg": [{"time": 0.7, "mix": 1}]}},
            "still": {}}})");
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->findAnimation("cheer")->duration, 2.5f);
    EXPECT_FLOAT_EQ(data->findAnimation("pose")->duration, 0.7f);
    EXPECT_FLOAT_EQ(data->findAnimation("still")->duration, 0.0f);
}

// --- broken inputs through the node ------------------------------------------------------

constexpr const char* kGoodJson = R"({"skeleton": {"spine": "3.8.99"},
    "bones": [{"name": "root"}, {"name": "hip", "parent": "root"}],
    "slots": [{"name": "s", "bone": "hip", "attachment": "body"}],
    "skins": [{"name": "default", "attachments": {"s": {"body": {"width": 10, "height": 10}}}}],
    "animations": {"a": {"bones": {"hip": {"rotate": [{"time": 0}, {"time": 1, "angle": 9}]}}}}})";

// A null json or atlas means that the file does not exist, while an empty string is an existing
// file with nothing in it; the two fail with different messages. scale comes last so that rows can
// leave it out and get 1.
struct BrokenCase {
    const char* label;
    const char* json;   // nullptr: no such file
    const char* atlas;  // nullptr: no such file
    const char* why;    // part of the log line
    float scale = 1.0f;
};

// Each row pairs a defect on one side with a good text on the other, so the reason can only come
// from the defect. cyclic_parents needs no search for cycles: a parent has to be listed before its
// children, so a cycle breaks that rule at its first bone. short_curve has four numbers where
// translate needs eight. nan_scale has its own row because every ordered comparison with NaN is
// false, so a plain test for scale <= 0 would let it pass.
const BrokenCase kBroken[] = {
    {"no_json_file", nullptr, kAtlas, "cannot read skeleton"},
    {"no_atlas_file", kGoodJson, nullptr, "cannot read atlas"},
    {"empty_json", "", kAtlas, "not valid JSON"},
    {"invalid_json", R"({"bones": [{"name": "root"})", kAtlas, "not valid JSON"},
    {"top_level_list", "[1, 2]", kAtlas, "top level"},
    {"missing_bones", R"({"slots": []})", kAtlas, "no \"bones\""},
    {"empty_bones", R"({"bones": []})", kAtlas, "not a list of bones"},
    {"bones_not_a_list", R"({"bones": {"root": {}}})", kAtlas, "not a list of bones"},
    {"nameless_bone", R"({"bones": [{"x": 1}]})", kAtlas, "has no name"},
    {"duplicate_bone", R"({"bones": [{"name": "a"}, {"name": "a"}]})", kAtlas, "defined twice"},
    {"unknown_parent", R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", kAtlas,
     "unknown parent \"c\""},
    {"cyclic_parents", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
     kAtlas, "comes before its parent"},
    {"own_parent", R"({"bones": [{"name": "a", "parent": "a"}]})", kAtlas, "its own parent"},
    {"bone_x_not_a_number", R"({"bones": [{"name": "a", "x": "left"}]})", kAtlas, "not a number"},
    {"bone_x_huge", R"({"bones": [{"name": "a", "x": 1e300}]})", kAtlas, "out of range"},
    {"unknown_inherit", R"({"bones": [{"name": "a", "transform": "sideways"}]})", kAtlas,
     "inherit"},
    {"slot_unknown_bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})",
     kAtlas, "unknown bone \"z\""},
    {"slot_without_bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s"}]})", kAtlas,
     "names no bone"},
    {"bad_colour",
     R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})", kAtlas,
     "colour"},
    {"unknown_blend",
     R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "blend": "glow"}]})",
     kAtlas, "blend"},
    {"skin_unknown_slot",
     R"({"bones": [{"name": "a"}], "skins": {"default": {"nope": {"body": {}}}}})", kAtlas,
     "unknown slot"},
    {"region_missing",
     R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
         "skins": {"default": {"s": {"cape": {}}}}})",
     kAtlas, "needs atlas region \"cape\""},
    {"negative_attachment_size",
     R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
         "skins": {"default": {"s": {"body": {"width": -10}}}}})",
     kAtlas, "impossible size"},
    {"huge_attachment_size",
     R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
         "skins": {"default": {"s": {"body": {"height": 900000}}}}})",
     kAtlas, "impossible size"},
    {"unknown_attachment_type",
     R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
         "skins": {"default": {"s": {"body": {"type": "hologram"}}}}})",
     kAtlas, "unknown type"},
    {"animation_unknown_bone",
     R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"z": {"rotate": []}}}}})", kAtlas,
     "unknown bone \"z\""},
    {"animation_unknown_slot",
     R"({"bones": [{"name": "a"}], "animations": {"x": {"slots": {"z": {"attachment": []}}}}})",
     kAtlas, "unknown slot \"z\""},
    {"keys_out_of_order",
     R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
         [{"time": 1}, {"time": 0.5}]}}}}})",
     kAtlas, "out of time order"},
    {"negative_key_time",
     R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
         [{"time": -1}]}}}}})",
     kAtlas, "negative key time"},
    {"unknown_curve",
     R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
         [{"curve": "wobbly"}, {"time": 1}]}}}}})",
     kAtlas, "curve"},
    {"short_curve",
     R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "a"}],
         "animations": {"x": {"bones": {"a": {"translate":
         [{"curve": [0.1, 0, 0.9, 1]}, {"time": 1, "x": 5}]}}}}})",
     kAtlas, "needs 8 numbers"},
    {"atlas_negative_size", kGoodJson, "p.png\nbody\n  xy: 0, 0\n  size: -10, 10\n",
     "out of range"},
    {"atlas_huge_size", kGoodJson, "p.png\nbody\n  xy: 0, 0\n  size: 10, 70000\n", "out of range"},
    {"atlas_region_off_page", kGoodJson, "p.png\nsize: 8, 8\nbody\n  xy: 0, 0\n  size: 10, 10\n",
     "outside its page"},
    {"atlas_empty", kGoodJson, "", "no pages"},
    {"zero_scale", kGoodJson, kAtlas, "scale", 0.0f},
    {"nan_scale", kGoodJson, kAtlas, "scale", std::numeric_limits<float>::quiet_NaN()},
};

// Replaces the node's file loader with a look-up in files, so no test here touches the disk. The
// look-up happens when a file is asked for, so tests can fill or clear the map at any time after
// construction.
class SkeletonNodeBroken : public EngineFixture, public ::testing::WithParamInterface<BrokenCase> {
  protected:
    SkeletonNodeBroken() {
        picture("p.png", 64, 64);
        previous_ = SkeletonNode::setFileLoader([this](std::string_view name) {
            // The map is keyed by std::string and has no look-up by string_view, so the name is
            // copied. No entry gives nullopt, which stands for a file that cannot be read.
            auto it = files.find(std::string(name));
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    }
    // The loader holds a pointer to this fixture and is shared by all nodes, so the earlier one
    // has to be put back before files is destroyed. A destructor's body runs before its members
    // go, which gives that order.
    ~SkeletonNodeBroken() override { SkeletonNode::setFileLoader(std::move(previous_)); }

    std::map<std::string, std::string> files;

  private:
    SkeletonFileLoader previous_;
};

// Shows that the good JSON and atlas load without a word, so a failure in the table comes from its
// row's defect and not from the shared texts. It is a TEST_F and must not call GetParam, as it has
// no parameter.
TEST_F(SkeletonNodeBroken, TheGoodFilesLoad) {
    files = {{"s.json", kGoodJson}, {"s.atlas", kAtlas}};
    LogCapture log;
    Ptr<SkeletonNode> node = SkeletonNode::create("s.json", "s.atlas");
    ASSERT_TRUE(node);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(node->setAnimation(0, "a", true));
}

// Exactly one line at error level is expected, so a defect must not be reported again by each
// layer it passes through.
TEST_P(SkeletonNodeBroken, GiveNothingAndLogWhy) {
    const BrokenCase& c = GetParam();
    if (c.json) files["s.json"] = c.json;
    if (c.atlas) files["s.atlas"] = c.atlas;
    LogCapture log;
    EXPECT_EQ(SkeletonNode::create("s.json", "s.atlas", c.scale), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find(c.why), std::string::npos) << log.lines[0].message;
}

// Here prepare keeps the reason to itself and the later create logs it, unlike
// ParticleSystem::prepare, which logs at once. Either way the reason appears only once.
TEST_P(SkeletonNodeBroken, LoadedAheadSayNothingUntilTheNodeAsksThenWhyOnce) {
    const BrokenCase& c = GetParam();
    if (c.json) files["s.json"] = c.json;
    if (c.atlas) files["s.atlas"] = c.atlas;
    LogCapture log;
    EXPECT_FALSE(SkeletonNode::prepare("s.json", "s.atlas", c.scale));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(SkeletonNode::create("s.json", "s.atlas", c.scale), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].message.find(c.why), std::string::npos) << log.lines[0].message;
}

// The same two files are prepared at two scales and must be kept as two entries, because scale is
// part of what create has to match. Taking the one at 2 leaves the one at 1 in place.
TEST_F(SkeletonNodeBroken, ASkeletonLoadedAheadIsTakenOnceByACreateOfTheSameFilesAndScale) {
    files = {{"s.json", kGoodJson}, {"s.atlas", kAtlas}};
    ASSERT_TRUE(SkeletonNode::prepare("s.json", "s.atlas", 1.0f));
    ASSERT_TRUE(SkeletonNode::prepare("s.json", "s.atlas", 2.0f));
    files.clear();  // from here on, only what was loaded ahead can build a node
    LogCapture log;
    Ptr<SkeletonNode> node = SkeletonNode::create("s.json", "s.atlas", 2.0f);
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->setAnimation(0, "a", true));
    // Checked before the creates below, which are meant to fail and would add lines.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(SkeletonNode::create("s.json", "s.atlas", 2.0f), nullptr) << "taken once";
    EXPECT_EQ(SkeletonNode::create("other.json", "s.atlas", 1.0f), nullptr);
    EXPECT_TRUE(SkeletonNode::create("s.json", "s.atlas", 1.0f));
    // Both entries have been taken, and the failed creates must not have left any behind.
    EXPECT_EQ(engine.loadedAhead().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SkeletonCases, SkeletonNodeBroken, ::testing::ValuesIn(kBroken),
                         [](const auto& tp) { return std::string(tp.param.label); });

// Uses no fixture, as the fixture would bring an engine. The assertion guards the premise: an
// engine left over from another test would make the result meaningless.
TEST(SkeletonNodeFiles, NothingIsLoadedAheadWithoutAnEngineToKeepIt) {
    ASSERT_EQ(Engine::currentOrNull(), nullptr);
    EXPECT_FALSE(SkeletonNode::prepare("/nonexistent/velvet/skeleton.json",
                                       "/nonexistent/velvet/skeleton.atlas"));
}

// Makes its own engine and installs no loader, so the node's default one is used. Neither file
// exists, and the log has to show the atlas path exactly as it was passed in.
TEST(SkeletonNodeFiles, DefaultLoaderReadsThePathAsGiven) {
    Engine engine;
    LogCapture log;
    EXPECT_EQ(SkeletonNode::create("/nonexistent/velvet/skeleton.json",
                                   "/nonexistent/velvet/skeleton.atlas"),
              nullptr);
    EXPECT_TRUE(log.contains("/nonexistent/velvet/skeleton.atlas"));
}

}  // namespace
}  // namespace eng
