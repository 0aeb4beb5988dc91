/*
 * Builds rotations, bounds transformed rectangles and inverts transforms, with a and b as the
 * image of the x axis.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

AffineTransform AffineTransform::rotationClockwise(float degrees) {
  const float radians = degrees * 3.14159265358979323846f / 180.0f;
  const float cs = std::cos(radians), sn = std::sin(radians);
  // At 90 degrees this sends (1, 0) to about (0, -1), which is clockwise when y points up.
  return {cs, -sn, sn, cs, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const {
  // Rotation can make any corner the extreme one, so all four are mapped.
  const Vec2 p[4] = {apply(Vec2{r.getMinX(), r.getMinY()}), apply(Vec2{r.getMaxX(), r.getMinY()}),
                     apply(Vec2{r.getMinX(), r.getMaxY()}), apply(Vec2{r.getMaxX(), r.getMaxY()})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverse() const {
  const float det = a * d - b * c;
  // Only an exactly zero determinant, as from scale(0, 1), yields identity; a tiny one still
  // divides.
  if (det == 0.0f) return identity();
  const float inv = 1.0f / det;
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine
