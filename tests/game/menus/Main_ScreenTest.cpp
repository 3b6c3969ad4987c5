/*
 * Drives the title screen on a simulated clock and checks what its nodes, sounds, host calls and
 * globals do at given moments. A test builds the title through build(), moves the clock with
 * until(), which counts from that build, then taps or presses back and looks at the results.
 * Timings are mostly checked from both sides, just before and just after the moment something is
 * due. The music, effects and LanguageID globals are read while the title is built, so tests set
 * them before build().
 */
#include "menus/Main_Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/SpareWork.h"
#include "engine/fx/skeleton/SkeletonNode.h"
#include "menus/Level_Screen.h"
#include "shell/AppDelegate.h"
#include "shell/GameState.h"
#include "tests/game/menus/MenuFixture.h"

namespace vm {
namespace {

using Call = eng::RecordingAudioPlayer::Call;

// Design points of the title's buttons where they land.
constexpr eng::Vec2 kPlay{384, 130};
// These rest points serve both as tap targets and as the expected positions before and after a
// hop, so a layout change has to be made here and in the fly-in table.
constexpr eng::Vec2 kMusic{204, 100};
constexpr eng::Vec2 kEffects{700, 90};
constexpr eng::Vec2 kLanguage{68, 90};
constexpr eng::Vec2 kTitle{384, 860};

constexpr const char* kVoice = "VELVET MIRROR.mp3";

// The assertion leaves this helper alone when the node is null; the calling test goes on with its
// next line.
void expectAt(const eng::Node* node, eng::Vec2 p, const std::string& what) {
    ASSERT_TRUE(node) << what;
    EXPECT_NEAR(node->positionX(), p.x, 0.01f) << what;
    EXPECT_NEAR(node->positionY(), p.y, 0.01f) << what;
}

// What a node did over a stretch of ticks: its highest point and when, where it went across,
// its scale's extremes, and the first moment from which it kept its last scale.
struct Track {
    // The extremes start far outside the screen so that the first tick replaces them. A stretch
    // without a tick would leave these values standing.
    float topY = -1e9f, topAt = 0;
    float minX = 1e9f, maxX = -1e9f;
    float minScaleX = 1e9f, maxScaleX = -1e9f, maxScaleY = -1e9f;
    // Stays 0 if the scale does not change during the stretch.
    float settledAt = 0;
};

class MainScreenTest : public test::MenuFixture {
  protected:
    // A new title as the running scene (whatever ran before ends).
    Main_Screen& build() {
        // The old scene ends before the start time is read, and the time is read before the new
        // title is built, so actions started while building count from zero.
        director().shutdown();
        builtAt = director().time();
        runFirstScreen(Screen::Title);
        // Starting the title may itself be recorded as a request for a screen. Clearing afterwards
        // lets tests expect an empty list until the title asks for another one.
        asked.clear();
        Main_Screen* t = screen<Main_Screen>();
        EXPECT_TRUE(t);
        return *t;
    }
    // Advances to `at` seconds after the title was built.
    void until(double at) { seconds(builtAt + at - director().time()); }
    // Director time at the last build(). The director's clock is not assumed to restart with a new
    // scene, so until() and follow() work with differences from this.
    double builtAt = 0;
    Main_Screen& title() { return *screen<Main_Screen>(); }

