// The window loop for real, on SDL's dummy video driver, fed by a list of events: the app
// sent away and back, touches through the fit, the wheel, full screen and leaving.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoftwareFrameRenderer.h"
#include "engine/scene/Sprite.h"
#include "host/app/Application.h"
#include "host/app/HostEvents.h"
#include "host/app/Options.h"
#include "host/app/Session.h"
#include "host/game/GameApplication.h"
#include "host/sdl/SdlWindow.h"
#include "tests/host/CaseNames.h"
#include "tests/host/RunnerFixture.h"
#include "tests/host/TempFolder.h"
#include "tests/support/EngineFixture.h"

namespace host::test {
namespace {

// Hands the loop its events round by round: every time the loop has taken in all that is
// waiting counts as one round. A step is an event to deliver or a check to run in its round.
// The waits sleep for real, so the game's measured clock moves as it would.
class ScriptedEvents : public WindowEventSource {
  public:
    struct Step {
        int round;
        std::optional<SDL_Event> event;
        std::function<void()> action;
        // Held back, with every step after it, until this says yes (when set).
        std::function<bool()> ready;
    };
    void at(int round, SDL_Event event) { steps_.push_back({round, event, nullptr, nullptr}); }
    void at(int round, std::function<void()> action) {
        steps_.push_back({round, std::nullopt, std::move(action), nullptr});
    }
    void atWhen(int round, std::function<bool()> ready, SDL_Event event) {
        steps_.push_back({round, event, nullptr, std::move(ready)});
    }

    bool poll(SDL_Event& event) override {
        while (next_ < steps_.size() && steps_[next_].round <= round_) {
            if (steps_[next_].ready && !steps_[next_].ready()) break;
            Step& s = steps_[next_++];
            if (s.action) {
                s.action();
                continue;
            }
            event = *s.event;
            return true;
        }
        ++round_;
        return false;
    }
    void wait(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, 20)));
    }
    int round() const { return round_; }

  private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    int round_ = 0;
};

SDL_Event windowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    return e;
}

SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

SDL_Event mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event key(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event wheel(int x, int y, float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        window = SdlWindow::open(WindowSize{576, 1024}, &error);
        ASSERT_TRUE(window) << error;
    }

    std::unique_ptr<SdlWindow> window;
};

struct AwayCase {
    const char* what;
    SDL_WindowEventID away;
    SDL_WindowEventID back;
};
void PrintTo(const AwayCase& c, std::ostream* os) {
    printCase(c.what, os);
}

class SdlWindowAwayTest : public SdlWindowTest, public ::testing::WithParamInterface<AwayCase> {};

// The game itself on the title: sent away it stands still and goes quiet; back again it
// draws, runs what was queued for its return, and plays its music by the switch.
TEST_P(SdlWindowAwayTest, TheGameComesBackAfterAHideAndShow) {
    TempFolder temp;
    Options options;
    options.dataFolder = temp.path("data");
    HostEvents events;
    auto app = makeGameApplication(false, nullptr);
    eng::Engine engine;
    configureEngine(engine, options);
    startApplication(engine, *app, events, options);
    auto& director = engine.director();
    auto& audio = engine.audio();
    eng::SoftwareFrameRenderer renderer;

    ScriptedEvents script;
    uint64_t ticksAway = 0, shownAway = 0, drawnAway = 0;
    bool stoodStill = false, quietAway = false, ranOnReturn = false;
    bool animatingAgain = false, ticksAgain = false, drawnAgain = false, shownAgain = false;
    float musicBack = -1, effectsBack = -1;
    std::string faultBack = "not checked";
    script.at(40, windowEvent(GetParam().away));
    script.at(42, [&] {
        ticksAway = director.tickIndex();
        drawnAway = renderer.framesDrawn();
        shownAway = window->framesShown();
        quietAway = audio.backgroundMusicVolume() == 0 && audio.effectsVolume() == 0;
        director.post([&] { ranOnReturn = true; });  // a host callback while away
    });
    script.at(60, [&] { stoodStill = director.tickIndex() == ticksAway && !ranOnReturn; });
    script.at(62, windowEvent(GetParam().back));
    script.at(100, [&] {
        animatingAgain = director.isAnimating();
        ticksAgain = director.tickIndex() > ticksAway + 5;
        drawnAgain = renderer.framesDrawn() > drawnAway + 5;
        shownAgain = window->framesShown() > shownAway + 5;
        musicBack = audio.backgroundMusicVolume();
        effectsBack = audio.effectsVolume();
        faultBack = app->stateFault(false);
    });
    script.at(101, quitEvent());
    window->run(director, renderer,
                {[&] { app->enterBackground(); }, [&] { app->enterForeground(); }}, &script);

    EXPECT_TRUE(quietAway);
    EXPECT_TRUE(stoodStill);
    EXPECT_TRUE(animatingAgain);
    EXPECT_TRUE(ticksAgain);
    EXPECT_TRUE(drawnAgain);
    EXPECT_TRUE(shownAgain);
    EXPECT_TRUE(ranOnReturn);
    // The music and sound switches start on.
    EXPECT_EQ(musicBack, 1.0f);
    EXPECT_EQ(effectsBack, 1.0f);
    EXPECT_EQ(faultBack, "");
    director.shutdown();
}

