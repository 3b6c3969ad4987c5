/*
 * Drives the settings panel as it sits on the real activities, by tapping its buttons and watching
 * what follows. Navigation is read from the screens asked for and the length of the fade, sound
 * from the recording player and the two global switches, and sharing from the PNG file written and
 * the call made to the host. Much of the panel works by timed locks, so the tests look just before
 * and just after a lock should end: two seconds for the step buttons, one for the column and three
 * after a share. Building an activity clears the requests, host calls and sounds recorded so far,
 * so the counts in a loop start afresh on each round.
 */
#include "toolkit/SettingPanal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dressup/Dressup.h"
#include "engine/io/FileLookup.h"
#include "engine/render/PngCodec.h"
#include "hairsalon/HairSalon.h"
#include "shell/GameState.h"
#include "tests/game/toolkit/SettingPanalFixture.h"

namespace vm {
namespace {

using Item = SettingPanal::Item;
// Played for an accepted press, so its start count also tells how many presses got through.
constexpr const char* kButtonSound = "Other button.mp3";

class SettingPanalTest : public test::SettingPanalFixture {};

// --- navigation ----------------------------------------------------------------------------

struct Leg {
    // The activity to start from, numbered as the fixture's screenOf maps it: 1 is the hair salon,
    // 2 the spa, 3 the makeup table and 4 the dress-up.
    int from;
    Item button;
    Screen to;
    double fade;
};

TEST_F(SettingPanalTest, PreviousAndNextLeadAlongTheActivitiesAfterTheirBounce) {
    const Leg legs[] = {
        {1, Item::Next, Screen::Spa, 1.4},     {2, Item::Previous, Screen::HairSalon, 1.3},
        {2, Item::Next, Screen::Makeup, 1.3},  {3, Item::Previous, Screen::Spa, 1.3},
        {3, Item::Next, Screen::Dressup, 1.3}, {4, Item::Previous, Screen::Makeup, 1.3},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE("from " + std::to_string(leg.from) + " by " +
                     (leg.button == Item::Next ? "next" : "previous"));
        build(leg.from);
        // Just past the two seconds during which the step buttons are locked after building.
        seconds(2.05);
        press(leg.button);
        const double pressed = director().time();
        // One press locks both step buttons at once, so a quick second tap cannot ask for another
        // screen while the first request is on its way.
        EXPECT_FALSE(usable(Item::Next));
        EXPECT_FALSE(usable(Item::Previous));
        // Advances one tick at a time so that the moment of the request can be measured. The limit
        // of one second keeps a request that does not come from hanging the test; the assertion
        // below then reports it.
        while (asked.empty() && director().time() - pressed < 1)
            ticks(1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].screen, leg.to);
        EXPECT_NEAR(asked[0].at - pressed, 0.2, 0.02);
        // The press sound comes with the bounce back, 0.1 s after the press.
        EXPECT_EQ(audio().startCount(kButtonSound), 1u);
        ticks(1);
        EXPECT_NEAR(finishTransition(), leg.fade, 0.04);
    }
}

TEST_F(SettingPanalTest, EachButtonSitsWhereTheAssetTableDrawsIt) {
    struct Place {
        Item item;
        eng::Vec2 at;
        float scale;  // drawn at, once shown
    };
    const Place places[] = {
        {Item::Next, {710, 960}, 1.2f},   {Item::Previous, {170, 960}, 1.2f},
        {Item::Setting, {60, 960}, 1.1f}, {Item::Menu, {60, 840}, 1.1f},
        {Item::Music, {60, 725}, 1.1f},   {Item::SoundEffect, {60, 615}, 1.1f},
        {Item::Share, {60, 505}, 1.1f},
    };
    // The spa lies between two other activities, so both step buttons are shown and one build
    // covers the whole table.
    build(2);
    openColumn();
    for (const Place& p : places) {
        SCOPED_TRACE(static_cast<int>(p.item));
        EXPECT_EQ(panel().menu(p.item)->position(), p.at);
        EXPECT_NEAR(panel().item(p.item)->scaleX(), p.scale, 1e-4f);
    }
}

TEST_F(SettingPanalTest, TheButtonWithNowhereToGoIsNeverShownNorEnabled) {
    // The hair salon has nothing before it and the dress-up nothing after it.
    const std::pair<int, Item> ends[] = {{1, Item::Previous}, {4, Item::Next}};
    for (const auto& [level, button] : ends) {
        SCOPED_TRACE("level " + std::to_string(level));
        build(level);
        // Run after each event that shows or unlocks buttons, as any of them could bring this one
        // back by mistake; when names the moment in the failure message.
        const auto never = [&](const char* when) {
            EXPECT_FALSE(shown(button)) << when;
            EXPECT_FALSE(panel().menu(button)->isEnabled()) << when;
        };
        never("built");
        seconds(2.05);
        never("after the navigation unlock");
        openColumn();
        never("column open");
        press(Item::Share);
        // Long enough for the three-second lock of the share to end, since that unlocking must
        // leave this button out.
        seconds(3.1);
        never("after a share");
        panel().hideSettingPanal();
        panel().showSettingPanal();
        never("hidden and shown again");
        // Switches to the finished layout, which arranges the buttons anew.
        panel().isviewdone();
        seconds(0.6);
        never("finished layout");
        // A tap at the button's own place must ask for nothing, whatever its state claims.
        tap(where(button));
        EXPECT_TRUE(asked.empty());
    }
}

TEST_F(SettingPanalTest, PreviousAndNextAnswerTwoSecondsAfterBuilding) {
    build(2);
    seconds(1.9);
    EXPECT_FALSE(usable(Item::Next));
    EXPECT_FALSE(usable(Item::Previous));
    // This tap falls within the lock. After another 0.3 s the buttons answer and still nothing was
    // asked, so an early tap is dropped and not kept for later.
    press(Item::Next);
    seconds(0.3);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(usable(Item::Next));
    EXPECT_TRUE(usable(Item::Previous));
}

TEST_F(SettingPanalTest, TheColumnAnswersOneSecondAfterItUnfolds) {
    const Item column[] = {Item::Menu, Item::Music, Item::SoundEffect, Item::Share};
    build(2);
    for (Item i : column)
        EXPECT_FALSE(shown(i));
    press(Item::Setting);
    // The state changes with the press itself, well before the buttons answer, so kOpen does not
    // mean that the column can be used.
    EXPECT_EQ(panel().state(), SettingPanal::kOpen);
    // Together with the 0.15 s further down this brackets the one-second lock: at 0.9 s the
    // buttons are visible but dead, at 1.05 s they answer.
    seconds(0.9);
    for (Item i : column) {
        EXPECT_TRUE(shown(i));
        EXPECT_FALSE(usable(i));
    }
    seconds(0.15);
    for (Item i : column)
        EXPECT_TRUE(usable(i));
    for (Item i : column)
        EXPECT_NEAR(panel().item(i)->scaleX(), 1.1f, 1e-4f);
    // The settings button turns when it is pressed and must end upright.
    EXPECT_FLOAT_EQ(panel().item(Item::Setting)->rotation(), 0);

    // Folding locks the column at once and shrinks it away.
    press(Item::Setting);
    EXPECT_EQ(panel().state(), SettingPanal::kClosed);
    for (Item i : column)
        EXPECT_FALSE(panel().menu(i)->isEnabled());
    // The menus are locked at once, while the buttons take this long to shrink out of sight.
    seconds(0.85);
    for (Item i : column)
        EXPECT_FALSE(shown(i));
}

TEST_F(SettingPanalTest, ASecondTapOnTheSettingsButtonDuringItsTurnDoesNothing) {
    build(2);
    press(Item::Setting);
    // Well inside the turn, so the next tap must neither fold the column again nor play the sound.
    seconds(0.2);
    press(Item::Setting);
    EXPECT_EQ(panel().state(), SettingPanal::kOpen);
    EXPECT_EQ(audio().startCount(kButtonSound), 1u);
    // Brings the time since the first press to about 1.2 s. The ignored tap must not have put off
    // the unlocking of the column.
    seconds(1.0);
    for (Item i : {Item::Menu, Item::Music, Item::SoundEffect, Item::Share})
        EXPECT_TRUE(usable(i));
    // Once the turn is over the button answers again.
    press(Item::Setting);
    EXPECT_EQ(panel().state(), SettingPanal::kClosed);
    EXPECT_EQ(audio().startCount(kButtonSound), 2u);
}

// --- sound switches ------------------------------------------------------------------------

struct Switch {
    // One sound switch: its button, the global it flips, the picture for each state and a reader
    // for the volume it controls. Music and effects can then share one test body.
    const char* name;
    Item button;
    int* flag;
    const char* on;
    const char* off;
    std::function<float(eng::RecordingAudioPlayer&)> volume;
};

TEST_F(SettingPanalTest, ASwitchTurnedOffStaysOffInTheNextActivity) {
    const Switch switches[] = {
        {"music", Item::Music, &music, "soundon.png", "soundof.png",
         [](eng::RecordingAudioPlayer& a) { return a.backgroundMusicVolume(); }},
        {"effects", Item::SoundEffect, &effects, "micon.png", "micof.png",
         [](eng::RecordingAudioPlayer& a) { return a.effectsVolume(); }},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        // Both switches are global and outlive a build, so they are set before it; the panel picks
        // its pictures from them.
        music = 1;
        effects = 1;
        build(2);
        EXPECT_EQ(panel().item(s.button)->normalImage()->fileName(), s.on);
        seconds(2.05);
        openColumn();
        // Opening the column played the press sound too, so it is forgotten before the silence is
        // checked.
        audio().clearEvents();
        press(s.button);
        EXPECT_EQ(*s.flag, 0);
        EXPECT_EQ(s.volume(audio()), 0.0f);
        EXPECT_EQ(panel().item(s.button)->normalImage()->fileName(), s.off);
        // Switching a sound off is silent.
        EXPECT_EQ(audio().startCount(kButtonSound), 0u);

        press(Item::Next);
        // Covers the 0.2 s between the press and the request for the next screen.
        seconds(0.3);
        ticks(1);
        finishTransition();
        ASSERT_EQ(screenClass(), "makeup");
        // The makeup table has a panel of its own. The flag, the volume and the picture are
        // checked separately because the new panel must agree with the switch and not just leave
        // it alone.
        EXPECT_EQ(*s.flag, 0);
        EXPECT_EQ(s.volume(audio()), 0.0f);
        EXPECT_EQ(panel().item(s.button)->normalImage()->fileName(), s.off);

        // And on again, with the press sound.
        seconds(2.05);
        openColumn();
        audio().clearEvents();
        press(s.button);
        EXPECT_EQ(*s.flag, 1);
        EXPECT_EQ(s.volume(audio()), 1.0f);
        EXPECT_EQ(panel().item(s.button)->normalImage()->fileName(), s.on);
        EXPECT_EQ(audio().startCount(kButtonSound), 1u);
    }
}

// --- leaving the makeup table --------------------------------------------------------------

struct Leaving {
    // One way out of an activity. The step buttons at the makeup table both save and clear, the
    // menu button there saves without clearing, and the other activities do neither.
    const char* name;
    int from;
    Item button;
    Screen to;
    bool saves;
    bool clearsPainted;
};

TEST_F(SettingPanalTest, LeavingTheMakeupTableSavesTheLookAndOnlyStepsClearThePaint) {
    const Leaving cases[] = {
        {"makeup by menu", 3, Item::Menu, Screen::Chooser, true, false},
        {"makeup by previous", 3, Item::Previous, Screen::Spa, true, true},
        {"makeup by next", 3, Item::Next, Screen::Dressup, true, true},
        {"spa by next", 2, Item::Next, Screen::Makeup, false, false},
        {"dress-up by previous", 4, Item::Previous, Screen::Makeup, false, false},
    };
    for (const Leaving& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.from);
        // Raised after the activity is built, so the values checked at the end show the effect of
        // leaving and not of opening.
        Blush_okok = EyeShadow_okok = EyeBraw_okok = true;
        seconds(2.05);
        // The menu button is folded away in the column, while the step buttons can be reached
        // without opening it.
        if (c.button == Item::Menu) openColumn();
        // Capturing starts just before the press, so lines logged while the activity was being
        // built are left out.
        eng::test::LogCapture log;
        press(c.button);
        // A step button asks after 0.2 s and the menu button at once; this wait covers both.
        seconds(0.25);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].screen, c.to);

        std::vector<std::string> saved;
        // A search from the end limited to position 0 matches only at the start of the message,
        // which makes it a prefix test.
        for (const auto& line : log.lines) {
            if (line.message.rfind("saveImages ", 0) == 0) saved.push_back(line.message);
        }
        const std::vector<std::string> expected =
            c.saves ? std::vector<std::string>{"saveImages 1", "saveImages 2", "saveImages 3",
                                               "saveImages 4"}
                    : std::vector<std::string>{};
        // Comparing the whole list checks the order as well: each of the four saves appears once,
        // from 1 to 4.
        EXPECT_EQ(saved, expected);
        EXPECT_EQ(Blush_okok, !c.clearsPainted);
        EXPECT_EQ(EyeShadow_okok, !c.clearsPainted);
        EXPECT_EQ(EyeBraw_okok, !c.clearsPainted);
    }
}

