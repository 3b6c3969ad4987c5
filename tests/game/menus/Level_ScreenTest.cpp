/*
 * Checks the chooser with its four activity icons against a clock that starts when the screen is
 * built. A test builds the screen, moves the clock to a named moment, then taps or presses back
 * and looks at nodes, sounds, host calls and the screens asked for. Much of the behaviour is
 * timed, so moments are often checked just before and just after a limit. The calls and sounds
 * recorded while building are cleared where a test counts only what its own press causes.
 */
#include "menus/Level_Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/LanguageSelection.h"
#include "shell/GameState.h"
#include "tests/game/menus/MenuFixture.h"

namespace vm {
namespace {

using Call = eng::RecordingAudioPlayer::Call;

// Points the tests tap, where the buttons and icons rest once they have arrived. The four icon
// points are in icon order and also serve as the expected positions.
constexpr eng::Vec2 kBack{60, 960};
constexpr eng::Vec2 kLanguage{160, 960};
constexpr eng::Vec2 kIcons[4] = {{240, 640}, {540, 640}, {240, 320}, {540, 320}};

class LevelScreenTest : public test::MenuFixture {
  protected:
    // Starts over on each call, so one test can build several times in a loop. The time is taken
    // before the screen is made, so every later moment counts from there, and asked is emptied
    // last so that it holds only requests made after the build.
    Level_Screen& build() {
        director().shutdown();
        builtAt = director().time();
        runFirstScreen(Screen::Chooser);
        asked.clear();
        Level_Screen* l = screen<Level_Screen>();
        EXPECT_TRUE(l);
        return *l;
    }
    // Runs just the time still missing until the given moment, so ticks spent on taps in between
    // do not add up. After until(2.0), until(5.5) runs 3.5 s. The clock only goes forward, so a
    // test has to name its moments in rising order.
    void until(double at) { seconds(builtAt + at - director().time()); }
    double builtAt = 0;
};

// The old picture gone and Level_0.png present together show the order: the cache is emptied first
// and the chooser's own pictures are loaded after. The other way round, Level_0.png would be
// missing as well.
TEST_F(LevelScreenTest, BuildingEmptiesTheTextureCacheFirst) {
    picture("left_over_from_the_title.png", 8, 8);
    build();
    EXPECT_EQ(engine.textures().find("left_over_from_the_title.png"), nullptr);
    EXPECT_NE(engine.textures().find("Level_0.png"), nullptr);
    EXPECT_EQ(host.argsOf("sendScreen"),
              (std::vector<std::vector<std::string>>{{"velvetmirror_Level_Screen"}}));
    EXPECT_EQ(host.count("mainScreenFalse"), 1u);
    EXPECT_EQ(host.count("mainScreenTrue"), 0u);
    // The stars wait for an icon's press.
    ASSERT_TRUE(screen<Level_Screen>()->stars());
    EXPECT_FALSE(screen<Level_Screen>()->stars()->isActive());
    ticks(30);
    EXPECT_EQ(screen<Level_Screen>()->stars()->particleCount(), 0u);
}

// One icon's expected caption and the moment, in seconds after the build, when it begins to
// appear.
struct IconCase {
    int index;
    const char* caption;
    double shownAfter;
};

TEST_F(LevelScreenTest, TheIconsSpinInOneByOneWithTheirCaptions) {
    const IconCase icons[] = {
        {0, "Hair Salon", 2.0}, {1, "Spa", 2.5}, {2, "Makeup", 3.0}, {3, "Dress Up", 3.5}};
    Level_Screen& l = build();
    for (const IconCase& c : icons) {
        SCOPED_TRACE(c.index);
        eng::Sprite* icon = l.icon(c.index);
        EXPECT_EQ(icon->fileName(), "Level_" + std::to_string(c.index) + ".png");
        EXPECT_EQ(icon->position(), kIcons[c.index]);
        ASSERT_TRUE(l.caption(c.index));
        EXPECT_EQ(l.caption(c.index)->parent(), icon);
        EXPECT_EQ(l.caption(c.index)->string(), c.caption);
        EXPECT_EQ(l.caption(c.index)->fontName(), "Arial Rounded MT Bold");
        EXPECT_EQ(l.caption(c.index)->position(), (eng::Vec2{130, 1.3f}));
    }
    // Needs a loop of its own because it moves the clock, while the checks above look at the
    // screen as just built. The icons start half a second apart and each needs about 0.3 s, so the
    // last look at icon 0, at 2.32 s, comes before the first at icon 1, at 2.48 s.
    for (const IconCase& c : icons) {
        SCOPED_TRACE(c.index);
        until(c.shownAfter - 0.02);
        EXPECT_EQ(l.icon(c.index)->scaleX(), 0.0f);
        until(c.shownAfter + 0.15);  // halfway: growing and turning
        EXPECT_GT(l.icon(c.index)->scaleX(), 0.0f);
        EXPECT_LT(l.icon(c.index)->rotation(), -90.0f);
        until(c.shownAfter + 0.32);
        // The resting scale differs by axis: 1 across and 0.75 up, as for the buttons.
        EXPECT_FLOAT_EQ(l.icon(c.index)->scaleX(), 1.0f);
        EXPECT_FLOAT_EQ(l.icon(c.index)->scaleY(), 0.75f);
    }
}

// The frame grows from nothing past its size, to 1.1 at 1.5 s, and has settled at 1.0 by 2.02 s.
// Meanwhile the top buttons come down from y 1200 to 960.
TEST_F(LevelScreenTest, TheFrameAndTopButtonsArriveAfterASecond) {
    Level_Screen& l = build();
    EXPECT_EQ(l.frame()->scaleX(), 0.0f);
    EXPECT_EQ(l.backButton()->position(), (eng::Vec2{60, 1200}));
    until(1.5);
    EXPECT_NEAR(l.frame()->scaleX(), 1.1f, 1e-3f);
    until(2.02);
    EXPECT_FLOAT_EQ(l.frame()->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(l.backButton()->positionY(), 960);
    EXPECT_FLOAT_EQ(l.languageButton()->positionY(), 960);
    EXPECT_FLOAT_EQ(l.background()->scaleY(), 1.2f);
}

TEST_F(LevelScreenTest, ACaptionShrinksToItsIconsWidth) {
    // Replaces one text before the build, so that the first caption is too long at size 50. The
    // second caption keeps size 50, which shows that each is fitted by itself.
    writeTexts({{"View_0", {{13, "The most wonderful hair salon in the whole town"}}}});
    Level_Screen& l = build();
    EXPECT_LT(l.caption(0)->fontSize(), 50);
    // The limit is 260 with half a point of slack, because the measured width need not be a whole
    // number.
    EXPECT_LE(l.caption(0)->singleLineWidth(), 260.5f);
    EXPECT_EQ(l.caption(1)->fontSize(), 50);
}

// One press at one moment: back selects the key instead of a tap, and accepted says whether the
// chooser should answer.
struct Gate {
    const char* name;
    double at;
    bool back;
    bool accepted;
};

// Each limit is tried 0.05 s early and exactly on time, so an off-by-a-little delay fails on one
// side or the other. An answered tap is known by its sound, an answered back key by the screen
// asked for.
TEST_F(LevelScreenTest, TouchesWaitFiveSecondsAndTheBackKeyFour) {
    const Gate gates[] = {
        {"tap at 4.95 s", 4.95, false, false},
        {"tap at 5.0 s", 5.0, false, true},
        {"back at 3.95 s", 3.95, true, false},
        {"back at 4.0 s", 4.0, true, true},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        audio().clearEvents();
        asked.clear();
        build();
        until(g.at);
        if (g.back) {
            back();
            EXPECT_EQ(asked.size(), g.accepted ? 1u : 0u);
        } else {
            tap(kIcons[1]);
            EXPECT_EQ(audio().startCount("particle 1.mp3"), g.accepted ? 1u : 0u);
        }
    }
}

TEST_F(LevelScreenTest, TheSpaIconBouncesBurstsAndOpensTheSpaASecondLater) {
    Level_Screen& l = build();
    until(5.5);
    // Drops the calls made while the screen came up, so the count of hideMore below belongs to the
    // tap alone.
    host.calls.clear();
    tap(kIcons[1]);
    EXPECT_EQ(l.selectedActivity(), 1);
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);
    ASSERT_TRUE(l.stars());
    EXPECT_TRUE(l.stars()->isActive());
    EXPECT_EQ(l.stars()->position(), kIcons[1]);
    EXPECT_FALSE(l.isTouchEnabled());
    EXPECT_FALSE(l.isBackKeyEnabled());
    EXPECT_EQ(host.count("hideMore"), 1u);
    EXPECT_EQ(l.icon(1)->rotation(), 0.0f);
    // First to 0.9 × (POSX, POSY), narrower and taller than the button scale, then back.
    eng::Vec2 squashed{1, 0};
    // Watches tick by tick and keeps the smallest width together with the height at that same
    // tick. The bounce is over by the end of the loop, so a single look afterwards would only find
    // the resting scale.
    while (director().time() < builtAt + 5.5 + 0.45) {
        ticks(1);
        if (l.icon(1)->scaleX() < squashed.x) squashed = {l.icon(1)->scaleX(), l.icon(1)->scaleY()};
    }
    EXPECT_NEAR(squashed.x, 0.9f, 1e-3f);
    EXPECT_NEAR(squashed.y, 0.9f, 1e-3f);
    EXPECT_FLOAT_EQ(l.icon(1)->scaleY(), 0.75f);
    tap(kIcons[0]);  // touches stay off
    EXPECT_EQ(audio().startCount("particle 1.mp3"), 1u);

    // The tap came at 5.5 s, so the request for the spa is due at 6.5 s: there is none yet at that
    // moment, and it has come by 6.56 s.
    until(6.5);
    EXPECT_TRUE(asked.empty());
    until(6.56);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Spa);
    finishTransition();
    // Measured from the request to the end of the transition, with a tolerance because time moves
    // in whole ticks.
    EXPECT_NEAR(director().time() - asked[0].at, 1.5, 0.04);
    EXPECT_EQ(screenClass(), "SpaView");
}

TEST_F(LevelScreenTest, TapsBesideTheIconsAndButtonsDoNothing) {
    Level_Screen& l = build();
    until(5.5);
    audio().clearEvents();
    host.calls.clear();
    // Bare ground, the first icon's caption place at the bottom left among them.
    for (eng::Vec2 p : {eng::Vec2{130, 5}, eng::Vec2{130, 20}, eng::Vec2{384, 40},
                        eng::Vec2{700, 100}, eng::Vec2{390, 480}, eng::Vec2{740, 1010}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        tap(p);
        // A press on an icon or a button turns touches off, so their staying on shows that the tap
        // hit nothing. It also keeps the next point in the loop a real trial.
        EXPECT_TRUE(l.isTouchEnabled());
    }
    // Gives a delayed reaction time to show before the lists are checked for being empty.
    ticks(90);
    EXPECT_TRUE(audio().started().empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(host.count("hideMore"), 0u);
}

TEST_F(LevelScreenTest, EachIconOpensItsActivity) {
    const std::pair<int, const char*> cases[] = {
        {0, "HairSalon"}, {1, "SpaView"}, {2, "makeup"}, {3, "Dressup"}};
    for (const auto& [index, activity] : cases) {
        SCOPED_TRACE(activity);
        build();
        until(5.5);
        tap(kIcons[index]);
        // Leaves room for the second before the request and the 1.5 s transition: 5.5 + 1.0 + 1.5
        // = 8.0 s.
        until(8.2);
        EXPECT_EQ(screenClass(), activity);
        // Counts from 1 while the icons count from 0, so the spa, icon 1, sets 2.
        EXPECT_EQ(whichLevel, index + 1);
    }
}

TEST_F(LevelScreenTest, TheBackButtonLeavesAtOnceWithoutWaitingForTheSquash) {
    Level_Screen& l = build();
    until(5.5);
    tap(kBack);
    EXPECT_FALSE(l.isBackKeyEnabled());
    EXPECT_FALSE(l.isTouchEnabled());
    // The request is there right after the tap, unlike an icon's, which follows a second later.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Title);
    EXPECT_NEAR(asked[0].at - builtAt, 5.5, 0.04);
    // Effects stop, then the press sound (the title's own sounds follow as it is built).
    const auto& e = audio().events();
    // Looks at neighbours in the log: the press sound must be the very next event after the
    // effects stop. The other way round, the stop would cut off the sound just started. The two
    // ASSERTs keep the iterator from being read at or past the end.
    auto stop = std::find_if(e.begin(), e.end(),
                             [](const auto& ev) { return ev.call == Call::StopAllEffects; });
    ASSERT_NE(stop, e.end());
    ASSERT_NE(stop + 1, e.end());
    EXPECT_EQ((stop + 1)->file, "Other button.mp3");
    EXPECT_TRUE(director().isInTransition());
    EXPECT_NEAR(finishTransition(), 1.5, 0.04);
    EXPECT_EQ(screenClass(), "Main_Screen");
}

TEST_F(LevelScreenTest, TheBackKeyFadesToTheTitleInAFifthOfASecond) {
    Level_Screen& l = build();
    // After the back key's limit of 4 s but before the 5 s that touches wait for.
    until(4.1);
    back();
    EXPECT_FALSE(l.isBackKeyEnabled()) << "one press leaves once";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Title);
    EXPECT_NEAR(finishTransition(), 0.2, 0.04);
    EXPECT_EQ(screenClass(), "Main_Screen");
}

// With music on, the old track is stopped and the volume set before the new one plays, in just
// that order. With it off, none of the three calls may appear. In both cases the setting itself is
// left as it was.
TEST_F(LevelScreenTest, TheMusicStartsOnlyWhenItIsOn) {
    struct Case {
        int music;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {1, {Call::StopMusic, Call::MusicVolume, Call::PlayMusic}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        // Must be set before the build, since that is when the music is started or left alone.
        music = c.music;
        audio().clearEvents();
        build();
        std::vector<Call> musicCalls;
        for (const auto& e : audio().events()) {
            if (e.call == Call::StopMusic || e.call == Call::MusicVolume ||
                e.call == Call::PlayMusic)
                musicCalls.push_back(e.call);
        }
        EXPECT_EQ(musicCalls, c.calls);
        EXPECT_EQ(music, c.music);
        if (c.music) {
            EXPECT_EQ(audio().currentMusic(), "LEVEL SCREEN MUSIC.mp3");
            EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 1.0f);
        }
    }
}

TEST_F(LevelScreenTest, WhileThePopupIsOpenIconsDoNothingAndBackClosesIt) {
    Level_Screen& l = build();
    until(5.5);
    host.calls.clear();
    tap(kLanguage);
    EXPECT_EQ(host.count("hideMore"), 1u);
    until(5.5 + 0.45);
    ASSERT_TRUE(l.popup());
    EXPECT_EQ(l.popup()->parent(), &l);
    EXPECT_EQ(l.popup()->zOrder(), Level_Screen::kPopupZ);
    EXPECT_TRUE(isMultiLanguagePopupOpen);

    until(7.6);  // touches are back 2.0 s after the tap
    EXPECT_TRUE(l.isTouchEnabled());
    // The popup covers the icons and takes taps itself; the chooser must not answer them.
    audio().clearEvents();
    // Calls the chooser directly instead of going through the director, where the popup could take
    // the touch first. The chooser has to claim it and yet do nothing with it.
    for (eng::Vec2 p : kIcons)
        EXPECT_TRUE(l.onTouchBegan(eng::Touch{1, p, p, p})) << "held, so nothing else answers";
    ticks(90);
    EXPECT_EQ(audio().started(), std::vector<std::string>{});
    EXPECT_TRUE(l.isTouchEnabled());
    EXPECT_TRUE(asked.empty());

    // The host has already been told showMore once as the chooser came up, so the count of one
    // below needs a fresh list.
    host.calls.clear();
    back();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(l.popup(), nullptr);
    // The pointer being null is not enough: the popup must also be gone from the children, or it
    // would go on being drawn over the icons.
    for (const auto& child : l.children())
        EXPECT_NE(child->className(), "LanguageSelection");
    EXPECT_EQ(host.count("showMore"), 1u);
    // The same key press must not also leave the chooser, not even a tick or two later.
    ticks(2);
    EXPECT_TRUE(asked.empty());
    tap(kIcons[2]);
    EXPECT_EQ(l.selectedActivity(), 2);
}

// Here the popup closes itself and the chooser's back key is not involved. The next back press
// must therefore go to the title, and not be spent on a popup that is no longer there.
TEST_F(LevelScreenTest, ThePopupsOwnCloseButtonLeavesTheBackKeyToTheTitle) {
    Level_Screen& l = build();
    until(5.5);
    tap(kLanguage);
    until(7.6);
    ASSERT_TRUE(l.popup());
    auto* popup = dynamic_cast<LanguageSelection*>(l.popup());
    ASSERT_TRUE(popup);
    tap(popup->closeButton()->position());
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    back();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Title);
}

// Looks 0.05 s before and after the 1.5 s mark; by then both showMore and showInterstitialAd have
// been sent once.
TEST_F(LevelScreenTest, TheHostHearsOfTheChooserAfterOneAndAHalfSeconds) {
    build();
    until(1.45);
    EXPECT_EQ(host.count("showMore"), 0u);
    until(1.55);
    EXPECT_EQ(host.count("showMore"), 1u);
    EXPECT_EQ(host.count("showInterstitialAd"), 1u);
}

}  // namespace
}  // namespace vm