INSTANTIATE_TEST_SUITE_P(Ways, SdlWindowAwayTest,
                         ::testing::Values(AwayCase{"minimised and restored",
                                                    SDL_WINDOWEVENT_MINIMIZED,
                                                    SDL_WINDOWEVENT_RESTORED},
                                           AwayCase{"unmapped and mapped", SDL_WINDOWEVENT_HIDDEN,
                                                    SDL_WINDOWEVENT_SHOWN}));

// A scene that hears every touch, for the input cases.
class SdlWindowInputTest : public SdlWindowTest {
  protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        scene = eng::Scene::create();
        layer = ProbeLayer::create();
        scene->addChild(layer);
        engine.director().runWithScene(scene);
    }
    void TearDown() override { engine.director().shutdown(); }

    void run() {
        quitWhenSettled(lastRound + 3);
        window->run(engine.director(), renderer, {}, &script);
    }
    // The quit comes once the director has ticked a few times after that round, so that
    // what the earlier steps queued has been delivered however fast the loop goes round
    // (it takes in events several times between two frames on an idle machine, and once
    // a frame on a busy one).
    void quitWhenSettled(int round) {
        auto since = std::make_shared<std::optional<uint64_t>>();
        script.atWhen(
            round,
            [this, since] {
                const uint64_t now = engine.director().tickIndex();
                if (!*since) *since = now;
                return now >= **since + 3;
            },
            quitEvent());
    }
    // Resizes the window in that round.
    void resize(int round, int w, int h) {
        script.at(round, [this, w, h] { SDL_SetWindowSize(sdlWindow(), w, h); });
        lastRound = std::max(lastRound, round);
    }
    SDL_Window* sdlWindow() { return SDL_GetWindowFromID(1); }
    void at(int round, SDL_Event e) {
        script.at(round, e);
        lastRound = std::max(lastRound, round);
    }
    void at(int round, std::function<void()> f) {
        script.at(round, std::move(f));
        lastRound = std::max(lastRound, round);
    }

    eng::Engine engine;
    eng::Ptr<eng::Scene> scene;
    eng::Ptr<ProbeLayer> layer;
    eng::SoftwareFrameRenderer renderer;
    ScriptedEvents script;
    int lastRound = 0;
};

struct TapCase {
    const char* what;
    WindowSize window;
    int x, y;                         // window pixels
    std::optional<eng::Vec2> design;  // nothing: the tap lands on a bar
};
void PrintTo(const TapCase& c, std::ostream* os) {
    printCase(c.what, os);
}

class SdlWindowTapTest : public SdlWindowInputTest,
                         public ::testing::WithParamInterface<TapCase> {};

TEST_P(SdlWindowTapTest, ATapMapsThroughTheFitAndABarTouchesNothing) {
    const TapCase& c = GetParam();
    resize(1, c.window.width, c.window.height);
    at(3, mouseButton(true, c.x, c.y));
    at(5, mouseButton(false, c.x, c.y));
    run();
    if (!c.design) {
        EXPECT_TRUE(layer->heard.empty());
        return;
    }
    ASSERT_EQ(layer->heard.size(), 2u);
    EXPECT_EQ(layer->heard[0].phase, 'b');
    EXPECT_EQ(layer->heard[1].phase, 'e');
    EXPECT_NEAR(layer->heard[0].at.x, c.design->x, 1.0);
    EXPECT_NEAR(layer->heard[0].at.y, c.design->y, 1.0);
}

