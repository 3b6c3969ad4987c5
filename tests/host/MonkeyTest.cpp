#include <gtest/gtest.h>

#include <signal.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "host/app/HostEvents.h"
#include "host/runner/HeadlessRunner.h"
#include "host/runner/Monkey.h"
#include "host/runner/Script.h"
#include "shell/HostClasses.h"
#include "tests/host/RunnerFixture.h"
#include "tests/host/TempFolder.h"
#include "tests/support/EngineFixture.h"

namespace host::test {
namespace {

constexpr eng::Vec2 kButton{100, 900};
constexpr eng::Vec2 kHidden{600, 200};
constexpr eng::Vec2 kClear{300, 300};  // opacity 0

void addPicture(eng::Engine& engine, const std::string& name, int w, int h) {
    eng::Image img(w, h);
    for (size_t i = 0; i < img.rgba.size(); ++i)
        img.rgba[i] = 255;
    engine.textures().add(name, eng::Texture::create(std::move(img), name));
}

eng::Sprite* addSprite(eng::Node& parent, const char* file, eng::Vec2 at) {
    auto s = eng::Sprite::create(file);
    s->setPosition(at);
    parent.addChild(s);
    return s.get();
}

// A screen that answers: a dot jumps to every touch, so its tree keeps changing. A button,
// a hidden sprite, a transparent one and a parked one show where aimed touches may go.
// Hooks let a case add what it needs to a touch or the back key.
class TrailLayer : public eng::Layer {
  public:
    static eng::Ptr<TrailLayer> create(std::string name = "TrailLayer") {
        eng::Ptr<TrailLayer> l(new TrailLayer(std::move(name)));
        return l->init() ? l : nullptr;
    }
    std::string_view className() const override { return name_; }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setBackKeyEnabled(true);
        dot = addSprite(*this, "dot.png", {384, 512});
        addSprite(*this, "button.png", kButton);
        addSprite(*this, "button.png", kHidden)->setVisible(false);
        addSprite(*this, "button.png", kClear)->setOpacity(0);
        addSprite(*this, "button.png", {10000, 10000});
        return true;
    }
    bool onTouchBegan(const eng::Touch& t) override {
        begans.push_back(t.location);
        dot->setPosition(t.location);
        if (onBegan) onBegan(*this, t);
        return true;
    }
    void onTouchMoved(const eng::Touch& t) override { dot->setPosition(t.location); }
    void onTouchEnded(const eng::Touch& t) override {
        ends.push_back({t.location, eng::Engine::current().director().tickIndex()});
    }
    void onBackKey() override {
        if (onBack) onBack(*this);
    }

    eng::Sprite* dot = nullptr;
    std::vector<eng::Vec2> begans;
    std::vector<std::pair<eng::Vec2, uint64_t>> ends;
    std::function<void(TrailLayer&, const eng::Touch&)> onBegan;
    std::function<void(TrailLayer&)> onBack;

  private:
    explicit TrailLayer(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

// A screen that ignores every touch while a sprite glides to and fro for ever.
class LoopingLayer : public eng::Layer {
  public:
    static eng::Ptr<LoopingLayer> create() {
        eng::Ptr<LoopingLayer> l(new LoopingLayer());
        return l->init() ? l : nullptr;
    }
    std::string_view className() const override { return "LoopingLayer"; }
    bool init() override {
        if (!Layer::init()) return false;
        auto* s = addSprite(*this, "dot.png", {100, 500});
        s->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveTo::create(1.0, {600, 500}), eng::MoveTo::create(1.0, {100, 500}))));
        return true;
    }

  private:
    LoopingLayer() = default;
};

// An engine with one scene, a runner and the host callbacks a case registers.
struct Stage {
    explicit Stage(const std::function<eng::Ptr<eng::Layer>()>& makeLayer) {
        engine.files().setWritableFolder(temp.path("data"));
        addPicture(engine, "dot.png", 10, 10);
        addPicture(engine, "button.png", 40, 40);
        layer = makeLayer();
        auto scene = eng::Scene::create();
        scene->addChild(layer);
        engine.director().runWithScene(scene);
        runner.emplace(engine, events, settingsWithLifecycle(engine, temp.path("shots")));
    }
    MonkeyReport play(MonkeySettings settings) {
        Monkey monkey(engine, events, *runner, std::move(settings));
        MonkeyReport report = monkey.run();
        quitsIgnored = monkey.quitRequestsIgnored();
        screens = monkey.watch().screens();
        watchedTicks = monkey.watch().ticks();
        return report;
    }
    TrailLayer& trail() { return static_cast<TrailLayer&>(*layer); }

