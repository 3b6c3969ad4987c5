#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/FileLookup.h"
#include "engine/io/Plist.h"
#include "engine/scene/RenderVisitor.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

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
    ParticleTest() { picture("spark.png", 8, 8); }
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

TEST_F(ParticleTest, EmitsAtItsRateThenStopsAfterItsDurationAndEmpties) {
    auto p = make(sparkList());
    scene->addChild(p);
    seconds(0.25);
    EXPECT_NEAR(static_cast<double>(p->particleCount()), 25, 2);
    seconds(0.3);
    EXPECT_FALSE(p->isActive());
    const size_t atStop = p->particleCount();
    EXPECT_NEAR(static_cast<double>(atStop), 50, 2);
    seconds(1.1);
    EXPECT_EQ(p->particleCount(), 0u);
    EXPECT_EQ(p->parent(), scene.get()) << "finished systems stay unless told to go";
}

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
    p = nullptr;
    seconds(2.0);
    EXPECT_EQ(scene->childCount(), 0u);
    (void)raw;
}

TEST_F(ParticleTest, ResetRestartsAStoppedSystem) {
    auto p = make(sparkList());
    scene->addChild(p);
    p->stopSystem();
    seconds(0.2);
    EXPECT_EQ(p->particleCount(), 0u);
    p->resetSystem();
    seconds(0.2);
    EXPECT_GT(p->particleCount(), 0u);
}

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
    EXPECT_GT(moved.y, born.y + 20) << "angle 90 at speed 60 goes straight up";
    const float grownX = later.quads[0].transform.applyVector({8, 0}).length();
    EXPECT_LT(grownX, 10.0f);
}

TEST_F(ParticleTest, FreeParticlesStayBehindAMovingEmitter) {
    PlistValue list = sparkList();
    list.set("speed", PlistValue::real(0));
    auto p = make(list);
    scene->addChild(p);
    ticks(2);
    const size_t n = p->particleCount();
    ASSERT_GT(n, 0u);
    p->setPosition(300, 0);
    DrawList after;
    RenderVisitor(after).visit(*scene);
    // The first particle was born at the origin; it is still there.
    const Vec2 c = after.quads[0].transform.apply({4, 4});
    EXPECT_NEAR(c.x, 0, 1e-3);
    p->setPositionType(ParticlePositionType::Grouped);
    DrawList grouped;
    RenderVisitor(grouped).visit(*scene);
    EXPECT_NEAR(grouped.quads[0].transform.apply({4, 4}).x, 300, 1e-3);
}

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
    EXPECT_LE(p->particleCount(), 10000u);
    DrawList out;
    RenderVisitor(out).visit(*p);
    for (const auto& q : out.quads)
        EXPECT_TRUE(std::isfinite(q.transform.tx));
}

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

TEST_F(ParticleTest, LoadsAListThroughTheFileLookup) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("particle_lookup_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "spark burst.plist");
        out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>maxParticles</key><integer>12</integer>"
               "<key>particleLifespan</key><real>1</real>"
               "<key>textureFileName</key><string>spark.png</string></dict></plist>";
    }
    engine.files().setAssetFolders({dir.string()});
    auto p = ParticleSystem::create("spark burst.plist");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->config().maxParticles, 12);
    test::LogCapture log;
    EXPECT_FALSE(ParticleSystem::create("missing.plist"));
    EXPECT_FALSE(log.lines.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng
