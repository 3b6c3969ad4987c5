/*
 * Exercises the language popup through a running director and queued touches, with small pictures
 * and a list of 55 generated languages written to disk first. A test sets the globals it needs,
 * such as the screen size, then opens the popup, and afterwards reads the nodes, the globals, the
 * settings, the recorded sounds and the calls the host received. The screen factory is replaced,
 * so a request for another screen is noted in a list and answered with an empty scene. Layout,
 * work done ahead of opening, choosing, closing and gestures that must choose nothing are each
 * covered by their own cases.
 */
#include "menus/LanguageSelection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/LoadedAhead.h"
#include "engine/base/SpareWork.h"
#include "engine/scene/Label.h"
#include "shell/Layout.h"
#include "shell/Navigation.h"
#include "shell/SettingsKeys.h"
#include "tests/game/support/GameFixture.h"

namespace vm {
namespace {

// "Name <i>" and "L<i>" for the 55 languages.
std::string languageNames() {
    // Two arrays run in parallel and are matched by index: entry 7 is "Name 7" in one and "L7" in
    // the other, so a slip by one in the popup shows up as a wrong text.
    std::string names = "<key>Name</key><array>", codes = "<key>LanguageCode</key><array>";
    for (int i = 0; i < 55; ++i) {
        names += "<string>Name " + std::to_string(i) + "</string>";
        codes += "<string>L" + std::to_string(i) + "</string>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + names +
           "</array>" + codes + "</array></dict></plist>\n";
}

class LanguageSelectionTest : public test::GameFixture {
  protected:
    // Everything the popup reads must exist before a test opens it: the screen size, the button
    // scale, the plist on disk and the pictures. The pictures' sizes matter too, since expected
    // positions are worked out from them, such as those inside the 500 by 80 RoundBox.png.
    LanguageSelectionTest() {
        My_ScreenSize = {768, 1024};
        Btn_Scale_Y = 0.75f;
        const auto assets = dataDir / "assets";
        std::filesystem::create_directories(assets);
        std::ofstream(assets / "LanguageName.plist") << languageNames();
        engine.files().setAssetFolders({assets.string()});
        picture("Complete_PopupBg.png", 640, 900);
        picture("PopUp_Box.png", 900, 640);
        picture("PopUp_Close.png", 80, 80);
        picture("RoundBox.png", 500, 80);
        picture("scrollbar_vertical.png", 12, 40);
        for (int i = 1; i <= 55; ++i)
            picture("FlagNo_" + std::to_string(i) + ".png", 60, 40);
        // Keeps the request and hands back an empty scene, so no real title is built. The same
        // scene stays in title, which lets a test check that it ends up as the running one.
        setScreenFactory([this](Screen s) {
            asked.push_back(s);
            title = eng::Scene::create();
            return title;
        });
    }
    // The factory lambda captures this, so it has to be taken away before the fixture's members
    // are gone.
    ~LanguageSelectionTest() override { setScreenFactory(nullptr); }

    // The popup in a scene of its own.
    LanguageSelection& openAlone() {
        auto s = LanguageSelection::scene();
        director().runWithScene(s);
        // Relies on the popup being the first child of the scene it comes in. Were another node
        // first, the cast would give null and the dereference below would be invalid.
        popup = dynamic_cast<LanguageSelection*>(s->children().front().get());
        return *popup;
    }
    // The popup on top of another screen, as the chooser opens it.
    LanguageSelection& openOnTop() {
        auto s = eng::Scene::create();
        director().runWithScene(s);
        popup = LanguageSelection::create();
        s->addChild(popup, 10000000);
        return *popup;
    }
    // Sends one finger through its phases with a tick after each, so the popup handles them one
    // frame at a time. With no move the Moved phase is left out and the gesture is a plain tap;
    // otherwise the finger lifts where the move ended, so from (384, 500) with (0, 10) it ends at
    // (384, 510).
    void touch(eng::Vec2 from, eng::Vec2 move = {}) {
        director().queueTouch(eng::TouchPhase::Began, 1, from);
        ticks(1);
        if (move != eng::Vec2{}) {
            director().queueTouch(eng::TouchPhase::Moved, 1, from + move);
            ticks(1);
        }
        director().queueTouch(eng::TouchPhase::Ended, 1, from + move);
        ticks(1);
    }
    // The centre of a language's cell, in world points, after scrolling it into the view.
    eng::Vec2 showCell(int id) {
        VEScrollView& list = *popup->scrollView();
        eng::Node* cell = list.getAllCells()[static_cast<size_t>(id)].get();
        // Shifts the content by the cell's own height within it: a cell at y 300 needs an offset
        // of -300. This must come before the conversion to world points, because the result
        // depends on the offset. For a 500 by 80 cell the point converted is (250, 40).
        list.setContentOffset({0, -cell->positionY()});
        const eng::Size s = cell->contentSize();
        return cell->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // A closed popup has no parent. The fixture's own Ptr is what is asked, so the question can
    // still be put after the scene has let the popup go.
    bool onScreen() const { return popup->parent() != nullptr; }

    eng::Ptr<LanguageSelection> popup;
    std::vector<Screen> asked;
    eng::Ptr<eng::Scene> title;
};

// How much of the popup was built ahead (LanguageSelection::prepareAhead) before it opens:
// `cellsAhead` steps after the names were read (-1: every step).
struct AheadCase {
    const char* name;
    // When false, nothing is prepared and cellsAhead is not looked at.
    bool prepared;
    int cellsAhead;
    // GoogleTest finds this by argument lookup and prints the case's name in messages instead of
    // the raw bytes of the struct.
    friend void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }
};

class ListsEveryLanguage : public LanguageSelectionTest,
                           public testing::WithParamInterface<AheadCase> {};

// The same expectations hold for three routes: nothing ready, everything ready, and ten steps done
// with the rest left over. The popup must come out identical whichever way its cells were made.
TEST_P(ListsEveryLanguage, InOrder) {
    const AheadCase& c = GetParam();
    if (c.prepared) {
        eng::SpareWork& work = engine.spareWork();
        LanguageSelection::prepareAhead(work);
        // Runs steps until the entry for the cells is held, which is the point from which
        // cellsAhead counts. The second condition ends the loop if the work runs out first.
        while (!engine.loadedAhead().holds("LanguageSelection cells") && work.runNext()) {
        }
        // The count is tested before runNext is called, so a value of 10 runs ten steps and not
        // eleven. With -1 the count is ignored and the loop goes on until no step is left.
        for (int i = 0; (c.cellsAhead < 0 || i < c.cellsAhead) && work.runNext(); ++i) {
        }
        // From here on only what was read ahead can name the languages.
        std::filesystem::remove(dataDir / "assets" / "LanguageName.plist");
    }
    LanguageSelection& p = openAlone();
    engine.spareWork().runAll();  // steps left over find their cells taken and build nothing
    // Opening has to take what was stored ahead, and the leftover steps just run must not put
    // anything back.
    EXPECT_EQ(engine.loadedAhead().size(), 0u);
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    EXPECT_EQ(host.argsOf("mainScreenFalse").size(), 1u);
    EXPECT_TRUE(p.isTouchEnabled());

    EXPECT_EQ(p.background()->tag(), 1000);
    EXPECT_EQ(p.background()->position(), (eng::Vec2{384, 512}));
    ASSERT_EQ(p.background()->childCount(), 1u);
    // The box picture is 900 by 640 and is turned by 90 degrees to fit the 640 by 900 background.
    // Its position, (320, 450), is the middle of that background.
    const eng::Node& box = *p.background()->children().front();
    EXPECT_FLOAT_EQ(box.rotation(), 90);
    EXPECT_EQ(box.position(), (eng::Vec2{320, 450}));
    EXPECT_EQ(p.closeButton()->tag(), 1001);
    EXPECT_EQ(p.closeButton()->zOrder(), 25);

    VEScrollView& list = *p.scrollView();
    EXPECT_EQ(list.parent(), &p);
    EXPECT_EQ(list.zOrder(), 20);
    EXPECT_EQ(list.getDirection(), VEScrollView::kVertical);
    EXPECT_EQ(list.position(), (eng::Vec2{384, 512}));
    // An ASSERT, since the loop below indexes 55 cells and would read past the end of a shorter
    // list.
    ASSERT_EQ(list.getAllCells().size(), 55u);
    for (int i = 0; i < 55; ++i) {
        SCOPED_TRACE(testing::Message() << "language " << i);
        auto* cell = dynamic_cast<eng::Sprite*>(list.getAllCells()[static_cast<size_t>(i)].get());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->fileName(), "RoundBox.png");
        // The tag carries the language's index: 10000 for the first cell, 10054 for the last.
        EXPECT_EQ(cell->tag(), 10000 + i);
        EXPECT_EQ(cell->color(), (eng::Color3{27, 181, 247}));
        ASSERT_EQ(cell->childCount(), 3u);
        // The children are taken by place, so the order flag, code, name is part of what is
        // checked. The casts give null for a node of another type, and the ASSERT stops before
        // that is dereferenced.
        auto* flag = dynamic_cast<eng::Sprite*>(cell->children()[0].get());
        auto* code = dynamic_cast<eng::Label*>(cell->children()[1].get());
        auto* name = dynamic_cast<eng::Label*>(cell->children()[2].get());
        ASSERT_TRUE(flag && code && name);
        // Flag pictures count from 1 while languages count from 0, so language 0 shows
        // FlagNo_1.png and language 54 shows FlagNo_55.png.
        EXPECT_EQ(flag->fileName(), "FlagNo_" + std::to_string(i + 1) + ".png");
        // Columns are fractions of the cell's width of 500: the flag at about 66.67, the code at
        // 131.58 and the name at 277.78. These are not exact in floating point, hence the
        // tolerance. The height of 40 is half of the cell's 80.
        EXPECT_NEAR(flag->positionX(), 500 / 7.5, 1e-3);
        EXPECT_FLOAT_EQ(flag->positionY(), 40);
        EXPECT_FLOAT_EQ(flag->scale(), 0.7f);
        EXPECT_EQ(code->string(), "L" + std::to_string(i));
        EXPECT_EQ(code->fontName(), "Arial Bold");
        EXPECT_FLOAT_EQ(code->fontSize(), 30);
        EXPECT_NEAR(code->positionX(), 500 / 3.8, 1e-3);
        EXPECT_EQ(code->textColor(), eng::colors::kBlack);
        EXPECT_EQ(name->string(), "Name " + std::to_string(i));
        EXPECT_EQ(name->fontName(), "Arial");
        EXPECT_FLOAT_EQ(name->fontSize(), 30);
        EXPECT_NEAR(name->positionX(), 500 / 1.8, 1e-3);
        EXPECT_EQ(name->textColor(), eng::colors::kBlack);
    }
}

// The case names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Built, ListsEveryLanguage,
                         testing::Values(AheadCase{"when_it_opens", false, 0},
                                         AheadCase{"ahead", true, -1},
                                         AheadCase{"partly_ahead", true, 10}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Cells prepared for one screen size must not be used at another. All the work is run at 768 by
// 1024, and the size is doubled only afterwards, so cells reused as they were would keep the old
// scale and fail in the loop.
TEST_F(LanguageSelectionTest, CellsBuiltAheadAtAnotherScaleAreBuiltAgain) {
    LanguageSelection::prepareAhead(engine.spareWork());
    engine.spareWork().runAll();
    My_ScreenSize = {1536, 2048};
    LanguageSelection& p = openAlone();
    ASSERT_EQ(p.scrollView()->getAllCells().size(), 55u);
    for (const auto& cell : p.scrollView()->getAllCells()) {
        EXPECT_FLOAT_EQ(cell->scaleX(), POSX());
        EXPECT_FLOAT_EQ(cell->scaleY(), POSY());
    }
    // Pins the scale itself: 1536 / 768 = 2. Without it the loop would also pass if the new size
    // had no effect on POSX.
    EXPECT_FLOAT_EQ(POSX(), 2.0f);
}

// One screen size with what the popup should make of it: the close button's position and scale,
// and the size of the list's view.
struct OrientationCase {
    const char* name;
    eng::Size screen;
    eng::Vec2 close;
    eng::Vec2 closeScale;
    eng::Size view;
    friend void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.name; }
};

class Orientation : public LanguageSelectionTest,
                    public testing::WithParamInterface<OrientationCase> {};

TEST_P(Orientation, PlacesTheCloseButtonAndSizesTheList) {
    const OrientationCase& c = GetParam();
    // Replaces the size set by the fixture, and has to do so before the popup is opened and laid
    // out.
    My_ScreenSize = c.screen;
    LanguageSelection& p = openAlone();
    const eng::Vec2 centre{c.screen.width / 2, c.screen.height / 2};
    EXPECT_EQ(p.background()->position(), centre);
    EXPECT_EQ(p.scrollView()->position(), centre);
    EXPECT_NEAR(p.closeButton()->positionX(), c.close.x, 1e-3);
    EXPECT_NEAR(p.closeButton()->positionY(), c.close.y, 1e-3);
    EXPECT_NEAR(p.closeButton()->scaleX(), c.closeScale.x, 1e-5);
    EXPECT_NEAR(p.closeButton()->scaleY(), c.closeScale.y, 1e-5);
    EXPECT_NEAR(p.scrollView()->getViewSize().width, c.view.width, 1e-3);
    EXPECT_NEAR(p.scrollView()->getViewSize().height, c.view.height, 1e-3);
}

// The view's height is the screen's less a margin: 1024 - 500 = 524 upright and 768 - 200 = 568
// lying down. On small screens the margin is scaled by POSY, so 320 by 480 gives 480 - 234.375 =
// 245.625. Upright, the button's y scale is also multiplied by the 0.75 of Btn_Scale_Y; lying
// down, both axes take the mean of POSX and POSY, about 0.443 at 480 by 320.
INSTANTIATE_TEST_SUITE_P(
    Screens, Orientation,
    testing::Values(OrientationCase{"Portrait", {768, 1024}, {700, 800}, {1, 0.75f}, {600, 524}},
                    OrientationCase{"Landscape", {1024, 768}, {850, 680}, {1, 1}, {600, 568}},
                    // POSX 320 / 768, POSY 480 / 1024.
                    OrientationCase{"SmallPortrait",
                                    {320, 480},
                                    {700 * 320 / 768.f, 800 * 480 / 1024.f},
                                    {320 / 768.f, 480 / 1024.f * 0.75f},
                                    {600 * 320 / 768.f, 480 - 500 * 480 / 1024.f}},
                    // POSX 480 / 1024, POSY 320 / 768; the button takes ViewScale.
                    OrientationCase{
                        "SmallLandscape",
                        {480, 320},
                        {850 * 480 / 1024.f, 680 * 320 / 768.f},
                        {(480 / 1024.f + 320 / 768.f) / 2, (480 / 1024.f + 320 / 768.f) / 2},
                        {600 * 480 / 1024.f, 320 - 200 * 320 / 768.f}}),
    [](const testing::TestParamInfo<OrientationCase>& i) { return std::string(i.param.name); });

// The parameter says whether the popup lies on top of another screen (true) or is in its own scene
// (false). The outcome must be the same.
class Choosing : public LanguageSelectionTest, public testing::WithParamInterface<bool> {};

TEST_P(Choosing, PersistsTellsTheHostAndRebuildsTheTitle) {
    const bool onTop = GetParam();
    if (onTop)
        openOnTop();
    else
        openAlone();
    touch(showCell(25));

    EXPECT_EQ(LanguageID, 25);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(audio().started(), std::vector<std::string>{"Other button.mp3"});
    // The host gets the cell's index as text, in a single call with one argument.
    EXPECT_EQ(host.argsOf("call_multilang"), (std::vector<std::vector<std::string>>{{"25"}}));
    // Flushed: a store opened afresh on the same file reads the choice.
    eng::SettingsStore fresh(engine.files());
    EXPECT_TRUE(fresh.getBool(keys::kIsLocalAppLanguage));
    EXPECT_EQ(fresh.getInt(keys::kMyMultiLanguageID), 25);

    // Always the title, through a round fade of 1.0 s.
    EXPECT_EQ(asked, std::vector<Screen>{Screen::Title});
    ticks(1);
    EXPECT_TRUE(director().isInTransition());
    // Brackets the fade's length: a little over 0.9 s after the choice it is still running, and
    // the further 0.15 s takes it past 1.0 s.
    seconds(0.9);
    EXPECT_TRUE(director().isInTransition());
    seconds(0.15);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().runningScene(), title.get());
}

INSTANTIATE_TEST_SUITE_P(OpenedFrom, Choosing, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "AnotherScreen" : "ItsOwnScene");
                         });