    // Follows a node tick by tick until `to` seconds after building.
    Track follow(const eng::Node& node, double to) {
        Track t;
        // Taken before the first tick, so a change made by that tick is noticed.
        eng::Vec2 lastScale{node.scaleX(), node.scaleY()};
        // The small margin absorbs rounding in the summed tick times; without it the loop could
        // run one tick too many.
        while (director().time() - builtAt < to - 1e-9) {
            ticks(1);
            const float now = static_cast<float>(director().time() - builtAt);
            // The strict comparison keeps the first tick at the highest point, so a node resting
            // at its top does not move topAt later.
            if (node.positionY() > t.topY) {
                t.topY = node.positionY();
                t.topAt = now;
            }
            t.minX = std::min(t.minX, node.positionX());
            t.maxX = std::max(t.maxX, node.positionX());
            t.minScaleX = std::min(t.minScaleX, node.scaleX());
            t.maxScaleX = std::max(t.maxScaleX, node.scaleX());
            t.maxScaleY = std::max(t.maxScaleY, node.scaleY());
            const eng::Vec2 scale{node.scaleX(), node.scaleY()};
            // Overwritten at each change, so what remains is the time of the last one. The
            // comparison is exact, so even a tiny drift would count as not settled.
            if (scale != lastScale) t.settledAt = now;
            lastScale = scale;
        }
        return t;
    }
};

// --- the fly-in ----------------------------------------------------------------------------

struct Flight {
    // The node is fetched through a function because the table is made before the title exists.
    const char* name;
    std::function<eng::Node*(Main_Screen&)> node;
    eng::Vec2 start, end;
    double arrives;  // seconds after building
};

TEST_F(MainScreenTest, EveryNodeFliesInOnItsOwnTimeline) {
    std::vector<Flight> flights = {
        {"first girl", [](Main_Screen& m) { return m.character(0); }, {-500, 20}, {100, 0}, 1.14},
        {"second girl", [](Main_Screen& m) { return m.character(1); }, {1300, 20}, {630, 20}, 1.7},
        {"front girl",
         [](Main_Screen& m) { return m.character(2); },
         {450, -1500},
         {420, -512},
         3.1},
        {"sound button",
         [](Main_Screen& m) { return m.soundButton(); },
         {700, -200},
         {700, 90},
         2.0},
        {"language button",
         [](Main_Screen& m) { return m.languageButton(); },
         {68, -200},
         {68, 90},
         2.2},
        {"music button",
         [](Main_Screen& m) { return m.musicButton(); },
         {204, -200},
         {204, 100},
         2.4},
        {"play button",
         [](Main_Screen& m) { return m.playButton(); },
         {384, -200},
         {384, 130},
         2.8},
        {"title picture",
         [](Main_Screen& m) { return m.titlePicture(); },
         {384, 1300},
         {384, 860},
         1.2},
    };
    // The clock is moved forward from one arrival to the next, so the flights must be visited in
    // order of arrival, which is not the order of the table.
    std::sort(flights.begin(), flights.end(),
              [](const Flight& a, const Flight& b) { return a.arrives < b.arrives; });
    Main_Screen& m = build();
    for (const Flight& f : flights)
        expectAt(f.node(m), f.start, std::string(f.name) + " at start");
    for (const Flight& f : flights) {
        // Still on the way a tenth of a second before it is due, there when due.
        SCOPED_TRACE(f.name);
        until(f.arrives - 0.1);
        const eng::Vec2 p = f.node(m)->position();
        // One coordinate off by half a point or more is enough to count as still flying. The play
        // button, for example, has x = 384 from the start and differs in y alone.
        EXPECT_FALSE(std::fabs(p.x - f.end.x) < 0.5f && std::fabs(p.y - f.end.y) < 0.5f);
        until(f.arrives + 0.02);
        expectAt(f.node(m), f.end, std::string(f.name) + " when due");
    }
    // By now the clock is at about 3.12 s, past the last arrival, so this shows that the nodes
    // that landed early stayed where they were.
    for (const Flight& f : flights)
        expectAt(f.node(m), f.end, std::string(f.name) + " at end");
    expectAt(m.background(), {384, 512}, "background");
    expectAt(m.panel(), {384, 30}, "panel");
    expectAt(m.stars(), {384, 116}, "stars");
    // The stars are in place but switched off; a tap on play turns them on.
    EXPECT_FALSE(m.stars()->isActive());
    EXPECT_EQ(m.stars()->zOrder(), 1000);
    EXPECT_FLOAT_EQ(m.playButton()->scaleY(), 0.75f);
}

// --- what is accepted when -----------------------------------------------------------------

struct Gate {
    const char* name;
    double at;
    bool back;  // the back key, else a tap on play
    bool accepted;
};

TEST_F(MainScreenTest, TouchesWaitFourSecondsAndTheBackKeySix) {
    // Taps are tried 0.05 s before and exactly at 4.0 s, the back key likewise around 6.0 s. Each
    // attempt gets a new title, so an accepted one cannot block the next.
    const Gate gates[] = {
        {"tap at 3.95 s", 3.95, false, false},
        {"tap at 4.0 s", 4.0, false, true},
        {"back at 5.95 s", 5.95, true, false},
        {"back at 6.0 s", 6.0, true, true},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        // The recorders outlive a single title, so their counts from the previous round must go
        // before the next build.
        audio().clearEvents();
        host.calls.clear();
        build();
        until(g.at);
        if (g.back) {
            back();
            // The host call getInstance is the visible sign that the back key was accepted; for a
            // tap on play it is the button's sound.
            EXPECT_EQ(host.count("getInstance"), g.accepted ? 1u : 0u);
        } else {
            tap(kPlay);
            EXPECT_EQ(audio().startCount("particle 1.mp3"), g.accepted ? 1u : 0u);
        }
    }
}

TEST_F(MainScreenTest, PlaySquashesThenFadesToTheChooserIgnoringTapsMeanwhile) {
    Main_Screen& m = build();
    until(4.1);
    host.calls.clear();
    tap(kPlay);
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);
    EXPECT_TRUE(m.stars()->isActive());
    EXPECT_FALSE(isMainScreen);
    EXPECT_EQ(host.count("hideMore"), 1u);
    EXPECT_FALSE(m.isTouchEnabled());
    EXPECT_FALSE(m.isBackKeyEnabled());

