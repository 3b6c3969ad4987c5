/*
 * Follows a particle emitter from its property list to its drawn quads: the list becomes a
 * ParticleConfig, the config a ParticleSystem, and the system joins a scene, is stepped by ticks
 * or seconds and is drawn into a DrawList whose quads are measured. Many tests start from one good
 * list and change a few keys, so editing that list shifts expected values in several places. A
 * tick is 1/60 s, and the expected positions, sizes and colours are worked by hand from it. The
 * last tests load lists from a temporary folder, directly or read ahead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Random.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/FileLookup.h"
#include "engine/io/Plist.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderVisitor.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// No emissionRate is given, so the rate is 100 particles over a life of 1 s, or 100 a second. The
// 0.5 s duration then brings about 50 births, which stays below the cap of 100.
PlistValue sparkList() {
    PlistValue d = PlistValue::dict();
    d.set("maxParticles", PlistValue::integer(100));
    d.set("particleLifespan", PlistValue::real(1.0));
    d.set("duration", PlistValue::real(0.5));
    d.set("startParticleSize", PlistValue::real(10));
    d.set("finishParticleSize", PlistValue::real(2));
    d.set("speed", PlistValue::real(60));
    d.set("angle", PlistValue::real(90));
    d.set("textureFileName", PlistValue::string("spark.png"));
    d.set("blendFuncSource",
          PlistValue::integer(0x302));  // straight-alpha additive, as tools write it
    d.set("blendFuncDestination", PlistValue::integer(1));
    return d;
}

class ParticleTest : public test::EngineFixture {
  protected:
    // The picture is 8 by 8, which is why the tests map the point (4, 4) to find a particle's
    // centre and the vector (8, 0) to measure its drawn width and turn.
    ParticleTest() { picture("spark.png", 8, 8); }
    // A refused list fails the test but does not end it, and the caller gets nullptr. The callers
    // use the result unchecked, so pass only lists that have to load; tests of refused lists call
    // fromPlist themselves.
    Ptr<ParticleSystem> make(const PlistValue& list) {
        auto config = ParticleConfig::fromPlist(list, "test.plist");
        EXPECT_TRUE(config);
        return config ? ParticleSystem::createWithConfig(*config) : nullptr;
    }
};

TEST_F(ParticleTest, ReadsTheUsualKeys) {
    const auto c = ParticleConfig::fromPlist(sparkList(), "test.plist");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->maxParticles, 100);
    EXPECT_FLOAT_EQ(c->emissionRate, 100.0f) << "maxParticles / life when no rate is given";
    EXPECT_EQ(c->blend, blend::kAdditive) << "premultiplied textures: SRC_ALPHA becomes ONE";
    EXPECT_EQ(c->textureFileName, "spark.png");
}

// At 100 births a second, 0.25 s gives 25 particles. At 0.55 s the duration of 0.5 s is over and
// 50 have been born, none of them yet as old as the 1 s life. The last one dies at about 1.5 s,
// before the final look at 1.65 s.
TEST_F(ParticleTest, EmitsAtItsRateThenStopsAfterItsDurationAndEmpties) {
    auto p = make(sparkList());
    scene->addChild(p);
    seconds(0.25);
    // The margin of 2 leaves room for births that come in whole particles on whole ticks.
    EXPECT_NEAR(static_cast<double>(p->particleCount()), 25, 2);
    seconds(0.3);
    EXPECT_FALSE(p->isActive());
    const size_t atStop = p->particleCount();
    EXPECT_NEAR(static_cast<double>(atStop), 50, 2);
    seconds(1.1);
    EXPECT_EQ(p->particleCount(), 0u);
    EXPECT_EQ(p->parent(), scene.get()) << "finished systems stay unless told to go";
}

// A duration of -1 never runs out. At 1000 births a second the cap of 100 is reached in a tenth of
// a second, and with a life of 10 s no particle dies within the 2 s, so the count has to sit
// exactly on the cap.
TEST_F(ParticleTest, EndlessSystemKeepsItsCap) {
    PlistValue list = sparkList();
    list.set("duration", PlistValue::real(-1));
    list.set("particleLifespan", PlistValue::real(10));
    list.set("emissionRate", PlistValue::real(1000));
    auto p = make(list);
    scene->addChild(p);
    seconds(2);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->particleCount(), 100u);
}

TEST_F(ParticleTest, AutoRemoveTakesTheEmitterAwayWhenDone) {
    auto p = make(sparkList());
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    Node* raw = p.get();
    // Gives up the test's own reference, so from here on the scene is what keeps the emitter.
    p = nullptr;
    // Births end at 0.5 s and the last particle dies about 1 s later, so 2 s is past the end of
    // both.
    seconds(2.0);
    EXPECT_EQ(scene->childCount(), 0u);
    (void)raw;
}

TEST_F(ParticleTest, ResetRestartsAStoppedSystem) {
    auto p = make(sparkList());
    scene->addChild(p);
    // 0.2 s is well inside the 0.5 s duration, so the system is still emitting when it is reset.
    seconds(0.2);
    ASSERT_GT(p->particleCount(), 0u);
    p->resetSystem();
    EXPECT_EQ(p->particleCount(), 0u) << "a reset starts from no particles";
    // A reset leaves the system emitting, so without this stop the next 0.2 s would bring about 20
    // particles.
    p->stopSystem();
    seconds(0.2);
    EXPECT_EQ(p->particleCount(), 0u);
    // This reset has to undo the stop as well as clear the particles.
    p->resetSystem();
    seconds(0.2);
    EXPECT_GT(p->particleCount(), 0u);
}

// quads[0] is taken to be the same particle in both drawings. That holds because the second one
// comes after 32 ticks, short of the 60 ticks of life, so the first-born has not died and given up
// its place.
TEST_F(ParticleTest, GravityParticlesMoveAlongTheirAngleAndShrink) {
    auto p = make(sparkList());
    scene->addChild(p);
    ticks(2);
    DrawList first;
    RenderVisitor(first).visit(*p);
    ASSERT_FALSE(first.quads.empty());
    const Vec2 born = first.quads[0].transform.apply({4, 4});
    ticks(30);
    DrawList later;
    RenderVisitor(later).visit(*p);
    const Vec2 moved = later.quads[0].transform.apply({4, 4});
    EXPECT_NEAR(moved.x, born.x, 1e-3);
    // Angle 90 at speed 60 goes straight up: 30 ticks of 1/60 s are 30 points.
    EXPECT_NEAR(moved.y - born.y, 30.0, 1e-3);
    EXPECT_NEAR(born.y, 2.0, 1e-3) << "a newborn moves in the tick it is born";
    // From 10 to 2 over its one-second life: after 32 ticks 10 - 8 * 32 / 60.
    const float size = later.quads[0].transform.applyVector({8, 0}).length();
    EXPECT_NEAR(size, 5.7333f, 1e-3f);
}

// Every variance drawn at +0.5 (the engine's generator queued), so each property is its base
// plus half its variance; the expected values are worked by hand below.
TEST_F(ParticleTest, ABornParticleTakesItsDrawsAndChangesAtItsRates) {
    PlistValue d = PlistValue::dict();
    // Each variance adds half of itself: radial 600 + 120 = 720, tangential 300 + 60 = 360, start
    // size 10 + 2 = 12, finish size 2 + 2 = 4, spin from 30 + 10 = 40 to 100 + 20 = 120, start
    // colour 0.5 + 0.1 = 0.6. The life is 20 ticks, so the two ticks run below are a tenth of it.
    const std::pair<const char*, double> keys[] = {
        {"maxParticles", 1},
        {"particleLifespan", 1.0 / 3.0},
        {"angle", 0},
        {"speed", 60},
        {"gravityx", 360},
        {"radialAcceleration", 600},
        {"radialAccelVariance", 240},
        {"tangentialAcceleration", 300},
        {"tangentialAccelVariance", 120},
        {"startParticleSize", 10},
        {"startParticleSizeVariance", 4},
        {"finishParticleSize", 2},
        {"finishParticleSizeVariance", 4},
        {"rotationStart", 30},
        {"rotationStartVariance", 20},
        {"rotationEnd", 100},
        {"rotationEndVariance", 40},
        {"startColorRed", 0.5},
        {"startColorGreen", 0.5},
        {"startColorBlue", 0.5},
        {"startColorAlpha", 1},
        {"startColorVarianceRed", 0.2},
        {"startColorVarianceGreen", 0.2},
        {"startColorVarianceBlue", 0.2},
        {"finishColorRed", 0},
        {"finishColorGreen", 0.9},
        {"finishColorBlue", 0.5},
        {"finishColorAlpha", 0.4},
    };
    for (const auto& [key, value] : keys)
        d.set(key, PlistValue::real(value));
    d.set("textureFileName", PlistValue::string("spark.png"));
    // Without this the rate would be maxParticles / life, 3 a second or 0.05 of a particle per
    // tick. At 100 a second a particle is born in the first tick, and the cap of 1 keeps the
    // drawing to a single quad.
    d.set("emissionRate", PlistValue::real(100));
    auto p = make(d);
    // fraction 0.75 -> a draw of +0.5 in [-1, 1]; the first particle takes 19 draws.
    for (int i = 0; i < 19; ++i)
        engine.random().queue(3221225471u);
    // The draws have to be queued before the first tick, because the particle uses them up when it
    // is born.
    scene->addChild(p);
    ticks(2);
    DrawList out;
    RenderVisitor(out).visit(*p);
    ASSERT_EQ(out.quads.size(), 1u);
    const DrawQuad& q = out.quads[0];
    // Tick 1: no radial direction yet, gravity 360 along x: speed 66, at 1.1.
    // Tick 2: radial (1, 0) * 720 plus tangential (0, 1) * 360 plus gravity: speed (84, 6),
    // at (2.5, 0.1).
    const Vec2 at = q.transform.apply({4, 4});
    // Velocity changes before position in each tick. Tick 1: 60 + 360 / 60 = 66, moving 66 / 60 =
    // 1.1. Tick 2: x gains (720 + 360) / 60 = 18 and y gains 360 / 60 = 6, moving 84 / 60 = 1.4
    // and 6 / 60 = 0.1.
    EXPECT_NEAR(at.x, 2.5f, 1e-4f);
    EXPECT_NEAR(at.y, 0.1f, 1e-4f);
    // Size 12 towards 4 over a third of a second: 12 - 24 / 30. Spin 40 towards 120: 40 + 8.
    const Vec2 side = q.transform.applyVector({8, 0});
    EXPECT_NEAR(side.length(), 11.2f, 1e-3f);
    // A positive spin turns clockwise while y points up, so y is negated to get a positive angle.
    EXPECT_NEAR(std::atan2(-side.y, side.x) * 180 / 3.14159265f, 48.0f, 1e-2f);
    // A tenth of the way from (0.6, 0.6, 0.6, 1) to (0, 0.9, 0.5, 0.4): (0.54, 0.63, 0.59,
    // 0.94), drawn premultiplied: 0.54 * 0.94 * 255 = 129.4 and so on.
    EXPECT_EQ(int{q.color.r}, 129);
    EXPECT_EQ(int{q.color.g}, 151);
    EXPECT_EQ(int{q.color.b}, 141);
    // 0.94 * 255 is 239.7, so 240 also shows that channels are rounded, not cut off.
    EXPECT_EQ(int{q.color.a}, 240);
}

// These particles are placed by radius and angle, not by velocity. The radius shrinks from 100 to
// 40 over the 1 s life, so two ticks take off 2 and leave 98; 90 degrees a second turn it by 3. At
// angle 0 it starts on the opposite side, at (-100, 0), hence the negative results.
TEST_F(ParticleTest, RadiusParticlesCircleInwardsAtTheirRates) {
    PlistValue d = sparkList();
    d.set("emitterType", PlistValue::integer(1));
    d.set("angle", PlistValue::real(0));
    d.set("maxRadius", PlistValue::real(100));
    d.set("minRadius", PlistValue::real(40));
    d.set("rotatePerSecond", PlistValue::real(90));
    d.set("maxParticles", PlistValue::integer(1));
    d.set("emissionRate", PlistValue::real(100));
    auto p = make(d);
    scene->addChild(p);
    ticks(2);
    DrawList out;
    RenderVisitor(out).visit(*p);
    ASSERT_EQ(out.quads.size(), 1u);
    // 3 degrees round and 2 of the 60 points in: (-cos 3° * 98, -sin 3° * 98).
    const Vec2 at = out.quads[0].transform.apply({4, 4});
    EXPECT_NEAR(at.x, -97.8657f, 1e-3f);
    EXPECT_NEAR(at.y, -5.1289f, 1e-3f);
}

// Six ticks are 0.1 s, which is a tenth of a 1 s life but a fifth of a 0.5 s life. The rows
// therefore expect 9.2, 6 and 6.
struct SizeCase {
    const char* name;
    double start, finish, life;
    float afterSixTicks;  // worked by hand
};

TEST_F(ParticleTest, SizeGoesFromStartToFinishOverTheLife) {
    const SizeCase cases[] = {
        {"shrinking over one second", 10, 2, 1.0, 10 - 8 * 0.1f},
        {"growing over half a second", 4, 14, 0.5, 4 + 10 * 0.2f},
        {"finish -1 keeps the start size", 6, -1, 0.5, 6},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlistValue d = sparkList();
        d.set("startParticleSize", PlistValue::real(c.start));
        d.set("finishParticleSize", PlistValue::real(c.finish));
        d.set("particleLifespan", PlistValue::real(c.life));
        // One particle at most and a high rate: it is born in the first tick, so after six ticks
        // it has aged by exactly six.
        d.set("maxParticles", PlistValue::integer(1));
        d.set("emissionRate", PlistValue::real(100));
        auto p = make(d);
        scene->addChild(p);
        ticks(6);
        DrawList out;
        RenderVisitor(out).visit(*p);
        ASSERT_EQ(out.quads.size(), 1u);
        EXPECT_NEAR(out.quads[0].transform.applyVector({8, 0}).length(), c.afterSixTicks, 1e-3f);
        // Otherwise this emitter would go on running in the scene beside the next case's.
        p->removeFromParent();
    }
}

// Start and finish share each out-of-range value, so the colour stays out of range for the whole
// life. 1.3 * 255 is about 331, which does not fit a channel of 0 to 255, so it has to be limited
// first. Blue is not set at all and is expected to be full.
TEST_F(ParticleTest, ColoursOutsideZeroToOneDrawAsFullAndZeroSizedParticlesNotAtAll) {
    PlistValue d = sparkList();
    for (const char* key :
         {"startColorRed", "finishColorRed", "startColorAlpha", "finishColorAlpha"})
        d.set(key, PlistValue::real(1.3));
    d.set("startColorGreen", PlistValue::real(-0.5));
    d.set("finishColorGreen", PlistValue::real(-0.5));
    auto bright = make(d);
    scene->addChild(bright);
    ticks(2);
    DrawList out;
    RenderVisitor(out).visit(*bright);
    ASSERT_FALSE(out.quads.empty());
    EXPECT_EQ(int{out.quads[0].color.r}, 255);
    EXPECT_EQ(int{out.quads[0].color.g}, 0);
    EXPECT_EQ(int{out.quads[0].color.b}, 255);
    EXPECT_EQ(int{out.quads[0].color.a}, 255);

    d = sparkList();
    d.set("startParticleSize", PlistValue::real(0));
    // -1 keeps the start size, so these particles stay at 0. With the usual finish size of 2 they
    // would grow and be drawn.
    d.set("finishParticleSize", PlistValue::real(-1));
    auto none = make(d);
    scene->addChild(none);
    ticks(2);
    EXPECT_GT(none->particleCount(), 0u);
    DrawList empty;
    RenderVisitor(empty).visit(*none);
    EXPECT_TRUE(empty.quads.empty());
}

TEST_F(ParticleTest, FreeParticlesStayBehindAMovingEmitter) {
    PlistValue list = sparkList();
    // With no speed of its own, a particle's x can only come from where the emitter stood or
    // stands.
    list.set("speed", PlistValue::real(0));
    auto p = make(list);
    scene->addChild(p);
    ticks(2);
    const size_t n = p->particleCount();
    ASSERT_GT(n, 0u);
    // No tick follows the move, so the particles drawn below were all born at the origin.
    p->setPosition(300, 0);
    DrawList after;
    RenderVisitor(after).visit(*scene);
    // The first particle was born at the origin; it is still there.
    const Vec2 c = after.quads[0].transform.apply({4, 4});
    EXPECT_NEAR(c.x, 0, 1e-3);
    // The switch also applies to particles already born: the one just drawn at 0 now appears at
    // 300, with no tick between.
    p->setPositionType(ParticlePositionType::Grouped);
    DrawList grouped;
    RenderVisitor(grouped).visit(*scene);
    EXPECT_NEAR(grouped.quads[0].transform.apply({4, 4}).x, 300, 1e-3);
    EXPECT_NEAR(grouped.quads[0].transform.apply({4, 4}).y, 0, 1e-3);
}

// spoil edits the good list in place, so a row shows one defect by itself. name becomes part of
// the test's name and may hold only letters, digits and underscores.
struct BadList {
    const char* name;
    std::function<void(PlistValue&)> spoil;
    bool loads;
};

class ParticleBadList : public ParticleTest, public ::testing::WithParamInterface<BadList> {};

// Broken lists either refuse to load with a log line or load with sane numbers and run.
TEST_P(ParticleBadList, NeverCrashes) {
    test::LogCapture log;
    PlistValue list = sparkList();
    GetParam().spoil(list);
    const auto config = ParticleConfig::fromPlist(list, "bad.plist");
    EXPECT_EQ(config.has_value(), GetParam().loads);
    if (!config) {
        EXPECT_TRUE(log.contains("bad.plist"));
        return;
    }
    auto p = ParticleSystem::createWithConfig(*config);
    scene->addChild(p);
    seconds(1);
    // The huge_count row asks for 1e12 particles, so something has to limit the count before
    // memory is taken for it.
    EXPECT_LE(p->particleCount(), 10000u);
    DrawList out;
    RenderVisitor(out).visit(*p);
    // The huge_speed row gives 1e300, far above the largest float of about 3.4e38. Left alone it
    // would become infinite and carry into the quad's position.
    for (const auto& q : out.quads)
        EXPECT_TRUE(std::isfinite(q.transform.tx));
}

// A count of zero, below zero or in words is refused; the other defects still load. zero_life also
// touches the derived rate, since maxParticles / life would divide 100 by 0.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParticleBadList,
    ::testing::Values(
        BadList{"no_particles",
                [](PlistValue& d) { d.set("maxParticles", PlistValue::integer(0)); }, false},
        BadList{"negative_count",
                [](PlistValue& d) { d.set("maxParticles", PlistValue::integer(-5)); }, false},
        BadList{"huge_count", [](PlistValue& d) { d.set("maxParticles", PlistValue::real(1e12)); },
                true},
        BadList{"text_count",
                [](PlistValue& d) { d.set("maxParticles", PlistValue::string("many")); }, false},
        BadList{"huge_speed", [](PlistValue& d) { d.set("speed", PlistValue::real(1e300)); }, true},
        BadList{"zero_life", [](PlistValue& d) { d.set("particleLifespan", PlistValue::real(0)); },
                true},
        BadList{"unknown_blend",
                [](PlistValue& d) { d.set("blendFuncSource", PlistValue::integer(77)); }, true},
        BadList{"missing_texture",
                [](PlistValue& d) { d.set("textureFileName", PlistValue::string("gone.png")); },
                true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ParticleTest, NotADictionaryIsRefused) {
    test::LogCapture log;
    EXPECT_FALSE(ParticleConfig::fromPlist(PlistValue::array(), "list.plist"));
    EXPECT_TRUE(log.contains("list.plist"));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A list of `maxParticles` particles drawn with spark.png.
std::string sparkListText(int maxParticles) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>" +
           std::to_string(maxParticles) +
           "</integer><key>particleLifespan</key><real>1</real>"
           "<key>textureFileName</key><string>spark.png</string></dict></plist>";
}

// A folder of list files, the engine's only asset folder while it lives.
class ListFolderTest : public ParticleTest {
  protected:
    // The process id keeps test processes that run at the same time out of each other's folders.
    ListFolderTest()
        : dir(std::filesystem::path(::testing::TempDir()) /
              ("particle_lists_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
        engine.files().setAssetFolders({dir.string()});
    }
    ~ListFolderTest() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before a test reads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }

    const std::filesystem::path dir;
};

TEST_F(ListFolderTest, LoadsAListThroughTheFileLookup) {
    write("spark burst.plist", sparkListText(12));
    auto p = ParticleSystem::create("spark burst.plist");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->config().maxParticles, 12);
    // Starts after the good load, so its lines come from the missing file alone.
    test::LogCapture log;
    EXPECT_FALSE(ParticleSystem::create("missing.plist"));
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(ListFolderTest, AListReadAheadIsTakenOnceWithItsPictureLoaded) {
    write("burst.plist", sparkListText(9));
    write("broken.plist", "<plist><dict><key>");
    ASSERT_TRUE(ParticleSystem::prepare("burst.plist"));
    // Drops the pictures that nobody holds, so finding spark.png afterwards shows that the
    // prepared list keeps it.
    engine.textures().removeUnused();
    EXPECT_NE(engine.textures().find("spark.png"), nullptr) << "held with the list";
    // With the file gone, the first create can only use what was prepared, and the second finds
    // nothing left.
    std::filesystem::remove(dir / "burst.plist");
    auto p = ParticleSystem::create("burst.plist");
    ASSERT_TRUE(p) << "made from what was read ahead";
    EXPECT_EQ(p->config().maxParticles, 9);
    EXPECT_FALSE(ParticleSystem::create("burst.plist")) << "taken once";

    test::LogCapture log;
    EXPECT_FALSE(ParticleSystem::prepare("broken.plist"));
    // prepare logs this failure at once. The file is still in the folder, so create could read it
    // and complain again; the count stays the same only if the failure is remembered.
    const size_t said = log.lines.size();
    EXPECT_GT(said, 0u);
    EXPECT_FALSE(ParticleSystem::create("broken.plist"));
    EXPECT_EQ(log.lines.size(), said) << "a broken list is said to be once";
}

}  // namespace
}  // namespace eng