// The parameter is the value of isMainScreen, which decides whether the host is also told
// mainScreenTrue.
class Closing : public LanguageSelectionTest, public testing::WithParamInterface<bool> {};

TEST_P(Closing, KeepsTheLanguageAndBringsBackThePromotion) {
    isMainScreen = GetParam();
    LanguageID = 26;
    openAlone();
    // The close button's centre on the fixture's 768 by 1024 screen, the same point the Portrait
    // case expects.
    touch({700, 800});

    EXPECT_FALSE(onScreen());
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(LanguageID, 26);
    EXPECT_EQ(host.count("showMore"), 1u);
    EXPECT_EQ(host.count("mainScreenTrue"), isMainScreen ? 1u : 0u);
    EXPECT_EQ(host.count("call_multilang"), 0u);
    EXPECT_EQ(audio().started(), std::vector<std::string>{"Other button.mp3"});
    // Closing writes no choice: the key is absent, which is stricter than its being false.
    EXPECT_FALSE(settings().contains(keys::kIsLocalAppLanguage));
    EXPECT_TRUE(asked.empty());
}

INSTANTIATE_TEST_SUITE_P(OnTitle, Closing, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "FromTheTitle" : "FromTheChooser");
                         });

// A gesture that must not choose a language: the cell it starts on and how far the finger moves
// before it lifts.
struct NoChoiceCase {
    const char* name;
    int cell;  // -1: a point outside the list
    eng::Vec2 move;
    friend void PrintTo(const NoChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class NoChoice : public LanguageSelectionTest, public testing::WithParamInterface<NoChoiceCase> {};

TEST_P(NoChoice, LeavesEverythingAsItWas) {
    const NoChoiceCase& c = GetParam();
    // Differs from the cells the gestures start on, so a choice made by mistake would change it.
    LanguageID = 13;
    openAlone();
    const eng::Vec2 start = c.cell >= 0 ? showCell(c.cell) : eng::Vec2{40, 40};
    touch(start, c.move);

    EXPECT_TRUE(onScreen());
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    EXPECT_EQ(LanguageID, 13);
    EXPECT_EQ(host.count("call_multilang"), 0u);
    EXPECT_EQ(host.count("showMore"), 0u);
    EXPECT_TRUE(audio().started().empty());
    EXPECT_FALSE(settings().contains(keys::kMyMultiLanguageID));
    EXPECT_TRUE(asked.empty());
}

// Ten points, up or down, are already enough to make a gesture a scroll and not a tap. The last
// case has no move at all, so there it is the place alone that rules out a choice.
INSTANTIATE_TEST_SUITE_P(Gestures, NoChoice,
                         testing::Values(NoChoiceCase{"ScrollTenPoints", 20, {0, 10}},
                                         NoChoiceCase{"ScrollTenPointsDown", 20, {0, -10}},
                                         NoChoiceCase{"LongScroll", 20, {0, 120}},
                                         NoChoiceCase{"TapBesideTheList", -1, {0, 0}}),
                         [](const testing::TestParamInfo<NoChoiceCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace vm
