/*
 * Plain colour values with byte or float channels, opaque white by default and compared channel by
 * channel.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
  std::uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;

  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr bool operator==(const Color4F&) const = default;

  // Maps 0..255 linearly onto 0..1: 255 gives 1.0 and 51 gives 0.2.
  static constexpr Color4F fromBytes(Color4B c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
  // Color3B has no alpha, so the caller supplies it as a byte.
  static constexpr Color4F fromBytes(Color3B c, std::uint8_t alpha) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha / 255.0f};
  }
};

}  // namespace engine