// 768 x 1000 around the 9:16 picture: 563 wide from x = 102. 1000 x 500: 281 wide from 359.
INSTANTIATE_TEST_SUITE_P(
    Fits, SdlWindowTapTest,
    ::testing::Values(
        TapCase{"as opened", {576, 1024}, 288, 512, eng::Vec2(384, 512)},
        TapCase{"tall window, the picture", {768, 1000}, 384, 500, eng::Vec2(384.7f, 512)},
        TapCase{"tall window, its left edge", {768, 1000}, 102, 0, eng::Vec2(0, 1024)},
        TapCase{"tall window, the left bar", {768, 1000}, 50, 500, std::nullopt},
        TapCase{"tall window, the right bar", {768, 1000}, 700, 500, std::nullopt},
        TapCase{"wide window, the picture", {1000, 500}, 500, 250, eng::Vec2(385.4f, 512)},
        TapCase{"wide window, the left bar", {1000, 500}, 300, 250, std::nullopt},
        TapCase{"narrow window, the bar above", {400, 1000}, 200, 100, std::nullopt}));

TEST_F(SdlWindowInputTest, TheShownPictureHasBarsBesideItWhereTheShapesDiffer) {
    // A white scene, so that the picture and the bars can be told apart.
    renderer.setClearColor({255, 255, 255, 255});
    resize(1, 768, 1000);
    eng::Image shot;
    at(6, [&] { shot = window->windowPicture(); });
    run();
    ASSERT_EQ(shot.width, 768);
    ASSERT_EQ(shot.height, 1000);
    auto red = [&](int x, int y) { return shot.rgba[(static_cast<size_t>(y) * 768 + x) * 4]; };
    EXPECT_EQ(red(10, 500), 0);     // the left bar
    EXPECT_EQ(red(757, 500), 0);    // the right bar
    EXPECT_EQ(red(384, 500), 255);  // the picture
    EXPECT_EQ(red(110, 5), 255);
}

TEST_F(SdlWindowInputTest, AFrameThatChangesInPartIsShownWholeAndRight) {
    // Grown (as the default window on a tall screen), where only changed rows are sent.
    renderer.setClearColor({255, 255, 255, 255});
    eng::Image red(40, 40);
    for (size_t i = 0; i < red.rgba.size(); i += 4) {
        red.rgba[i] = 255;
        red.rgba[i + 3] = 255;
    }
    engine.textures().add("red.png", eng::Texture::create(std::move(red), "red.png"));
    auto sprite = eng::Sprite::create("red.png");
    sprite->setPosition(100, 900);
    layer->addChild(sprite);
    resize(1, 864, 1536);
    eng::Image before, after;
    at(5, [&] { before = window->windowPicture(); });
    at(6, [&] { sprite->setPosition(600, 100); });
    at(10, [&] { after = window->windowPicture(); });
    run();
    ASSERT_EQ(after.width, 864);
    ASSERT_EQ(after.height, 1536);
    // Design (x, y) is window pixel (x * 9 / 8, (1024 - y) * 3 / 2).
    auto rgb = [](const eng::Image& img, float x, float y) {
        const uint8_t* p =
            img.pixel(static_cast<int>(x * 9 / 8), static_cast<int>((1024 - y) * 1.5f));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    using RGB = std::array<int, 3>;
    EXPECT_EQ(rgb(before, 100, 900), (RGB{255, 0, 0}));
    EXPECT_EQ(rgb(before, 600, 100), (RGB{255, 255, 255}));
    EXPECT_EQ(rgb(after, 100, 900), (RGB{255, 255, 255}));  // its old place shows the ground
    EXPECT_EQ(rgb(after, 600, 100), (RGB{255, 0, 0}));
    EXPECT_EQ(rgb(after, 600, 900), (RGB{255, 255, 255}));
}

TEST_F(SdlWindowInputTest, ADragThatLeavesThePictureEndsOnItsEdge) {
    resize(1, 768, 1000);
    at(3, mouseButton(true, 384, 500));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 20;  // over the left bar
    motion.motion.y = 500;
    at(5, motion);
    at(7, mouseButton(false, 20, 500));
    run();
    ASSERT_EQ(layer->heard.size(), 3u);
    EXPECT_EQ(layer->heard[1].phase, 'm');
    EXPECT_NEAR(layer->heard[1].at.x, 0, 1e-3);
    EXPECT_EQ(layer->heard[2].phase, 'e');
    EXPECT_NEAR(layer->heard[2].at.x, 0, 1e-3);
}

TEST_F(SdlWindowInputTest, TheWheelScrollsAsAShortDragThatPressesNothing) {
    at(2, wheel(288, 512, -1));  // towards the user: shows what lies below
    at(6, wheel(288, 512, 2));
    at(10, wheel(288, 512, 0));  // a sideways-only nudge with no vertical part
    run();
    // The probe hears began and moves, and the drag is let go as a cancel, never an end.
    std::vector<ProbeLayer::Heard> began, moved, cancelled;
    for (const auto& h : layer->heard) {
        EXPECT_NE(h.phase, 'e');
        (h.phase == 'b' ? began : h.phase == 'm' ? moved : cancelled).push_back(h);
    }
    EXPECT_EQ(cancelled.size(), 2u);
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[0].at, eng::Vec2(384, 512));
    ASSERT_EQ(moved.size(), 16u);
    // A notch is 48 design points: the finger goes up the screen (y up) to show what is below.
    EXPECT_NEAR(moved[7].at.y, 512 + 48, 1e-3);
    EXPECT_NEAR(moved[15].at.y, 512 - 96, 1e-3);
    EXPECT_EQ(moved[15].at.x, 384);
}