    seconds(0.1);  // squashing: wider than the button scale
    EXPECT_GT(m.playButton()->scaleX(), 1.0f);
    // Both taps land during the squash. Neither the music button's sound nor a second play sound
    // may follow.
    tap(kMusic);
    tap(kPlay);
    EXPECT_EQ(audio().startCount("Other button.mp3"), 0u);
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);
    EXPECT_TRUE(asked.empty());

    const double tapped = 4.1;
    // The chooser is asked for 0.5 s after the tap, at about 4.6 s, so 4.65 s lies just past it
    // and one request is expected. The 0.06 s tolerance leaves room for whole ticks.
    until(tapped + 0.55);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Chooser);
    EXPECT_NEAR(asked[0].at - tapped, 0.5, 0.06);
    EXPECT_FLOAT_EQ(m.playButton()->scaleY(), 0.75f);
    // The request is recorded first and the fade is seen running one tick later.
    ticks(1);
    EXPECT_TRUE(director().isInTransition());
    finishTransition();
    EXPECT_NEAR(director().time() - asked[0].at, 1.0, 0.04) << "the fade lasts 1.0 s";
    EXPECT_EQ(screenClass(), "Level_Screen");
}

TEST_F(MainScreenTest, AwayInTheBackgroundTheWayToTheChooserWaitsAndStaysSilent) {
    build();
    until(4.1);
    tap(kPlay);
    // Leaving and returning go through two separate temporary AppDelegate objects, so what links
    // them cannot be kept in members of the object.
    AppDelegate().applicationDidEnterBackground();
    // Long enough for the squash, the fade and the chooser, which turns the music up.
    seconds(3);
    EXPECT_EQ(audio().backgroundMusicVolume(), 0.0f) << "music heard while the app is away";
    EXPECT_TRUE(asked.empty()) << "a screen was built while the app was away";
    EXPECT_EQ(screenClass(), "Main_Screen");

    AppDelegate().applicationWillEnterForeground();
    // Checked before time moves on, so the return itself has to restore the volume.
    EXPECT_EQ(audio().backgroundMusicVolume(), 1.0f);
    // Covers the half second between tap and request, in case none of it ran while the app was
    // away.
    seconds(0.6);
    ASSERT_EQ(asked.size(), 1u) << "the way to the chooser goes on after the return";
    finishTransition();
    EXPECT_EQ(screenClass(), "Level_Screen");
    EXPECT_EQ(audio().backgroundMusicVolume(), 1.0f);
}

// --- the title -----------------------------------------------------------------------------

