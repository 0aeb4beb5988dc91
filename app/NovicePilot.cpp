#include "app/NovicePilot.h"

#include <cmath>

std::optional<engine::TouchPad> NovicePilot::padFor(double chassisAngle) {
  const double lean = std::remainder(chassisAngle, 2 * M_PI);
  // Nose up (counter-clockwise) wants the clockwise pad, nose down the other one.
  if (lean > kLeanLimit) return engine::TouchPad::RotateRight;
  if (lean < -kLeanLimit) return engine::TouchPad::RotateLeft;
  return std::nullopt;
}