TEST_F(SettingPanalTest, TheMenuButtonGoesToTheChooserAtOnceThroughALongerFade) {
    build(2);
    openColumn();
    // The spa stays alive under the fade, so its panel can still be looked at.
    SettingPanal& spaPanel = panel();
    press(Item::Menu);
    // No time is advanced between the press and this check, unlike the step buttons with their 0.2
    // s bounce.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, Screen::Chooser);
    // Leaving by the menu locks the button and folds the column, so the old panel cannot ask again
    // during the fade.
    EXPECT_FALSE(spaPanel.menu(Item::Menu)->isEnabled());
    EXPECT_EQ(spaPanel.state(), SettingPanal::kClosed);
    ticks(1);
    // Longer than the 1.3 to 1.4 s fades between neighbouring activities.
    EXPECT_NEAR(finishTransition(), 1.5, 0.04);
    EXPECT_EQ(screenClass(), "Level_Screen");
}

// --- share ---------------------------------------------------------------------------------

constexpr test::Colour kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kYellow{255, 255, 0, 255};

// Allows each colour channel to be off by up to 40, which absorbs a little blending where the
// picture is scaled, and wants the pixel nearly opaque. For example 230, 20, 10 still counts as
// red, while 200, 0, 0 does not.
bool isColour(const uint8_t* px, const test::Colour& c) {
    for (int k = 0; k < 3; ++k) {
        if (std::abs(int{px[k]} - int{c[static_cast<size_t>(k)]}) > 40) return false;
    }
    return px[3] > 200;
}