TEST_F(MainScreenTest, ElevenLanguagesHaveATitlePictureTheOthersTheRedText) {
    // A null picture means the text title is expected. Ids 0 and 53 lie next to neither rule by
    // accident: 53 sits right beside 54, which has a picture.
    const std::pair<int, const char*> cases[] = {
        {54, "Chinese(Simplified).png"},
        {13, "title.png"},
        {19, "French.png"},
        {10, "German.png"},
        {15, "Spanish.png"},
        {34, "Dutch.png"},
        {41, "Russian.png"},
        {29, "Korean.png"},
        {26, "Japanese.png"},
        {2, "Arabic.png"},
        {21, "Hindi.png"},
        {25, nullptr},
        {0, nullptr},
        {53, nullptr},
    };
    // Text is given for id 25 alone, so ids 0 and 53 are expected to show the key itself.
    writeTexts({{"Velvet Mirror", {{25, "Specchio di Velluto"}}}});
    for (const auto& [id, picture] : cases) {
        SCOPED_TRACE(id);
        LanguageID = id;
        eng::test::LogCapture log;
        // The layer is created without running it as a scene, so no time passes and the label is
        // still at its starting point below.
        auto layer = Main_Screen::create();
        ASSERT_TRUE(layer);
        EXPECT_TRUE(log.contains("Lang ID : " + std::to_string(id)));
        if (picture) {
            ASSERT_TRUE(layer->titlePicture());
            EXPECT_EQ(layer->titlePicture()->fileName(), picture);
            EXPECT_FALSE(layer->titleLabel());
            EXPECT_FALSE(layer->usesTitleLabel());
        } else {
            EXPECT_FALSE(layer->titlePicture());
            ASSERT_TRUE(layer->titleLabel());
            EXPECT_TRUE(layer->usesTitleLabel());
            EXPECT_EQ(layer->titleLabel()->string(),
                      id == 25 ? "Specchio di Velluto" : "Velvet Mirror");
            EXPECT_EQ(layer->titleLabel()->textColor(), (eng::Color3{255, 0, 0}));
            EXPECT_EQ(layer->titleLabel()->fontName(), "GROBOLD");
            EXPECT_EQ(layer->titleLabel()->zOrder(), 3);
            expectAt(layer->titleLabel(), {512, 900}, "label at start");
        }
    }
}

TEST_F(MainScreenTest, TheTextTitleShrinksToTwelveHundredPointsThenWrapsAtSixHundred) {
    // Wide enough at size 80 to be shrunk well below it, while the plain "Specchio" fits and keeps
    // 80.
    const std::string longText = "Specchio di Velluto, lo specchio magico della bellezza";
    // Just under a whole size: 80 · 1200 / 2000.48 = 47.99.
    const std::string nearText = "lo Specchio mio Specchio tuo bellezza della per";
    writeTexts({{"Velvet Mirror", {{25, "Specchio"}, {0, longText}, {3, nearText}}}});
    struct Case {
        int id;
        bool shrinks;
        float size;  // from hb-shape's widths at 80 in Comfortaa Bold: 80 · 1200 / width, down
    };
    // The sizes are rounded down: 47.99 becomes 47, not 48. The case with id 25 checks that a
    // short text is not changed.
    for (const Case c : {Case{25, false, 80}, Case{0, true, 42}, Case{3, true, 47}}) {
        SCOPED_TRACE(c.id);
        LanguageID = c.id;
        auto layer = Main_Screen::create();
        eng::Label* label = layer->titleLabel();
        ASSERT_TRUE(label);
        if (c.shrinks) {
            EXPECT_LT(label->fontSize(), 80);
            EXPECT_EQ(label->fontSize(), std::floor(label->fontSize()));
            // At width 2000.48 for size 80, size 48 would measure about 1200.3 and still pass this
            // limit, so the exact size check below is what tells 47 from 48.
            EXPECT_LE(label->singleLineWidth(), 1200.5f);
            EXPECT_GT(label->lineCount(), 1);
            EXPECT_EQ(label->fontSize(), c.size);
        } else {
            EXPECT_EQ(label->fontSize(), 80);
        }
        // The wrap width holds for short and long texts alike, so shrinking to 1200 on a single
        // line leaves a long title on at least two lines.
        EXPECT_EQ(label->dimensions().width, 600);
    }
}

TEST_F(MainScreenTest, TheTextTitleSettlesInPlace) {
    // Id 25 has no picture, so the title is a label. It starts at another point than the picture
    // does but must land on the same one.
    LanguageID = 25;
    Main_Screen& m = build();
    until(1.25);
    expectAt(m.titleLabel(), kTitle, "label");
}

// Taps on the title: the voice plays at 1.0 s by itself, then once per accepted tap.
struct VoiceCase {
    // The number of plays includes the one that comes without a tap.
    const char* name;
    int languageId;
    std::vector<double> taps;
    size_t plays;
};

