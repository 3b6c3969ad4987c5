#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

using test::EngineFixture;

constexpr float kTol = 1e-3f;

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTol);
    EXPECT_NEAR(actual.y, expected.y, kTol);
}

void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), kTol);
    EXPECT_NEAR(actual.minY(), expected.minY(), kTol);
    EXPECT_NEAR(actual.size.width, expected.size.width, kTol);
    EXPECT_NEAR(actual.size.height, expected.size.height, kTol);
}

class NodeTransform : public EngineFixture {};

TEST_F(NodeTransform, AnchorLandsOnPosition) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    expectNear(n->boundingBox(), {150, 275, 100, 50});
    expectNear(n->convertToWorldSpace({50, 25}), {200, 300});
}

struct TransformCase {
    const char* name;
    Vec2 anchor;
    Vec2 scale;
    float rotation;
    Rect expectedBox;
};

class NodeBoundingBox : public EngineFixture,
                        public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeBoundingBox, MatchesContentUnderNodeToParent) {
    const TransformCase& c = GetParam();
    auto n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint(c.anchor);
    n->setScale(c.scale.x, c.scale.y);
    n->setRotation(c.rotation);
    n->setPosition(100, 100);
    expectNear(n->boundingBox(), c.expectedBox);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeBoundingBox,
    ::testing::Values(TransformCase{"plain", {0, 0}, {1, 1}, 0, {100, 100, 40, 20}},
                      TransformCase{"centred", {0.5f, 0.5f}, {1, 1}, 0, {80, 90, 40, 20}},
                      TransformCase{"scaled", {0.5f, 0.5f}, {2, 0.5f}, 0, {60, 95, 80, 10}},
                      TransformCase{"flipped", {0, 0}, {-1, 1}, 0, {60, 100, 40, 20}},
                      // Clockwise by 90 in y-up: +x points down, +y points right.
                      TransformCase{"turned", {0, 0}, {1, 1}, 90, {100, 60, 20, 40}},
                      TransformCase{"zero scale", {0.5f, 0.5f}, {0, 0}, 0, {100, 100, 0, 0}}),
    [](const auto& param_info) {
        std::string n = param_info.param.name;
        for (char& ch : n)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(NodeTransform, WorldAndNodeSpaceAreInverse) {
    auto parent = Node::create();
    parent->setPosition(50, 60);
    parent->setRotation(30);
    parent->setScale(1.5f, 0.75f);
    auto child = Node::create();
    child->setPosition(10, 20);
    child->setRotation(-45);
    parent->addChild(child);
    scene->addChild(parent);
    const Vec2 local{7, -3};
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace(local)), local);
}

// The activities squeeze their layer vertically toward its centre; what sits at the top
// edge must move to where the frame-sized rule puts it, for hit tests and drawing alike.
TEST_F(NodeTransform, SqueezedLayerMovesTopEdgeChildTowardCentre) {
    auto layer = Layer::create();
    scene->addChild(layer);
    layer->setScaleY(0.7f);
    auto child = Node::create();
    child->setContentSize({100, 40});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(384, 1024);
    layer->addChild(child);

    // 512 + (1024 − 512) × 0.7 = 870.4
    expectNear(child->convertToWorldSpace({50, 20}), {384, 870.4f});
    const Rect box = layer->nodeToParentTransform().applyRect(child->boundingBox());
    expectNear(box, {334, 870.4f - 14, 100, 28});
    expectNear(child->convertToNodeSpace({384, 870.4f}), {50, 20});
    expectNear(layer->convertToNodeSpace({384, 870.4f}), {384, 1024});
}

TEST_F(NodeTransform, FrameSizedNodesPlaceTheirCornerAtThePosition) {
    auto layer = Layer::create();
    layer->setPosition(0, -70);
    EXPECT_EQ(layer->contentSize(), (Size{768, 1024}));
    expectNear(layer->boundingBox(), {0, -70, 768, 1024});
    layer->setScale(0.5f);
    // Scaling squeezes toward the centre, which stays where it was.
    expectNear(layer->boundingBox(), {192, 186, 384, 512});
}

