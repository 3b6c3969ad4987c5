/*
 * Checks that a sprite that has finished its flight swaps its picture for a blank one of the same
 * name and size, while other sprites showing that picture keep it. The swap is tried as a direct
 * call, with reference counts and the cache compared around it, and as the last step of an action
 * sequence.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "tests/game/support/GameFixture.h"
#include "toolkit/LandedItem.h"

namespace vm {
namespace {

class LandedItemTest : public test::GameFixture {
  protected:
    LandedItemTest() {
        scene = eng::Scene::create();
        director().runWithScene(scene);
        // Filled with a non-zero value so that the picture does not count as blank and its pixels
        // can be recognised afterwards.
        eng::Image pixels(6, 4);
        for (size_t i = 0; i < pixels.rgba.size(); ++i)
            pixels.rgba[i] = 200;
        engine.textures().add("item.png", eng::Texture::create(std::move(pixels), "item.png"));
    }
    eng::Ptr<eng::Scene> scene;
};

TEST_F(LandedItemTest, TheCopyKeepsNameAndSizeAndTheItemKeepsItsPixels) {
    auto shown = eng::Sprite::create("item.png");  // the item on the character
    auto copy = eng::Sprite::create("item.png");
    eng::Texture* item = shown->texture();
    // Both sprites show the same cached texture, so letting go of one must lower this count by
    // exactly one.
    const int refsBefore = item->refCount();
    releaseLandedPicture(*copy);
    EXPECT_NE(copy->texture(), item);
    EXPECT_EQ(copy->fileName(), "item.png");
    EXPECT_EQ(copy->contentSize(), (eng::Size{6, 4}));
    EXPECT_TRUE(copy->texture()->isBlank());
    EXPECT_EQ(item->refCount(), refsBefore - 1) << "the copy let go of the item";
    ASSERT_FALSE(item->isBlank());
    EXPECT_EQ(item->image().rgba[0], 200) << "what the character shows is untouched";
    EXPECT_EQ(engine.textures().find("item.png"), item) << "the blank one is not cached";

    eng::Texture* blank = copy->texture();
    releaseLandedPicture(*copy);
    EXPECT_EQ(copy->texture(), blank) << "a blank picture is kept as it is";
    // A sprite without a texture must come through unchanged.
    auto none = eng::Sprite::create();
    releaseLandedPicture(*none);
    EXPECT_EQ(none->texture(), nullptr);
}

TEST_F(LandedItemTest, AsTheLastStepOfAFlightItWaitsForTheFlightToEnd) {
    auto copy = eng::Sprite::create("item.png");
    scene->addChild(copy);
    eng::Texture* item = copy->texture();
    copy->runAction(eng::Sequence::create(eng::MoveTo::create(0.5, {10, 10}), eng::Hide::create(),
                                          releaseLandedPictureAction()));
    // At 0.4 s the half-second move is still under way; the further 0.2 s carry it past the end.
    seconds(0.4);
    EXPECT_EQ(copy->texture(), item);
    seconds(0.2);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_TRUE(copy->texture()->isBlank());
    EXPECT_EQ(copy->fileName(), "item.png");
}

}  // namespace
}  // namespace vm