TEST_F(MainScreenTest, TheTitleVoiceAnswersAtMostOneTapAtATime) {
    // The two kinds of title rest for different times: the picture refuses a tap after 2.0 s and
    // takes one after 3.1 s, the label already takes one after 2.6 s. Taps at 4.1 and 7.2 on the
    // picture therefore give 1 + 2 = 3 plays.
    const VoiceCase cases[] = {
        {"no tap", 13, {}, 1},
        {"taps before touches are on", 13, {1.5, 2.4}, 1},
        {"a tap", 13, {4.1}, 2},
        {"picture: two taps 2.0 s apart", 13, {4.1, 6.1}, 2},
        {"picture: two taps 3.1 s apart", 13, {4.1, 7.2}, 3},
        {"label: two taps 2.0 s apart", 25, {4.1, 6.1}, 2},
        {"label: two taps 2.6 s apart", 25, {4.1, 6.7}, 3},
    };
    for (const VoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        audio().clearEvents();
        // Must be set before build(), because the language decides whether the title is a picture
        // or a label.
        LanguageID = c.languageId;
        build();
        for (double at : c.taps) {
            until(at);
            tap(kTitle);
        }
        // Past the last tap of the table, at 7.2 s, so its sound is counted too.
        until(7.5);
        EXPECT_EQ(audio().startCount(kVoice), c.plays);
    }
}

TEST_F(MainScreenTest, TheTitlePictureIsReadyAfterTwoAndAHalfSecondsAndWobblesWhenTapped) {
    Main_Screen& m = build();
    // The two checks at 2.45 and 2.55 s enclose the moment the title becomes ready, though touches
    // are not accepted until 4.0 s.
    until(2.45);
    EXPECT_FALSE(m.isTitleReady());
    until(2.55);
    EXPECT_TRUE(m.isTitleReady());
    until(4.1);
    tap(kTitle);
    EXPECT_FALSE(m.isTitleReady());
    seconds(0.1);
    // In the middle of the wobble the two axes are scaled differently, which sets it apart from a
    // plain zoom.
    EXPECT_NE(m.titlePicture()->scaleX(), m.titlePicture()->scaleY());
    // Together with the 0.1 s before, this is 0.55 s after the tap, just past a wobble of 0.5 s.
    seconds(0.45);
    EXPECT_FLOAT_EQ(m.titlePicture()->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(m.titlePicture()->scaleY(), 1.0f);
}

TEST_F(MainScreenTest, ATapOnTheTitleWobblesItFiveTenthsOfASecondBetweenNineAndElevenTenths) {
    Main_Screen& m = build();
    until(4.1);
    tap(kTitle);
    // Watching starts right after the tap and goes on to 5.0 s, well past the expected end at 4.1
    // + 0.5 = 4.6 s, so a wobble that ran longer would show.
    const Track t = follow(*m.titlePicture(), 5.0);
    EXPECT_FLOAT_EQ(t.maxScaleX, 1.1f);
    EXPECT_FLOAT_EQ(t.minScaleX, 0.9f);
    EXPECT_FLOAT_EQ(t.maxScaleY, 1.1f);
    EXPECT_NEAR(t.settledAt, 4.6, 0.02) << "five steps of a tenth of a second";
    EXPECT_FLOAT_EQ(m.titlePicture()->scaleX(), 1.0f);
}

// Every five seconds each button hops up and back down (up in 0.3 s, down in 0.1 s after its
// own delay) and, four seconds later, the title wobbles.
struct Hop {
    // Take the sound button: its top at 5.6 s means a delay of 0.3 s after the five seconds, then
    // 0.3 s upwards.
    const char* name;
    std::function<eng::Node*(Main_Screen&)> node;
    eng::Vec2 rest;
    float height;
    double top;  // seconds after building: 5 + delay + 0.3
};

TEST_F(MainScreenTest, TheIdleEffectHopsEachButtonOnItsOwnTimeAndWobblesTheTitle) {
    const Hop hops[] = {
        {"sound", [](Main_Screen& m) { return m.soundButton(); }, kEffects, 30, 5.6},
        {"language", [](Main_Screen& m) { return m.languageButton(); }, kLanguage, 30, 5.8},
        {"music", [](Main_Screen& m) { return m.musicButton(); }, kMusic, 50, 6.0},
        {"play", [](Main_Screen& m) { return m.playButton(); }, kPlay, 40, 7.4},
    };
    // Each hop gets a title of its own, because following a node runs the clock past the other
    // buttons' hops.
    for (const Hop& h : hops) {
        SCOPED_TRACE(h.name);
        Main_Screen& m = build();
        until(4.9);
        const eng::Node& node = *h.node(m);
        expectAt(&node, h.rest, "before the hop");
        // The last hop, that of the play button, peaks at 7.4 s and is down at 7.5 s, so 7.6 s
        // covers all four.
        const Track t = follow(node, 7.6);
        EXPECT_NEAR(t.topY, h.rest.y + h.height, 1e-3);
        EXPECT_NEAR(t.topAt, h.top, 0.02);
        // Equal extremes show that the button did not move sideways at any tick.
        EXPECT_FLOAT_EQ(t.minX, h.rest.x);
        EXPECT_FLOAT_EQ(t.maxX, h.rest.x);
        expectAt(&node, h.rest, "after the hop");
    }
    Main_Screen& m = build();
    until(8.9);
    EXPECT_FLOAT_EQ(m.titlePicture()->scaleX(), 1.0f);
    // The wobble starts at 5 + 4 = 9 s and its five steps of 0.1 s end at 9.5 s. Watching stops at
    // 10 s, when the next round of hops is due.
    const Track t = follow(*m.titlePicture(), 10.0);
    EXPECT_FLOAT_EQ(t.maxScaleX, 1.1f);
    EXPECT_FLOAT_EQ(t.minScaleX, 0.9f);
    EXPECT_NEAR(t.settledAt, 9.5, 0.02);
    EXPECT_FLOAT_EQ(m.titlePicture()->scaleX(), 1.0f);
}

// --- the switches --------------------------------------------------------------------------

TEST_F(MainScreenTest, WithTheMusicOffTheTitleIsSilentUntilTheButtonIsTapped) {
    // Set before build(), since the title picks the button picture and whether to start the track
    // from it.
    music = 0;
    Main_Screen& m = build();
    // Later than 0.2 s, the time at which the track restarts when music is on, so the silence
    // covers that step too.
    until(0.3);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(m.musicButton()->fileName(), "SOundoff.png");
    until(4.1);
    tap(kMusic);
    EXPECT_EQ(music, 1);
    // The tap has to start the track as well as raise the volume, since nothing has been playing
    // until now.
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "Main Screen.mp3");
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 1.0f);
    EXPECT_EQ(m.musicButton()->fileName(), "soundonnn.png");
    EXPECT_EQ(audio().startCount("Other button.mp3"), 1u);
}