TEST_F(NodeTransform, SpriteTakesItsPicturesSize) {
    picture("a.png", 30, 40);
    picture("b.png", 64, 16);
    auto s = Sprite::create("a.png");
    EXPECT_EQ(s->contentSize(), (Size{30, 40}));
    s->setTexture("b.png");
    EXPECT_EQ(s->contentSize(), (Size{64, 16}));
    EXPECT_EQ(s->fileName(), "b.png");
}

TEST_F(NodeTransform, MissingPictureGivesPlaceholderNotNull) {
    test::LogCapture log;
    auto s = Sprite::create("no such picture.png");
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->texture());
    EXPECT_TRUE(s->texture()->isPlaceholder());
    EXPECT_TRUE(log.contains("no such picture.png"));
    auto again = Sprite::create("no such picture.png");
    const auto errors = std::count_if(log.lines.begin(), log.lines.end(),
                                      [](const auto& l) { return l.level == LogLevel::Error; });
    EXPECT_EQ(errors, 1) << "a missing picture is reported once";
}

class NodeTree : public EngineFixture {};

TEST_F(NodeTree, ChildrenDrawInZThenArrivalOrder) {
    auto parent = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    parent->addChild(d, 0);
    std::vector<Node*> order;
    for (auto& k : parent->children())
        order.push_back(k.get());
    EXPECT_EQ(order, (std::vector<Node*>{b.get(), d.get(), a.get(), c.get()}));

    // Reordering to the same z moves the child behind its equals: a new arrival order.
    parent->reorderChild(a, 1);
    order.clear();
    for (auto& k : parent->children())
        order.push_back(k.get());
    EXPECT_EQ(order, (std::vector<Node*>{b.get(), d.get(), c.get(), a.get()}));
}

TEST_F(NodeTree, TagsAndNamesFindChildren) {
    auto parent = Node::create();
    auto a = Node::create();
    a->setName("hand");
    parent->addChild(a, 0, 5000);
    EXPECT_EQ(parent->childByTag(5000), a.get());
    EXPECT_EQ(parent->childByName("hand"), a.get());
    EXPECT_EQ(parent->childByTag(5001), nullptr);
    parent->removeChildByTag(5000);
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(NodeTree, RejectsSecondParentAndCycles) {
    test::LogCapture log;
    auto p1 = Node::create(), p2 = Node::create(), child = Node::create();
    p1->addChild(child);
    p2->addChild(child);
    EXPECT_EQ(child->parent(), p1.get());
    child->addChild(p1);
    EXPECT_EQ(p1->parent(), nullptr);
    p1->addChild(nullptr);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(NodeTree, RunningFollowsTheScene) {
    auto parent = Node::create(), child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
}

// A node that counts its own destruction.
class Mortal : public Node {
  public:
    static Ptr<Mortal> create(int& gone) {
        Ptr<Mortal> n(new Mortal(gone));
        n->init();
        return n;
    }
    ~Mortal() override { ++gone_; }

  private:
    explicit Mortal(int& gone) : gone_(gone) {}
    int& gone_;
};

TEST_F(NodeTree, ParentOwnsChildren) {
    int gone = 0;
    {
        auto parent = Mortal::create(gone);
        auto child = Mortal::create(gone);
        Node* raw = child.get();
        parent->addChild(child);
        EXPECT_EQ(raw->refCount(), 2);
        child = nullptr;
        EXPECT_EQ(gone, 0) << "the parent keeps its child alive";
        EXPECT_EQ(raw->refCount(), 1);
        EXPECT_EQ(raw->parent(), parent.get());

        // Taken away from its parent, a child nobody else holds goes at once.
        auto second = Mortal::create(gone);
        parent->addChild(second);
        second = nullptr;
        parent->removeAllChildren(true);
        EXPECT_EQ(gone, 2);
        EXPECT_EQ(parent->childCount(), 0u);
    }
    EXPECT_EQ(gone, 3) << "the parent goes when its last holder lets go";
}

}  // namespace
}  // namespace eng
