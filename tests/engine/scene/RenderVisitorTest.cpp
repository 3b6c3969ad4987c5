#include <gtest/gtest.h>

#include "engine/scene/RenderVisitor.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// A node that clips its subtree to its own content rectangle.
class ClipNode : public Node {
  public:
    static Ptr<ClipNode> create(Size s) {
        Ptr<ClipNode> n(new ClipNode());
        n->setContentSize(s);
        return n;
    }
    void beginVisit(RenderVisitor& v, const Affine& world) const override {
        v.pushClip(world.applyRect({0, 0, contentSize().width, contentSize().height}));
    }
};

class RenderVisitorTest : public test::EngineFixture {
  protected:
    RenderVisitorTest() {
        picture("a.png", 10, 10);
        picture("b.png", 20, 20);
    }
    Ptr<Sprite> sprite(const char* name, std::string id) {
        auto s = Sprite::create(name);
        s->setName(std::move(id));
        return s;
    }
    DrawList draw(const Node& root) {
        DrawList list;
        RenderVisitor v(list);
        v.visit(root);
        return list;
    }
};

TEST_F(RenderVisitorTest, DrawOrderIsNegativeChildrenThenSelfThenOthers) {
    auto parent = sprite("a.png", "parent");
    auto below = sprite("b.png", "below");
    auto above = sprite("b.png", "above");
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    parent->setPosition(100, 100);
    const DrawList list = draw(*parent);
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_EQ(list.quads[0].size, (Size{20, 20}));
    EXPECT_EQ(list.quads[1].size, (Size{10, 10}));
    // The child's quad carries the parent's transform too.
    const Vec2 corner = list.quads[2].transform.apply({0, 0});
    EXPECT_NEAR(corner.x, 100 - 5 - 10, 1e-4);
}

TEST_F(RenderVisitorTest, InvisibleSubtreesAreSkippedTransparentNodesStillDrawChildren) {
    auto root = Node::create();
    auto hidden = sprite("a.png", "hidden");
    hidden->addChild(sprite("a.png", "under hidden"));
    hidden->setVisible(false);
    auto clear = sprite("a.png", "clear");
    clear->setOpacity(0);
    clear->addChild(sprite("b.png", "under clear"));
    root->addChild(hidden);
    root->addChild(clear);
    const DrawList list = draw(*root);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].size, (Size{20, 20}));
}

TEST_F(RenderVisitorTest, ColourIsPremultipliedTintTimesOpacity) {
    auto s = sprite("a.png", "s");
    s->setColor({255, 128, 0});
    s->setOpacity(128);
    const DrawList list = draw(*s);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].color, (Color4{128, 64, 0, 128}));
}

TEST_F(RenderVisitorTest, NestedClipsIntersectAndEndWithTheirSubtree) {
    auto root = Node::create();
    auto outer = ClipNode::create({100, 100});
    auto inner = ClipNode::create({100, 100});
    inner->setPosition(50, 50);
    auto s = sprite("b.png", "clipped");
    inner->addChild(s);
    outer->addChild(inner);
    root->addChild(outer);
    root->addChild(sprite("a.png", "after"));
    const DrawList list = draw(*root);
    ASSERT_EQ(list.quads.size(), 2u);
    ASSERT_TRUE(list.quads[0].clipped);
    EXPECT_EQ(list.quads[0].clip, (Rect{50, 50, 50, 50}));
    EXPECT_FALSE(list.quads[1].clipped);
}

}  // namespace
}  // namespace eng
