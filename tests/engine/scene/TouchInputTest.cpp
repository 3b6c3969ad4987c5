/*
 * Checks how touches queued on the director reach layers and menus: who is asked first, what
 * swallowing hides, and what happens when a layer, a point or a scene fails mid-touch. Probe
 * layers append what they hear to one log held by the fixture, so comparing that log with a list
 * of strings checks both the receivers and the order between them. A queued touch is delivered by
 * the next tick, so a test must tick before it reads the log. The parameterized suites run one
 * test body over tables of cases, whose `what` text describes each case in reports.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "tests/support/CaseNames.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// The switch has no default label, so a compiler that warns about unhandled enumerators points
// here when a phase is added. The "?" is reached only by a value outside the four listed.
const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

// Keeps a copy of the touch, so a test can still check its points after later events have moved
// the finger on.
struct Heard {
    std::string layer;
    TouchPhase phase;
    Touch touch;
    std::string summary() const {
        // Finger 1 going down on the layer "left" gives "left:began#1". The location is not part
        // of the text, so tests that care about it read `touch` directly.
        return layer + ":" + phaseName(phase) + "#" + std::to_string(touch.id);
    }
};

// A layer that writes down every touch event it hears into a shared log. Single-touch
// probes accept what `accepts` lets through; `onHeard` runs inside the handler.
class Probe : public Layer {
  public:
    // The constructor is private, so a probe always comes from here, initialised, given its mode
    // and already listening. The log is borrowed and must outlive every event the probe can hear.
    // A failed init gives null.
    static Ptr<Probe> create(std::string name, TouchMode mode, std::vector<Heard>* log) {
        Ptr<Probe> p(new Probe(std::move(name), log));
        if (!p->init()) return nullptr;
        p->setTouchMode(mode);
        p->setTouchEnabled(true);
        return p;
    }

    // Asked only by onTouchBegan, so it has no effect on a multi-touch probe. The default takes
    // every touch.
    std::function<bool(const Touch&)> accepts = [](const Touch&) { return true; };
    // May stay empty. It is called once for each touch, also when a multi-touch handler receives
    // several together.
    std::function<void(TouchPhase, const Touch&)> onHeard;

    bool onTouchBegan(const Touch& t) override {
        // Logged before `accepts` is asked, so a refused touch still leaves its began in the log.
        // Expected lists must include that entry.
        hear(TouchPhase::Began, t);
        return accepts(t);
    }
    void onTouchMoved(const Touch& t) override { hear(TouchPhase::Moved, t); }
    void onTouchEnded(const Touch& t) override { hear(TouchPhase::Ended, t); }
    void onTouchCancelled(const Touch& t) override { hear(TouchPhase::Cancelled, t); }
    void onTouchesBegan(const std::vector<Touch>& ts) override { hearAll(TouchPhase::Began, ts); }
    void onTouchesMoved(const std::vector<Touch>& ts) override { hearAll(TouchPhase::Moved, ts); }
    void onTouchesEnded(const std::vector<Touch>& ts) override { hearAll(TouchPhase::Ended, ts); }
    void onTouchesCancelled(const std::vector<Touch>& ts) override {
        hearAll(TouchPhase::Cancelled, ts);
    }

  private:
    Probe(std::string name, std::vector<Heard>* log) : name_(std::move(name)), log_(log) {}
    void hear(TouchPhase phase, const Touch& t) {
        // The entry goes in before the callback runs. If the callback switches the layer off, the
        // event that triggered it is therefore still on record.
        log_->push_back({name_, phase, t});
        if (onHeard) onHeard(phase, t);
    }
    // Writes one entry per touch, so the logs of single and multi listeners have the same shape
    // and can be compared the same way.
    void hearAll(TouchPhase phase, const std::vector<Touch>& ts) {
        for (const Touch& t : ts)
            hear(phase, t);
    }

    std::string name_;
    std::vector<Heard>* log_;
};

class TouchInputTest : public test::EngineFixture {
  protected:
    // Returns a plain pointer that owns nothing: the local Ptr ends here, and the parent keeps the
    // layer alive. A test that takes the layer out of the tree must hold its own Ptr.
    Probe* addProbe(Node* parent, std::string name, TouchMode mode, int z = 0) {
        Ptr<Probe> p = Probe::create(std::move(name), mode, &log);
        parent->addChild(p, z);
        return p.get();
    }
    // Only hands the event to the director. Use it when several events should fall into the same
    // tick, and tick afterwards.
    void queue(TouchPhase phase, int id, Vec2 at) { director().queueTouch(phase, id, at); }
    // Gives each event a tick of its own, so whatever a test changes between two sends happens
    // between deliveries and not during one.
    void send(TouchPhase phase, int id, Vec2 at) {
        queue(phase, id, at);
        ticks(1);
    }
    // The log of one layer, or of all when name is empty, as "layer:phase#id".
    std::vector<std::string> heard(const std::string& name = "") const {
        std::vector<std::string> out;
        for (const Heard& h : log) {
            if (name.empty() || h.layer == name) out.push_back(h.summary());
        }
        return out;
    }

    // One log for all probes of a test, whichever scene they are in, so the order of entries is
    // the order of delivery across layers.
    std::vector<Heard> log;
};

using Strings = std::vector<std::string>;

// Table cases print as what they say.
template <class Case>
requires requires(const Case& c) {
    // Limits the template below to types with a `what` member. Without this it would also compete
    // for the printing of unrelated types in this namespace.
    c.what;
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case structs.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

using test::caseName;

// --- who is asked first ---------------------------------------------------------------------

struct PlacedLayer {
    std::string name;
    // A named parent must stand earlier in the list, because the test looks it up with at(), which
    // throws on an unknown name.
    std::string parent;  // empty: the scene
    int z;
};

struct OrderCase {
    const char* what;
    std::vector<PlacedLayer> layers;        // added in this order
    std::vector<std::string> movedToSameZ;  // then given their own z again, in this order
    // Layer names with one space between them, for example "C B A" when C is asked first.
    std::string topmostFirst;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class TouchOrderTest : public TouchInputTest, public ::testing::WithParamInterface<OrderCase> {};

// All probes are multi listeners and none swallows, so a single began reaches each of them, and
// the log order is the order in which they were asked.
TEST_P(TouchOrderTest, ListenersAreAskedTopmostFirst) {
    const OrderCase& c = GetParam();
    std::map<std::string, Probe*> byName;
    for (const PlacedLayer& s : c.layers) {
        // The cast gives both arms of the conditional the same type, Node*. A scene pointer and a
        // probe pointer have no common type of their own.
        Node* parent = s.parent.empty() ? static_cast<Node*>(scene.get()) : byName.at(s.parent);
        byName[s.name] = addProbe(parent, s.name, TouchMode::Multi, s.z);
    }
    // Setting the z a layer already has must still count as arriving anew. With A and B both at 0,
    // doing this to A lifts it over B, and the expected order turns from "B A" into "A B".
    for (const std::string& n : c.movedToSameZ)
        byName.at(n)->setZOrder(byName.at(n)->zOrder());

    send(TouchPhase::Began, 1, {384, 512});

    // Joins the names with a space before all but the first, to match the form of `topmostFirst`.
    std::string order;
    for (const Heard& h : log)
        order += (order.empty() ? "" : " ") + h.layer;
    EXPECT_EQ(order, c.topmostFirst);
}

// Siblings rank by z, then by arrival, and a child's z counts only within its parent: negative
// lies below the parent, zero or more above. In the "stays inside" case C has z 5 under P, yet S,
// a later sibling of P at equal z, is over both: "S C P". In the mixed case the children 1, -1 and
// -2 give Hi, then P itself, then Mid, then Lo.
INSTANTIATE_TEST_SUITE_P(
    TouchOrder, TouchOrderTest,
    ::testing::Values(
        OrderCase{"equal z: the later arrival is on top",
                  {{"A", "", 0}, {"B", "", 0}, {"C", "", 0}},
                  {},
                  "C B A"},
        OrderCase{"higher z is on top of later arrivals",
                  {{"A", "", 2}, {"B", "", 1}, {"C", "", 0}},
                  {},
                  "A B C"},
        OrderCase{"negative z below a zero sibling", {{"A", "", 0}, {"B", "", -1}}, {}, "A B"},
        OrderCase{
            "negative-z child is below its parent", {{"P", "", 0}, {"C", "P", -1}}, {}, "P C"},
        OrderCase{"zero-z child is above its parent", {{"P", "", 0}, {"C", "P", 0}}, {}, "C P"},
        OrderCase{"a child stays inside its parent's place",
                  {{"P", "", 0}, {"C", "P", 5}, {"S", "", 0}},
                  {},
                  "S C P"},
        OrderCase{"grandchild above its negative-z parent, below the grandparent",
                  {{"P", "", 0}, {"C", "P", -1}, {"G", "C", 1}},
                  {},
                  "P G C"},
        OrderCase{"mixed children around the parent",
                  {{"P", "", 0}, {"Hi", "P", 1}, {"Lo", "P", -2}, {"Mid", "P", -1}},
                  {},
                  "Hi P Mid Lo"},
        OrderCase{"a new z-order is a new arrival", {{"A", "", 0}, {"B", "", 0}}, {"A"}, "A B"}),
    caseName<OrderCase>);

// --- single and multi listeners ---------------------------------------------------------------

TEST_F(TouchInputTest, SingleListenerHearsOnlyWhatItAcceptedMultiListenerHearsEverything) {
    // Added first at equal z, so it is asked last. That it still hears everything shows that
    // accepting a touch does not hide it from lower layers unless the layer swallows.
    addProbe(scene, "multi", TouchMode::Multi);
    addProbe(scene, "lower", TouchMode::Single);  // accepts every touch; nobody swallows
    Probe* left = addProbe(scene, "left", TouchMode::Single);
    // Splits the fingers by their first point: finger 1 begins at x 100 and is accepted, finger 2
    // at x 600 and is refused. "left" therefore logs the began of both but the rest of finger 1
    // only.
    left->accepts = [](const Touch& t) { return t.location.x < 384; };

    // Two fingers down at once, interleaved, all delivered within one tick.
    queue(TouchPhase::Began, 1, {100, 100});
    queue(TouchPhase::Began, 2, {600, 100});
    queue(TouchPhase::Moved, 1, {110, 120});
    queue(TouchPhase::Moved, 2, {610, 130});
    // Finger 2 lifts first although it came down second, so the expected ends read 2, then 1. A
    // delivery sorted by finger or grouped by touch would fail here.
    queue(TouchPhase::Ended, 2, {620, 140});
    queue(TouchPhase::Ended, 1, {120, 130});
    // One tick has to deliver all six events, one by one and in queue order.
    ticks(1);

    EXPECT_EQ(heard("left"),
              (Strings{"left:began#1", "left:began#2", "left:moved#1", "left:ended#1"}));
    EXPECT_EQ(heard("lower"), (Strings{"lower:began#1", "lower:began#2", "lower:moved#1",
                                       "lower:moved#2", "lower:ended#2", "lower:ended#1"}));
    EXPECT_EQ(heard("multi"), (Strings{"multi:began#1", "multi:began#2", "multi:moved#1",
                                       "multi:moved#2", "multi:ended#2", "multi:ended#1"}));
    // Each finger keeps its own start and previous point.
    const Heard* moved2 = nullptr;
    // Keeping a pointer into the vector is fine here, because nothing is appended to the log after
    // the tick.
    for (const Heard& h : log) {
        if (h.layer == "multi" && h.phase == TouchPhase::Moved && h.touch.id == 2) moved2 = &h;
    }
    ASSERT_NE(moved2, nullptr);
    EXPECT_EQ(moved2->touch.location, Vec2(610, 130));
    // This is finger 2's first move, so its previous point equals its start, (600, 100). Finger 1
    // moved just before it, and a previous point shared between fingers would show up here.
    EXPECT_EQ(moved2->touch.previousLocation, Vec2(600, 100));
    EXPECT_EQ(moved2->touch.startLocation, Vec2(600, 100));
    EXPECT_EQ(director().input().activeTouchCount(), 0u);
}

TEST_F(TouchInputTest, SwallowingLayerHidesItsTouchesFromLayersBelowOnly) {
    addProbe(scene, "below", TouchMode::Multi);
    Probe* grabber = addProbe(scene, "grabber", TouchMode::Single);
    // Swallowing applies only to touches this layer accepts. One it refuses goes on to the layers
    // below.
    grabber->setSwallowsTouches(true);
    // Asked once, when the touch begins. Touch 1 starts at y 900 and is taken, touch 2 starts at y
    // 100 and is refused.
    grabber->accepts = [](const Touch& t) { return t.location.y > 512; };
    addProbe(scene, "above", TouchMode::Multi);

    send(TouchPhase::Began, 1, {100, 900});
    send(TouchPhase::Moved, 1, {100, 300});  // leaving the area it accepted in changes nothing
    send(TouchPhase::Ended, 1, {100, 300});
    send(TouchPhase::Began, 2, {100, 100});
    send(TouchPhase::Ended, 2, {100, 100});

    // Touch 1 gives six entries, three each for "above" and "grabber" and none for "below". Touch
    // 2 gives five: all three layers hear it begin, but its end goes only to "above" and "below",
    // since "grabber" refused it.
    EXPECT_EQ(heard(),
              (Strings{"above:began#1", "grabber:began#1", "above:moved#1", "grabber:moved#1",
                       "above:ended#1", "grabber:ended#1", "above:began#2", "grabber:began#2",
                       "below:began#2", "above:ended#2", "below:ended#2"}));
}

// --- switching touches off mid-touch ---------------------------------------------------------

enum class SwitchOff { InsideMovedHandler, BetweenTicks, LeavesTheScene, ChangesMode };

// Pairs the mode the layer has when the touch begins with the way it stops listening to that
// touch.
struct SwitchOffCase {
    const char* what;
    TouchMode mode;
    SwitchOff how;
};

class TouchSwitchOffTest : public TouchInputTest,
                           public ::testing::WithParamInterface<SwitchOffCase> {};

// The layer drops out during touch 1, listens again before that touch ends, and then gets a fresh
// touch 2. Once dropped, touch 1 must stay lost to it, while touch 2 must arrive in whichever mode
// the layer has by then.
TEST_P(TouchSwitchOffTest, LayerNeverHearsTheRestOfThatTouch) {
    const SwitchOffCase& c = GetParam();
    addProbe(scene, "witness", TouchMode::Multi);
    // Held by a Ptr of its own, since the removal case takes the layer out of its parent and adds
    // it back later.
    Ptr<Probe> layer = addProbe(scene, "layer", c.mode);
    const TouchMode otherMode = c.mode == TouchMode::Single ? TouchMode::Multi : TouchMode::Single;
    auto switchOff = [&] {
        switch (c.how) {
            case SwitchOff::InsideMovedHandler:
            case SwitchOff::BetweenTicks:
                layer->setTouchEnabled(false);
                break;
            case SwitchOff::LeavesTheScene:
                layer->removeFromParent();
                break;
            case SwitchOff::ChangesMode:
                layer->setTouchMode(otherMode);
                break;
        }
    };
    if (c.how == SwitchOff::InsideMovedHandler) {
        // Here the layer is switched off while its own handler is still on the stack, in the
        // middle of a delivery. Testing the phase leaves the began alone, so the switch happens at
        // the first move.
        layer->onHeard = [&](TouchPhase phase, const Touch&) {
            if (phase == TouchPhase::Moved) switchOff();
        };
    }

    send(TouchPhase::Began, 1, {100, 100});
    // In the other three cases the change falls between the began and the first move, with no
    // delivery running.
    if (c.how != SwitchOff::InsideMovedHandler) switchOff();
    send(TouchPhase::Moved, 1, {110, 110});
    // Listening again before the touch ends does not bring it back.
    layer->onHeard = nullptr;
    if (c.how == SwitchOff::LeavesTheScene) scene->addChild(layer);
    // Needed after the two setTouchEnabled(false) cases. In the mode change case the layer was
    // never disabled, and it keeps the new mode for touch 2.
    layer->setTouchEnabled(true);
    send(TouchPhase::Moved, 1, {120, 120});
    send(TouchPhase::Ended, 1, {130, 130});
    // A new touch is heard as usual.
    send(TouchPhase::Began, 2, {200, 200});
    send(TouchPhase::Ended, 2, {200, 200});

    Strings expected{"layer:began#1"};
    // The handler case has one entry more, because the probe logs the move before its callback
    // switches it off. No case expects a cancelled entry.
    if (c.how == SwitchOff::InsideMovedHandler) expected.push_back("layer:moved#1");
    expected.insert(expected.end(), {"layer:began#2", "layer:ended#2"});
    EXPECT_EQ(heard("layer"), expected);
    // Everybody else still hears the whole touch.
    EXPECT_EQ(heard("witness"), (Strings{"witness:began#1", "witness:moved#1", "witness:moved#1",
                                         "witness:ended#1", "witness:began#2", "witness:ended#2"}));
}

// Both modes are run through each of the four ways to stop, as the two modes are delivered through
// different handlers.
INSTANTIATE_TEST_SUITE_P(
    TouchMidTouch, TouchSwitchOffTest,
    ::testing::Values(
        SwitchOffCase{"single, off in its moved handler", TouchMode::Single,
                      SwitchOff::InsideMovedHandler},
        SwitchOffCase{"multi, off in its moved handler", TouchMode::Multi,
                      SwitchOff::InsideMovedHandler},
        SwitchOffCase{"single, off between ticks", TouchMode::Single, SwitchOff::BetweenTicks},
        SwitchOffCase{"multi, off between ticks", TouchMode::Multi, SwitchOff::BetweenTicks},
        SwitchOffCase{"single, removed and added back", TouchMode::Single,
                      SwitchOff::LeavesTheScene},
        SwitchOffCase{"multi, removed and added back", TouchMode::Multi, SwitchOff::LeavesTheScene},
        SwitchOffCase{"single, switched to multi", TouchMode::Single, SwitchOff::ChangesMode},
        SwitchOffCase{"multi, switched to single", TouchMode::Multi, SwitchOff::ChangesMode}),
    caseName<SwitchOffCase>);

// When the swallower stops listening mid-touch, the layers below must not start hearing the
// rest of the touch it hid from them.
TEST_F(TouchInputTest, SwallowedTouchStaysHiddenWhenTheSwallowerStopsListening) {
    addProbe(scene, "below", TouchMode::Multi);
    Probe* grabber = addProbe(scene, "grabber", TouchMode::Single);
    grabber->setSwallowsTouches(true);

    send(TouchPhase::Began, 1, {100, 100});
    // Happens after the began was swallowed, so "below" has heard nothing of this touch. A move or
    // an end reaching it now would have no began before it.
    grabber->setTouchEnabled(false);
    send(TouchPhase::Moved, 1, {110, 110});
    send(TouchPhase::Ended, 1, {120, 120});

    // The began is the whole log: the grabber is off for the rest, and the touch stays hidden from
    // "below".
    EXPECT_EQ(heard(), (Strings{"grabber:began#1"}));
}

// --- points the host should not send --------------------------------------------------------

struct BadPointCase {
    const char* what;
    Vec2 point;
    bool dropped;    // non-finite: dropped with a log line
    // Not read when `dropped` is true, so those cases leave it empty.
    Vec2 clampedTo;  // otherwise delivered, clamped
};

class TouchBadPointTest : public TouchInputTest,
                          public ::testing::WithParamInterface<BadPointCase> {};

// A menu item fills the frame above a listening probe, so a bad point wrongly taken as inside the
// frame would press it. The touch must either vanish with a log line or arrive clamped to a point
// that still misses the item.
TEST_P(TouchBadPointTest, NothingIsHitAndNothingBreaks) {
    const BadPointCase& c = GetParam();
    picture("frame.png", 768, 1024);
    addProbe(scene, "below", TouchMode::Multi);
    int activations = 0;
    Ptr<MenuItemImage> item =
        MenuItemImage::create("frame.png", "", [&](MenuItem*) { ++activations; });
    item->setPosition(384, 512);  // covers the whole frame, edges included
    Ptr<Menu> menu = Menu::create({item});
    scene->addChild(menu);

    // Starts after the setup, so the line counts below cover the three touch events alone.
    test::LogCapture logs;
    send(TouchPhase::Began, 1, c.point);
    // Checked right after the began, since a wrong press could be gone again by the end of the
    // touch.
    EXPECT_EQ(menu->selectedItem(), nullptr);
    send(TouchPhase::Moved, 1, c.point);
    send(TouchPhase::Ended, 1, c.point);

    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(item->isSelected());
    if (c.dropped) {
        EXPECT_TRUE(heard().empty());
        // One line for each of the three dropped events, began, moved and ended.
        EXPECT_EQ(logs.lines.size(), 3u);
        EXPECT_TRUE(logs.contains("non-finite"));
    } else {
        // The menu lies above this probe but does not hold the touch back, because the clamped
        // point is outside its item.
        EXPECT_EQ(heard(), (Strings{"below:began#1", "below:moved#1", "below:ended#1"}));
        for (const Heard& h : log)
            EXPECT_EQ(h.touch.location, c.clampedTo) << h.summary();
        // Clamping is silent, unlike dropping.
        EXPECT_TRUE(logs.lines.empty());
    }
    EXPECT_EQ(director().input().activeTouchCount(), 0u);
}

// A NaN compares false with every bound, so a plain clamp would let it through. That is why it
// needs cases of its own, for each axis.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

// Each axis is clamped by itself to 1e7 either way: (-1e30, 512) arrives as (-1e7, 512), its y
// untouched. The largest float is huge but still finite, so it is clamped and not dropped. One bad
// axis is enough to drop a point.
INSTANTIATE_TEST_SUITE_P(
    TouchPoints, TouchBadPointTest,
    ::testing::Values(BadPointCase{"NaN x", {kNaN, 10}, true, {}},
                      BadPointCase{"NaN y", {10, kNaN}, true, {}},
                      BadPointCase{"NaN both", {kNaN, kNaN}, true, {}},
                      BadPointCase{"plus infinity", {kInf, 10}, true, {}},
                      BadPointCase{"minus infinity", {10, -kInf}, true, {}},
                      BadPointCase{"huge positive", {1e30f, 1e30f}, false, {1e7f, 1e7f}},
                      BadPointCase{"huge negative", {-1e30f, 512}, false, {-1e7f, 512}},
                      BadPointCase{"largest floats", {kMax, -kMax}, false, {1e7f, -1e7f}}),
    caseName<BadPointCase>);

// An end the host lost (here: sent at NaN and dropped) must not leave an item pressed for
// ever: the same finger's next began cancels the old touch first.
TEST_F(TouchInputTest, LostEndIsCancelledByTheSameFingersNextBegan) {
    picture("button.png", 100, 100);
    int activations = 0;
    Ptr<MenuItemImage> item =
        MenuItemImage::create("button.png", "", [&](MenuItem*) { ++activations; });
    // The picture is 100 by 100 and centred here, so the button spans 150 to 250 on both axes. The
    // point (600, 600) used later is well outside.
    item->setPosition(200, 200);
    Ptr<Menu> menu = Menu::create({item});
    scene->addChild(menu);
    // Lies over the menu and swallows nothing, so it records the sequence of events without
    // keeping the menu from its touches.
    addProbe(scene, "above", TouchMode::Multi);

    test::LogCapture logs;
    send(TouchPhase::Began, 1, {200, 200});
    send(TouchPhase::Ended, 1, {kNaN, kNaN});
    // Confirms the stuck state first: with its end dropped, the touch still holds the item
    // pressed.
    EXPECT_TRUE(item->isSelected());
    send(TouchPhase::Began, 1, {600, 600});
    // The new began misses the button, so the item can only have been released by the cancel of
    // the old touch.
    EXPECT_FALSE(item->isSelected());
    send(TouchPhase::Ended, 1, {600, 600});

    EXPECT_EQ(activations, 0);
    // The cancelled entry comes before the second began, both from the same tick. A layer thus
    // never sees a finger go down twice without a close between.
    EXPECT_EQ(heard(),
              (Strings{"above:began#1", "above:cancelled#1", "above:began#1", "above:ended#1"}));
    // The menu is free to press again.
    send(TouchPhase::Began, 2, {200, 200});
    send(TouchPhase::Ended, 2, {200, 200});
    // Proves that the menu let go of the lost touch: a normal press and release now activates the
    // item once.
    EXPECT_EQ(activations, 1);
}

// --- touches across a scene change --------------------------------------------------------

struct ReplaceCase {
    const char* what;
    bool fade;
};

class TouchAcrossSceneTest : public TouchInputTest,
                             public ::testing::WithParamInterface<ReplaceCase> {};

// A touch begins on the old scene and goes on while and after the scene is replaced. Neither the
// old listeners nor the new ones may hear any more of it, and the old menu must release its item
// without activating it.
TEST_P(TouchAcrossSceneTest, TouchBegunOnTheOldSceneReachesNobodyAfterward) {
    picture("button.png", 100, 100);
    int activations = 0;
    Ptr<MenuItemImage> item =
        MenuItemImage::create("button.png", "", [&](MenuItem*) { ++activations; });
    item->setPosition(100, 100);
    scene->addChild(Menu::create({item}));  // under the probes, which do not swallow
    addProbe(scene, "oldSingle", TouchMode::Single);
    addProbe(scene, "oldMulti", TouchMode::Multi);
    Ptr<Scene> next = Scene::create();
    // These probes write into the same log, so a touch leaking into the new scene would show up in
    // the full comparison below.
    addProbe(next, "newSingle", TouchMode::Single);
    addProbe(next, "newMulti", TouchMode::Multi);

    send(TouchPhase::Began, 1, {100, 100});
    // Makes sure the menu really holds the touch. Otherwise the later checks on the item would
    // pass without testing anything.
    ASSERT_TRUE(item->isSelected());
    if (GetParam().fade)
        director().replaceScene(next, FadeTransition{0.5, colors::kBlack});
    else
        director().replaceScene(next);
    scene = nullptr;  // the director holds the old scene alone now
    // Sent before the second that lets a fade finish, so the fade case also covers a move arriving
    // during the change.
    send(TouchPhase::Moved, 1, {110, 110});
    // Longer than the 0.5 second fade, so from here on both cases have only the new scene.
    seconds(1);
    ASSERT_FALSE(director().isInTransition());
    send(TouchPhase::Moved, 1, {120, 120});
    send(TouchPhase::Ended, 1, {130, 130});

    // Only the two begans are expected: the old probes get no cancelled entry either.
    EXPECT_EQ(heard(), (Strings{"oldMulti:began#1", "oldSingle:began#1"}));
    EXPECT_EQ(activations, 0);
    // The item is still alive through the Ptr above, even if its scene is gone, so its state can
    // be read here.
    EXPECT_FALSE(item->isSelected());
    // The new scene hears its own touches.
    send(TouchPhase::Began, 2, {100, 100});
    // Filtered by layer name, because the log still holds the entries of the first touch.
    EXPECT_EQ(heard("newMulti"), (Strings{"newMulti:began#2"}));
    EXPECT_EQ(heard("newSingle"), (Strings{"newSingle:began#2"}));
}

INSTANTIATE_TEST_SUITE_P(TouchReplace, TouchAcrossSceneTest,
                         ::testing::Values(ReplaceCase{"at once", false},
                                           ReplaceCase{"with a fade", true}),
                         caseName<ReplaceCase>);

}  // namespace
}  // namespace eng
