/*
 * Plays short scripts through the headless runner and compares what the probe layer, the host
 * callbacks and the written pictures recorded with exact tick numbers. Most tests share the
 * fixture: they note the current tick, call play, and count the expected ticks from that start. A
 * play that returns nothing ran to its end; otherwise it gives back the failure with its line and
 * message. The seed tests build an engine of their own, because the random source must be reseeded
 * before the scene is filled.
 */
#include "engine/base/Random.h"
#include "engine/render/PngCodec.h"
#include "host/runner/FrameView.h"
#include "tests/host/RunnerFixture.h"
#include "tests/support/EngineFixture.h"

namespace host::test {
namespace {

using Heard = ProbeLayer::Heard;

TEST_F(RunnerFixture, TapIsDownThenUpOnTheNextTick) {
    const uint64_t start = tick();
    ASSERT_FALSE(play("tap 100 200\nwait 0.1"));
    // The line names no finger, so the touch carries the default id 1. Down and up fall on
    // separate ticks, never on the same one.
    const std::vector<Heard> want = {{'b', 1, {100, 200}, start + 1},
                                     {'e', 1, {100, 200}, start + 2}};
    EXPECT_EQ(layer->heard, want);
}

TEST_F(RunnerFixture, DragMovesOncePerTickAlongTheLine) {
    const uint64_t start = tick();
    // 0.05 s is three ticks: three moves, the last at the end point, then the lift.
    ASSERT_FALSE(play("drag 0 0 60 30 0.05 4"));
    // Each move covers a third of the line: 60 / 3 = 20 across and 30 / 3 = 10 up. The down and
    // the lift take a tick each on top of the 0.05 s, so the whole drag spans five ticks.
    const std::vector<Heard> want = {{'b', 4, {0, 0}, start + 1},
                                     {'m', 4, {20, 10}, start + 2},
                                     {'m', 4, {40, 20}, start + 3},
                                     {'m', 4, {60, 30}, start + 4},
                                     {'e', 4, {60, 30}, start + 5}};
    EXPECT_EQ(layer->heard, want);
}

TEST_F(RunnerFixture, SeparateDownMoveUpAreDeliveredBeforeTheNextLine) {
    const uint64_t start = tick();
    // Each of these lines uses up one tick, which is why the back key on the fourth line is heard
    // at start + 4.
    ASSERT_FALSE(play("down 5 6 2\nmove 7 8 2\nup 9 10 2\nback"));
    const std::vector<Heard> want = {
        {'b', 2, {5, 6}, start + 1}, {'m', 2, {7, 8}, start + 2}, {'e', 2, {9, 10}, start + 3}};
    EXPECT_EQ(layer->heard, want);
    EXPECT_EQ(layer->backKeys, std::vector<uint64_t>{start + 4});
}

TEST_F(RunnerFixture, WaitAdvancesWholeTicksOfTheFixedClock) {
    const uint64_t start = tick();
    // At 60 ticks a second the first wait adds 60 and the second none; if a zero wait cost a tick,
    // the sum would be 61.
    ASSERT_FALSE(play("wait 1\nwait 0"));
    EXPECT_EQ(tick(), start + 60);
}

TEST_F(RunnerFixture, HostLineReachesTheCallbackOnTheNextTick) {
    std::vector<std::pair<std::string, uint64_t>> calls;
    // The callback reads the tick while it runs, so the list holds the tick of delivery and not
    // that of the script line. A host line without an argument hands over an empty string.
    events.add("ScaleMyView", [&](const std::string& arg) { calls.push_back({arg, tick()}); });
    const uint64_t start = tick();
    ASSERT_FALSE(play("host ScaleMyView 89\nhost ScaleMyView"));
    const std::vector<std::pair<std::string, uint64_t>> want = {{"89", start + 1}, {"", start + 2}};
    EXPECT_EQ(calls, want);
}

TEST_F(RunnerFixture, AwayInTheBackgroundNothingMovesAndTouchesGoNowhere) {
    std::vector<uint64_t> calls;
    events.add("saveShareCallback", [&](const std::string&) { calls.push_back(tick()); });
    const uint64_t start = tick();
    // While away, the wait adds none of its 120 ticks, and the tap and the back key are dropped.
    // The host call is the exception: it is kept for the return.
    ASSERT_FALSE(play("background\nwait 2\ntap 100 200\nback\nhost saveShareCallback"));
    EXPECT_TRUE(runner->isAway());
    EXPECT_EQ(tick(), start) << "the clock stands while the app is away";
    // The kept callback runs on the first tick after the return, start + 1, so the tap goes down
    // at start + 2 and up at start + 3.
    ASSERT_FALSE(play("foreground\ntap 5 6"));
    EXPECT_FALSE(runner->isAway());
    EXPECT_EQ(calls, std::vector<uint64_t>{start + 1}) << "the callback waited for the return";
    const std::vector<Heard> want = {{'b', 1, {5, 6}, start + 2}, {'e', 1, {5, 6}, start + 3}};
    EXPECT_EQ(layer->heard, want) << "only the touch after the return arrives";
    EXPECT_TRUE(layer->backKeys.empty());
}

TEST(RunnerLifecycleTest, AwayWithoutAnAppFailsTheLine) {
    eng::Engine engine;
    HostEvents events;
    engine.director().runWithScene(eng::Scene::create());
    HeadlessRunner runner(engine, events);
    const auto parsed = parseScript("wait 0.1\nbackground", "away.vms");
    ASSERT_TRUE(parsed.script);
    const auto failure = runner.run(*parsed.script);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 2);
    EXPECT_NE(failure->message.find("no app"), std::string::npos) << failure->message;
}

TEST_F(RunnerFixture, UnknownHostCallbackIsLoggedAndTheScriptGoesOn) {
    // The capture must exist before the script plays, since the message is logged during the run.
    eng::test::LogCapture log;
    EXPECT_FALSE(play("host NoSuchThing 1\nwait 0.1"));
    EXPECT_TRUE(log.contains("NoSuchThing"));
}

TEST_F(RunnerFixture, ShotWritesTheFrameAndViewTheWindowShapedPicture) {
    picture("red.png", 100, 100);
    addSprite("red.png", {384, 512});
    // Before any tick: the shot must still show the scene, not an empty buffer.
    ASSERT_FALSE(play("shot first.png\nwait 0.1\nshot sub/dir/frame.png\nview view.png"));
    // Nothing in this test creates sub/dir, so a shot whose name holds folders has to work without
    // them being there first.
    for (const char* name : {"first.png", "sub/dir/frame.png"}) {
        const auto shot = eng::loadPngFile(temp.path("shots/" + std::string(name)));
        ASSERT_TRUE(shot) << name;
        EXPECT_EQ(shot->width, 768);
        EXPECT_EQ(shot->height, 1024);
        const uint8_t* centre = shot->pixel(384, 512);
        EXPECT_EQ(centre[0], 255) << name;
        EXPECT_EQ(centre[1], 0) << name;
        EXPECT_EQ(shot->pixel(10, 10)[0], 0) << name;  // the black background
    }
    const auto view = eng::loadPngFile(temp.path("shots/view.png"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->width, kViewWidth);
    EXPECT_EQ(view->height, kViewHeight);
    // The view is narrower than the frame: the sprite's centre at x 384 is looked for in column
    // 288, three quarters of that, and still in row 512.
    EXPECT_EQ(view->pixel(288, 512)[0], 255);
}

TEST_F(RunnerFixture, ShotThatCannotBeWrittenFails) {
    // A plain file sits where the shot needs a folder, so frame.png cannot be created below it.
    temp.write("shots/taken", "a file where a folder should be");
    const auto failure = play("shot taken/frame.png");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 1);
    EXPECT_NE(failure->message.find("cannot write"), std::string::npos) << failure->message;
}

TEST_F(RunnerFixture, ShotsDrawTheCurrentStateWhenThePolicySkippedTheTick) {
    // With a policy that refuses every tick, the wait draws nothing, so the picture is right only
    // if the shot itself draws the scene.
    runner->setDrawPolicy([](uint64_t) { return false; });
    picture("green.png", 50, 50, 0, 255, 0);
    addSprite("green.png", {100, 100});
    ASSERT_FALSE(play("wait 0.1\nshot skipped.png"));
    const auto shot = eng::loadPngFile(temp.path("shots/skipped.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixel(100, 1024 - 100)[1], 255);  // design y is up, rows go down
}

// One run of a scene whose sprite positions come from the random source: its last frame.
eng::Image frameWithSeed(uint64_t seed) {
    HostEvents events;
    eng::Engine engine;
    // The seed has to be set before the first below call, as all twenty positions are taken from
    // this source in order.
    engine.random().reseed(seed);
    eng::Image img(16, 16);
    std::fill(img.rgba.begin(), img.rgba.end(), uint8_t{255});
    // The white square goes into the cache under the name that Sprite::create asks for below, so
    // no file is needed.
    engine.textures().add("dot.png", eng::Texture::create(std::move(img), "dot.png"));
    auto scene = eng::Scene::create();
    auto layer = ProbeLayer::create();
    scene->addChild(layer);
    for (int i = 0; i < 20; ++i) {
        auto s = eng::Sprite::create("dot.png");
        // x first: the order of a call's arguments is the compiler's to choose.
        const auto x = static_cast<float>(engine.random().below(768));
        const auto y = static_cast<float>(engine.random().below(1024));
        s->setPosition(x, y);
        layer->addChild(s);
    }
    engine.director().runWithScene(scene);
    HeadlessRunner runner(engine, events);
    const auto script = parseScript("tap 100 100\nwait 0.25", "seed.vms");
    EXPECT_FALSE(runner.run(*script.script));
    return runner.currentFrame();
}

uint64_t frameHashWithSeed(uint64_t seed) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the frame's bytes
    // Binding to the rgba member keeps the temporary image alive for the whole loop. A getter
    // returning a reference would not do so before C++23.
    for (uint8_t byte : frameWithSeed(seed).rgba)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

TEST(RunnerSeedTest, SameSeedGivesTheSameFrame) {
    // Each call builds a fresh engine, so equal hashes also show that no state carries over
    // between runs. The second check guards against a seed that has no effect.
    EXPECT_EQ(frameHashWithSeed(7), frameHashWithSeed(7));
    EXPECT_NE(frameHashWithSeed(7), frameHashWithSeed(8));
}

// Where seed 7 puts the dots, from a separate rendering of the generator (xoshiro128**
// seeded by splitmix64): the first four at (65, 420), (74, 828), (198, 359), (550, 934);
// none of the twenty covers the other three points.
TEST(RunnerSeedTest, SeedSevenPutsTheDotsWhereTheGeneratorSays) {
    const eng::Image frame = frameWithSeed(7);
    ASSERT_EQ(frame.width, 768);
    ASSERT_EQ(frame.height, 1024);
    struct Probe {
        int x, y;
        bool dot;
    };
    const Probe probes[] = {{65, 420, true},  {74, 828, true},   {198, 359, true},
                            {550, 934, true}, {384, 512, false}, {700, 100, false},
                            {10, 10, false}};
    for (const Probe& p : probes) {
        // The point (65, 420) is read in row 1024 - 420 = 604.
        const uint8_t* px = frame.pixel(p.x, 1024 - p.y);  // design y is up, rows go down
        // Both sides are bools, so a probe marked false fails when it finds white, just as a dot
        // fails when it does not.
        EXPECT_EQ(px[0] == 255 && px[1] == 255 && px[2] == 255, p.dot) << p.x << ", " << p.y;
    }
}

}  // namespace
}  // namespace host::test