TEST_F(MainScreenTest, WithTheMusicOnTheTrackRestartsAtOneFifthOfASecond) {
    audio().setBackgroundMusicVolume(0.0f);  // as the app's time away leaves it
    build();
    // Up at once: the first play starts with the screen.
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio().startCount("Main Screen.mp3"), 1u);
    // The counts at 0.18 and 0.22 s enclose the restart, and the count at 0.3 s shows that no
    // third start follows soon after.
    until(0.18);
    EXPECT_EQ(audio().startCount("Main Screen.mp3"), 1u);
    until(0.22);
    EXPECT_EQ(audio().startCount("Main Screen.mp3"), 2u);
    until(0.3);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "Main Screen.mp3");
    EXPECT_EQ(audio().startCount("Main Screen.mp3"), 2u);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 1.0f);
}

// The variable points at the global the button toggles, and volume reads the matching channel, so
// one loop can check both buttons.
struct Switch {
    const char* name;
    eng::Vec2 at;
    int* variable;
    std::function<eng::Sprite*(Main_Screen&)> button;
    const char* on;
    const char* off;
    std::function<float(eng::RecordingAudioPlayer&)> volume;
};

TEST_F(MainScreenTest, TheMusicAndSoundButtonsSwitchOffAndOnAgain) {
    const Switch switches[] = {
        {"music", kMusic, &music, [](Main_Screen& m) { return m.musicButton(); }, "soundonnn.png",
         "SOundoff.png", [](eng::RecordingAudioPlayer& a) { return a.backgroundMusicVolume(); }},
        {"effects", kEffects, &effects, [](Main_Screen& m) { return m.soundButton(); },
         "Micon1.png", "Micoff1.png",
         [](eng::RecordingAudioPlayer& a) { return a.effectsVolume(); }},
    };
    // Both switches are tried on the same title, one after the other. The loop adds no wait after
    // switching back on, so the first button must not hold up taps on the second.
    Main_Screen& m = build();
    until(4.1);
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.button(m)->fileName(), s.on);
        tap(s.at);
        EXPECT_EQ(*s.variable, 0);
        EXPECT_EQ(s.button(m)->fileName(), s.off);
        EXPECT_FLOAT_EQ(s.volume(audio()), 0.0f);
        // Also long enough for the second tap to meet a button at rest.
        seconds(0.6);  // the squash ends on the button scale
        EXPECT_FLOAT_EQ(s.button(m)->scaleY(), 0.75f);
        tap(s.at);
        EXPECT_EQ(*s.variable, 1);
        EXPECT_EQ(s.button(m)->fileName(), s.on);
        EXPECT_FLOAT_EQ(s.volume(audio()), 1.0f);
    }
}

