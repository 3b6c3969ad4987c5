#include <gtest/gtest.h>

#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/RenderVisitor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

class NineSliceTest : public test::EngineFixture {
  protected:
    DrawList draw(const Node& n) {
        DrawList list;
        RenderVisitor v(list);
        v.visit(n);
        return list;
    }
};

TEST_F(NineSliceTest, CornersKeepTheirSizeEdgesAndCentreStretch) {
    picture("box.png", 30, 30);
    auto box = NineSliceSprite::create("box.png", {10, 10, 10, 10});
    box->setAnchorPoint({0, 0});
    box->setPreferredSize({200, 100});
    const DrawList list = draw(*box);
    ASSERT_EQ(list.quads.size(), 9u);
    // First quad: the picture's top-left corner, drawn at the top-left of the box.
    const DrawQuad& topLeft = list.quads[0];
    EXPECT_EQ(topLeft.size, (Size{10, 10}));
    EXPECT_EQ(topLeft.texRect, (Rect{0, 0, 10, 10}));
    const Vec2 o = topLeft.transform.apply({0, 0});
    EXPECT_FLOAT_EQ(o.x, 0);
    EXPECT_FLOAT_EQ(o.y, 90);
    // Centre quad stretches both ways.
    EXPECT_EQ(list.quads[4].size, (Size{180, 80}));
    EXPECT_EQ(list.quads[4].texRect, (Rect{10, 10, 10, 10}));
    float area = 0;
    for (const auto& q : list.quads)
        area += q.size.width * q.size.height;
    EXPECT_FLOAT_EQ(area, 200 * 100);
}

TEST_F(NineSliceTest, SmallerThanCornersSqueezesInsteadOfOverlapping) {
    picture("box.png", 30, 30);
    auto box = NineSliceSprite::create("box.png", {10, 10, 10, 10});
    box->setPreferredSize({10, 10});
    float area = 0;
    for (const auto& q : draw(*box).quads)
        area += q.size.width * q.size.height;
    EXPECT_FLOAT_EQ(area, 100);
}

TEST_F(NineSliceTest, InsetsOutsideThePictureAreClamped) {
    picture("box.png", 30, 30);
    struct Case {
        Rect given, clamped;
    };
    const Case cases[] = {
        {{-5, 20, 100, 100}, {0, 20, 30, 10}},  // both far edges cut at the picture's
        {{10, 10, 10, 10}, {10, 10, 10, 10}},   // inside: kept
        {{40, -10, 5, 5}, {30, 0, 0, 0}},       // wholly outside: an empty rect on the edge
    };
    for (const Case& c : cases) {
        auto box = NineSliceSprite::create("box.png", c.given);
        EXPECT_EQ(box->capInsets(), c.clamped);
        // At the picture's own size the pieces cover it once, each from inside the picture.
        float area = 0, texArea = 0;
        for (const DrawQuad& q : draw(*box).quads) {
            area += q.size.width * q.size.height;
            texArea += q.texRect.size.width * q.texRect.size.height;
            EXPECT_GE(q.texRect.minX(), 0);
            EXPECT_GE(q.texRect.minY(), 0);
            EXPECT_LE(q.texRect.maxX(), 30);
            EXPECT_LE(q.texRect.maxY(), 30);
        }
        EXPECT_FLOAT_EQ(area, 900);
        EXPECT_FLOAT_EQ(texArea, 900);
    }
}

TEST_F(NineSliceTest, ClippingNodeClipsOnlyItsSubtree) {
    picture("a.png", 50, 50);
    auto root = Node::create();
    auto clip = ClippingRectNode::create({0, 0, 20, 20});
    clip->setPosition(100, 100);
    clip->addChild(Sprite::create("a.png"));
    root->addChild(clip);
    root->addChild(Sprite::create("a.png"));
    const DrawList list = draw(*root);
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_TRUE(list.quads[0].clipped);
    EXPECT_EQ(list.quads[0].clip, (Rect{100, 100, 20, 20}));
    EXPECT_FALSE(list.quads[1].clipped);
    clip->setClippingEnabled(false);
    EXPECT_FALSE(draw(*root).quads[0].clipped);
}

TEST_F(NineSliceTest, BatchTakesOnlySpritesOfItsPicture) {
    picture("strand.png", 16, 420);
    picture("other.png", 4, 4);
    test::LogCapture log;
    auto batch = SpriteBatchNode::create("strand.png");
    EXPECT_TRUE(batch->addSprite(Sprite::create("strand.png")));
    EXPECT_FALSE(batch->addSprite(Sprite::create("other.png")));
    EXPECT_FALSE(batch->addSprite(Node::create()));
    EXPECT_EQ(batch->childCount(), 1u);
    EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
}  // namespace eng
