/*
 * Small value type for 2D arithmetic: the plain operators return new vectors, the compound ones
 * change the vector in place, and the defaulted == compares exactly while equals() allows a
 * tolerance.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or vector in points (single precision, as pictures are placed).
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // The tolerance is absolute, inclusive and applied to each axis on its own, so at 0.5 the points
  // (0, 0) and (0.5, 0.5) are equal although their distance is about 0.71.
  bool equals(Vec2 o, float tolerance = 1e-5f) const {
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
  }

  static constexpr Vec2 zero() { return {}; }
};

}  // namespace engine
