/*
 * Checks that an affine transform is cancelled by its inverse, and which way a positive angle
 * turns.
 */
#include <gtest/gtest.h>

#include "engine/base/Geometry.h"

namespace eng {
namespace {

TEST(Affine, InverseUndoesTransform) {
    const Affine t =
        Affine::translation(10, -4) * Affine::rotationClockwise(30) * Affine::scaling(2, 0.5f);
    const Vec2 p{3, 7};
    const Vec2 back = t.inverted().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

TEST(Affine, ClockwiseRotationTurnsUpIntoRight) {
    // With y pointing up, the opposite turn would give (-1, 0).
    const Vec2 v = Affine::rotationClockwise(90).apply({0, 1});
    EXPECT_NEAR(v.x, 1, 1e-6);
    EXPECT_NEAR(v.y, 0, 1e-6);
}

}  // namespace
}  // namespace eng
