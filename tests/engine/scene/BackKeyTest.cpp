/*
 * Sends back keys through the director's queue and checks which layers hear them and in what
 * order. A press is queued first and handed out on the next tick, topmost layer first, to the
 * layers of the running scene that have the key enabled at that moment. Probe layers add their
 * names to one shared string, so a whole delivery compares as a single text such as "top bottom".
 * The tests change switches, layers and scenes before or during a delivery to see who still gets
 * the key.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/support/CaseNames.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// GoogleTest finds this printer through the namespace of the case types and shows a failing case
// by its words instead of raw bytes. The constraint limits it to types with a member of that name,
// so other types keep their usual printing.
template <class Case>
requires requires(const Case& c) {
    c.what;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

using test::caseName;

// Notes its name in a shared log when the back key reaches it; `onBack` runs inside.
class BackProbe : public Layer {
  public:
    // The string is borrowed, not owned, and is written when the key arrives. A layer whose init
    // fails is given back as null and dies with the local pointer.
    static Ptr<BackProbe> create(std::string name, std::string* log) {
        Ptr<BackProbe> p(new BackProbe(std::move(name), log));
        return p->init() ? p : nullptr;
    }
    // The name is noted before the handler runs, so a probe that switches itself off is still on
    // record. A space goes in front of later names, not the first.
    void onBackKey() override {
        *log_ += (log_->empty() ? "" : " ") + name_;
        if (onBack) onBack();
    }
    std::function<void()> onBack;

  private:
    BackProbe(std::string name, std::string* log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    std::string* log_;
};

class BackKeyTest : public test::EngineFixture {
  protected:
    // The raw pointer is good while the parent keeps the child. Tests that take a probe off its
    // parent hold it in a Ptr instead.
    BackProbe* add(Node* parent, std::string name, int z = 0, bool backKey = true) {
        Ptr<BackProbe> p = BackProbe::create(std::move(name), &log);
        p->setBackKeyEnabled(backKey);
        parent->addChild(p, z);
        return p.get();
    }
    // Presses the back key once and returns who heard it, topmost first.
    std::string press() {
        log.clear();
        // Queueing alone delivers nothing; the tick hands the key out, so the log is complete when
        // it returns.
        director().queueBackKey();
        ticks(1);
        return log;
    }

    std::string log;
};

struct ListenerCase {
    const char* what;
    std::vector<std::string> enabled;
    std::vector<std::string> touchesOn;
    std::string heard;
};

class BackKeyListenersTest : public BackKeyTest,
                             public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(BackKeyListenersTest, ReachesEveryEnabledListenerTopmostFirst) {
    const ListenerCase& c = GetParam();
    // Draw order: D (under its parent A), A, C, B.
    std::map<std::string, BackProbe*> layers;
    // A and C share order 0 and C is added later, so C lies above A; B has order 1 and tops both;
    // D has order -1 and lies below its own parent. From the top down that reads B C A D. All
    // start switched off, so a case names exactly the layers that listen.
    layers["A"] = add(scene, "A", 0, false);
    layers["B"] = add(scene, "B", 1, false);
    layers["C"] = add(scene, "C", 0, false);
    // A must be in the map by now, since square brackets on a missing name would give a null
    // parent.
    layers["D"] = add(layers["A"], "D", -1, false);
    for (const std::string& n : c.enabled)
        layers.at(n)->setBackKeyEnabled(true);
    for (const std::string& n : c.touchesOn)
        layers.at(n)->setTouchEnabled(true);

    EXPECT_EQ(press(), c.heard);
}

// Two rows switch touches on for layers whose back key is off, to show that neither switch works
// for the other. The row with D alone shows that a silent parent does not shut out its child.
INSTANTIATE_TEST_SUITE_P(BackKeyListeners, BackKeyListenersTest,
                         ::testing::Values(ListenerCase{"all", {"A", "B", "C", "D"}, {}, "B C A D"},
                                           ListenerCase{"none", {}, {"A", "B", "C", "D"}, ""},
                                           ListenerCase{"some", {"A", "D"}, {}, "A D"},
                                           ListenerCase{"child without its parent", {"D"}, {}, "D"},
                                           ListenerCase{
                                               "touches have no say", {"B"}, {"A", "C"}, "B"}),
                         caseName<ListenerCase>);

TEST_F(BackKeyTest, SwitchesTakeEffectWhenTheKeyIsDeliveredNotWhenItIsPressed) {
    BackProbe* a = add(scene, "A");
    BackProbe* b = add(scene, "B", 0, false);
    EXPECT_EQ(press(), "A");

    b->setBackKeyEnabled(true);
    a->setBackKeyEnabled(false);
    EXPECT_EQ(press(), "B");

    // Queued now, delivered at the next tick: the switches set in between count.
    log.clear();
    director().queueBackKey();
    a->setBackKeyEnabled(true);
    b->setBackKeyEnabled(false);
    ticks(1);
    // When the key was queued B was on and A was off, so a list of listeners made at that moment
    // would have given "B".
    EXPECT_EQ(log, "A");
}

TEST_F(BackKeyTest, HandlerCanSwitchOffOrRemoveTheListenersBelowIt) {
    BackProbe* bottom = add(scene, "bottom");
    // Holding the probe here keeps it alive after the handler takes it off its parent.
    Ptr<BackProbe> middle = add(scene, "middle");
    BackProbe* top = add(scene, "top");
    // Both lower layers were listening when the delivery began, so hearing "top" alone means the
    // switch and the parent are looked at again before each call.
    top->onBack = [&] {
        bottom->setBackKeyEnabled(false);
        middle->removeFromParent();
    };
    EXPECT_EQ(press(), "top");

    // Switching itself off does not stop the delivery under way: bottom still hears the first
    // press, and the second skips top. The middle probe stays removed throughout.
    top->onBack = [&] { top->setBackKeyEnabled(false); };
    bottom->setBackKeyEnabled(true);
    EXPECT_EQ(press(), "top bottom");
    EXPECT_EQ(press(), "bottom");
}

TEST_F(BackKeyTest, LayerOutsideTheRunningSceneNeverHearsIt) {
    // Both probes have the key enabled. One sits in a scene that is not running and the other has
    // no parent, and either is enough to keep the key away.
    Ptr<Scene> other = Scene::create();
    add(other, "elsewhere");
    Ptr<BackProbe> removed = add(scene, "removed");
    removed->removeFromParent();
    EXPECT_EQ(press(), "");
}

struct SceneChangeCase {
    const char* what;
    bool fade;
};

class BackKeySceneChangeTest : public BackKeyTest,
                               public ::testing::WithParamInterface<SceneChangeCase> {};

TEST_P(BackKeySceneChangeTest, IgnoredWhileTheSceneIsChanging) {
    add(scene, "old");
    Ptr<Scene> next = Scene::create();
    add(next, "new");
    // The cast relies on the probe being the scene's first child, so the fixture's scene must
    // start without children.
    BackProbe* old = static_cast<BackProbe*>(scene->children().at(0).get());
    old->onBack = [&] {
        if (GetParam().fade)
            director().replaceScene(next, FadeTransition{0.5, colors::kBlack});
        else
            director().replaceScene(next);
    };

    // The second press of the tick comes while the replacement is pending.
    log.clear();
    // The first press makes the old layer ask for the new scene, and from then on input is
    // dropped. If the second press got through, the log would read "old old".
    director().queueBackKey();
    director().queueBackKey();
    ticks(1);
    EXPECT_EQ(log, "old");

    if (GetParam().fade) {
        ASSERT_TRUE(director().isInTransition());
        // The half-second fade is tested right after its start and about half-way, then given a
        // full second to end.
        EXPECT_EQ(press(), "");
        seconds(0.25);
        EXPECT_EQ(press(), "");
        seconds(1);
        ASSERT_FALSE(director().isInTransition());
    }
    // Without a fade the new scene hears the key on the very next tick.
    EXPECT_EQ(press(), "new");
}

INSTANTIATE_TEST_SUITE_P(BackKeySceneChange, BackKeySceneChangeTest,
                         ::testing::Values(SceneChangeCase{"at once", false},
                                           SceneChangeCase{"with a fade", true}),
                         caseName<SceneChangeCase>);

}  // namespace
}  // namespace eng
