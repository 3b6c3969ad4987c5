#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "host/runner/MonkeyFocus.h"
#include "host/runner/Script.h"

namespace host::test {
namespace {

Command tapAt(eng::Vec2 at) {
    Command c;
    c.kind = Command::Kind::Tap;
    c.from = at;
    return c;
}

Command waitCommand() {
    Command c;
    c.kind = Command::Kind::Wait;
    return c;
}

FocusPlan::Settings always() {
    FocusPlan::Settings s;
    s.startChance = 1;
    s.shortest = 100;
    s.longest = 100;
    return s;
}

// A plan driven the way the monkey drives it: a gesture begins, its events are played, the
// game time runs on by a tick an event.
struct Driver {
    explicit Driver(FocusPlan::Settings s) : plan(s) {}
    void gesture(std::string_view screen, size_t soundsHeard = 0, size_t soundsEver = 0) {
        plan.beforeGesture(random, screen, event + 1, progress, soundsHeard, soundsEver);
    }
    void play(GestureKind kind, const Command& c, bool newLook = true) {
        ++event;
        time += 1.0 / 60;
        if (newLook) progress = event;
        plan.afterEvent(kind, c, time, changes);
        plan.afterLook(newLook);
    }
    FocusPlan plan;
    MonkeyRandom random{7};
    uint64_t event = 0, progress = 0, changes = 0;
    double time = 0;
};

TEST(FocusPlanTest, AStretchStartsOnArrivalAndLastsItsEvents) {
    Driver d(always());
    d.gesture("Salon");
    ASSERT_TRUE(d.plan.focused());
    EXPECT_EQ(d.plan.eventsLeft(), 100u);
    for (int i = 0; i < 99; ++i) {
        d.play(GestureKind::Wait, waitCommand());
        d.gesture("Salon");
    }
    EXPECT_TRUE(d.plan.focused());
    d.play(GestureKind::Wait, waitCommand());
    d.gesture("Salon");
    EXPECT_FALSE(d.plan.focused());
    EXPECT_EQ(d.plan.stretches(), 1u);
}

TEST(FocusPlanTest, AStretchsLengthIsDrawnFromItsRange) {
    FocusPlan::Settings s = always();
    s.shortest = 100;
    s.longest = 200;
    s.staleFactor = 1;  // every visit starts one, though none hears anything
    s.shareEvents = 1000000000;
    Driver d(s);
    std::set<uint64_t> lengths;
    for (int visit = 0; visit < 200; ++visit) {
        d.gesture("Salon");
        ASSERT_TRUE(d.plan.focused());
        const uint64_t left = d.plan.eventsLeft();
        EXPECT_GE(left, 100u);
        EXPECT_LE(left, 200u);
        lengths.insert(left);
        ++d.changes;
        d.play(GestureKind::Wait, waitCommand());
    }
    EXPECT_GT(lengths.size(), 50u);
    EXPECT_GT(*lengths.rbegin() - *lengths.begin(), 80u);
}

struct EndCase {
    const char* name;
    bool newLooks;      // every event shows a new look
    bool newSounds;     // every gesture hears a sound not heard on the visit before
    bool screenLeft;    // the screen changes after ten events
    bool stillFocused;  // after 60 events
    uint64_t stretches;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class FocusEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(FocusEndTest, AStretchEndsWhenTheScreenGoesOrHasNothingNewToShow) {
    FocusPlan::Settings s = always();
    s.shortest = s.longest = 1000;
    s.idleEvents = 30;
    s.quietEvents = 40;
    Driver d(s);
    size_t sounds = 0;
    for (int i = 0; i < 60; ++i) {
        if (GetParam().newSounds) ++sounds;
        d.gesture("Spa", sounds, sounds);
        if (GetParam().screenLeft && i == 10) ++d.changes;
        d.play(GestureKind::Wait, waitCommand(), GetParam().newLooks);
    }
    d.gesture("Spa", sounds, sounds);
    EXPECT_EQ(d.plan.focused(), GetParam().stillFocused);
    EXPECT_EQ(d.plan.stretches(), GetParam().stretches);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusEndTest,
                         ::testing::Values(EndCase{"Busy", true, true, false, true, 1},
                                           EndCase{"NoNewLook", false, true, false, false, 1},
                                           EndCase{"NoNewSound", true, false, false, false, 1},
                                           // and the screen that came gets one of its own
                                           EndCase{"ScreenLeft", true, true, true, true, 2}));

TEST(FocusPlanTest, AScreenThatGaveNothingNewIsFocusedLessOften) {
    FocusPlan::Settings s = always();
    s.shortest = s.longest = 5;
    s.startChance = 0.8;
    s.staleFactor = 0.1;
    s.shareEvents = 1000000000;
    auto stretchesOver = [&](bool findsSounds) {
        Driver d(s);
        size_t ever = 0;
        for (int visit = 0; visit < 200; ++visit) {
            for (int i = 0; i < 8; ++i) {
                if (findsSounds && i == 2) ++ever;
                d.gesture("Dull", 0, ever);
                d.play(GestureKind::Wait, waitCommand());
            }
            ++d.changes;  // away and back
            d.play(GestureKind::Wait, waitCommand());
        }
        return d.plan.stretches();
    };
    // Each visit that finds something keeps the chance at 0.8; a dull screen's chance falls
    // to 0.08 after one stretch and to 0.008 after two.
    EXPECT_GT(stretchesOver(true), 120u);
    EXPECT_LT(stretchesOver(false), 30u);
}

struct ExitCase {
    const char* name;
    GestureKind before;    // the gesture played just before the change
    double secondsBefore;  // how long before the change the tap lifted
    bool learned;
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class FocusExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(FocusExitTest, TheLastLiftBeforeAChangeIsTheWayOut) {
    Driver d(always());
    const eng::Vec2 home{60, 870}, other{300, 500};
    d.gesture("Spa");
    d.play(GestureKind::Tap, tapAt(other));
    d.play(GestureKind::Tap, tapAt(home));
    // Time passes until the change, the last event being of the case's kind.
    d.time += GetParam().secondsBefore;
    ++d.changes;
    d.play(GetParam().before, waitCommand());
    const std::vector<eng::Vec2>* exits = d.plan.exitsOf("Spa");
    if (!GetParam().learned) {
        EXPECT_TRUE(exits == nullptr || exits->empty());
        return;
    }
    ASSERT_NE(exits, nullptr);
    ASSERT_EQ(exits->size(), 1u);
    EXPECT_FLOAT_EQ((*exits)[0].x, home.x);
    EXPECT_FLOAT_EQ((*exits)[0].y, home.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusExitTest,
                         ::testing::Values(ExitCase{"ButtonPressed", GestureKind::Wait, 0.5, true},
                                           ExitCase{"TooLongAgo", GestureKind::Wait, 2.0, false},
                                           ExitCase{"BackKeyDidIt", GestureKind::Back, 0.5, false},
                                           ExitCase{"HostCallbackDidIt", GestureKind::Host, 0.2,
                                                    false}));

TEST(FocusPlanTest, AWayOutTakenAgainIsRememberedOnce) {
    Driver d(always());
    for (eng::Vec2 home : {eng::Vec2{60, 870}, eng::Vec2{66, 874}, eng::Vec2{700, 80}}) {
        d.gesture("Spa");
        d.play(GestureKind::Tap, tapAt(home));
        ++d.changes;
        d.play(GestureKind::Wait, waitCommand());
    }
    const std::vector<eng::Vec2>* exits = d.plan.exitsOf("Spa");
    ASSERT_NE(exits, nullptr);
    // The second press of the home button, a few points off, is the same way out.
    ASSERT_EQ(exits->size(), 2u);
    EXPECT_FLOAT_EQ((*exits)[1].x, 700);
}

TEST(FocusPlanTest, KeepsTheFingersOffTheWaysOutOfEveryScreenAndKeepsTheGroups) {
    Driver d(always());
    const eng::Vec2 home{60, 870};
    d.gesture("Salon");
    d.play(GestureKind::Tap, tapAt(home));
    ++d.changes;
    d.play(GestureKind::Wait, waitCommand());
    d.gesture("Spa");
    ASSERT_TRUE(d.plan.focused());
    // Three kinds: a strand at two places, the home button and a tool right beside it; a
    // page button is kept off as well, on request.
    std::vector<eng::Vec2> targets{{300, 500}, {320, 520}, {62, 868}, {60, 900}, {725, 136}};
    std::vector<size_t> groups{0, 2, 3, 4};
    std::vector<uint64_t> kinds{5, 5, 6, 7, 8};
    const std::vector<eng::Vec2> pageButton{{724, 137}};
    d.plan.keepOffExits(targets, groups, kinds, &pageButton);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_FLOAT_EQ(targets[2].y, 900);
    EXPECT_EQ(groups, (std::vector<size_t>{0, 2}));
    // The kinds stay beside their targets.
    EXPECT_EQ(kinds, (std::vector<uint64_t>{5, 5, 7}));
}

TEST(FocusPlanTest, UntriedPlacesWeighMoreThanTriedOnesAndTheSharedPanelLittle) {
    Driver d(always());
    const eng::Vec2 panel{60, 781}, tool{170, 140}, fresh{580, 126};
    // The panel shows on three screens, the tool on one.
    for (const char* screen : {"Salon", "Spa", "Makeup"}) {
        d.gesture(screen);
        d.plan.noteTargets(std::string_view(screen) == "Makeup"
                               ? std::vector<eng::Vec2>{panel, tool, fresh}
                               : std::vector<eng::Vec2>{panel},
                           {});
        ++d.changes;
        d.play(GestureKind::Wait, waitCommand());
    }
    d.gesture("Makeup");
    d.plan.noteTargets({panel, tool, fresh}, {});
    d.play(GestureKind::Tap, tapAt(tool));
    d.play(GestureKind::Tap, tapAt({tool.x + 2, tool.y + 2}));  // the same cell
    const std::vector<float> w = d.plan.weigh({panel, tool, fresh}, {});
    ASSERT_EQ(w.size(), 3u);
    EXPECT_FLOAT_EQ(w[0], 0.15f);
    EXPECT_FLOAT_EQ(w[1], 1.0f / 3);
    EXPECT_FLOAT_EQ(w[2], 1.0f);
}

// The frame's panel is the same picture in the same place on every activity; a screen's own
// tool may lie where another screen shows something else, and stays the screen's.
TEST(FocusPlanTest, OnlyTheSamePictureInTheSamePlaceOnTwoScreensIsTheFrames) {
    Driver d(always());
    const eng::Vec2 panel{60, 781}, slot{170, 140};
    constexpr uint64_t kPanel = 1, kSoap = 2, kComb = 3;
    d.gesture("Spa");
    d.plan.noteTargets({panel, slot}, {kPanel, kSoap});
    ++d.changes;
    d.play(GestureKind::Wait, waitCommand());
    d.gesture("Salon");
    d.plan.noteTargets({panel, slot}, {kPanel, kComb});
    const std::vector<float> w = d.plan.weigh({panel, slot}, {kPanel, kComb});
    ASSERT_EQ(w.size(), 2u);
    EXPECT_FLOAT_EQ(w[0], 0.15f);
    EXPECT_FLOAT_EQ(w[1], 1.0f);
}

TEST(FocusPlanTest, APressWhoseTapShowedSomethingNewIsPressedAgainUntilItNoLongerDoes) {
    Driver d(always());
    const eng::Vec2 next{725, 136}, toggle{60, 696};
    d.gesture("Spa");
    // The page turns with the tap itself.
    d.play(GestureKind::Press, tapAt(next), true);
    d.gesture("Spa");
    ASSERT_TRUE(d.plan.answered().has_value());
    EXPECT_FLOAT_EQ(d.plan.answered()->x, next.x);
    // A tap that changes nothing, though the screen's own animation shows something new a
    // moment later, is no answer, and the place that answered before stays.
    d.play(GestureKind::Press, tapAt(toggle), false);
    d.play(GestureKind::Press, waitCommand(), true);
    d.gesture("Spa");
    ASSERT_TRUE(d.plan.answered().has_value());
    EXPECT_FLOAT_EQ(d.plan.answered()->x, next.x);
    // The last page: the next button no longer answers.
    d.play(GestureKind::Press, tapAt(next), false);
    d.gesture("Spa");
    EXPECT_FALSE(d.plan.answered().has_value());
}

}  // namespace
}  // namespace host::test
