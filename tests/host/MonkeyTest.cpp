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

struct MixCase {
    const char* name;
    bool focused;
    std::set<GestureKind> kinds;  // exactly the kinds the mix plays
};
void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.name;
}

class MonkeyMixTest : public ::testing::TestWithParam<MixCase> {};

TEST_P(MonkeyMixTest, EveryLineIsOneScriptCommandAndTheMixHasItsKinds) {
    GestureContext context;
    context.targets = {kButton, {700, 50}};
    context.hostCallbacks = {"ScaleMyView", "saveShareCallback"};
    context.focused = GetParam().focused;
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
                if (!GetParam().focused) continue;
                // A focused monkey stays: no back key, no host callback, no trip away.
                const auto kind = parsed.script->commands.front().kind;
                EXPECT_TRUE(kind != Command::Kind::Back && kind != Command::Kind::Host &&
                            kind != Command::Kind::Background && kind != Command::Kind::Foreground)
                    << line;
            }
        }
    }
    EXPECT_EQ(kinds, GetParam().kinds);
}

using K = GestureKind;
INSTANTIATE_TEST_SUITE_P(
    Mixes, MonkeyMixTest,
    ::testing::Values(MixCase{"Random",
                              false,
                              {K::Tap, K::Drag, K::MultiTouch, K::CrossScreen, K::Back, K::Wait,
                               K::Host, K::StrayTouch, K::Away, K::Scrub}},
                      MixCase{"Focused",
                              true,
                              {K::Tap, K::Drag, K::Wait, K::Press, K::Stroke, K::Carry, K::Hold}}));

// The first touch of each focused gesture, the kind and the lines after it.
struct Played {
    GestureKind kind;
    std::vector<Command> commands;
};
std::vector<Played> focusedGestures(const GestureContext& context, uint64_t seed, int count) {
    MonkeyRandom random(seed);
    std::vector<Played> out;
    for (int i = 0; i < count; ++i) {
        const Gesture g = makeGesture(random, context);
        Played p{g.kind, {}};
        for (const auto& line : g.lines)
            p.commands.push_back(parseScript(line, "gesture").script->commands.front());
        out.push_back(std::move(p));
    }
    return out;
}

bool inMiddle(eng::Vec2 p, float margin = 0) {
    const float m = margin + 0.06f;
    return p.x >= 0.08f * 768 - m && p.x <= 0.92f * 768 + m && p.y >= 0.12f * 1024 - m &&
           p.y <= 0.85f * 1024 + m;
}

TEST(MonkeyGestureTest, FocusedGesturesBeginOnTheControlsAtTheRim) {
    // Three kinds of thing: ten strands of hair over the middle, a tool by the frame's
    // edge and an eye in the middle. A focused gesture mostly begins on the tool; the plain
    // mix aims at it only now and then.
    GestureContext context;
    for (int i = 0; i < 10; ++i)
        context.targets.push_back({300.0f + 10 * i, 500});
    const eng::Vec2 tool{700, 80}, eye{384, 600};
    context.targets.push_back(tool);
    context.targets.push_back(eye);
    context.targetGroups = {0, 10, 11};
    auto onTool = [&](bool focused) {
        context.focused = focused;
        int starts = 0, hits = 0;
        for (const Played& p : focusedGestures(context, 3, 3000)) {
            if (p.kind != K::Tap && p.kind != K::Press && p.kind != K::Stroke &&
                p.kind != K::Carry && p.kind != K::Hold)
                continue;
            ++starts;
            hits += near(p.commands.front().from, tool);
        }
        return static_cast<double>(hits) / starts;
    };
    EXPECT_GT(onTool(true), 0.7);
    EXPECT_LT(onTool(false), 0.35);
}