// Paints each kind of picture in a colour of its own, so that a look at the saved pixels tells
// what was drawn: backgrounds red above blue, panel buttons green, and the dress-up's own controls
// yellow.
class SharePictureTest : public SettingPanalTest {
  protected:
    SharePictureTest() {
        // The fixture's loader looks up these colours when it makes a picture, so they have to be
        // set before an activity is built.
        for (const char* bg :
             {"ph1_Background.png", "spa_ipadBg.png", "makeup_I Pad Size.png", "Dressup_ipad.png"})
            colours[bg] = {kRed, kBlue};
        for (const char* b : {"next.png", "pre.png", "setting1.png", "menu.png", "soundon.png",
                              "soundof.png", "micon.png", "micof.png", "share1.png"})
            colours[b] = {kGreen, kGreen};
        // What the dress-up takes out of the share picture.
        colours["Done.png"] = {kYellow, kYellow};
        colours["Dressup_Panel.png"] = {kYellow, kYellow};
    }
    std::filesystem::path shareFile() const { return dataDir / SettingPanal::kShareFile; }

    // Counts the picture's pixels of a colour.
    static int count(const eng::Image& image, const test::Colour& c) {
        int n = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x)
                n += isColour(image.pixel(x, y), c) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(SharePictureTest, TheShareIsTheWholeActivityUprightWithoutThePanelThenTheHostIsCalled) {
    for (int level : {1, 2, 3, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The file of the round before would otherwise satisfy the checks even if this share wrote
        // nothing.
        std::filesystem::remove(shareFile());
        build(level);
        seconds(2.05);
        openColumn();
        // The buttons are on screen and would be in the picture if they stayed.
        EXPECT_TRUE(shown(Item::Setting));
        EXPECT_TRUE(shown(Item::Share));
        eng::test::LogCapture log;
        press(Item::Share);

        // Checked with no further wait: the picture is written as part of handling the press.
        ASSERT_TRUE(std::filesystem::exists(shareFile()));
        std::optional<eng::Image> picture = eng::loadPngFile(shareFile().string());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 768);
        EXPECT_EQ(picture->height, 1024);
        // The check above showed the buttons on screen, so a count of zero means they were taken
        // out for the picture and not that they were missing anyway.
        EXPECT_EQ(count(*picture, kGreen), 0);
        EXPECT_EQ(count(*picture, kYellow), 0);
        // Picture rows count from the top, so red in row 100 and blue in row 900 also prove that
        // the picture is not upside down.
        EXPECT_TRUE(isColour(picture->pixel(384, 100), kRed));
        // The dress-up's girl stands over the lower middle.
        if (level != 4) {
            EXPECT_TRUE(isColour(picture->pixel(384, 900), kBlue));
        }
        EXPECT_TRUE(log.contains("Image Captured Successfully"));
        // The full list is compared, so a second call or a different file name fails as well.
        EXPECT_EQ(host.argsOf("SaveImageAndroidJNI"),
                  (std::vector<std::vector<std::string>>{{"Image_Save.png"}}));

        // Everything is back as it was.
        EXPECT_TRUE(shown(Item::Setting));
        EXPECT_TRUE(shown(Item::Share));
        // The hair salon runs at full size, while the other three are squeezed to 0.7 and lowered
        // by 70. The picture is taken without the squeeze, so it has to be put back afterwards.
        EXPECT_FLOAT_EQ(activity()->scaleY(), level == 1 ? 1.0f : 0.7f);
        EXPECT_FLOAT_EQ(activity()->positionY(), level == 1 ? 0.0f : -70.0f);
        if (level == 4) {
            auto* dressup = screen<Dressup>();
            ASSERT_TRUE(dressup);
            EXPECT_TRUE(dressup->doneButton()->isVisible());
            // The wardrobe and the category panel have to be back in place, and the done button
            // visible, once the picture is taken.
            EXPECT_EQ(dressup->wardrobe()->position(), (eng::Vec2{0, 0}));
            EXPECT_EQ(dressup->categoryPanel()->position(), (eng::Vec2{0, 0}));
        }
    }
}

TEST_F(SharePictureTest, ASecondShareWithinThreeSecondsOnlyKeepsThePanelLocked) {
    build(1);
    seconds(4.05);  // past the salon's own four seconds without the back key
    openColumn();
    press(Item::Share);
    // The lock is measured from here, whatever the ticks and taps in between add to the clock.
    const double shared = director().time();
    ASSERT_EQ(host.count("SaveImageAndroidJNI"), 1u);
    // With the file gone, a second save would show itself by creating it again.
    std::filesystem::remove(shareFile());

    ticks(3);
    press(Item::Share);  // the menu is locked: the tap reaches nothing
    panel().Share();     // and a press that gets through during the squash is ignored
    EXPECT_EQ(host.count("SaveImageAndroidJNI"), 1u);
    EXPECT_FALSE(std::filesystem::exists(shareFile()));

    const Item locked[] = {Item::Menu, Item::Music, Item::SoundEffect, Item::Share, Item::Next};
    // Advances to 2.9 s after the share by subtracting the time already used. The further 0.15 s
    // then cross the three-second mark.
    seconds(shared + 2.9 - director().time());
    for (Item i : locked)
        EXPECT_FALSE(usable(i));
    // The salon's back key is locked and released together with the buttons.
    EXPECT_FALSE(activity()->isBackKeyEnabled());
    seconds(0.15);
    for (Item i : locked)
        EXPECT_TRUE(usable(i));
    EXPECT_TRUE(activity()->isBackKeyEnabled());
}

TEST_F(SharePictureTest, TheDressUpKeepsItsBackKeyThroughAShare) {
    build(4);
    seconds(4.05);  // the dress-up's back key answers four seconds after it opens
    ASSERT_TRUE(activity()->isBackKeyEnabled());
    openColumn();
    press(Item::Share);
    // Unlike in the salon, the key must still answer straight after the press.
    EXPECT_TRUE(activity()->isBackKeyEnabled());
}

// A way to make the save fail, applied after the activity is built so that just the share meets
// it.
struct BrokenSave {
    const char* name;
    // Breaks the save, given the share file and the lookup.
    std::function<void(const std::filesystem::path&, eng::FileLookup&)> breakIt;
};

TEST_F(SharePictureTest, AFailedSaveIsLoggedAndNothingIsShared) {
    const BrokenSave cases[] = {
        {"a folder in the way",
         [](const std::filesystem::path& file, eng::FileLookup&) {
             // A folder now has the share file's name, so the file cannot be opened for writing.
             // The entry inside keeps the folder from being removed as if it were empty.
             std::filesystem::create_directories(file);
             std::ofstream(file / "keep") << "x";
         }},
        {"no writable folder",
         [](const std::filesystem::path& file, eng::FileLookup& files) {
             // The writable folder is put beneath an ordinary file, where no folder can exist.
             const auto plain = file.parent_path() / "plain";
             std::ofstream(plain) << "x";
             files.setWritableFolder((plain / "data").string());
         }},
    };
    for (const BrokenSave& c : cases) {
        SCOPED_TRACE(c.name);
        build(2);
        seconds(2.05);
        openColumn();
        c.breakIt(shareFile(), engine.files());
        eng::test::LogCapture log;
        press(Item::Share);
        EXPECT_EQ(host.count("SaveImageAndroidJNI"), 0u);
        EXPECT_FALSE(log.contains("Image Captured Successfully"));
        // The failure has to be reported at error level; a milder message with the same words does
        // not count.
        EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const auto& l) {
            return l.level == eng::LogLevel::Error &&
                   l.message.find("not sharing") != std::string::npos;
        }));
        // The panel still unlocks.
        seconds(3.1);
        EXPECT_TRUE(usable(Item::Share));
        // Undoes both kinds of damage for the next round. The share path may be a folder with
        // content by now, so it needs remove_all.
        engine.files().setWritableFolder(dataDir.string());
        std::filesystem::remove_all(shareFile());
    }
}