TEST_F(MainScreenTest, WithEffectsOffTheSoundButtonStartsOff) {
    // The picture has to be right from the start, without a tap, so no time is advanced here.
    effects = 0;
    EXPECT_EQ(build().soundButton()->fileName(), "Micoff1.png");
}

// --- the language popup and the back key -----------------------------------------------------

TEST_F(MainScreenTest, WhileThePopupIsOpenTapsDoNothingAndBackClosesIt) {
    Main_Screen& m = build();
    until(4.1);
    host.calls.clear();
    audio().clearEvents();
    tap(kLanguage);
    EXPECT_EQ(audio().startCount("Other button.mp3"), 1u);
    EXPECT_EQ(host.count("hideMore"), 1u);
    EXPECT_FALSE(m.isTouchEnabled());
    // The popup is not there yet at the tap; it appears within the 0.55 s that follow.
    EXPECT_EQ(lang, nullptr);
    seconds(0.55);
    ASSERT_TRUE(lang);
    EXPECT_EQ(lang->parent(), &m);
    EXPECT_EQ(lang->zOrder(), Main_Screen::kPopupZ);
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    EXPECT_GE(host.count("mainScreenFalse"), 1u);

    // The tap came at 4.1 s, so input returns at 6.1 s. That is also past the six seconds the back
    // key waits after a build.
    until(6.2);  // touches and the back key are back 2.0 s after the tap
    EXPECT_TRUE(m.isTouchEnabled());
    // Drops the sound of the language button, so any start recorded below must come from the four
    // taps.
    audio().clearEvents();
    for (eng::Vec2 p : {kPlay, kMusic, kEffects, kTitle})
        tap(p);
    // Touches are enabled again at this point, so it is the open popup that keeps the taps from
    // having an effect, not the touch switch.
    EXPECT_TRUE(audio().started().empty());
    EXPECT_EQ(music, 1);
    EXPECT_TRUE(asked.empty());

    host.calls.clear();
    // With the popup open, back closes it and does not reach getInstance as it otherwise would.
    back();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(lang, nullptr);
    // Looks through the children as well, because clearing the global pointer alone would leave
    // the popup on the screen.
    for (const auto& child : m.children())
        EXPECT_NE(child->className(), "LanguageSelection");
    EXPECT_EQ(host.count("getInstance"), 0u);
    EXPECT_EQ(host.count("mainScreenTrue"), 1u);
    EXPECT_EQ(host.count("showMore"), 1u);
    EXPECT_TRUE(m.isTouchEnabled());
    // Shows that input works again at once after closing: music goes from 1 to 0.
    tap(kMusic);
    EXPECT_EQ(music, 0);
}

TEST_F(MainScreenTest, BackCallsTheHostThenRestsThreeSeconds) {
    eng::test::LogCapture log;
    build();
    until(6.1);
    back();
    EXPECT_EQ(host.count("getInstance"), 1u);
    EXPECT_TRUE(log.contains("Back Key Click"));
    // Stopping the effects must be the last audio event, so a sound started after it on the back
    // key would fail this.
    EXPECT_EQ(audio().events().back().call, Call::StopAllEffects);
    // The second press comes 2.9 s after the first and is ignored, the third at 3.1 s is accepted.
    // The ignored press must not start the rest anew, or the third would fail.
    seconds(2.9);
    back();
    EXPECT_EQ(host.count("getInstance"), 1u);
    seconds(0.2);
    back();
    EXPECT_EQ(host.count("getInstance"), 2u);
}

// --- the girls ------------------------------------------------------------------------------

std::string expression(eng::SkeletonNode* girl) {
    // Reads animation track 1, where the expressions run. An empty track gives an empty name, so
    // the comparisons fail instead of reading through a null pointer.
    const eng::SkeletonAnimation* a = girl->animationState().current(1);
    return a ? a->name : "";
}