    TempFolder temp;
    HostEvents events;
    eng::Engine engine;
    eng::Ptr<eng::Layer> layer;
    std::optional<HeadlessRunner> runner;
    uint64_t quitsIgnored = 0;
    std::vector<std::pair<std::string, uint64_t>> screens;
    uint64_t watchedTicks = 0;
};

MonkeySettings settings(uint64_t seed, uint64_t events, std::string log = {}) {
    MonkeySettings s;
    s.seed = seed;
    s.events = events;
    s.logFile = std::move(log);
    return s;
}

std::vector<std::string> eventLines(const std::string& logFile) {
    std::ifstream in(logFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

bool near(eng::Vec2 a, eng::Vec2 b) {
    return std::abs(a.x - b.x) < 0.06f && std::abs(a.y - b.y) < 0.06f;
}

TEST(MonkeyGestureTest, EveryLineIsOneScriptCommandAndTheMixHasEveryKind) {
    GestureContext context;
    context.targets = {kButton, {700, 50}};
    context.hostCallbacks = {"ScaleMyView", "saveShareCallback"};
    std::set<GestureKind> kinds;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        MonkeyRandom random(seed);
        for (int i = 0; i < 400; ++i) {
            const Gesture g = makeGesture(random, context);
            kinds.insert(g.kind);
            ASSERT_FALSE(g.lines.empty());
            for (const auto& line : g.lines) {
                const auto parsed = parseScript(line, "gesture");
                ASSERT_TRUE(parsed.script) << line << ": " << parsed.error.message;
                EXPECT_EQ(parsed.script->commands.size(), 1u) << line;
            }
        }
    }
    EXPECT_EQ(kinds.size(), static_cast<size_t>(kGestureKinds));
}

TEST(MonkeyGestureTest, TheSeedDecidesTheGestures) {
    auto lines = [](uint64_t seed) {
        MonkeyRandom random(seed);
        GestureContext context;
        context.targets = {kButton};
        std::vector<std::string> out;
        for (int i = 0; i < 50; ++i) {
            for (auto& l : makeGesture(random, context).lines)
                out.push_back(l);
        }
        return out;
    };
    EXPECT_EQ(lines(3), lines(3));
    EXPECT_NE(lines(3), lines(4));
}

TEST(MonkeyTest, AimsHalfTheTouchesAtVisibleNodesAndNoneAtHiddenOnes) {
    Stage stage([] { return TrailLayer::create(); });
    const MonkeyReport report = stage.play(settings(11, 3000));
    ASSERT_TRUE(report.passed()) << report.failure;
    const auto& begans = stage.trail().begans;
    ASSERT_GT(begans.size(), 500u);
    size_t onButton = 0;
    for (const auto& p : begans) {
        onButton += near(p, kButton);
        EXPECT_FALSE(near(p, kHidden) || near(p, kClear)) << "aimed at an unseen node";
    }
    // The button and the dot are the two targets: about a quarter of the touches each.
    EXPECT_GT(onButton, begans.size() / 8);
    EXPECT_LT(onButton, begans.size() / 2);
}

TEST(MonkeyTest, AimsAtAKindOfThingFirstSoOneToolAmongManyStrandsIsStillHit) {
    // Sixty strands of one picture beside the one button: aimed by node, the button would
    // get one aimed touch in 62; aimed by picture, one in three.
    Stage stage([] {
        addPicture(eng::Engine::current(), "strand.png", 8, 40);
        auto layer = TrailLayer::create();
        for (int i = 0; i < 60; ++i)
            addSprite(*layer, "strand.png", {300.0f + 6 * i, 600.0f + 3 * i});
        return layer;
    });
    const MonkeyReport report = stage.play(settings(5, 3000));
    ASSERT_TRUE(report.passed()) << report.failure;
    const auto& begans = stage.trail().begans;
    ASSERT_GT(begans.size(), 500u);
    const auto onButton =
        std::count_if(begans.begin(), begans.end(), [](eng::Vec2 p) { return near(p, kButton); });
    EXPECT_GT(onButton, static_cast<long>(begans.size() / 12))
        << onButton << " of " << begans.size();
}

TEST(MonkeyTest, SendsEveryHostCallbackWithGoodAndBadArguments) {
    Stage stage([] { return TrailLayer::create(); });
    std::set<std::string> scaleArgs;
    int shares = 0;
    stage.events.add("ScaleMyView", [&](const std::string& arg) { scaleArgs.insert(arg); });
    stage.events.add("saveShareCallback", [&](const std::string&) { ++shares; });
    ASSERT_TRUE(stage.play(settings(5, 10000)).passed());
    for (const char* arg : {"89", "", "abc", "-5", "99999999999"})
        EXPECT_TRUE(scaleArgs.count(arg)) << "never sent ScaleMyView \"" << arg << "\"";
    EXPECT_GT(shares, 0);
}

TEST(MonkeyTest, TheLogReplaysTheSameRun) {
    TempFolder logs;
    const std::string log = logs.path("run.vms");
    std::string summary;
    std::vector<std::pair<eng::Vec2, uint64_t>> ends;
    {
        Stage stage([] { return TrailLayer::create(); });
        const MonkeyReport report = stage.play(settings(21, 1500, log));
        ASSERT_TRUE(report.passed()) << report.failure;
        EXPECT_EQ(report.eventsPlayed, 1500u);
        summary = report.summary;
        ends = stage.trail().ends;
    }
    EXPECT_EQ(eventLines(log).size(), 1500u);
    auto parsed = loadScript(log);
    ASSERT_TRUE(parsed.script) << parsed.error.describe();

    Stage again([] { return TrailLayer::create(); });
    RunWatch watch(again.engine);
    again.runner->setDrawPolicy([&](uint64_t) { return watch.onTick(); });
    ASSERT_FALSE(again.runner->run(*parsed.script));
    EXPECT_EQ(watch.summary(parsed.script->commands.size()), summary);
    EXPECT_EQ(again.trail().ends.size(), ends.size());
    EXPECT_TRUE(again.trail().ends == ends) << "the replay touched other places or ticks";
}

TEST(MonkeyTest, CountsScreensTicksAndSceneChanges) {
    // The back key swaps two screens at once, a tap on the button through a fade; each
    // touch plays a sound.
    int sounds = 0;
    std::function<eng::Ptr<eng::Layer>(const std::string&)> make;
    make = [&](const std::string& name) -> eng::Ptr<eng::Layer> {
        auto layer = TrailLayer::create(name);
        auto other = [&make, name] {
            auto scene = eng::Scene::create();
            scene->addChild(make(name == "ScreenA" ? "ScreenB" : "ScreenA"));
            return scene;
        };
        layer->onBack = [other](TrailLayer&) {
            eng::Engine::current().director().replaceScene(other());
        };
        layer->onBegan = [other, &sounds](TrailLayer&, const eng::Touch& t) {
            eng::Engine::current().audio().playEffect("tick.mp3");
            ++sounds;
            if (near(t.location, kButton))
                eng::Engine::current().director().replaceScene(other(), {0.3, {}});
        };
        return layer;
    };
    Stage stage([&] { return make("ScreenA"); });
    const uint64_t start = stage.engine.director().tickIndex();
    const MonkeyReport report = stage.play(settings(8, 2000));
    ASSERT_TRUE(report.passed()) << report.failure;

    const uint64_t ticks = stage.engine.director().tickIndex() - start;
    EXPECT_EQ(stage.watchedTicks, ticks);
    ASSERT_EQ(stage.screens.size(), 2u);
    EXPECT_EQ(stage.screens[0].first, "ScreenA");
    EXPECT_EQ(stage.screens[0].second + stage.screens[1].second, ticks);
    EXPECT_NE(report.summary.find(std::to_string(sounds) + " sounds started"), std::string::npos)
        << report.summary << " (" << sounds << " played)";
    EXPECT_NE(report.summary.find("2000 events"), std::string::npos) << report.summary;
    const size_t changes = report.summary.find(" scene changes");
    ASSERT_NE(changes, std::string::npos);
    EXPECT_GT(std::stoi(report.summary.substr(report.summary.rfind(' ', changes - 1))), 20);
}

TEST(MonkeyTest, ListsTheDistinctSoundsStartedOnEachScreen) {
    // Each screen plays its own sound on a tap; the back key on A plays one and goes to B,
    // on B it only plays one. A file started twice is listed once. What starts on the tick
    // that changes the screen counts for the new one, where a screen's opening music belongs.
    std::function<eng::Ptr<eng::Layer>(const std::string&)> make;
    make = [&make](const std::string& name) -> eng::Ptr<eng::Layer> {
        auto layer = TrailLayer::create(name);
        const bool isA = name == "ScreenA";
        layer->onBegan = [isA](TrailLayer&, const eng::Touch&) {
            eng::Engine::current().audio().playEffect(isA ? "tap a.mp3" : "tap b.mp3");
        };
        layer->onBack = [isA, &make](TrailLayer&) {
            auto& engine = eng::Engine::current();
            engine.audio().playEffect(isA ? "GOOD JOB .mp3" : "back b.mp3");
            if (!isA) return;
            auto scene = eng::Scene::create();
            scene->addChild(make("ScreenB"));
            engine.director().replaceScene(scene);
        };
        return layer;
    };
    Stage stage([&] { return make("ScreenA"); });
    RunWatch watch(stage.engine);
    stage.runner->setDrawPolicy([&watch](uint64_t) {
        watch.onTick();
        return false;
    });
    auto parsed = parseScript(
        "tap 100 100\ntap 200 200\nback\nwait 0.1\ntap 50 50\nback\n"
        "tap 60 60\n",
        "sounds");
    ASSERT_TRUE(parsed.script) << parsed.error.message;
    ASSERT_FALSE(stage.runner->run(*parsed.script));
    EXPECT_EQ(watch.soundsByScreen(),
              "sounds: ScreenA 1 (tap a.mp3); ScreenB 3 (GOOD JOB .mp3, back b.mp3, tap b.mp3)");
    ASSERT_NE(watch.soundsOf("ScreenB"), nullptr);
    EXPECT_EQ(watch.soundsOf("ScreenB")->count("tap b.mp3"), 1u);
    EXPECT_EQ(watch.soundsOf("ScreenC"), nullptr);
}

// The "12.3 MB at 100" and "12.3 MB at event 100" points of a memory line, in order. Read by
// hand: std::regex trips GCC 12's maybe-uninitialized warning in the sanitizer build, where
// warnings are errors.
std::vector<std::pair<double, int>> memoryPoints(const std::string& line) {
    auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(line[i])) != 0; };
    const std::string mark = " MB at ";
    std::vector<std::pair<double, int>> points;
    for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + 1)) {
        // megabytes: digits, a point, one digit
        if (at < 3 || !digit(at - 1) || line[at - 2] != '.' || !digit(at - 3)) continue;
        size_t start = at - 3;
        while (start > 0 && digit(start - 1))
            --start;
        size_t from = at + mark.size();
        if (line.compare(from, 6, "event ") == 0) from += 6;
        size_t end = from;
        while (end < line.size() && digit(end))
            ++end;
        if (end == from) continue;
        points.emplace_back(std::stod(line.substr(start, at - start)),
                            std::stoi(line.substr(from, end - from)));
    }
    return points;
}