// For the picture the squeezed activity is drawn at full scale and, on a small device, raised
// by 88 from its -70: the spa's background (centred at 582, half red above, half blue below)
// then changes colour 582 + 18 = 600 points up, between rows 423 and 424 (on a tablet 512
// points up, between rows 511 and 512). The rows beside the edge blend a little of the other.
TEST_F(SharePictureTest, ASmallDeviceShareRaisesTheActivityByEightyEight) {
    struct Case {
        bool small;
        // With the numbers put in, a tablet gives 1024 - (582 - 70) = 512 and a small device 1024
        // - (582 + 18) = 424.
        int edgeRow;  // the first row more blue than red: 1024 - (582 + y), y the raise - 70
    };
    for (const Case c : {Case{false, 512}, Case{true, 424}}) {
        SCOPED_TRACE(c.small ? "small" : "tablet");
        // Set before the build so that the activity is laid out for the device as well as the
        // share.
        isIphone5 = c.small;
        std::filesystem::remove(shareFile());
        build(2);
        seconds(2.05);
        openColumn();
        press(Item::Share);
        std::optional<eng::Image> picture = eng::loadPngFile(shareFile().string());
        ASSERT_TRUE(picture);
        // Compares the red and blue channels in the middle column. That still gives a clear answer
        // in the two rows at the edge, where the colours are blended.
        const auto redder = [&](int row) {
            const uint8_t* px = picture->pixel(384, row);
            return px[0] > px[2];
        };
        // Two rows above the edge and one row below its first blue row the colour must be plain
        // again, which pins the edge to a single row.
        EXPECT_TRUE(isColour(picture->pixel(384, c.edgeRow - 2), kRed));
        EXPECT_TRUE(redder(c.edgeRow - 1));
        EXPECT_FALSE(redder(c.edgeRow));
        EXPECT_TRUE(isColour(picture->pixel(384, c.edgeRow + 1), kBlue));
    }
}