TEST_F(MainScreenTest, TheGirlsChangeExpressionTogetherEveryThreeSeconds) {
    // Queued results make the random choice predictable: 0 picks "Idle" and 1 picks "Idle_EB".
    // They have to be in place before build() so that the first choice already uses them.
    engine.random().queue(0);  // "Idle" first
    engine.random().queue(1);  // then "Idle_EB"
    Main_Screen& m = build();
    ASSERT_TRUE(m.character(0) && m.character(1) && m.character(2));
    // The skins differ between the girls and are separate from the expression, which is the same
    // for all three.
    EXPECT_EQ(m.character(0)->skeleton().skin()->name, "Idle_EB");
    EXPECT_EQ(m.character(2)->skeleton().skin()->name, "Idle");
    ticks(1);
    EXPECT_TRUE(m.isExpressionBusy());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(expression(m.character(i)), "Idle") << i;
    // Just short of three seconds the old expression must still run; 0.1 s later the new one must
    // have replaced it on all three girls at once.
    seconds(2.95);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(expression(m.character(i)), "Idle") << i;
    seconds(0.1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(expression(m.character(i)), "Idle_EB") << i;
    EXPECT_TRUE(m.character(0)->animationState().isLooping(1));
}

TEST_F(MainScreenTest, AGirlWhoseFilesAreMissingIsLeftOut) {
    // Removed before the build, so that loading the second girl fails while the other files are
    // still there.
    std::filesystem::remove(assets / "Doll_2.json");
    engine.random().queue(0);  // "Idle": every girl starts on "Idle_EB", so the change shows
    engine.random().queue(1);  // then "Idle_EB"
    eng::test::LogCapture log;
    Main_Screen& m = build();
    EXPECT_TRUE(m.character(0));
    // The missing girl leaves a null in her own slot; the third girl keeps index 2 and does not
    // move up.
    EXPECT_FALSE(m.character(1));
    EXPECT_TRUE(m.character(2));
    EXPECT_TRUE(log.contains("Doll_2.json"));
    // The expressions go on with the two that came, the one after the gap too.
    ticks(1);
    EXPECT_EQ(expression(m.character(0)), "Idle");
    EXPECT_EQ(expression(m.character(2)), "Idle");
    seconds(3.05);
    EXPECT_EQ(expression(m.character(0)), "Idle_EB");
    EXPECT_EQ(expression(m.character(2)), "Idle_EB");
}

TEST_F(MainScreenTest, WhatTheScreenBeforeLoadsAheadIsWhatTheTitleBuildsWith) {
    // This only has to hand over the work; runAll() then carries it out at once, so the loading is
    // finished before the files are removed.
    Main_Screen::prepareAhead(engine.spareWork());
    engine.spareWork().runAll();
    // From here on only what was loaded ahead can build the girls and the stars.
    for (const char* file : {"final.json", "final.atlas", "Doll_2.json", "Doll_2.atlas",
                             "Front_Doll.json", "Front_Doll.atlas", "Pink_Star_Particle.plist"})
        std::filesystem::remove(assets / file);
    eng::test::LogCapture log;
    Main_Screen& m = build();
    for (int i = 0; i < Main_Screen::kCharacterCount; ++i)
        EXPECT_TRUE(m.character(i)) << i;
    EXPECT_TRUE(m.stars());
    // Reading a removed file could be logged even if the girls still appeared, so the log is
    // searched for errors as well.
    for (const auto& line : log.lines)
        EXPECT_NE(line.level, eng::LogLevel::Error) << line.message;
    // Taken once: the next title reads its files again, and now they are gone.
    Main_Screen& again = build();
    // The first title ended with the second build, so the reference m must not be used from here
    // on.
    EXPECT_FALSE(again.character(0));
    EXPECT_FALSE(again.stars());
}

TEST_F(MainScreenTest, BuildingClearsTheCarriedLook) {
    // Values other than zero, so that the reset during the build can be seen.
    flgBlush_type = 3;
    eyelash_no = 2;
    preValue12[4] = 7;
    build();
    EXPECT_EQ(flgBlush_type, 0);
    EXPECT_EQ(eyelash_no, 0);
    EXPECT_EQ(preValue12[4], 0);
    EXPECT_TRUE(isMainScreen);
    // Compares the whole list of calls, so a second report of the screen would fail as well as a
    // wrong name.
    EXPECT_EQ(host.argsOf("sendScreen"),
              (std::vector<std::vector<std::string>>{{"velvetmirror_Main_Screen"}}));
    // The two host calls are counted once the first second is over, and a repeated call would fail
    // the count.
    until(1.05);
    EXPECT_EQ(host.count("showMore"), 1u);
    EXPECT_EQ(host.count("mainScreenTrue"), 1u);
}

}  // namespace
}  // namespace vm
