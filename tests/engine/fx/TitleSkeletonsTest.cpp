// The three title-screen girls in assets/skeletons/ (written by
// tools/skeletons/make_title_skeletons.py), loaded as the title screen loads them, with
// stand-in page textures of the pictures' size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fx/skeleton/SkeletonAtlas.h"
#include "engine/fx/skeleton/SkeletonNode.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Four steps up: fx, engine, tests, then the repository's root. The count is tied to this file's
// depth, so moving the file means changing it. absolute() resolves a relative __FILE__ against the
// working directory.
fs::path repoRoot() {
    // <repo>/tests/engine/fx/TitleSkeletonsTest.cpp
    return fs::absolute(fs::path(__FILE__)).parent_path().parent_path().parent_path().parent_path();
}

std::string skeletonFile(const std::string& name) {
    return (repoRoot() / "assets" / "skeletons" / name).lexically_normal().string();
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string and no error, so the callers' own checks have to catch it.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row per girl. The name is also the stem of her .json, .atlas and .png files and the suffix
// of her test names, so it must suit both uses.
struct Girl {
    const char* name;
    const char* titleSkin;       // the skin the title screen shows her in
    float titleScale;            // the skeleton scale the title screen loads her at
    float titleX, titleY;        // where the title screen puts her origin
    float minHeight, maxHeight;  // at skeleton scale 1, as the file stands (pre-stretched)
    // Durations in seconds of the animations "Idle" and "Idle_EB".
    float idleLength, blinkLength;
    float blinkAt;  // when Idle_EB closes the eyes, for kBlinkClosed seconds
};

// gtest finds this by argument-dependent lookup, so it must stay in Girl's namespace. Failure
// messages then show the name and not the bytes of the struct.
void PrintTo(const Girl& g, std::ostream* os) {
    *os << g.name;
}

// The title screen draws every girl at 0.75 of her height (buttonScaleY in the 768 × 1024
// frame); the files stand 4/3 as tall for it.
constexpr float kTitleSquash = 0.75f;
constexpr float kBlinkClosed = 0.15f;

// The negative titleY of Front_Doll does more than place her: the placement test uses its sign to
// tell the front girl, who is cut off by the frame's lower edge, from the two who stand in full
// view.
const Girl kGirls[] = {
    {"final", "Idle_EB", 0.8f, 100, 0, 700, 800, 2.4f, 2.5f, 1.0f},
    {"Doll_2", "Idle_EB", 1.0f, 630, 20, 600, 720, 2.8f, 2.7f, 2.5f},
    {"Front_Doll", "Idle", 1.0f, 420, -512, 1100, 1300, 3.0f, 2.4f, 1.9f},
};

// Slots back to front; every one shows one region attachment at a time.
const char* const kSlots[] = {"hair_back", "leg_l", "leg_r", "shoe_l",    "shoe_r",
                              "skirt",     "torso", "arm_l", "arm_r",     "neck",
                              "head",      "eyes",  "mouth", "hair_front"};

// Starts inside out, with the minimum at the largest float and the maximum at the lowest, so the
// first point sets all four sides. It needs lowest(), since min() is the smallest positive float
// and would spoil boxes on the negative side. The width and height mean nothing until a point is
// added.
struct Box {
    float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();

    void add(Vec2 p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // All four corners are transformed, because once a quad is turned any of them may be the
    // outermost.
    void add(const DrawQuad& q) {
        for (Vec2 c : {Vec2{0, 0}, Vec2{q.size.width, 0}, Vec2{0, q.size.height},
                       Vec2{q.size.width, q.size.height}}) {
            add(q.transform.apply(c));
        }
    }
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
};

class TitleSkeletonsTest : public test::EngineFixture, public ::testing::WithParamInterface<Girl> {
  protected:
    // Makes all three pages whichever girl is tested, before the test body loads her. The size
    // matches the 512×1024 that the atlas test expects.
    TitleSkeletonsTest() {
        for (const char* page : {"final.png", "Doll_2.png", "Front_Doll.png"})
            picture(page, 512, 1024);
    }

    // The node is not put into the scene, so no ticks reach it; the tests move it on by calling
    // update() with the seconds they want.
    Ptr<SkeletonNode> load(float scale = 1.0f) {
        const std::string name = GetParam().name;
        return SkeletonNode::create(skeletonFile(name + ".json"), skeletonFile(name + ".atlas"),
                                    scale);
    }

    // The attachment name the slot shows, "" for none.
    static std::string shown(const SkeletonNode& node, std::string_view slotName) {
        const int i = node.skeleton().data().findSlot(slotName);
        // Kept apart from the answer for an empty slot, so a misspelt slot name shows in the
        // failure message.
        if (i < 0) return "<no slot>";
        const SkeletonSlot& s = node.skeleton().slots()[static_cast<size_t>(i)];
        return s.attachmentName < 0
                   ? ""
                   : node.skeleton().data().attachmentNames[static_cast<size_t>(s.attachmentName)];
    }

    // Counts from the slots' side what emitQuads() should draw, so the two numbers can be held
    // against each other.
    static size_t shownRegions(const SkeletonNode& node) {
        size_t n = 0;
        for (const SkeletonSlot& s : node.skeleton().slots()) {
            if (s.attachment && s.attachment->type == SkeletonAttachmentType::Region) ++n;
        }
        return n;
    }

    static DrawList quads(const SkeletonNode& node, const Affine& world = {}) {
        DrawList list;
        node.emitQuads(world, list);
        return list;
    }

    // The world transform is applied to the corners before the box is taken, so the box lies along
    // the axes of the target space.
    static Box bounds(const SkeletonNode& node, const Affine& world = {}) {
        Box box;
        for (const DrawQuad& q : quads(node, world).quads)
            box.add(q);
        return box;
    }

    // The slot's picture as drawn: its quad's transform and size, in skeleton space.
    static std::pair<Affine, Size> drawn(const SkeletonNode& node, std::string_view slotName) {
        const Skeleton& sk = node.skeleton();
        // at() throws when the slot isn't found. The attachment is used below without a check, so
        // the slot must be showing a region.
        const SkeletonSlot& s = sk.slots().at(static_cast<size_t>(sk.data().findSlot(slotName)));
        const SkeletonBone& b = sk.bones().at(static_cast<size_t>(s.data->bone));
        // Read from right to left: the quad's own space to the bone's, then the bone's to skeleton
        // space.
        return {b.world * s.attachment->quadToBone, s.attachment->quadSize};
    }

    // True when the point lies at least `inset` texels inside the slot's picture rectangle.
    static bool inside(const SkeletonNode& node, std::string_view slotName, Vec2 p,
                       float inset = 4) {
        const auto [transform, size] = drawn(node, slotName);
        // The point is taken back into the picture's own space, where the rectangle is upright, so
        // plain comparisons work however the bone is turned. A picture narrower than twice the
        // inset contains no point: an inset of 20 needs at least 40.
        const Vec2 t = transform.inverted().apply(p);
        return t.x >= inset && t.y >= inset && t.x <= size.width - inset &&
               t.y <= size.height - inset;
    }

    static Vec2 boneAt(SkeletonNode& node, std::string_view bone) {
        // The result of findBone() is used unchecked, so the name has to exist in the skeleton.
        return node.skeleton().findBone(bone)->worldPosition();
    }
};

TEST_P(TitleSkeletonsTest, LoadsWithBothSkinsAndBothAnimations) {
    const Girl& g = GetParam();
    // Set up before the load, so that messages from reading the files count too, not only those
    // from the calls that follow.
    test::LogCapture log;
    Ptr<SkeletonNode> node = load(g.titleScale);
    ASSERT_TRUE(node) << g.name;
    const SkeletonData& data = node->skeleton().data();
    ASSERT_NE(data.defaultSkin, nullptr);
    EXPECT_NE(data.findSkin("Idle"), nullptr);
    EXPECT_NE(data.findSkin("Idle_EB"), nullptr);
    const SkeletonAnimation* idle = data.findAnimation("Idle");
    const SkeletonAnimation* blink = data.findAnimation("Idle_EB");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(blink, nullptr);
    EXPECT_NEAR(idle->duration, g.idleLength, 1e-4f);
    EXPECT_NEAR(blink->duration, g.blinkLength, 1e-4f);
    EXPECT_GE(idle->duration, 2.0f);
    EXPECT_LE(idle->duration, 3.0f);

    // As the title screen starts her, then as it switches her every few seconds.
    EXPECT_TRUE(node->setSkin(g.titleSkin));
    EXPECT_TRUE(node->setAnimation(1, "Idle_EB", true));
    node->update(0.5f);
    // Going there and back shows that a switch leaves nothing behind that would upset the next
    // one. Track 0 is cleared and the pose reset before track 1 gets its new animation, the order
    // the blink test repeats.
    for (const char* name : {"Idle", "Idle_EB", "Idle"}) {
        node->clearTrack(0);
        node->setToSetupPose();
        EXPECT_TRUE(node->setAnimation(1, name, true)) << name;
        EXPECT_EQ(node->animationState().current(1)->name, name);
        node->update(1.3f);
    }
    // Picks the skin she isn't wearing. Wrapping one side in a std::string makes this compare the
    // text and not two pointers.
    EXPECT_TRUE(node->setSkin(g.titleSkin == std::string("Idle") ? "Idle_EB" : "Idle"));
    // front() is evaluated only when the check fails, which is exactly when the list has a line to
    // show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().message;

    // Every picture comes from her own page.
    for (const SkeletonSlot& s : node->skeleton().slots()) {
        // Asserts, because the next lines go through these pointers.
        ASSERT_NE(s.attachment, nullptr) << s.data->name;
        ASSERT_NE(s.attachment->texture, nullptr) << s.data->name;
        EXPECT_EQ(s.attachment->texture->name(), std::string(g.name) + ".png") << s.data->name;
    }
}

TEST_P(TitleSkeletonsTest, SlotsComeBackToFrontAndTheSkinsDifferInTheMouth) {
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    const SkeletonData& data = node->skeleton().data();
    // Must stop the test on a mismatch, since the loop uses the index for both lists.
    ASSERT_EQ(data.slots.size(), std::size(kSlots));
    for (size_t i = 0; i < data.slots.size(); ++i)
        EXPECT_EQ(data.slots[i].name, kSlots[i]);
    EXPECT_EQ(shown(*node, "eyes"), "eyes_open");

    // A skin looks up an attachment by slot index and name index together, so both are fetched
    // once and used on all three skins.
    const int mouthSlot = data.findSlot("mouth");
    const int mouth = data.findAttachmentName("mouth");
    const SkeletonAttachment* plain = data.defaultSkin->find(mouthSlot, mouth);
    const SkeletonAttachment* calm = data.findSkin("Idle")->find(mouthSlot, mouth);
    const SkeletonAttachment* wide = data.findSkin("Idle_EB")->find(mouthSlot, mouth);
    ASSERT_TRUE(plain && calm && wide);
    EXPECT_EQ(calm->path, "mouth");
    EXPECT_EQ(wide->path, "mouth");
    // The two skins draw the same mouth picture and differ in its width: "Idle" narrower than the
    // default, "Idle_EB" wider.
    EXPECT_LT(calm->scaleX, plain->scaleX);
    EXPECT_GT(wide->scaleX, plain->scaleX);
    // Everything else the skins take from the default skin.
    for (const char* skin : {"Idle", "Idle_EB"}) {
        const SkeletonSkin* s = data.findSkin(skin);
        for (size_t slot = 0; slot < s->slots.size(); ++slot) {
            if (static_cast<int>(slot) != mouthSlot) {
                // An empty entry is what lets the lookup fall through to the default skin. A stray
                // attachment here would hide the default one for this skin only.
                EXPECT_TRUE(s->slots[slot].empty()) << skin;
            }
        }
        node->setSkin(skin);
        // Pointer equality shows that the slot took the skin's own mouth and not the default,
        // which has the same path. It is read without an update, so setSkin() has to change the
        // slot at once.
        EXPECT_EQ(node->skeleton().slots()[static_cast<size_t>(mouthSlot)].attachment,
                  s->find(mouthSlot, mouth));
    }
}

// Parses the atlas text on its own, without a node or textures, and holds it against the table in
// assets/art. All three girls are compared with the same table, so their pages must share one
// layout; a region moved in one place has to move in the others.
TEST_P(TitleSkeletonsTest, AtlasCutsThePageAsThePictureGeneratorDrawsIt) {
    const Girl& g = GetParam();
    std::string error;
    auto atlas =
        SkeletonAtlas::parse(readText(skeletonFile(std::string(g.name) + ".atlas")), error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0].name, std::string(g.name) + ".png");
    EXPECT_EQ(atlas->pages()[0].width, 512);
    EXPECT_EQ(atlas->pages()[0].height, 1024);

    std::istringstream table(readText(repoRoot() / "assets" / "art" / "skeletons.tsv"));
    std::string line;
    size_t rows = 0;
    while (std::getline(table, line)) {
        // Blank lines and lines starting with # are skipped and don't count as rows.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream cols(line);
        std::string name;
        int x = 0, y = 0, w = 0, h = 0;
        // Columns are split at any whitespace, so names can't contain spaces. A row with too few
        // or unreadable numbers ends the test and doesn't go on with zeros.
        ASSERT_TRUE(cols >> name >> x >> y >> w >> h) << line;
        ++rows;
        const SkeletonAtlasRegion* r = atlas->findRegion(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_FALSE(r->rotate) << name;
        EXPECT_EQ(r->pageRect(), Rect(static_cast<float>(x), static_cast<float>(y),
                                      static_cast<float>(w), static_cast<float>(h)))
            << name;
        // An original size equal to the packed one means that no transparent border was cut off,
        // so the region needs no offset.
        EXPECT_EQ(r->originalWidth, w) << name;
        EXPECT_EQ(r->originalHeight, h) << name;
    }
    // One picture for each of the fourteen slots and a second one for the eyes, open and closed.
    EXPECT_EQ(rows, 15u);
    // Each row was found in the atlas, so equal counts leave no room for a region the table
    // doesn't list.
    EXPECT_EQ(atlas->regions().size(), rows);
}

TEST_P(TitleSkeletonsTest, EmitsOneQuadPerShownPicture) {
    const Girl& g = GetParam();
    Ptr<SkeletonNode> node = load(g.titleScale);
    ASSERT_TRUE(node);
    for (const char* skin : {"Idle", "Idle_EB"}) {
        node->setSkin(skin);
        for (const char* animation : {"Idle", "Idle_EB"}) {
            node->setAnimation(1, animation, true);
            // Forty steps of 0.1 s make 4 s, longer than the longest animation at 3 s, so the wrap
            // at the end of the loop is covered for each pairing of skin and animation. The check
            // comes before the update, so the first frame counts too.
            for (int step = 0; step < 40; ++step) {
                const DrawList list = quads(*node);
                // Checked at each step, because a blink has to swap the eyes' picture and may not
                // leave the slot empty in between.
                ASSERT_EQ(shownRegions(*node), std::size(kSlots)) << skin << " " << animation;
                ASSERT_EQ(list.quads.size(), shownRegions(*node)) << skin << " " << animation;
                for (const DrawQuad& q : list.quads) {
                    ASSERT_NE(q.texture, nullptr);
                    EXPECT_LE(q.texRect.maxX(), 512.0f);
                    EXPECT_LE(q.texRect.maxY(), 1024.0f);
                }
                node->update(0.1f);
            }
        }
    }
}

TEST_P(TitleSkeletonsTest, IdleEbBlinksByShowingTheClosedEyes) {
    const Girl& g = GetParam();
    Ptr<SkeletonNode> node = load(g.titleScale);
    ASSERT_TRUE(node);
    node->setSkin(g.titleSkin);
    ASSERT_TRUE(node->setAnimation(1, "Idle_EB", true));
    EXPECT_EQ(shown(*node, "eyes"), "eyes_open");
    // Steps, not times. For "final" the clock reads 0.95 s (open), 1.05 s (closed since 1.0 s) and
    // 1.20 s (open since 1.15 s). The last step of 2.5 - 0.15 s leads to 3.55 s, which wraps to
    // 1.05 s, so the eyes are closed again in the second round. Each sample lies 0.05 s off a key,
    // out of reach of rounding.
    const float steps[] = {g.blinkAt - 0.05f, 0.1f, kBlinkClosed, g.blinkLength - kBlinkClosed};
    const char* expected[] = {"eyes_open", "eyes_closed", "eyes_open", "eyes_closed"};
    for (size_t i = 0; i < std::size(steps); ++i) {
        node->update(steps[i]);
        EXPECT_EQ(shown(*node, "eyes"), expected[i])
            << g.name << " at " << node->animationState().trackTime(1) << " s";
    }
    EXPECT_EQ(node->skeleton().findSlot("eyes")->attachment->path, "eyes_closed");

    // Switching to Idle opens them at once, and Idle never closes them.
    node->clearTrack(0);
    // The pose is reset before "Idle" starts, so that closed eyes left by the blink can't carry
    // over.
    node->setToSetupPose();
    ASSERT_TRUE(node->setAnimation(1, "Idle", true));
    // 241 samples over 4 s. "Idle" lasts 3 s at most, so a full round and its wrap are seen for
    // each girl.
    for (int tick = 0; tick <= 4 * 60; ++tick) {
        ASSERT_EQ(shown(*node, "eyes"), "eyes_open") << "Idle at tick " << tick;
        node->update(1.0f / 60);
    }
}

TEST_P(TitleSkeletonsTest, StandsOnHerFeetAsTallAsTheTitleNeeds) {
    const Girl& g = GetParam();
    // Loaded at scale 1 and not at the title's scale, because the height limits in the table and
    // the header's box are meant for that size.
    Ptr<SkeletonNode> node = load();
    ASSERT_TRUE(node);
    node->setSkin(g.titleSkin);
    const Box setup = bounds(*node);
    EXPECT_GE(setup.height(), g.minHeight) << g.name;
    EXPECT_LE(setup.height(), g.maxHeight) << g.name;
    // The origin sits between her feet (the shoes' pictures have a transparent edge).
    EXPECT_NEAR(setup.minY, 0.0f, 15.0f);
    // The middle of the box must be near x = 0, so hair or arms reaching much further to one side
    // would fail here.
    EXPECT_NEAR((setup.minX + setup.maxX) * 0.5f, 0.0f, 15.0f);
    EXPECT_LT(setup.width(), setup.height() * 0.5f);
    // The header's box is that setup box.
    const Rect header = node->skeleton().data().bounds;
    EXPECT_NEAR(header.minY(), setup.minY, 0.5f);
    EXPECT_NEAR(header.size.height, setup.height(), 0.5f);
    EXPECT_NEAR(header.size.width, setup.width(), 0.5f);

    // Breathing and swaying keep her about that tall and on her feet.
    for (const char* animation : {"Idle", "Idle_EB"}) {
        node->setAnimation(1, animation, true);
        // Samples from 0 to 2.9 s, close to the whole of the longest loop. For a height of 750 the
        // 3 % allows 22.5 either way, while the lower edge may move by no more than 1.
        for (int step = 0; step < 30; ++step) {
            const Box box = bounds(*node);
            EXPECT_NEAR(box.height(), setup.height(), setup.height() * 0.03f) << animation;
            EXPECT_NEAR(box.minY, setup.minY, 1.0f) << animation;
            node->update(0.1f);
        }
    }

    // The skeleton scale shrinks all of her.
    Ptr<SkeletonNode> small = load(0.8f);
    ASSERT_TRUE(small);
    // The small one still wears the default skin. That doesn't disturb the comparison, as the
    // skins differ only in the mouth, which doesn't reach the outline's top or bottom.
    EXPECT_NEAR(bounds(*small).height(), setup.height() * 0.8f, 1.0f);
}

TEST_P(TitleSkeletonsTest, PartsStayJoinedWhileSheMoves) {
    const Girl& g = GetParam();
    Ptr<SkeletonNode> node = load(g.titleScale);
    ASSERT_TRUE(node);
    node->setSkin(g.titleSkin);
    // Each joint lies inside the pictures on both of its sides.
    struct Joint {
        // The bone's origin is the joint; a and b are the slots whose pictures must both cover it.
        // For "foot_l" that is the ankle end of "shoe_l" and "leg_l", so a gap would open as soon
        // as one picture no longer reached the point.
        const char* bone;
        const char* a;
        const char* b;
    };
    const Joint joints[] = {
        {"torso", "torso", "skirt"},   {"skirt", "skirt", "torso"}, {"neck", "neck", "torso"},
        {"head", "head", "neck"},      {"arm_l", "arm_l", "torso"}, {"arm_r", "arm_r", "torso"},
        {"leg_l", "leg_l", "skirt"},   {"leg_r", "leg_r", "skirt"}, {"foot_l", "shoe_l", "leg_l"},
        {"foot_r", "shoe_r", "leg_r"},
    };
    for (const char* animation : {"Idle", "Idle_EB"}) {
        node->setAnimation(1, animation, true);
        // Samples from 0 to 3.0 s inclusive, so the longest loop is checked up to its wrap.
        for (int step = 0; step < 31; ++step) {
            for (const Joint& j : joints) {
                const Vec2 p = boneAt(*node, j.bone);
                EXPECT_TRUE(inside(*node, j.a, p)) << animation << " " << j.bone << " " << j.a;
                EXPECT_TRUE(inside(*node, j.b, p)) << animation << " " << j.bone << " " << j.b;
            }
            // The face stays on the head.
            for (const char* part : {"eyes", "mouth", "hair_front"}) {
                const auto [transform, size] = drawn(*node, part);
                // Only the picture's centre is tested, as the front hair may well reach past the
                // head's edge. The inset of 20 in place of 4 keeps the centre well away from that
                // edge.
                const Vec2 centre = transform.apply({size.width * 0.5f, size.height * 0.5f});
                EXPECT_TRUE(inside(*node, "head", centre, 20)) << animation << " " << part;
            }
            node->update(0.1f);
        }
    }
}

TEST_P(TitleSkeletonsTest, TitlePlacementKeepsHerInTheFrame) {
    const Girl& g = GetParam();
    Ptr<SkeletonNode> node = load(g.titleScale);
    ASSERT_TRUE(node);
    node->setSkin(g.titleSkin);
    node->setAnimation(1, "Idle_EB", true);
    // Maps (x, y) to (x + titleX, 0.75 * y + titleY): only the height is squashed. A point at (0,
    // 600) on Doll_2 lands at (630, 470).
    const Affine place{1, 0, 0, kTitleSquash, g.titleX, g.titleY};
    // Taken on the first frame of "Idle_EB"; no time passes in this test.
    const Box box = bounds(*node, place);
    EXPECT_GE(box.minX, 0.0f);
    EXPECT_LE(box.maxX, 768.0f);
    EXPECT_LT(box.maxY, 760.0f) << "under the title picture";
    const auto [transform, size] = drawn(*node, "head");
    // The picture's centre goes to skeleton space first and then into the frame. The other order
    // would squash it before the bones had placed it.
    const Vec2 head = place.apply(transform.apply({size.width * 0.5f, size.height * 0.5f}));
    if (g.titleY < 0) {
        // The front girl: head and shoulders in the lower half, above the bottom panel.
        EXPECT_GT(head.y, 200.0f);
        EXPECT_LT(head.y, 512.0f);
        // With titleY at -512 this asks for a neck above (100 + 512) / 0.75 = 816 in skeleton
        // units.
        EXPECT_GT(boneAt(*node, "neck").y * kTitleSquash + g.titleY, 100.0f);
    } else {
        EXPECT_NEAR(box.minY, g.titleY, 10.0f) << "on her feet where the title puts her";
        // The limits follow from the table: "final" at 0.8 comes to 700..800 * 0.8 * 0.75 =
        // 420..480, and Doll_2 to 600..720 * 0.75 = 450..540.
        EXPECT_GT(box.height(), 400.0f);
        EXPECT_LT(box.height(), 560.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(TitleSkeletons, TitleSkeletonsTest, ::testing::ValuesIn(kGirls),
                         [](const ::testing::TestParamInfo<Girl>& param) {
                             // Gives each girl's tests her name in place of a number, so a failure
                             // says whose files are wrong.
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace eng