TEST(MonkeyTest, NotesThePeakResidentMemoryAtRegularPoints) {
    Stage stage([] { return TrailLayer::create(); });
    MonkeySettings s = settings(3, 250);
    s.memoryEvery = 100;
    const MonkeyReport report = stage.play(s);
    ASSERT_TRUE(report.passed()) << report.failure;
    if (peakResidentKb() == 0) GTEST_SKIP() << "this system does not tell the peak resident memory";
    // At the start, at 100 and 200, and at the end; the peak never goes down.
    ASSERT_EQ(report.memory.rfind("memory: peak resident ", 0), 0u) << report.memory;
    const std::vector<std::pair<double, int>> points = memoryPoints(report.memory);
    ASSERT_EQ(points.size(), 4u) << report.memory;
    const int expectedAt[] = {0, 100, 200, 250};
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].second, expectedAt[i]) << report.memory;
        EXPECT_GT(points[i].first, 1.0) << report.memory;
        if (i > 0) {
            EXPECT_GE(points[i].first, points[i - 1].first) << report.memory;
        }
    }
}

TEST(MonkeyTest, TheTitlesQuitRequestIsLoggedAndIgnored) {
    using namespace vm::hostclass;
    Stage stage([] { return TrailLayer::create(); });
    bool quit = false;
    stage.engine.hostBridge().registerMethod(
        kMainActivity, kGetInstance, kPromotionSignature,
        [&](const std::vector<std::string>&) -> std::optional<std::string> {
            quit = true;
            return std::nullopt;
        });
    stage.trail().onBack = [](TrailLayer&) {
        eng::Engine::current().hostBridge().call(kMainActivity, kGetInstance, kPromotionSignature);
    };
    eng::test::LogCapture log;
    ASSERT_TRUE(stage.play(settings(2, 1000)).passed());
    EXPECT_FALSE(quit);
    EXPECT_GT(stage.quitsIgnored, 0u);
    EXPECT_TRUE(log.contains("ignored in a monkey run"));
}

