/*
 * Fixes the conventions of the affine transform: y points up, positive angles turn clockwise, and
 * a product applies its right operand first.
 */
#include <gtest/gtest.h>

#include "engine/base/AffineTransform.h"

namespace {

using engine::AffineTransform;
using engine::Vec2;

TEST(MathTest, ClockwiseRotationTurnsXAxisDownward) {
  const Vec2 p = AffineTransform::rotationClockwise(90).apply(Vec2{1, 0});
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, -1, 1e-6);
}

TEST(MathTest, ProductAppliesRightOperandFirstAndInverseUndoes) {
  const AffineTransform t = AffineTransform::translation(10, 5) * AffineTransform::scale(2, 3);
  // Scaling first gives (2, 3), and moving then gives (12, 8). The other order would give (22,
  // 18).
  EXPECT_EQ(t.apply(Vec2{1, 1}), (Vec2{12, 8}));
  const Vec2 back = t.inverse().apply(Vec2{12, 8});
  EXPECT_TRUE(back.equals({1, 1}));
}

TEST(MathTest, RectTransformGivesBoundingBox) {
  // The turn takes (x, y) to (y, -x), so the corner (2, 1) lands at (1, -2) and the box must be
  // rebuilt from the turned corners.
  const engine::Rect r = AffineTransform::rotationClockwise(90).apply(engine::Rect(0, 0, 2, 1));
  EXPECT_NEAR(r.getMinX(), 0, 1e-5);
  EXPECT_NEAR(r.getMaxX(), 1, 1e-5);
  EXPECT_NEAR(r.getMinY(), -2, 1e-5);
  EXPECT_NEAR(r.getMaxY(), 0, 1e-5);
}

}  // namespace
