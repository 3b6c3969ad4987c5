/*
 * Checks the bursts that ResetParticle starts after a delay: which particle list and sound are
 * used, where the burst appears and at what scale. The tests write small particle lists into an
 * asset folder of their own, ask for a burst, advance time to the tick before it is due and then
 * one further, and look for particle systems among the layer's children. Each list names a
 * different texture, which is how a test tells which list was loaded. A second request made during
 * the wait must replace the first, and a burst that has finished must stay beside later ones.
 */
#include "toolkit/ParticleSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/fx/particles/ParticleSystem.h"
#include "tests/game/support/GameFixture.h"

namespace vm {
namespace {

// A short burst whose texture names the list it came from.
std::string burstList(const std::string& texture) {
    // Emission lasts 0.1 s and a particle lives 0.5 s, so a burst is over about 0.6 s after it
    // starts. The waits of several seconds in the tests are well past that.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>20</real>
<key>duration</key><real>0.1</real>
<key>particleLifespan</key><real>0.5</real>
<key>startParticleSize</key><real>8</real>
<key>textureFileName</key><string>)" +
           texture + R"(</string>
</dict></plist>
)";
}

class ParticleSetupTest : public test::GameFixture {
  protected:
    ParticleSetupTest() {
        My_ScreenSize = {768, 1024};
        assets = dataDir / "assets";
        // The folder must exist before write is called, since opening a file for output does not
        // create its parent folders.
        std::filesystem::create_directories(assets);
        write("toolComplete.plist", burstList("tool.png"));
        write("PhaseCompleteParticle.plist", burstList("phase.png"));
        engine.files().setAssetFolders({assets.string()});
        // The textures go straight into the cache under the names used in the lists, so no image
        // files are needed beside them.
        picture("tool.png", 8, 8);
        picture("phase.png", 8, 8);
        scene = eng::Scene::create();
        director().runWithScene(scene);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before anything reads the file.
        std::ofstream(assets / name) << text;
    }
    ParticleSetup& build() {
        // The layer is built here rather than in the constructor so that a test can change the
        // screen size or remove a list first.
        layer = ParticleSetup::create();
        scene->addChild(layer, 5);
        return *layer;
    }
    // Picks the particle systems out of the layer's children by type and keeps their order, so
    // back() is the last of them in the child list.
    std::vector<eng::ParticleSystem*> bursts() const {
        std::vector<eng::ParticleSystem*> out;
        for (const auto& c : layer->children()) {
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get())) out.push_back(p);
        }
        return out;
    }
    std::string listOf(const eng::ParticleSystem* p) const { return p->config().textureFileName; }

    std::filesystem::path assets;
    eng::Ptr<eng::Scene> scene;
    eng::Ptr<ParticleSetup> layer;
};

