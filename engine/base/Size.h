/*
 * Holds a width and height that scale together and convert to Vec2.
 */
#pragma once

#include "engine/base/Vec2.h"

namespace engine {

struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}

  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr Size operator/(float s) const { return {width / s, height / s}; }
  // Compares floats exactly, so sizes that differ only by rounding are unequal.
  constexpr bool operator==(const Size&) const = default;
  constexpr Vec2 toVec2() const { return {width, height}; }
};

}  // namespace engine
