#pragma once

#include <optional>

#include "engine/platform/TouchPadMapping.h"

// Drives as a first-time player does: the gas held from the green light, and a rotate pad pressed
// only while the chassis leans past 45 degrees, let go as soon as it is back within them.
class NovicePilot {
public:
  static constexpr double kLeanLimit = 0.7853981633974483;  // 45 degrees

  // The rotate pad to hold for a chassis angle (radians, counter-clockwise), or none.
  static std::optional<engine::TouchPad> padFor(double chassisAngle);
};
