/*
 * Checks the skeleton runtime's numbers: a JSON file and an atlas are loaded into a SkeletonNode,
 * animations, skins or colours are set on it, time is run forward, and the resulting bones, slots
 * and quads are compared with hand-computed values. Tables of cases feed the parameterised tests,
 * while tracks and quads have tests of their own. The shared fixture makes the page pictures
 * first, then loads a node and puts it in the scene, so that ticks() moves it on by 1/60 s each.
 * The inheritance test does without all that and builds a bare Skeleton from JSON text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/fx/skeleton/Skeleton.h"
#include "engine/fx/skeleton/SkeletonAtlas.h"
#include "engine/fx/skeleton/SkeletonJson.h"
#include "engine/fx/skeleton/SkeletonNode.h"
#include "tests/support/EngineFixture.h"

// Poses of tests/data/skeleton/test.json, worked out by hand: root at the origin; hip at
// (0, 100) turned 90°; torso 50 along the hip's x axis turned back by 90°, so at (0, 150)
// upright; head 40 along the torso's, at (40, 150), turned 90° again. "move" turns the hip by
// 0→90° and scales the torso by (1, 1)→(2, 0.5) linearly over 1 s, moves the hip in steps
// ((0, 0) until 0.5 s, then (10, 20)→(30, 20)), and eases the head 0→40° on a bezier.

namespace eng {
namespace {

using test::EngineFixture;
using test::LogCapture;

// Starts from the folder of this source file, so two steps up and down into data/skeleton gives
// tests/data/skeleton. lexically_normal() folds the ".." parts as text without looking at the
// disk, so a missing file shows up only when the load fails.
std::string testFile(std::string_view name) {
    return (std::filesystem::path(__FILE__).parent_path() / "../../data/skeleton" / name)
        .lexically_normal()
        .string();
}

// Angles compare on the circle.
float angleGap(float a, float b) {
    // remainder() brings the difference into -180..180, so 218.42 and -141.58 count as equal. A
    // plain subtraction would report 360 there.
    return std::fabs(std::remainder(a - b, 360.0f));
}

class SkeletonFixture : public EngineFixture {
  protected:
    // Runs before the test body, so both atlas pages exist by name when load() is called. The skin
    // and quad tests look up the same names to compare texture pointers.
    SkeletonFixture() {
        picture("test.png", 256, 64);
        picture("test2.png", 64, 32);
    }

    // A failed load comes back as null without touching the scene, and the tests stop on it with
    // ASSERT_TRUE before using the node.
    Ptr<SkeletonNode> load(float scale = 1.0f) {
        Ptr<SkeletonNode> node =
            SkeletonNode::create(testFile("test.json"), testFile("test.atlas"), scale);
        if (node) scene->addChild(node);
        return node;
    }

    static const SkeletonBone& bone(const SkeletonNode& node, std::string_view name) {
        const int i = node.skeleton().data().findBone(name);
        // A negative index turns into a huge size_t, which at() rejects by throwing, so a misspelt
        // bone name fails the test and does not read out of range. slot() relies on the same
        // thing.
        return node.skeleton().bones().at(static_cast<size_t>(i));
    }
    static const SkeletonSlot& slot(const SkeletonNode& node, std::string_view name) {
        const int i = node.skeleton().data().findSlot(name);
        return node.skeleton().slots().at(static_cast<size_t>(i));
    }
    // The attachment name a slot shows, "" for none.
    static std::string shown(const SkeletonNode& node, std::string_view slotName) {
        const SkeletonSlot& s = slot(node, slotName);
        // The slot holds an index into the data's shared name list, and a negative one means that
        // nothing is shown. The name is the same under each skin: "hat" stays "hat" even while
        // region() reports "hat/red".
        return s.attachmentName < 0
                   ? ""
                   : node.skeleton().data().attachmentNames[static_cast<size_t>(s.attachmentName)];
    }
    // The atlas region the slot's attachment draws, "" for none.
    static std::string region(const SkeletonNode& node, std::string_view slotName) {
        const SkeletonAttachment* a = slot(node, slotName).attachment;
        return a ? a->path : "";
    }
};

// Each coordinate is checked on its own, so the tolerance is per axis and not a distance.
void expectPoint(Vec2 actual, Vec2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// --- bone poses over time ----------------------------------------------------------------

struct BonePose {
    Vec2 at;
    float angle;  // world, degrees counter-clockwise
    // Cases whose angle comes off the bezier widen this; the rest keep the tight default.
    float angleTol = 1e-3f;
};

struct PoseCase {
    const char* label;
    // Sixty ticks make a second, so 15 is 0.25 s into the one-second "move".
    int ticks;
    bool loop;
    BonePose hip, torso, head;
};

// The head's angle rides on the bezier; the editor's curve and our ten-segment one differ by
// about a tenth of a degree off the midpoint (linear would be several degrees away).
constexpr float kCurveTol = 0.25f;

// At a quarter the hip is at 90 + 0.25 * 90 = 112.5°, and the torso sits 50 along that: (0, 100) +
// 50 * (cos 112.5°, sin 112.5°) = (-19.13, 146.19). The torso's uneven scale also bends the head's
// angle: at the end 90 + 40 = 130° has the direction (-0.643, 0.766), scaled by (2, 0.5) it points
// to 163.41°, and the torso's 90° makes that 253.41°, which is -106.59°. The looped cases, 1.25 s
// and 2.25 s, wrap to the quarter pose.
const PoseCase kPoseCases[] = {
    {"start", 0, false, {{0, 100}, 90}, {{0, 150}, 0}, {{40, 150}, 90}},
    {"quarter",
     15,
     false,
     {{0, 100}, 112.5f},
     {{-19.1342f, 146.1940f}, 22.5f},
     {{27.0598f, 165.3281f}, 122.86f, kCurveTol}},
    {"half",
     30,
     false,
     {{10, 120}, 135},
     {{-25.3553f, 155.3553f}, 45},
     {{17.0711f, 197.7817f}, 171.0524f, 0.02f}},
    {"three_quarters",
     45,
     false,
     {{20, 120}, 157.5f},
     {{-26.1940f, 139.1342f}, 67.5f},
     {{0.5939f, 203.8057f}, -141.58f, kCurveTol}},
    {"end", 60, false, {{30, 120}, 180}, {{-20, 120}, 90}, {{-20, 200}, -106.5908f}},
    {"held_after_end", 90, false, {{30, 120}, 180}, {{-20, 120}, 90}, {{-20, 200}, -106.5908f}},
    {"looped_once",
     75,
     true,
     {{0, 100}, 112.5f},
     {{-19.1342f, 146.1940f}, 22.5f},
     {{27.0598f, 165.3281f}, 122.86f, kCurveTol}},
    {"looped_twice",
     135,
     true,
     {{0, 100}, 112.5f},
     {{-19.1342f, 146.1940f}, 22.5f},
     {{27.0598f, 165.3281f}, 122.86f, kCurveTol}},
};

class SkeletonMovePose : public SkeletonFixture, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(SkeletonMovePose, BonesLandWhereTheHandComputationSays) {
    const PoseCase& c = GetParam();
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->setAnimation(0, "move", c.loop));
    ticks(c.ticks);
    // Parent before child, so when a pose is wrong the first failure names the bone where the
    // error begins.
    const std::pair<const char*, BonePose> expected[] = {
        {"hip", c.hip}, {"torso", c.torso}, {"head", c.head}};
    for (const auto& [name, pose] : expected) {
        SCOPED_TRACE(name);
        const SkeletonBone& b = bone(*node, name);
        expectPoint(b.worldPosition(), pose.at);
        EXPECT_LE(angleGap(b.worldRotation(), pose.angle), pose.angleTol) << b.worldRotation();
    }
}

// The label becomes part of the test's name, so labels must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(SkeletonTimes, SkeletonMovePose, ::testing::ValuesIn(kPoseCases),
                         [](const auto& tp) { return std::string(tp.param.label); });

// --- slot keys ---------------------------------------------------------------------------

struct BlinkCase {
    int ticks;
    bool loop;
    const char* head;  // attachment shown on the head slot
    const char* hat;   // "" when hidden
    // Straight, not premultiplied. After 20 ticks a third of the way is done: green is 1 - 1/3 =
    // 0.6667, and alpha, heading for 128/255 = 0.502, is 1 - 0.498/3 = 0.8340. The case of 66
    // ticks has looped to 0.1 s, hence 0.9 and 0.9502.
    SkeletonColor body;
};

// Head: "head", then "head-blink" from 0.5 s, "head" again from 0.75 s. Hat: hidden from
// 0.25 s, back from 0.75 s (before its first key it shows the setup attachment). Body colour:
// white to ff000080 over 1 s.
const BlinkCase kBlinkCases[] = {
    {0, false, "head", "hat", {1, 1, 1, 1}},
    {20, false, "head", "", {1, 0.6667f, 0.6667f, 0.8340f}},
    {36, false, "head-blink", "", {1, 0.4f, 0.4f, 0.7012f}},
    {50, false, "head", "hat", {1, 0.1667f, 0.1667f, 0.5850f}},
    {66, true, "head", "hat", {1, 0.9f, 0.9f, 0.9502f}},
};

class SkeletonBlink : public SkeletonFixture, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(SkeletonBlink, SlotKeysSwitchAttachmentsAndColour) {
    const BlinkCase& c = GetParam();
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->setAnimation(0, "blink", c.loop));
    ticks(c.ticks);
    EXPECT_EQ(shown(*node, "head"), c.head);
    // The head's attachments draw regions of the same name, so one expected string serves both
    // checks. The hat's region depends on the skin and is left to the skin tests.
    EXPECT_EQ(region(*node, "head"), c.head);
    EXPECT_EQ(shown(*node, "hat"), c.hat);
    const SkeletonColor& body = slot(*node, "body").color;
    EXPECT_NEAR(body.r, c.body.r, 1e-3);
    EXPECT_NEAR(body.g, c.body.g, 1e-3);
    EXPECT_NEAR(body.b, c.body.b, 1e-3);
    EXPECT_NEAR(body.a, c.body.a, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(SkeletonTimes, SkeletonBlink, ::testing::ValuesIn(kBlinkCases));

// --- tracks ------------------------------------------------------------------------------

using SkeletonTracks = SkeletonFixture;

TEST_F(SkeletonTracks, HigherTrackWinsWhereBothDriveABone) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    // "turn" holds the hip at setup + 10°; "move" would have it at setup + 45° by now.
    node->setAnimation(0, "move", false);
    node->setAnimation(1, "turn", true);
    ticks(30);
    // This is the local rotation: the setup's 90° plus the 10° of "turn". Track 1 replaces the
    // value of track 0 and does not add to it, which would give 145.
    EXPECT_NEAR(bone(*node, "hip").rotation, 100, 1e-3);
    expectPoint(bone(*node, "hip").worldPosition(), {10, 120});  // move's translation stays

    // Emptying both tracks makes the second half start from time 0 again. With the two animations
    // swapped, "move" is on the higher track and its 90 + 45 = 135° must win, so the result
    // depends on the track number and not on which animation it is.
    node->clearTracks();
    node->setAnimation(0, "turn", true);
    node->setAnimation(1, "move", false);
    ticks(30);
    EXPECT_NEAR(bone(*node, "hip").rotation, 135, 1e-3);
}

TEST_F(SkeletonTracks, NewAnimationShowsItsFirstFrameAtOnce) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    node->setAnimation(0, "turn", false);
    // No tick has run, so setAnimation() itself must have applied the first frame and brought the
    // world transforms up to date.
    EXPECT_NEAR(bone(*node, "hip").worldRotation(), 100, 1e-3);
}

TEST_F(SkeletonTracks, ClearTrackFreezesThePoseUntilSetToSetupPose) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    node->setAnimation(0, "move", false);
    node->setAnimation(1, "blink", false);
    // Past the key at 0.5 s that shows "head-blink" and well into "move", so the frozen pose
    // differs from the setup pose in both bones and slots.
    ticks(36);  // 0.6 s
    const Vec2 hipAt = bone(*node, "hip").worldPosition();
    const float hipAngle = bone(*node, "hip").worldRotation();
    node->clearTrack(0);
    node->clearTrack(1);
    EXPECT_EQ(node->animationState().current(0), nullptr);
    // Were either track still running, these 30 ticks would carry the hip on to its end pose and
    // switch the head back at 0.75 s.
    ticks(30);
    expectPoint(bone(*node, "hip").worldPosition(), hipAt);
    EXPECT_NEAR(bone(*node, "hip").worldRotation(), hipAngle, 1e-3);
    EXPECT_EQ(shown(*node, "head"), "head-blink");

    // The world positions are read straight afterwards without a tick, so the reset has to cover
    // bones, attachments and colours and recompute the transforms as well.
    node->setToSetupPose();
    expectPoint(bone(*node, "hip").worldPosition(), {0, 100});
    expectPoint(bone(*node, "head").worldPosition(), {40, 150});
    EXPECT_NEAR(bone(*node, "torso").scaleX, 1, 1e-6);
    EXPECT_EQ(shown(*node, "head"), "head");
    EXPECT_EQ(shown(*node, "hat"), "hat");
    EXPECT_NEAR(slot(*node, "body").color.g, 1, 1e-6);
}

// The counterpart of clearing a track: there the pose stays frozen, here the new animation takes
// over and whatever only the old one drove goes back. After 36 ticks the hip stood at 144° and the
// torso's scaleX at 1.6; both must be at setup values as soon as the call returns.
TEST_F(SkeletonTracks, ReplacingAnAnimationReturnsWhatOnlyItDroveToSetup) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    node->setAnimation(0, "move", true);
    ticks(36);
    node->setAnimation(0, "blink", true);  // drives no bone
    expectPoint(bone(*node, "hip").worldPosition(), {0, 100});
    EXPECT_NEAR(bone(*node, "hip").worldRotation(), 90, 1e-3);
    EXPECT_NEAR(bone(*node, "torso").scaleX, 1, 1e-6);
    expectPoint(bone(*node, "head").worldPosition(), {40, 150});
}

TEST_F(SkeletonTracks, UnknownNamesAndTracksLogAndChangeNothing) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    node->setAnimation(0, "move", true);
    ASSERT_TRUE(node->setSkin("red"));
    ticks(30);
    // Created after the valid calls, so the count below covers only the four rejected ones, one
    // line each.
    LogCapture log;
    EXPECT_FALSE(node->setAnimation(0, "moonwalk", true));
    EXPECT_TRUE(log.contains("moonwalk"));
    EXPECT_FALSE(node->setAnimation(-1, "move", true));
    // Track numbers run from 0 to kMaxTracks - 1, so this is the first one too high, as -1 is the
    // first one too low.
    EXPECT_FALSE(node->setAnimation(AnimationState::kMaxTracks, "move", true));
    EXPECT_FALSE(node->setSkin("sparkly"));
    EXPECT_TRUE(log.contains("sparkly"));
    EXPECT_EQ(log.lines.size(), 4u);

    EXPECT_EQ(node->animationState().current(0), node->skeleton().data().findAnimation("move"));
    // Thirty ticks are 0.5 s; a rejected call that restarted the track would show 0 here.
    EXPECT_NEAR(node->animationState().trackTime(0), 0.5, 1e-4);
    EXPECT_EQ(region(*node, "hat"), "hat/red");
    ticks(15);
    // 45 ticks in all, so the hip is at 90 + 0.75 * 90 = 157.5°: the animation still runs after
    // the refusals.
    EXPECT_NEAR(bone(*node, "hip").worldRotation(), 157.5f, 1e-3);
}

// --- skins -------------------------------------------------------------------------------

struct SkinCase {
    const char* skin;
    const char* hatRegion;
    // The blue hat lies on the second page, so the texture has to come from the attachment; one
    // texture for the whole skeleton would fail that case.
    const char* hatPage;
};

const SkinCase kSkinCases[] = {
    {"", "hat/plain", "test.png"},
    {"default", "hat/plain", "test.png"},
    {"red", "hat/red", "test.png"},
    {"blue", "hat/blue", "test2.png"},
};

class SkeletonSkins : public SkeletonFixture, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SkeletonSkins, SkinPicksTheHatAndFallsBackToDefaultForTheRest) {
    const SkinCase& c = GetParam();
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->setSkin("blue"));  // a change from another skin, not only from none
    ASSERT_TRUE(node->setSkin(c.skin));
    EXPECT_EQ(region(*node, "hat"), c.hatRegion);
    EXPECT_EQ(region(*node, "head"), "head");
    EXPECT_EQ(region(*node, "body"), "body");
    const SkeletonAttachment* hat = slot(*node, "hat").attachment;
    ASSERT_NE(hat, nullptr);
    // Compares pointers: the attachment must hold the very texture registered under the page's
    // name, not another of the same size.
    EXPECT_EQ(hat->texture.get(), engine.textures().find(c.hatPage));

    // Keys that bring the hat back show the current skin's hat.
    node->setAnimation(0, "blink", false);
    // 20 ticks are 0.33 s, past the key at 0.25 s that hides the hat; 30 more make 0.83 s, past
    // the one at 0.75 s that brings it back. That key names only "hat", and the current skin
    // decides which region it means.
    ticks(20);
    EXPECT_EQ(region(*node, "hat"), "");
    ticks(30);
    EXPECT_EQ(region(*node, "hat"), c.hatRegion);
}

INSTANTIATE_TEST_SUITE_P(SkeletonSkins, SkeletonSkins, ::testing::ValuesIn(kSkinCases));

// --- quads -------------------------------------------------------------------------------

using SkeletonQuads = SkeletonFixture;

// Where a quad's local corners land in skeleton space.
struct Corners {
    // Named after the quad's own axes, before its transform. For a region packed turned, the
    // quad's lower left can land at the picture's upper left.
    Vec2 lowerLeft, lowerRight, upperLeft, upperRight;
};

// The quad's transform already contains the world transform, so the expected corners, written in
// skeleton space, are put through the same one. With the doubled scale and the shift by (100, 50),
// (-20, 95) becomes (60, 240).
void expectCorners(const DrawQuad& q, const Affine& world, const Corners& c) {
    const float w = q.size.width, h = q.size.height;
    expectPoint(q.transform.apply({0, 0}), world.apply(c.lowerLeft));
    expectPoint(q.transform.apply({w, 0}), world.apply(c.lowerRight));
    expectPoint(q.transform.apply({0, h}), world.apply(c.upperLeft));
    expectPoint(q.transform.apply({w, h}), world.apply(c.upperRight));
}

TEST_F(SkeletonQuads, SetupPoseQuadsLandOnTheHandComputedCorners) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    const Affine world = Affine::translation(100, 50) * Affine::scaling(2, 2);
    DrawList out;
    node->emitQuads(world, out);
    // Quads come in slot order: body, head, hat. The assert stops the test before an index could
    // run past the end.
    ASSERT_EQ(out.quads.size(), 3u);
    const Texture* page = engine.textures().find("test.png");

    // Body: 40×60 centred 25 along the hip's x axis (up), turned back upright: (0, 125).
    const DrawQuad& body = out.quads[0];
    EXPECT_EQ(body.size, Size(40, 60));
    EXPECT_EQ(body.texRect, Rect(2, 2, 40, 60));
    EXPECT_EQ(body.texture, page);
    EXPECT_EQ(body.color, (Color4{255, 255, 255, 255}));
    EXPECT_EQ(body.blend, blend::kDefault);
    expectCorners(body, world, {{-20, 95}, {20, 95}, {-20, 155}, {20, 155}});

    // Head: 32×24 centred at (40, 160), packed turned on the page (24×32 texels there), so
    // the page rectangle's lower-left corner carries the picture's top-left one.
    const DrawQuad& head = out.quads[1];
    EXPECT_EQ(head.size, Size(24, 32));
    EXPECT_EQ(head.texRect, Rect(64, 2, 24, 32));
    // The quad's 24-wide side runs down the picture: (0, 0) lands at (24, 172) and (24, 0) at (24,
    // 148), 24 lower. Its 32-high side runs across, from x = 24 to 56.
    expectCorners(head, world, {{24, 172}, {24, 148}, {56, 172}, {56, 148}});

    // Hat: 30×20 centred at (40, 180); slot colour ff000080 premultiplied; additive.
    const DrawQuad& hat = out.quads[2];
    EXPECT_EQ(hat.texRect, Rect(140, 2, 30, 20));
    EXPECT_EQ(hat.color, (Color4{128, 0, 0, 128}));
    EXPECT_EQ(hat.blend, blend::kAdditive);
    expectCorners(hat, world, {{25, 170}, {55, 170}, {25, 190}, {55, 190}});
}

TEST_F(SkeletonQuads, StrippedRegionSitsAtItsOffsetInsideTheAttachment) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    node->setSkin("red");  // hat/red: 20×10 packed from 30×20, 5 in and 4 up
    DrawList out;
    node->emitQuads({}, out);
    ASSERT_EQ(out.quads.size(), 3u);
    const DrawQuad& hat = out.quads[2];
    EXPECT_EQ(hat.size, Size(20, 10));
    EXPECT_EQ(hat.texRect, Rect(180, 2, 20, 10));
    // The full 30×20 attachment centred at (40, 180) begins at (25, 170). Adding the offset (5, 4)
    // gives (30, 174), and the packed 20×10 reaches (50, 184). Centring the packed part would be
    // off by (0, 1).
    expectCorners(hat, {}, {{30, 174}, {50, 174}, {30, 184}, {50, 184}});
}

TEST_F(SkeletonQuads, QuadsFollowAnimatedBones) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    node->setAnimation(0, "move", false);
    ticks(30);
    DrawList out;
    node->emitQuads({}, out);
    ASSERT_EQ(out.quads.size(), 3u);
    // The hip at (10, 120) turned 135°: the body, turned back 90°, leans 45°.
    const DrawQuad& body = out.quads[0];
    // The body's centre is 25 along the hip's axis at 135°: (10 - 17.68, 120 + 17.68) = (-7.68,
    // 137.68). Its corner (-20, -30) turned by 45° is (7.07, -35.36), which gives (-0.61, 102.32);
    // the opposite corner mirrors it.
    expectPoint(body.transform.apply({0, 0}), {-0.6066f, 102.3223f});
    expectPoint(body.transform.apply({40, 60}), {-14.7487f, 173.0330f});
}

TEST_F(SkeletonQuads, NodeTintAndHiddenSlotsShape) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    node->setOpacity(128);
    node->setColor({255, 0, 255});
    DrawList out;
    node->emitQuads({}, out);
    ASSERT_EQ(out.quads.size(), 3u);
    // Opacity 128 scales all four channels of the magenta tint, since colours leave here
    // premultiplied. The hat's slot alpha of 128 comes on top: 128 * 128 / 255 = 64, and its red
    // follows.
    EXPECT_EQ(out.quads[0].color, (Color4{128, 0, 128, 128}));
    EXPECT_EQ(out.quads[2].color, (Color4{64, 0, 0, 64}));

    node->skeleton().setAttachment("hat", "");
    // The list is emptied between calls, so each count covers one emission.
    out.clear();
    node->emitQuads({}, out);
    EXPECT_EQ(out.quads.size(), 2u);

    node->setOpacity(0);
    out.clear();
    node->emitQuads({}, out);
    EXPECT_TRUE(out.quads.empty());
}

// Positions, bone lengths and quad corners all shrink by 0.8: the hip from 100 to 80, the body's
// lower edge from 95 to 76. Animation keys must shrink as well, or the hip at half time would miss
// (0.8 * 10, 0.8 * 120) = (8, 96).
TEST_F(SkeletonQuads, ScaleAtLoadShrinksLengthsSizesAndTranslations) {
    Ptr<SkeletonNode> node = load(0.8f);
    ASSERT_TRUE(node);
    expectPoint(bone(*node, "hip").worldPosition(), {0, 80});
    expectPoint(bone(*node, "head").worldPosition(), {32, 120});
    EXPECT_NEAR(bone(*node, "hip").data->length, 40, 1e-4);
    DrawList out;
    node->emitQuads({}, out);
    ASSERT_EQ(out.quads.size(), 3u);
    expectCorners(out.quads[0], {}, {{-16, 76}, {16, 76}, {-16, 124}, {16, 124}});
    EXPECT_EQ(out.quads[0].texRect, Rect(2, 2, 40, 60));  // texels do not scale

    node->setAnimation(0, "move", false);
    ticks(30);
    expectPoint(bone(*node, "hip").worldPosition(), {8, 96});
}

// --- inheritance -------------------------------------------------------------------------

struct InheritCase {
    const char* label;
    // Pasted into the JSON as it stands, so it has to be valid members without a leading comma.
    const char* flags;  // JSON members of the child bone
    // In the order a, b, c, d, tx, ty, where (a, b) is the image of the x axis and (c, d) that of
    // the y axis. The parent's axes are (0, 2) and (-3, 0), so the normal child's x axis is 0.866
    // * (0, 2) + 0.5 * (-3, 0) = (-1.5, 1.732). The position is (10, 0) + 5 * (0, 2) = (10, 10) in
    // each mode, as the modes change only the axes.
    Affine expected;    // the child's world transform
};

// Parent at (10, 0) turned 90° and scaled (2, 3); child 5 along it, turned 30°.
const InheritCase kInheritCases[] = {
    {"normal", R"("transform": "normal")", {-1.5f, 1.7321f, -2.5981f, -1.0f, 10, 10}},
    {"default", "", {-1.5f, 1.7321f, -2.5981f, -1.0f, 10, 10}},
    {"only_translation",
     R"("transform": "onlyTranslation")",
     {0.8660f, 0.5f, -0.5f, 0.8660f, 10, 10}},
    {"legacy_flags",
     R"("inheritRotation": false, "inheritScale": false)",
     {0.8660f, 0.5f, -0.5f, 0.8660f, 10, 10}},
    {"no_scale", R"("inherit": "noScale")", {-0.5f, 0.8660f, -0.8660f, -0.5f, 10, 10}},
    {"no_rotation",
     R"("transform": "noRotationOrReflection")",
     {1.7321f, 1.5f, -1.0f, 2.5981f, 10, 10}},
};

// Needs no engine fixture, because these skeletons have bones only and load no textures.
class SkeletonInherit : public ::testing::TestWithParam<InheritCase> {};

TEST_P(SkeletonInherit, ChildTakesWhatItsModeSays) {
    const InheritCase& c = GetParam();
    std::string error;
    // The reader takes an atlas even though no attachment here refers to one, so a page without
    // regions will do.
    auto atlas = SkeletonAtlas::parse("page.png\n", error);
    ASSERT_TRUE(atlas) << error;
    const std::string json = std::string(R"({"bones": [
        {"name": "parent", "x": 10, "rotation": 90, "scaleX": 2, "scaleY": 3},
        {"name": "child", "parent": "parent", "x": 5, "rotation": 30)") +
                             (*c.flags ? ", " : "") + c.flags + "}]}";
    auto data = readSkeletonJson(json, *atlas, 1.0f, error);
    ASSERT_TRUE(data) << error;
    Skeleton skeleton(data);
    // The child is the second bone of the list. Its world transform is read right after
    // construction, so the constructor has to work out the setup pose.
    const Affine& w = skeleton.bones()[1].world;
    EXPECT_NEAR(w.a, c.expected.a, 1e-3);
    EXPECT_NEAR(w.b, c.expected.b, 1e-3);
    EXPECT_NEAR(w.c, c.expected.c, 1e-3);
    EXPECT_NEAR(w.d, c.expected.d, 1e-3);
    EXPECT_NEAR(w.tx, c.expected.tx, 1e-3);
    EXPECT_NEAR(w.ty, c.expected.ty, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(SkeletonModes, SkeletonInherit, ::testing::ValuesIn(kInheritCases),
                         [](const auto& tp) { return std::string(tp.param.label); });

}  // namespace
}  // namespace eng