// The point given to ResetParticle and the one expected are kept apart because a phase burst
// ignores the point it is given.
struct KindCase {
    const char* name;
    bool phase;
    eng::Size screen;
    eng::Vec2 given;
    eng::Vec2 expectedPosition;
    eng::Vec2 expectedScale;
    const char* sound;
    const char* texture;
    // GoogleTest finds this overload through the argument's type and prints the case name instead
    // of the raw bytes of the struct.
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class BurstKind : public ParticleSetupTest, public testing::WithParamInterface<KindCase> {};

TEST_P(BurstKind, SoundListScaleAndPlace) {
    const KindCase& c = GetParam();
    // Overrides the fixture's default, and must come before build so that the layer is made under
    // this screen size.
    My_ScreenSize = c.screen;
    ParticleSetup& p = build();
    p.ResetParticle(c.phase, c.given, 0.25f);
    // The delay of 0.25 s is 15 ticks. After 14 there must be neither a burst nor a sound, and the
    // fifteenth must bring both.
    ticks(14);
    EXPECT_TRUE(bursts().empty());
    EXPECT_EQ(audio().started(), std::vector<std::string>{});
    ticks(1);
    ASSERT_EQ(bursts().size(), 1u);
    const eng::ParticleSystem* b = bursts().front();
    EXPECT_EQ(listOf(b), c.texture);
    EXPECT_NEAR(b->positionX(), c.expectedPosition.x, 1e-3);
    EXPECT_NEAR(b->positionY(), c.expectedPosition.y, 1e-3);
    EXPECT_FLOAT_EQ(b->scaleX(), c.expectedScale.x);
    EXPECT_FLOAT_EQ(b->scaleY(), c.expectedScale.y);
    EXPECT_EQ(b->zOrder(), 10000000);
    EXPECT_EQ(audio().started(), std::vector<std::string>{c.sound});
    // Finished systems stay until the scene goes.
    seconds(5);
    // Still one burst and one start of the sound after five seconds, so a request fires once and
    // does not repeat.
    EXPECT_EQ(bursts().size(), 1u);
    EXPECT_EQ(audio().startCount(c.sound), 1u);
}

// A tool burst appears at the point given on either screen. A phase burst has a fixed place, 512,
// 384, which grows with the scale: on the larger screen 512 * 1.5 = 768 and 384 * 1024 / 768 =
// 512.
INSTANTIATE_TEST_SUITE_P(Kinds, BurstKind,
                         testing::Values(KindCase{"Tool",
                                                  false,
                                                  {768, 1024},
                                                  {200, 300},
                                                  {200, 300},
                                                  {1, 1},
                                                  "particle 1.mp3",
                                                  "tool.png"},
                                         KindCase{"ToolScaled",
                                                  false,
                                                  {1536, 1024},
                                                  {200, 300},
                                                  {200, 300},
                                                  {1.5f, 1024 / 768.f},
                                                  "particle 1.mp3",
                                                  "tool.png"},
                                         KindCase{"PhaseIgnoresThePoint",
                                                  true,
                                                  {768, 1024},
                                                  {200, 300},
                                                  {512, 384},
                                                  {1, 1},
                                                  "particle 2.mp3",
                                                  "phase.png"},
                                         KindCase{"PhaseScaled",
                                                  true,
                                                  {1536, 1024},
                                                  {10, 10},
                                                  {768, 512},
                                                  {1.5f, 1024 / 768.f},
                                                  "particle 2.mp3",
                                                  "phase.png"}),
                         [](const testing::TestParamInfo<KindCase>& i) {
                             // The case name becomes part of the test name, so it must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(i.param.name);
                         });

// Two requests, the second made 3 ticks after the first, and the one burst that should come of
// them.
struct TwoRequests {
    const char* name;
    bool firstPhase;
    eng::Vec2 firstPoint;
    float firstDelay;
    bool secondPhase;
    eng::Vec2 secondPoint;
    float secondDelay;
    // The second delay in ticks: 1.0 s is 60, 0.2 s is 12 and 0.5 s is 30.
    int firesAtTick;  // after the second request
    const char* texture;
    eng::Vec2 position;
    friend void PrintTo(const TwoRequests& c, std::ostream* os) { *os << c.name; }
};

class LastRequestWins : public ParticleSetupTest,
                        public testing::WithParamInterface<TwoRequests> {};

TEST_P(LastRequestWins, OneBurstWithTheLaterFlagAndPoint) {
    const TwoRequests& c = GetParam();
    ParticleSetup& p = build();
    p.ResetParticle(c.firstPhase, c.firstPoint, c.firstDelay);
    // Lets part of the first delay pass, so the second request meets one that is still waiting.
    ticks(3);
    p.ResetParticle(c.secondPhase, c.secondPoint, c.secondDelay);
    // In PhaseThenTool the first request would be due 15 - 3 = 12 ticks after the second. Finding
    // no burst at tick 59 therefore shows that it was dropped and not just overtaken.
    ticks(c.firesAtTick - 1);
    EXPECT_TRUE(bursts().empty());
    ticks(1);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(listOf(bursts().front()), c.texture);
    EXPECT_EQ(bursts().front()->position(), c.position);
    // In ToolThenPhase the first request was due later than the second, 57 ticks after it. Three
    // more seconds pass that moment, so a leftover burst or sound would be counted here.
    seconds(3);
    EXPECT_EQ(bursts().size(), 1u);
    EXPECT_EQ(audio().started().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LastRequestWins,
    testing::Values(
        // The earlier request would have fired first; the later one replaces it.
        TwoRequests{"PhaseThenTool",
                    true,
                    {10, 10},
                    0.25f,
                    false,
                    {300, 400},
                    1.0f,
                    60,
                    "tool.png",
                    {300, 400}},
        TwoRequests{"ToolThenPhase",
                    false,
                    {300, 400},
                    1.0f,
                    true,
                    {10, 10},
                    0.2f,
                    12,
                    "phase.png",
                    {512, 384}},
        TwoRequests{"ToolThenTool",
                    false,
                    {300, 400},
                    0.5f,
                    false,
                    {50, 60},
                    0.5f,
                    30,
                    "tool.png",
                    {50, 60}}),
    [](const testing::TestParamInfo<TwoRequests>& i) { return std::string(i.param.name); });

TEST_F(ParticleSetupTest, ALaterBurstAddsASystemBesideTheFinishedOne) {
    ParticleSetup& p = build();
    p.ResetParticle(false, {300, 400}, 0.5f);
    // The first burst starts at 0.5 s and is over by about 1.1 s, so after two seconds the second
    // request finds a finished system and no waiting one.
    seconds(2);
    ASSERT_EQ(bursts().size(), 1u);
    // A delay of 0 still needs a tick: the burst appears when the director next advances.
    p.ResetParticle(false, {100, 100}, 0);
    ticks(1);
    ASSERT_EQ(bursts().size(), 2u);
    EXPECT_EQ(bursts().back()->position(), (eng::Vec2{100, 100}));
}

TEST_F(ParticleSetupTest, AMissingListStillPlaysTheSound) {
    // The fixture's constructor has written this list, so it is taken away again before the layer
    // is built.
    std::filesystem::remove(assets / "toolComplete.plist");
    ParticleSetup& p = build();
    p.ResetParticle(false, {300, 400}, 0);
    ticks(1);
    EXPECT_TRUE(bursts().empty());
    // The sound does not depend on the list: it plays although no particle system could be made.
    EXPECT_EQ(audio().started(), std::vector<std::string>{"particle 1.mp3"});
}

}  // namespace
}  // namespace vm