TEST(MonkeyGestureTest, FocusedStrokesAndHoldsWorkTheMiddleWithoutLifting) {
    GestureContext context;
    context.targets = {{700, 80}, {60, 870}};
    context.focused = true;
    std::set<GestureKind> seen;
    for (const Played& p : focusedGestures(context, 9, 2000)) {
        if (p.kind != K::Stroke && p.kind != K::Carry && p.kind != K::Hold) continue;
        seen.insert(p.kind);
        const auto& c = p.commands;
        // A stroke picks its tool with a tap first; then one touch from down to up.
        const size_t down = p.kind == K::Stroke ? (c[1].kind == Command::Kind::Wait ? 2 : 1) : 0;
        ASSERT_EQ(c[down].kind, Command::Kind::Down);
        ASSERT_EQ(c.back().kind, Command::Kind::Up);
        double held = 0;
        int moves = 0;
        for (size_t i = down + 1; i + 1 < c.size(); ++i) {
            ASSERT_TRUE(c[i].kind == Command::Kind::Move || c[i].kind == Command::Kind::Wait)
                << "the finger lifts or another comes down mid-stroke";
            if (c[i].kind == Command::Kind::Wait) held += c[i].seconds;
            if (c[i].kind == Command::Kind::Move) ++moves;
        }
        EXPECT_GE(moves, 5);
        // Where it ends is over the middle, or a rub's reach from its edge.
        EXPECT_TRUE(inMiddle(c.back().from, 25)) << c.back().text;
        if (p.kind == K::Hold) {
            EXPECT_GE(held, 3.0) << "a hold of less than three seconds";
            EXPECT_LE(held, 26.0);
        } else {
            EXPECT_LT(held, 6.0) << "a stroke that dawdles";
        }
    }
    EXPECT_EQ(seen.size(), 3u);
}

// Some holds pass slowly over the middle in a heading that turns a little at each step (a
// shower whose water falls beside the finger, a steamer that must pass over most of the
// face), the others stay about one place.
TEST(MonkeyGestureTest, SomeHoldsSweepTheMiddleSlowly) {
    GestureContext context;
    context.targets = {{700, 80}, {380, 400}, {60, 870}};
    context.focused = true;
    int holds = 0, sweeps = 0;
    for (const Played& p : focusedGestures(context, 14, 3000)) {
        if (p.kind != K::Hold) continue;
        std::vector<eng::Vec2> rests;
        for (size_t i = 1; i < p.commands.size(); ++i) {
            if (p.commands[i].kind == Command::Kind::Move &&
                p.commands[i - 1].kind == Command::Kind::Wait)
                rests.push_back(p.commands[i].from);
        }
        if (rests.size() < 8) continue;
        ++holds;
        int steady = 0, pairs = 0;
        for (size_t i = 2; i < rests.size(); ++i) {
            const eng::Vec2 a = rests[i - 1] - rests[i - 2], b = rests[i] - rests[i - 1];
            if (a.length() < 1 || b.length() < 1) continue;
            ++pairs;
            if ((a.x * b.x + a.y * b.y) / (a.length() * b.length()) > 0.5f) ++steady;
        }
        if (pairs > 0 && steady >= pairs * 3 / 4) ++sweeps;
    }
    ASSERT_GT(holds, 40);
    EXPECT_GT(sweeps, holds / 5);
    EXPECT_LT(sweeps, holds * 3 / 5);
}

// A tool whose carried picture is known to hang 90 points above the finger is held by its
// lower end: its tip lies about twice that above, and the monkey mostly puts the tip on a
// thing in the middle (a spot on the face) when it carries that tool.
TEST(MonkeyGestureTest, ACarriedToolWithAKnownOffsetGoesWithItsTipOnAThing) {
    GestureContext context;
    const eng::Vec2 tool{700, 900}, spot{380, 400};
    context.targets = {tool, spot, {60, 80}};
    context.focused = true;
    context.carries = {{tool, {0, -90}, std::nullopt, {}}};
    int carries = 0, tipOnSpot = 0;
    for (const Played& p : focusedGestures(context, 12, 3000)) {
        if ((p.kind != K::Carry && p.kind != K::Hold) || !near(p.commands[0].from, tool)) continue;
        ++carries;
        // The first place where the finger comes to rest after travelling from the tool.
        eng::Vec2 rest = p.commands[1].from;
        for (size_t i = 1; i < p.commands.size() && p.commands[i].kind == Command::Kind::Move; ++i)
            rest = p.commands[i].from;
        const eng::Vec2 tip{rest.x, rest.y - 180};
        if ((tip - spot).length() < 40) ++tipOnSpot;
    }
    ASSERT_GT(carries, 50);
    // Held tips go on the spot a good part of the time (its centre or the finger at other
    // times), where a carry with nothing known would hardly ever put it there.
    EXPECT_GT(tipOnSpot, carries / 5);
}

