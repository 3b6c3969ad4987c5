/*
 * Exercises menus, their picture items and the way touches reach them, by queueing touches on the
 * director and running ticks. Fixture items append their name to a shared list when activated, so
 * a test reads that list to see what a gesture did; Below layers record the touches that a menu
 * let through. Table-driven suites cover item pictures, gestures, overlap, unclaimed touches,
 * menus switched off under a finger and callbacks that destroy their caller. A touch has to be
 * queued before a tick delivers it, and the order of adding to the scene helps decide who gets it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "tests/support/CaseNames.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

using Strings = std::vector<std::string>;

// Makes gtest print a failing case by its label instead of its raw bytes. The constraint limits it
// to types with a member named what, and gtest finds it by argument-dependent lookup because it
// shares the namespace of the case types.
template <class Case>
requires requires(const Case& c) {
    c.what;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

using test::caseName;

// A layer that accepts every touch and notes what it hears, to see what falls through.
class Below : public Layer {
  public:
    static Ptr<Below> create(TouchMode mode) {
        Ptr<Below> b(new Below());
        if (!b->init()) return nullptr;
        b->setTouchMode(mode);
        b->setTouchEnabled(true);
        return b;
    }
    bool onTouchBegan(const Touch& t) override {
        note("began", t);
        // Accepting the press is what makes the later moves and the lift of that touch come here
        // in single mode.
        return true;
    }
    void onTouchMoved(const Touch& t) override { note("moved", t); }
    void onTouchEnded(const Touch& t) override { note("ended", t); }
    // In multi mode events come as a batch. Noting the first touch is enough while send() delivers
    // one touch per tick, and at(0) throws on an empty batch rather than reading past it.
    void onTouchesBegan(const std::vector<Touch>& ts) override { note("began", ts.at(0)); }
    void onTouchesMoved(const std::vector<Touch>& ts) override { note("moved", ts.at(0)); }
    void onTouchesEnded(const std::vector<Touch>& ts) override { note("ended", ts.at(0)); }

    // Entries look like "began#1": the phase, then the touch id, in order of arrival.
    Strings heard;

  private:
    void note(const char* phase, const Touch& t) {
        heard.push_back(std::string(phase) + "#" + std::to_string(t.id));
    }
};

// A plain item of a given size that tells when it dies.
class CountedItem : public MenuItem {
  public:
    static Ptr<CountedItem> create(Callback cb, int* deaths) {
        Ptr<CountedItem> item(new CountedItem(std::move(cb), deaths));
        if (!item->init()) return nullptr;
        item->setContentSize({100, 50});
        return item;
    }
    ~CountedItem() override { ++*deaths_; }

  private:
    CountedItem(Callback cb, int* deaths) : MenuItem(std::move(cb)), deaths_(deaths) {}
    // Borrowed, not owned: the destructor increments it, so the int has to outlive the item's last
    // reference.
    int* deaths_;
};

class MenuTest : public test::EngineFixture {
  protected:
    MenuTest() {
        picture("play.png", 100, 50);
        // The pressed picture is larger than the normal one, so a test can tell which of them sets
        // an item's size.
        picture("play_on.png", 120, 60);
        picture("play_off.png", 100, 50);
        picture("big.png", 200, 200);
    }

    // An item whose callback notes its name.
    Ptr<MenuItemImage> item(const std::string& name, Vec2 at) {
        Ptr<MenuItemImage> i = MenuItemImage::create(
            "play.png", "play_on.png", [this, name](MenuItem*) { activated.push_back(name); });
        i->setName(name);
        i->setPosition(at);
        return i;
    }
    // Queues one event and runs one tick, so the event has been handled when this returns and the
    // caller can check the result at once.
    void send(TouchPhase phase, Vec2 at, int id = 1) {
        director().queueTouch(phase, id, at);
        ticks(1);
    }
    void tap(Vec2 at, int id = 1) {
        send(TouchPhase::Began, at, id);
        send(TouchPhase::Ended, at, id);
    }
    // Takes null, so a missing selection turns into a failed comparison instead of a crash.
    static std::string nameOf(const MenuItem* i) { return i ? i->name() : ""; }

    Strings activated;
};

// --- items ----------------------------------------------------------------------------

struct PictureCase {
    const char* what;
    const char* selected;
    const char* disabled;
    bool enabled;
    bool isSelected;
    const char* shown;
};

class MenuItemPictureTest : public MenuTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(MenuItemPictureTest, ShowsOnePictureForItsState) {
    const PictureCase& c = GetParam();
    Ptr<MenuItemImage> i = MenuItemImage::create("play.png", c.selected, c.disabled, nullptr);
    // The item is selected before it is disabled, so cases with both flags check that disabling an
    // already selected item takes away its pressed look.
    i->setSelected(c.isSelected);
    i->setEnabled(c.enabled);

    ASSERT_NE(i->shownImage(), nullptr);
    EXPECT_EQ(i->shownImage()->fileName(), c.shown);
    // Counting the visible children catches a second picture left showing along with the right
    // one, which shownImage() alone would not reveal.
    int visible = 0;
    for (const auto& child : i->children()) {
        auto* s = dynamic_cast<Sprite*>(child.get());
        ASSERT_NE(s, nullptr);
        if (s->isVisible()) {
            ++visible;
            EXPECT_EQ(s, i->shownImage());
        }
    }
    EXPECT_EQ(visible, 1);
}

INSTANTIATE_TEST_SUITE_P(
    MenuItemImages, MenuItemPictureTest,
    ::testing::Values(
        PictureCase{"normal", "play_on.png", "play_off.png", true, false, "play.png"},
        PictureCase{"selected", "play_on.png", "play_off.png", true, true, "play_on.png"},
        PictureCase{"disabled", "play_on.png", "play_off.png", false, false, "play_off.png"},
        PictureCase{"disabled wins over selected", "play_on.png", "play_off.png", false, true,
                    "play_off.png"},
        PictureCase{"selected without a picture looks normal", "", "play_off.png", true, true,
                    "play.png"},
        PictureCase{"disabled without a picture never looks pressed", "play_on.png", "", false,
                    true, "play.png"},
        PictureCase{"only a normal picture", "", "", false, true, "play.png"}),
    caseName<PictureCase>);

TEST_F(MenuTest, ItemIsTheSizeOfItsNormalPictureAndFollowsANewOne) {
    Ptr<MenuItemImage> i = item("play", {300, 300});
    EXPECT_EQ(i->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(i->contentSize(), Size(100, 50));  // the bigger pressed picture changes nothing
    // A 100 × 50 item centred on (300, 300) starts at (250, 275). The pressed picture sits at the
    // item's middle, (50, 25), in the item's own coordinates.
    EXPECT_EQ(i->boundingBox(), Rect(250, 275, 100, 50));
    EXPECT_EQ(i->selectedImage()->position(), Vec2(50, 25));

    i->setNormalImage("big.png");
    EXPECT_EQ(i->contentSize(), Size(200, 200));
    EXPECT_EQ(i->normalImage()->fileName(), "big.png");
    EXPECT_EQ(i->selectedImage()->position(), Vec2(100, 100));
    EXPECT_EQ(i->childCount(), 2u);

    // The pressable area grows with it.
    scene->addChild(Menu::create({i}));
    // The item now spans 200 to 400 on both axes, so (390, 390) hits it; the old area ended at
    // (350, 325).
    tap({390, 390});
    EXPECT_EQ(activated, (Strings{"play"}));
}

// Game code activates items directly too (a shortcut key); the sender must stay usable
// inside the callback even when the callback drops the last reference to it.
TEST_F(MenuTest, ActivatedItemOutlivesItsOwnCallback) {
    Ptr<Menu> m = Menu::create();
    MenuItem* raw = nullptr;
    {
        // When this runs, the menu holds the last counted reference from outside, and
        // removeFromParent() drops it, so activate() has to keep the item alive for the
        // childCount() call that follows. The expected "1" is the item's single picture.
        Ptr<MenuItemImage> i = MenuItemImage::create("play.png", "", [&](MenuItem* sender) {
            sender->removeFromParent();
            activated.push_back(std::to_string(sender->childCount()));
        });
        m->addChild(i);
        raw = i.get();
    }
    raw->activate();
    EXPECT_EQ(activated, (Strings{"1"}));
    EXPECT_EQ(m->childCount(), 0u);
}

TEST_F(MenuTest, DisabledItemDoesNothingWhenActivated) {
    Ptr<MenuItemImage> i = item("play", {0, 0});
    i->activate();
    i->setEnabled(false);
    i->activate();
    EXPECT_EQ(activated, (Strings{"play"}));
}

// --- menus ----------------------------------------------------------------------------

TEST_F(MenuTest, NewMenuListensSwallowsAndSitsAtTheOrigin) {
    Ptr<Menu> m = Menu::create();
    EXPECT_EQ(m->position(), Vec2(0, 0));
    EXPECT_EQ(m->contentSize(), Size(768, 1024));
    EXPECT_TRUE(m->ignoresAnchorForPosition());
    EXPECT_TRUE(m->isTouchEnabled());
    EXPECT_TRUE(m->isEnabled());
    EXPECT_TRUE(m->swallowsTouches());
    EXPECT_EQ(m->touchMode(), TouchMode::Single);
}

TEST_F(MenuTest, CreateTakesItemsAsPointersOrRawAndSkipsEmptyOnes) {
    Ptr<MenuItemImage> a = item("a", {100, 100}), b = item("b", {300, 100});
    EXPECT_EQ(Menu::create({a, b})->childCount(), 2u);

    Ptr<MenuItemImage> c = item("c", {100, 100});
    EXPECT_EQ(Menu::create(std::vector<Ptr<MenuItem>>{c})->childCount(), 1u);

    test::LogCapture logs;
    Ptr<MenuItemImage> d = item("d", {100, 100});
    Ptr<Menu> m = Menu::create(std::vector<MenuItem*>{d.get(), nullptr});
    EXPECT_EQ(m->childCount(), 1u);
    EXPECT_EQ(m->children().at(0).get(), d.get());
    EXPECT_TRUE(logs.contains("empty item"));
}

// A tap is: press on an item, the selection follows the finger, lifting on an item activates it.
struct Step {
    TouchPhase phase;
    Vec2 at;
    const char* selectedAfter;
};

struct GestureCase {
    const char* what;
    std::vector<Step> steps;
    Strings activated;
};

class MenuGestureTest : public MenuTest, public ::testing::WithParamInterface<GestureCase> {};

// Items are 100 × 50 about their centre, so A covers x 150 to 250 and y 175 to 225, B covers x 450
// to 550 at the same height, and kAside lies outside both.
constexpr Vec2 kOnA{200, 200}, kOnB{500, 200}, kAside{350, 600};

TEST_P(MenuGestureTest, SelectionFollowsTheFingerAndTheLiftActivates) {
    const GestureCase& c = GetParam();
    Ptr<MenuItemImage> a = item("A", kOnA), b = item("B", kOnB);
    scene->addChild(Menu::create({a, b}));

    for (size_t n = 0; n < c.steps.size(); ++n) {
        const Step& s = c.steps[n];
        send(s.phase, s.at);
        // The chained conditional reports A if both items are selected, which is why the pair is
        // also checked on its own below.
        const std::string selected = a->isSelected() ? "A" : b->isSelected() ? "B" : "";
        EXPECT_EQ(selected, s.selectedAfter) << "after step " << n;
        EXPECT_FALSE(a->isSelected() && b->isSelected());
    }
    EXPECT_EQ(activated, c.activated);
}

using P = TouchPhase;
// Three rules come out of these rows. The edges count as part of the item: (250, 225) and (150,
// 175) hit A, while (251, 200) misses. A lift is judged by its own position, so lifting on B with
// no move before it activates B. A press that starts outside does not become the menu's, so
// sliding onto A afterwards neither selects nor activates it.
INSTANTIATE_TEST_SUITE_P(
    MenuGestures, MenuGestureTest,
    ::testing::Values(
        GestureCase{"tap", {{P::Began, kOnA, "A"}, {P::Ended, kOnA, ""}}, {"A"}},
        GestureCase{
            "tap on the corner", {{P::Began, {250, 225}, "A"}, {P::Ended, {150, 175}, ""}}, {"A"}},
        GestureCase{
            "tap just outside", {{P::Began, {251, 200}, ""}, {P::Ended, {251, 200}, ""}}, {}},
        GestureCase{"slide off and lift outside",
                    {{P::Began, kOnA, "A"}, {P::Moved, kAside, ""}, {P::Ended, kAside, ""}},
                    {}},
        GestureCase{"slide off and back",
                    {{P::Began, kOnA, "A"},
                     {P::Moved, kAside, ""},
                     {P::Moved, kOnA, "A"},
                     {P::Ended, kOnA, ""}},
                    {"A"}},
        GestureCase{"slide to the other item",
                    {{P::Began, kOnA, "A"}, {P::Moved, kOnB, "B"}, {P::Ended, kOnB, ""}},
                    {"B"}},
        GestureCase{"lift on the other item without a move",
                    {{P::Began, kOnA, "A"}, {P::Ended, kOnB, ""}},
                    {"B"}},
        GestureCase{"lift off the item without a move",
                    {{P::Began, kOnA, "A"}, {P::Ended, kAside, ""}},
                    {}},
        GestureCase{"press aside and slide on",
                    {{P::Began, kAside, ""}, {P::Moved, kOnA, ""}, {P::Ended, kOnA, ""}},
                    {}},
        GestureCase{
            "cancelled on the item", {{P::Began, kOnA, "A"}, {P::Cancelled, kOnA, ""}}, {}}),
    caseName<GestureCase>);

struct OverlapCase {
    const char* what;
    int zFirst, zSecond;
    bool secondVisible, secondEnabled;
    const char* pressed;
};

class MenuOverlapTest : public MenuTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(MenuOverlapTest, TopmostPressableItemGetsTheTouch) {
    const OverlapCase& c = GetParam();
    // Both items lie on the same spot, so one tap covers both, and the name in the list tells
    // which one took it.
    Ptr<MenuItemImage> first = item("first", kOnA), second = item("second", kOnA);
    Ptr<Menu> m = Menu::create();
    m->addChild(first, c.zFirst);
    m->addChild(second, c.zSecond);
    second->setVisible(c.secondVisible);
    second->setEnabled(c.secondEnabled);

    scene->addChild(m);
    tap(kOnA);
    EXPECT_EQ(activated, (Strings{c.pressed}));
}

// Equal z falls back to the order of adding, and a higher z beats that order. A hidden or disabled
// item on top does not block the touch: the one beneath gets it.
INSTANTIATE_TEST_SUITE_P(
    MenuOverlap, MenuOverlapTest,
    ::testing::Values(OverlapCase{"later arrival on top", 0, 0, true, true, "second"},
                      OverlapCase{"higher z on top", 1, 0, true, true, "first"},
                      OverlapCase{"hidden top item", 0, 0, false, true, "first"},
                      OverlapCase{"disabled top item", 0, 0, true, false, "first"}),
    caseName<OverlapCase>);

TEST_F(MenuTest, ItemsArePlacedInTheMenusOwnSpace) {
    Ptr<Layer> holder = Layer::create();
    holder->setPosition(100, 0);
    holder->setScale(0.5f);  // about the frame's centre: (384, 512) stays put
    scene->addChild(holder);
    Ptr<Menu> m = Menu::create({item("A", {384, 512})});
    m->setPosition(-100, 40);
    holder->addChild(m);

    // The item's centre (384, 512) in the menu is (284, 552) in the holder, then scaled
    // by a half about (384, 512) and moved right by 100: (434, 532) in the world.
    tap({434 + 24, 532 + 12});
    // At half scale the item reaches 25 to each side and 12.5 up and down from (434, 532). The
    // offset (24, 12) above is inside and 26 across is outside, so the list ends up with one
    // entry.
    tap({434 + 26, 532});
    EXPECT_EQ(activated, (Strings{"A"}));
}

TEST_F(MenuTest, MenuScaledToNothingHitsNothing) {
    Ptr<Menu> m = Menu::create({item("A", kOnA)});
    // A zero scale has no inverse, so no world point can be turned into a menu point; the hit test
    // has to report a miss at the item's place and at the centre alike.
    m->setScale(0);
    scene->addChild(m);
    tap(kOnA);
    tap({384, 512});
    EXPECT_TRUE(activated.empty());
}

// --- menus that must not claim --------------------------------------------------------------

struct NoClaimCase {
    const char* what;
    std::function<void(Node* grandparent, Layer* holder, Menu*, MenuItem*)> change;
    bool claims;
};

class MenuNoClaimTest : public MenuTest, public ::testing::WithParamInterface<NoClaimCase> {};

TEST_P(MenuNoClaimTest, TouchFallsThroughUnlessAShownEnabledItemIsHit) {
    const NoClaimCase& c = GetParam();
    Ptr<Below> below = Below::create(TouchMode::Single);
    scene->addChild(below);
    Ptr<Node> grandparent = Node::create();
    Ptr<Layer> holder = Layer::create();
    Ptr<MenuItemImage> a = item("A", kOnA);
    Ptr<Menu> m = Menu::create({a});
    scene->addChild(grandparent);
    grandparent->addChild(holder);
    holder->addChild(m);
    // The change is made once the whole chain of scene, grandparent, holder, menu and item is
    // attached, so the menu has to judge its own state and that of its ancestors when the press
    // comes.
    c.change(grandparent, holder, m, a);

    send(P::Began, kOnA);
    EXPECT_EQ(a->isSelected(), c.claims);
    send(P::Moved, kOnA);
    send(P::Ended, kOnA);

    EXPECT_EQ(activated, c.claims ? Strings{"A"} : Strings{});
    // A claimed touch leaves the layer below with nothing; an unclaimed one gives it the complete
    // gesture, move and lift included.
    EXPECT_EQ(below->heard, c.claims ? Strings{} : (Strings{"began#1", "moved#1", "ended#1"}));
}

// Hiding the parent or grandparent must stop the claim just as hiding the menu does. In the last
// row setTouchEnabled(true) undoes setEnabled(false), because the two switches move together.
INSTANTIATE_TEST_SUITE_P(
    MenuClaims, MenuNoClaimTest,
    ::testing::Values(
        NoClaimCase{"as made", [](Node*, Layer*, Menu*, MenuItem*) {}, true},
        NoClaimCase{"disabled item",
                    [](Node*, Layer*, Menu*, MenuItem* i) { i->setEnabled(false); }, false},
        NoClaimCase{"hidden item", [](Node*, Layer*, Menu*, MenuItem* i) { i->setVisible(false); },
                    false},
        NoClaimCase{"hidden menu", [](Node*, Layer*, Menu* m, MenuItem*) { m->setVisible(false); },
                    false},
        NoClaimCase{"hidden parent",
                    [](Node*, Layer* h, Menu*, MenuItem*) { h->setVisible(false); }, false},
        NoClaimCase{"hidden grandparent",
                    [](Node* g, Layer*, Menu*, MenuItem*) { g->setVisible(false); }, false},
        NoClaimCase{"disabled menu",
                    [](Node*, Layer*, Menu* m, MenuItem*) { m->setEnabled(false); }, false},
        NoClaimCase{"menu touches off",
                    [](Node*, Layer*, Menu* m, MenuItem*) { m->setTouchEnabled(false); }, false},
        NoClaimCase{"disabled and enabled again",
                    [](Node*, Layer*, Menu* m, MenuItem*) {
                        m->setEnabled(false);
                        m->setTouchEnabled(true);
                    },
                    true}),
    caseName<NoClaimCase>);

TEST_F(MenuTest, MenuTouchHidesItFromLayersBelowWhileATapAsideReachesThem) {
    // The order from bottom to top is multi, single, the menu, above. The menu swallows what it
    // claims, so the two layers beneath hear nothing in either mode, while above, added later,
    // still hears the touch.
    Ptr<Below> single = Below::create(TouchMode::Single), multi = Below::create(TouchMode::Multi);
    scene->addChild(multi);
    scene->addChild(single);
    scene->addChild(Menu::create({item("A", kOnA)}));
    Ptr<Below> above = Below::create(TouchMode::Multi);
    scene->addChild(above);

    send(P::Began, kOnA);
    send(P::Moved, kAside);  // leaving the item keeps the touch the menu's
    send(P::Moved, kOnA);
    send(P::Ended, kOnA);
    EXPECT_EQ(activated, (Strings{"A"}));
    EXPECT_TRUE(single->heard.empty());
    EXPECT_TRUE(multi->heard.empty());
    EXPECT_EQ(above->heard, (Strings{"began#1", "moved#1", "moved#1", "ended#1"}));

    send(P::Began, kAside, 2);
    send(P::Moved, kOnA, 2);  // sliding onto an item does not hand the touch to the menu
    send(P::Ended, kOnA, 2);
    EXPECT_EQ(activated, (Strings{"A"}));
    // Both lower layers hear touch 2: Below accepts a press without swallowing it, so single does
    // not hide it from multi.
    EXPECT_EQ(single->heard, (Strings{"began#2", "moved#2", "ended#2"}));
    EXPECT_EQ(multi->heard, (Strings{"began#2", "moved#2", "ended#2"}));
}

TEST_F(MenuTest, SecondFingerOnAnItemIsSwallowedAndPressesNothing) {
    Ptr<Below> below = Below::create(TouchMode::Single);
    scene->addChild(below);
    Ptr<MenuItemImage> a = item("A", kOnA), b = item("B", kOnB);
    Ptr<Menu> m = Menu::create({a, b});
    scene->addChild(m);

    send(P::Began, kOnA, 1);
    // B is hit while the first finger holds A, so the menu claims touch 2, keeping it from the
    // layer below, but leaves A selected. The lift of touch 2 on B then activates nothing.
    send(P::Began, kOnB, 2);
    EXPECT_EQ(nameOf(m->selectedItem()), "A");
    send(P::Ended, kOnB, 2);
    send(P::Began, kAside, 3);  // aside from the items it is the layer's
    send(P::Ended, kAside, 3);
    EXPECT_TRUE(activated.empty());
    send(P::Ended, kOnA, 1);

    EXPECT_EQ(activated, (Strings{"A"}));
    EXPECT_EQ(below->heard, (Strings{"began#3", "ended#3"}));
}

// --- switching a menu off while a finger is on it -------------------------------------------

struct MenuOffCase {
    const char* what;
    std::function<void(Node* scene, Menu*)> off;
    std::function<void(Node* scene, Menu*)> on;
};

class MenuOffMidTouchTest : public MenuTest, public ::testing::WithParamInterface<MenuOffCase> {};

TEST_P(MenuOffMidTouchTest, PressedItemIsReleasedAndNeverActivated) {
    const MenuOffCase& c = GetParam();
    Ptr<MenuItemImage> a = item("A", kOnA);
    Ptr<Menu> m = Menu::create({a});
    scene->addChild(m);

    send(P::Began, kOnA);
    ASSERT_TRUE(a->isSelected());
    c.off(scene, m);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->selectedItem(), nullptr);
    EXPECT_EQ(m->isEnabled(), m->isTouchEnabled());
    // The finger is still down through all of this. Its touch was dropped when the menu went off,
    // so neither this move nor the move and lift after switching on again may press the item.
    send(P::Moved, kOnA);
    c.on(scene, m);
    EXPECT_EQ(m->isEnabled(), m->isTouchEnabled());
    send(P::Moved, kOnA);
    send(P::Ended, kOnA);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(activated.empty());

    tap(kOnA, 2);
    EXPECT_EQ(activated, (Strings{"A"}));
}

INSTANTIATE_TEST_SUITE_P(
    MenuOff, MenuOffMidTouchTest,
    ::testing::Values(MenuOffCase{"disabled", [](Node*, Menu* m) { m->setEnabled(false); },
                                  [](Node*, Menu* m) { m->setEnabled(true); }},
                      MenuOffCase{"touches off", [](Node*, Menu* m) { m->setTouchEnabled(false); },
                                  [](Node*, Menu* m) { m->setTouchEnabled(true); }},
                      MenuOffCase{"disabled, touches on",
                                  [](Node*, Menu* m) { m->setEnabled(false); },
                                  [](Node*, Menu* m) { m->setTouchEnabled(true); }},
                      MenuOffCase{"removed and added back",
                                  [](Node*, Menu* m) { m->removeFromParent(); },
                                  [](Node* s, Menu* m) { s->addChild(m); }}),
    caseName<MenuOffCase>);

TEST_F(MenuTest, MenuHiddenUnderTheFingerPressesNothing) {
    Ptr<MenuItemImage> a = item("A", kOnA);
    Ptr<Menu> m = Menu::create({a});
    scene->addChild(m);
    send(P::Began, kOnA);
    // Unlike the switch-off cases, the release is checked after the next move rather than right
    // after the call.
    m->setVisible(false);
    send(P::Moved, kOnA);
    EXPECT_FALSE(a->isSelected());
    send(P::Ended, kOnA);
    EXPECT_TRUE(activated.empty());
}

TEST_F(MenuTest, ItemRemovedUnderTheFingerIsNotActivated) {
    Ptr<MenuItemImage> a = item("A", kOnA);
    scene->addChild(Menu::create({a}));
    send(P::Began, kOnA);
    // The test still holds a, so the item is alive but no longer in the menu when the finger lifts
    // on its old place.
    a->removeFromParent();
    send(P::Ended, kOnA);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(activated.empty());
}

// --- callbacks that tear things down --------------------------------------------------------

struct Parts {
    Director& director;
    // Plain pointers let the table's functions reach these objects without keeping them alive;
    // owning ones would delay the item's death and upset the count.
    Scene* scene;
    Layer* holder;
    Menu* menu;
    MenuItem* item;
};

struct CallbackCase {
    const char* what;
    std::function<void(const Parts&)> act;
    int calls;      // two taps queued in one tick
    bool itemGone;  // freed by the end of that tick
};

class MenuCallbackTest : public MenuTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(MenuCallbackTest, CallbackMayTearDownWhatCalledIt) {
    const CallbackCase& c = GetParam();
    int calls = 0, deaths = 0;
    // The item's callback captures this by reference, so it sees the pointers filled in below by
    // the time a tap runs it.
    Parts parts{director(), scene, nullptr, nullptr, nullptr};
    {
        Ptr<CountedItem> i = CountedItem::create(
            [&](MenuItem*) {
                c.act(parts);
                ++calls;  // uses the callback's own captures after the teardown
            },
            &deaths);
        i->setPosition(kOnA);
        Ptr<Menu> m = Menu::create({i});
        Ptr<Layer> holder = Layer::create();
        holder->addChild(m);
        scene->addChild(holder);
        // These pointers stay valid after the block, where the local references end, because the
        // scene owns the layer, the layer the menu, and the menu the item.
        parts.holder = holder;
        parts.menu = m;
        parts.item = i;
    }
    scene = nullptr;  // the director alone holds the scene

    // Both taps are delivered within one tick, so the second meets whatever the first callback
    // left behind. The expected count is 2 if the item is still pressable, otherwise 1.
    for (int n = 0; n < 2; ++n) {
        director().queueTouch(P::Began, 1, kOnA);
        director().queueTouch(P::Ended, 1, kOnA);
    }
    ticks(1);

    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(deaths, c.itemGone ? 1 : 0);
    tap({384, 512});  // a later tap must reach nothing that was freed

    // The item counts its death through this test's locals, so it must go while they live.
    director().shutdown();
    EXPECT_EQ(deaths, 1);
}

// Rows that detach the item or replace the scene outright free it by the end of the tick. Clearing
// the callback or disabling leaves it alive but deaf to the second tap. The fade row also expects
// one call and no death: the old scene is still kept after the tick, yet takes no more taps.
INSTANTIATE_TEST_SUITE_P(
    MenuCallbacks, MenuCallbackTest,
    ::testing::Values(
        CallbackCase{"does nothing", [](const Parts&) {}, 2, false},
        CallbackCase{"removes the menu's layer",
                     [](const Parts& p) { p.holder->removeFromParent(); }, 1, true},
        CallbackCase{"removes the menu", [](const Parts& p) { p.menu->removeFromParent(); }, 1,
                     true},
        CallbackCase{"removes its item", [](const Parts& p) { p.item->removeFromParent(); }, 1,
                     true},
        CallbackCase{"empties the scene", [](const Parts& p) { p.scene->removeAllChildren(); }, 1,
                     true},
        CallbackCase{"clears its own callback",
                     [](const Parts& p) { p.item->setCallback(nullptr); }, 1, false},
        CallbackCase{"disables the menu", [](const Parts& p) { p.menu->setEnabled(false); }, 1,
                     false},
        CallbackCase{"disables its item", [](const Parts& p) { p.item->setEnabled(false); }, 1,
                     false},
        CallbackCase{"replaces the scene",
                     [](const Parts& p) { p.director.replaceScene(Scene::create()); }, 1, true},
        CallbackCase{
            "replaces the scene with a fade",
            [](const Parts& p) {
                p.director.replaceScene(Scene::create(), FadeTransition{0.2, colors::kBlack});
            },
            1, false}),
    caseName<CallbackCase>);

TEST_F(MenuTest, CallbackThatReplacesTheSceneHandsOverToTheNewOne) {
    Ptr<Scene> next = Scene::create();
    // The new scene's item lies at the same place as go, so a touch that leaked across the change
    // would activate it and show up in the list.
    next->addChild(Menu::create({item("next", kOnA)}));
    Ptr<MenuItemImage> go = MenuItemImage::create("play.png", "", [&](MenuItem*) {
        activated.push_back("go");
        director().replaceScene(next);
    });
    go->setPosition(kOnA);
    scene->addChild(Menu::create({go}));

    director().queueTouch(P::Began, 1, kOnA);
    director().queueTouch(P::Ended, 1, kOnA);
    director().queueTouch(P::Began, 2, kOnA);  // still meant for the old scene: dropped
    ticks(1);
    ASSERT_EQ(director().runningScene(), next.get());
    // This lift belongs to a press the new scene did not get, so it activates nothing; the tap
    // with id 3 is the first complete gesture there.
    send(P::Ended, kOnA, 2);
    EXPECT_EQ(activated, (Strings{"go"}));
    tap(kOnA, 3);
    EXPECT_EQ(activated, (Strings{"go", "next"}));
}

}  // namespace
}  // namespace eng