struct StuckCase {
    const char* name;
    std::function<eng::Ptr<eng::Layer>()> make;
    const char* screen;
};
void PrintTo(const StuckCase& c, std::ostream* os) {
    *os << c.name;
}

class MonkeyStuckTest : public ::testing::TestWithParam<StuckCase> {};

TEST_P(MonkeyStuckTest, AFrozenScreenFailsAfterTwoMinutesSayingWhere) {
    Stage stage(GetParam().make);
    const MonkeyReport report = stage.play(settings(4, 20000));
    ASSERT_FALSE(report.passed());
    const std::string& f = report.failure;
    EXPECT_NE(f.find("stuck"), std::string::npos) << f;
    EXPECT_NE(f.find(std::string("on ") + GetParam().screen), std::string::npos) << f;
    EXPECT_NE(f.find("for 120 s of game time"), std::string::npos) << f;
    EXPECT_NE(f.find("sent meanwhile: "), std::string::npos) << f;
    EXPECT_NE(f.find(" tap"), std::string::npos) << f;
    EXPECT_NE(f.find("seed 4, event " + std::to_string(report.eventsPlayed)), std::string::npos);
    EXPECT_LT(report.eventsPlayed, 20000u);
    EXPECT_GE(stage.engine.director().time(), 120.0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MonkeyStuckTest,
    ::testing::Values(StuckCase{"StillScreen", [] { return ProbeLayer::create(); }, "ProbeLayer"},
                      // A loop only ever shows the same few looks again.
                      StuckCase{"IdleLoop", [] { return LoopingLayer::create(); },
                                "LoopingLayer"}));

TEST(MonkeyTest, AnAnsweringScreenIsNotStuck) {
    Stage stage([] { return TrailLayer::create(); });
    const MonkeyReport report = stage.play(settings(4, 4000));
    EXPECT_TRUE(report.passed()) << report.failure;
    EXPECT_GT(stage.engine.director().time(), 300.0);  // long enough to have been caught
}

TEST(MonkeyTest, ABrokenNodeFailsTheEventThatBrokeIt) {
    TempFolder logs;
    Stage stage([] { return TrailLayer::create(); });
    stage.trail().onBegan = [](TrailLayer& l, const eng::Touch&) {
        // The scale, which later touches leave alone, so the fault outlasts its event.
        if (l.begans.size() == 40) l.dot->setScaleX(std::nanf(""));
    };
    const MonkeyReport report = stage.play(settings(6, 5000, logs.path("run.vms")));
    ASSERT_FALSE(report.passed());
    EXPECT_NE(report.failure.find("non-finite scale"), std::string::npos) << report.failure;
    EXPECT_NE(report.failure.find("on TrailLayer"), std::string::npos) << report.failure;
    const auto lines = eventLines(logs.path("run.vms"));
    ASSERT_EQ(lines.size(), report.eventsPlayed);
    EXPECT_NE(report.failure.find("seed 6, event " + std::to_string(lines.size()) + " (\"" +
                                  lines.back() + "\")"),
              std::string::npos)
        << report.failure;
}

TEST(MonkeyTest, TheGamesStateCheckSeesTheAppAwayAndFailsTheEventThatBrokeIt) {
    TempFolder logs;
    Stage stage([] { return TrailLayer::create(); });
    MonkeySettings s = settings(8, 6000, logs.path("run.vms"));
    bool sawAway = false, sawStoppedLoop = false;
    s.stateCheck = [&](bool away) -> std::string {
        if (away) {
            sawAway = true;
            sawStoppedLoop = sawStoppedLoop || !stage.engine.director().isAnimating();
        }
        return stage.trail().begans.size() >= 200 ? "the trail is too long" : "";
    };
    const MonkeyReport report = stage.play(std::move(s));
    ASSERT_FALSE(report.passed());
    EXPECT_TRUE(sawAway) << "no event sent the app to the background";
    EXPECT_TRUE(sawStoppedLoop);
    const auto lines = eventLines(logs.path("run.vms"));
    ASSERT_EQ(lines.size(), report.eventsPlayed);
    EXPECT_NE(report.failure.find("seed 8, event " + std::to_string(lines.size()) + " (\"" +
                                  lines.back() + "\") on TrailLayer: the trail is too long"),
              std::string::npos)
        << report.failure;
}

class MonkeyCrashTest : public ::testing::TestWithParam<int> {};

TEST_P(MonkeyCrashTest, ACrashNamesTheSeedAndTheEvent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int signal = GetParam();
    EXPECT_DEATH(
        {
            Stage stage([] { return TrailLayer::create(); });
            stage.trail().onBegan = [signal](TrailLayer& l, const eng::Touch&) {
                if (l.begans.size() == 30) ::raise(signal);
            };
            stage.play(settings(5, 5000));
        },
        "monkey: .* in event [1-9][0-9]* of seed 5: ");
}

INSTANTIATE_TEST_SUITE_P(Signals, MonkeyCrashTest, ::testing::Values(SIGSEGV, SIGABRT));

struct LookCase {
    const char* name;
    std::function<void(eng::Sprite&, eng::Node& root)> change;
    bool counts;  // a change of look
};
void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class TreeSurveyTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(TreeSurveyTest, TheSignatureFollowsWhatAPlayerWouldCallAChange) {
    eng::Engine engine;
    addPicture(engine, "dot.png", 10, 10);
    addPicture(engine, "other.png", 10, 10);
    auto root = eng::Node::create();
    eng::Sprite* sprite = addSprite(*root, "dot.png", {100, 100});
    addSprite(*root, "dot.png", {300, 300});
    const TreeSurvey before = surveyTree(*root, {768, 1024});
    GetParam().change(*sprite, *root);
    const TreeSurvey after = surveyTree(*root, {768, 1024});
    EXPECT_EQ(before.signature != after.signature, GetParam().counts);
    EXPECT_TRUE(after.fault.empty()) << after.fault;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TreeSurveyTest,
    ::testing::Values(
        LookCase{"Hidden", [](eng::Sprite& s, eng::Node&) { s.setVisible(false); }, true},
        LookCase{"MovedFar", [](eng::Sprite& s, eng::Node&) { s.setPositionX(120); }, true},
        LookCase{"Parked", [](eng::Sprite& s, eng::Node&) { s.setPosition(10000, 10000); }, true},
        LookCase{"Faded", [](eng::Sprite& s, eng::Node&) { s.setOpacity(100); }, true},
        LookCase{"NewPicture", [](eng::Sprite& s, eng::Node&) { s.setTexture("other.png"); }, true},
        LookCase{"ChildAdded",
                 [](eng::Sprite&, eng::Node& root) {
                     addSprite(root, "dot.png", {5, 5});
                 },
                 true},
        LookCase{"NudgedAPoint", [](eng::Sprite& s, eng::Node&) { s.setPositionX(101); }, false},
        LookCase{"Pulsed", [](eng::Sprite& s, eng::Node&) { s.setScale(1.1f); }, false},
        LookCase{"Turned", [](eng::Sprite& s, eng::Node&) { s.setRotation(10); }, false}));

TEST(TreeSurveyFaultTest, NamesTheNodeWithANonFiniteTransform) {
    eng::Engine engine;
    addPicture(engine, "dot.png", 10, 10);
    auto root = eng::Node::create();
    eng::Sprite* sprite = addSprite(*root, "dot.png", {100, 100});
    sprite->setTag(77);
    sprite->setScale(std::numeric_limits<float>::infinity());
    const TreeSurvey survey = surveyTree(*root, {768, 1024});
    EXPECT_NE(survey.fault.find("tag 77"), std::string::npos) << survey.fault;
    EXPECT_NE(survey.fault.find("\"dot.png\""), std::string::npos) << survey.fault;
    EXPECT_NE(survey.fault.find("non-finite scale"), std::string::npos) << survey.fault;
}

}  // namespace
}  // namespace host::test