// A tool seen to take spots away 250 points to the left of the finger (a spray, drawn far
// below the finger) is put with that place on one of the spots of that kind most of the
// time, where its picture's offset alone would send the finger above the frame.
TEST(MonkeyGestureTest, ACarriedToolSeenAtWorkGoesWithItsReachOntoAThingItTakes) {
    GestureContext context;
    const eng::Vec2 tool{700, 100}, spot{380, 400}, other{300, 600};
    context.targets = {tool, spot, other, {60, 80}};
    context.focused = true;
    context.carries = {{tool, {20, -600}, eng::Vec2{-250, 0}, {spot}}};
    int carries = 0, onSpot = 0;
    for (const Played& p : focusedGestures(context, 13, 3000)) {
        if ((p.kind != K::Carry && p.kind != K::Hold) || !near(p.commands[0].from, tool)) continue;
        ++carries;
        eng::Vec2 rest = p.commands[1].from;
        for (size_t i = 1; i < p.commands.size() && p.commands[i].kind == Command::Kind::Move; ++i)
            rest = p.commands[i].from;
        const eng::Vec2 works{rest.x - 250, rest.y};
        if ((works - spot).length() < 40) ++onSpot;
    }
    ASSERT_GT(carries, 50);
    EXPECT_GT(onSpot, carries / 3);
}

// A press taps one place again and again, slowly; the place that answered lately it taps
// once, and then works what that brought.
TEST(MonkeyGestureTest, APressTapsOnePlaceAgainSlowlyAndPrefersThePlaceThatAnswered) {
    GestureContext context;
    context.targets = {{700, 80}, {60, 870}, {40, 500}};
    context.focused = true;
    const eng::Vec2 answered{725, 136};
    context.answered = answered;
    int presses = 0, onAnswered = 0;
    for (const Played& p : focusedGestures(context, 4, 2000)) {
        if (p.kind != K::Press) continue;
        ++presses;
        std::vector<eng::Vec2> taps;
        for (size_t i = 0; i < p.commands.size(); ++i) {
            const Command& c = p.commands[i];
            if (c.kind == Command::Kind::Tap) taps.push_back(c.from);
            // Slow enough for a pressed button's bounce to end in between.
            if (c.kind == Command::Kind::Wait) {
                EXPECT_GE(c.seconds, 0.35 - 1e-9);
            }
        }
        ASSERT_FALSE(taps.empty());
        if (near(taps.front(), answered)) {
            EXPECT_EQ(taps.size(), 1u);
            ++onAnswered;
            continue;
        }
        ASSERT_GE(taps.size(), 2u);
        ASSERT_LE(taps.size(), 4u);
        for (eng::Vec2 t : taps)
            EXPECT_TRUE(near(t, taps.front()));
    }
    ASSERT_GT(presses, 100);
    // 0.6 of them, against 0 without an answer.
    EXPECT_GT(onAnswered, presses / 2);
    EXPECT_LT(onAnswered, presses * 3 / 4);
}

