/*
 * Tests the actions without duration: Show, Hide, Place and CallFunc. Running one only queues it;
 * the effect comes on the next tick, in the order the actions were run, and then the action is
 * gone. Reversing and cloning are checked on their own.
 */
#include <gtest/gtest.h>

#include "tests/engine/actions/ActionTestSupport.h"

namespace eng {
namespace {

using test::ActionTest;

using InstantActions = ActionTest;

TEST_F(InstantActions, TakeEffectOnTheNextTickExactlyOnce) {
    int calls = 0;
    Node* seen = nullptr;
    // Hidden first, so that the effect of Show can be seen.
    node->setVisible(false);
    node->runAction(Show::create());
    node->runAction(Place::create({7, 9}));
    node->runAction(CallFunc::create([&] { ++calls; }));
    // CallFunc also accepts a function that takes the node, and passes it the node the action runs
    // on.
    node->runAction(CallFunc::create([&](Node* n) { seen = n; }));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(calls, 0);
    ticks(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->position(), Vec2(7, 9));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, node.get());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Once done they never run again: the game's later changes stay.
    node->setVisible(false);
    // Undoes what Show and Place did. An action still alive would set the old values again within
    // the next five ticks.
    node->setPosition(0, 0);
    ticks(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->position(), Vec2(0, 0));
}

TEST_F(InstantActions, HideAfterShowInTheSameTickLeavesItHidden) {
    node->runAction(Show::create());
    // Both run in the same tick, so the result depends only on their order; the other way round
    // the node would end up visible.
    node->runAction(Hide::create());
    ticks(1);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(InstantActions, ShowAndHideReverseEachOtherPlaceAndCallFuncStay) {
    const Ptr<Action> hide = Show::create()->reverse();
    const Ptr<Action> show = Hide::create()->reverse();
    const Ptr<Action> place = Place::create({1, 2})->reverse();
    EXPECT_TRUE(dynamic_cast<Hide*>(hide.get()));
    EXPECT_TRUE(dynamic_cast<Show*>(show.get()));
    EXPECT_TRUE(dynamic_cast<Place*>(place.get()));

    int calls = 0;
    // The reverse of a CallFunc calls the same function, so a callback in a reversed sequence
    // still happens.
    Ptr<Action> again = CallFunc::create([&] { ++calls; })->reverse();
    ASSERT_TRUE(again);
    node->runAction(again);
    ticks(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(InstantActions, CloneCallsTheSameFunctionOnItsOwnTarget) {
    std::vector<Node*> targets;
    Ptr<CallFunc> call = CallFunc::create([&](Node* n) { targets.push_back(n); });
    Ptr<Node> other = Node::create();
    // The second node has to be in the scene, because actions on a node outside it are paused and
    // its callback would never come.
    scene->addChild(other);
    node->runAction(call);
    // The clone shares the function but not the target. Each call must receive its own node, and
    // the node whose action was run first is called first.
    other->runAction(call->clone());
    ticks(1);
    EXPECT_EQ(targets, (std::vector<Node*>{node.get(), other.get()}));
}

}  // namespace
}  // namespace eng