TEST_F(SharePictureTest, ASmallDeviceShareLeavesTheActivityAsItWas) {
    isIphone5 = true;
    build(1);
    auto* salon = screen<HairSalon>();
    ASSERT_TRUE(salon);
    // Read before the share and compared after it, so the test does not depend on what the squeeze
    // on a small device amounts to.
    const float squeezed = salon->characterLayer()->scaleY();
    seconds(2.05);
    openColumn();
    press(Item::Share);
    EXPECT_EQ(host.count("SaveImageAndroidJNI"), 1u);
    EXPECT_FLOAT_EQ(salon->characterLayer()->scaleY(), squeezed);

    build(2);
    seconds(2.05);
    openColumn();
    press(Item::Share);
    // One again and not two, because building the spa cleared the host's calls.
    EXPECT_EQ(host.count("SaveImageAndroidJNI"), 1u);
    EXPECT_FLOAT_EQ(activity()->positionY(), -70.0f);
}

// --- the dress-up's finished layout --------------------------------------------------------

TEST_F(SettingPanalTest, TheFinishedLayoutOffersPreviousMenuAndShareInATopRow) {
    build(4);
    seconds(2.05);
    panel().isviewdone();
    // Lets the buttons finish popping in; before that their scale is still changing.
    seconds(0.65);
    struct Place {
        Item item;
        eng::Vec2 at;
    };
    for (const Place& p : {Place{Item::Previous, {170, 961}}, Place{Item::Menu, {60, 961}},
                           Place{Item::Share, {60, 845}}}) {
        EXPECT_EQ(panel().menu(p.item)->position(), p.at);
        // The previous button is drawn at 1.1 here, like the other two, and not at the 1.2 it has
        // in the normal layout.
        EXPECT_NEAR(panel().item(p.item)->scaleX(), 1.1f, 1e-4f);
        EXPECT_TRUE(usable(p.item));
    }
    // These four have no place in the finished layout, so a tap must not be able to press them.
    for (Item parked : {Item::Next, Item::Setting, Item::Music, Item::SoundEffect})
        EXPECT_FALSE(usable(parked));
    press(Item::Share);
    // The share works from this layout too, without a column having to be opened first.
    EXPECT_EQ(host.count("SaveImageAndroidJNI"), 1u);
}