// A page worked long enough is turned at once: nearly every gesture is then one tap on the
// page turner, with a wait long enough for a sliding page to come to rest.
TEST(MonkeyGestureTest, AWorkedPageIsTurnedWithOneTapAndAWaitForTheSlide) {
    GestureContext context;
    context.targets = {{700, 80}, {60, 870}, {40, 500}};
    context.focused = true;
    const eng::Vec2 turner{725, 136};
    context.pageTurner = turner;
    int gestures = 0, turns = 0;
    for (const Played& p : focusedGestures(context, 5, 1000)) {
        ++gestures;
        if (p.kind != K::Press || !near(p.commands[0].from, turner)) continue;
        ++turns;
        ASSERT_EQ(p.commands.size(), 2u);
        EXPECT_EQ(p.commands[1].kind, Command::Kind::Wait);
        EXPECT_GE(p.commands[1].seconds, 1.2 - 1e-9);
    }
    EXPECT_GT(turns, gestures * 85 / 100);
    // Unfocused, the monkey knows no pages.
    context.focused = false;
    MonkeyRandom random(5);
    for (int i = 0; i < 200; ++i)
        EXPECT_NE(makeGesture(random, context).kind, K::Press);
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

// A screen of pages: a next button at the top right turns to the next page, the home
// button (kButton, bottom left) starts the screen again at its first page.
struct PagedScreen {
    static constexpr eng::Vec2 kNext{700, 80};
    int page = 0;
    int deepest = 0;
    int visits = 1;

    eng::Ptr<eng::Layer> make() {
        auto layer = TrailLayer::create("PagedLayer");
        eng::Sprite* marker = addSprite(*layer, "dot.png", {20, 20});
        addSprite(*layer, "button.png", kNext);
        layer->onBegan = [this, marker](TrailLayer&, const eng::Touch& t) {
            if (near(t.location, kNext)) {
                deepest = std::max(deepest, ++page);
                marker->setPosition(20.0f + 20 * static_cast<float>(page % 30), 20);
            } else if (near(t.location, kButton)) {
                auto scene = eng::Scene::create();
                page = 0;
                ++visits;
                scene->addChild(make());
                eng::Engine::current().director().replaceScene(scene);
            }
        };
        return layer;
    }
};

TEST(MonkeyTest, InAFocusStretchItStaysOnTheScreenAndGoesDeepIntoItsPages) {
    auto play = [](double startChance) {
        PagedScreen paged;
        Stage stage([&] { return paged.make(); });
        MonkeySettings s = settings(12, 3000);
        s.focus.startChance = startChance;
        const MonkeyReport report = stage.play(s);
        EXPECT_TRUE(report.passed()) << report.failure;
        return paged;
    };
    const PagedScreen plain = play(0), focused = play(1);
    // Without focus the home button and the back key end a visit every few dozen events;
    // a focused monkey learns that the home button leads away and keeps off it.
    EXPECT_GE(focused.deepest, 3 * plain.deepest) << plain.deepest << " pages without focus";
    EXPECT_GE(focused.deepest, 20);
    EXPECT_LT(focused.visits, plain.visits);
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
    // The plain mix, whose back keys change screens every few dozen events.
    MonkeySettings s = settings(8, 2000);
    s.focus.startChance = 0;
    const MonkeyReport report = stage.play(s);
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
    MonkeySettings s = settings(2, 1000);
    s.focus.startChance = 0;  // the plain mix, which sends back keys
    ASSERT_TRUE(stage.play(s).passed());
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

struct AimCase {
    const char* name;
    eng::Vec2 at;  // the centre of a 40 x 40 sprite
    bool aimed;
    eng::Vec2 aim;  // where, when aimed
};
void PrintTo(const AimCase& c, std::ostream* os) {
    *os << c.name;
}

class TreeSurveyAimTest : public ::testing::TestWithParam<AimCase> {};

TEST_P(TreeSurveyAimTest, ANodeIsAimedAtWhereItShowsInTheFrame) {
    eng::Engine engine;
    addPicture(engine, "button.png", 40, 40);
    auto root = eng::Node::create();
    addSprite(*root, "button.png", GetParam().at);
    const TreeSurvey survey = surveyTree(*root, {768, 1024});
    if (!GetParam().aimed) {
        EXPECT_TRUE(survey.targets.empty());
        return;
    }
    ASSERT_EQ(survey.targets.size(), 1u);
    EXPECT_TRUE(near(survey.targets[0], GetParam().aim))
        << survey.targets[0].x << ", " << survey.targets[0].y;
}

INSTANTIATE_TEST_SUITE_P(
    Places, TreeSurveyAimTest,
    ::testing::Values(AimCase{"Inside", {300, 400}, true, {300, 400}},
                      // A quarter of it shows, from the bottom edge up to y 10.
                      AimCase{"HangsBelowTheEdge", {683, -10}, true, {683, 5}},
                      AimCase{"StandsOffTheRightEdge", {778, 500}, true, {763, 500}},
                      AimCase{"JustOutside", {-25, 500}, false, {}},
                      AimCase{"Parked", {10000, 10000}, false, {}}));

// Kinds tell what a target is: the same picture is one kind wherever it lies, another
// picture another, and a dimmed button is another kind than the same button lit.
TEST(TreeSurveyKindTest, TargetsCarryTheKindOfWhatTheyShow) {
    eng::Engine engine;
    addPicture(engine, "dot.png", 10, 10);
    addPicture(engine, "button.png", 40, 40);
    auto root = eng::Node::create();
    addSprite(*root, "dot.png", {100, 100});
    addSprite(*root, "button.png", {300, 300});
    addSprite(*root, "dot.png", {500, 500});
    addSprite(*root, "button.png", {600, 600})->setOpacity(150);
    const TreeSurvey survey = surveyTree(*root, {768, 1024});
    ASSERT_EQ(survey.targets.size(), 4u);
    ASSERT_EQ(survey.targetKinds.size(), survey.targets.size());
    const auto kindAt = [&](eng::Vec2 at) {
        for (size_t i = 0; i < survey.targets.size(); ++i) {
            if (near(survey.targets[i], at)) return survey.targetKinds[i];
        }
        ADD_FAILURE() << "no target at " << at.x << ", " << at.y;
        return uint64_t{0};
    };
    EXPECT_EQ(kindAt({100, 100}), kindAt({500, 500}));
    EXPECT_NE(kindAt({100, 100}), kindAt({300, 300}));
    EXPECT_NE(kindAt({300, 300}), kindAt({600, 600}));
    EXPECT_NE(kindAt({100, 100}), 0u);
}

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