TEST_F(SdlWindowInputTest, ClicksWhileAwayAreDroppedAndClicksAfterTheReturnArrive) {
    auto& director = engine.director();
    at(2, windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    at(4, mouseButton(true, 100, 100));
    at(5, mouseButton(false, 100, 100));
    at(7, key(SDL_SCANCODE_ESCAPE));
    at(9, windowEvent(SDL_WINDOWEVENT_RESTORED));
    at(12, mouseButton(true, 288, 512));
    at(14, mouseButton(false, 288, 512));
    quitWhenSettled(16);
    window->run(director, renderer,
                {[&] { director.stopAnimation(); }, [&] { director.startAnimation(); }}, &script);
    ASSERT_EQ(layer->heard.size(), 2u);
    EXPECT_EQ(layer->heard[0].at, eng::Vec2(384, 512));
    EXPECT_TRUE(layer->backKeys.empty());
}

TEST_F(SdlWindowInputTest, TheTimeSplitGoesToTheLogOnceForAShortRunWithTheDrawCounted) {
    eng::test::LogCapture log;
    at(30, [] {});
    run();
    std::vector<std::string> splits;
    for (const auto& line : log.lines) {
        if (line.message.find("main thread over") != std::string::npos)
            splits.push_back(line.message);
    }
    // Under ten seconds: only the closing line, which says where the time went.
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(splits[0].rfind("closed after", 0), 0u) << splits[0];
    // Drawing a 768 x 1024 frame takes a while; it is told apart from the tick around it.
    const size_t draw = splits[0].find(", draw ");
    ASSERT_NE(draw, std::string::npos) << splits[0];
    EXPECT_GT(std::stod(splits[0].substr(draw + 7)), 0.0) << splits[0];
}

TEST_F(SdlWindowInputTest, F11AndAltEnterSwitchFullScreenAndEscapeIsTheBackKey) {
    std::vector<bool> full;
    auto look = [&] { full.push_back(window->isFullScreen()); };
    at(1, look);
    at(2, key(SDL_SCANCODE_F11));
    at(4, look);
    at(5, key(SDL_SCANCODE_RETURN, KMOD_LALT));
    at(7, look);
    at(8, key(SDL_SCANCODE_RETURN));  // Enter alone is no switch
    at(10, look);
    at(11, key(SDL_SCANCODE_ESCAPE));
    run();
    EXPECT_EQ(full, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(layer->backKeys.size(), 1u);
}

TEST_F(SdlWindowInputTest, QuitEndsTheLoopAndANoticeShowsInTheTitleForAFewSeconds) {
    std::string during;
    at(2, [&] { window->showNotice("Saved to /tmp/x.png"); });
    at(4, [&] {
        during = window->title();
        window->quit();
    });
    lastRound = 1000;  // the quit event would come far later
    run();
    EXPECT_EQ(during, "Velvet Mirror \u2014 Saved to /tmp/x.png");
    EXPECT_LT(script.round(), 100);
}

}  // namespace
}  // namespace host::test