// Each of the three pops in: after a tenth of a second it turns half round while it flattens
// to a twentieth of its height, then turns another half round while it springs back to its
// size and hops three times, landing upright where it started.
TEST_F(SettingPanalTest, TheFinishedLayoutsButtonsPopInWithHalfTurnsAndLandWhereTheyWere) {
    build(4);
    seconds(2.05);
    const Item popped[] = {Item::Previous, Item::Menu, Item::Share};
    std::map<Item, eng::Vec2> before;
    // Taken before the layout changes, as the hops must end exactly where they began.
    for (Item i : popped)
        before[i] = panel().item(i)->position();
    panel().isviewdone();
    std::map<Item, float> turnWhenFlat, highest;
    // Runs 0.75 s one tick at a time, because the flattened moment and the top of a hop last no
    // longer than a frame.
    for (int t = 0; t < 45; ++t) {
        ticks(1);
        for (Item i : popped) {
            const eng::MenuItemImage* item = panel().item(i);
            // Keeps the rotation of the first frame in which the height is down to 0.05; later
            // frames near that height do not replace it.
            if (!turnWhenFlat.count(i) && std::fabs(item->scaleY() - 0.05f) < 1e-4f)
                turnWhenFlat[i] = item->rotation();
            // A missing entry of the map starts at 0, so the result is the greatest height above
            // the starting place, and never below 0.
            highest[i] = std::max(highest[i], item->positionY() - before[i].y);
        }
    }
    for (Item i : popped) {
        SCOPED_TRACE(static_cast<int>(i));
        ASSERT_TRUE(turnWhenFlat.count(i)) << "never flattened";
        EXPECT_NEAR(turnWhenFlat[i], 180.0f, 1e-3f);
        // Three hops of 10 in a fifth of a second: the frames, a twelfth of it apart, catch
        // the top of the middle hop (four hops would peak between frames, at 8.9 seen).
        EXPECT_NEAR(highest[i], 10.0f, 1e-3f);
        // The second half turn completes the circle, and the rotation has to read 0 rather than
        // 360.
        EXPECT_FLOAT_EQ(panel().item(i)->rotation(), 0.0f);
        EXPECT_EQ(panel().item(i)->position(), before[i]);
        EXPECT_NEAR(panel().item(i)->scaleX(), 1.1f, 1e-4f);
    }
}

}  // namespace
}  // namespace vm
