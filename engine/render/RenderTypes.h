#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace engine {

// Blend factors use the GL enum values so a GL backend passes them straight through.
struct BlendFunc {
  static constexpr std::uint32_t kZero = 0x0000;
  static constexpr std::uint32_t kOne = 0x0001;
  static constexpr std::uint32_t kSrcAlpha = 0x0302;
  static constexpr std::uint32_t kOneMinusSrcAlpha = 0x0303;
  static constexpr std::uint32_t kDstColor = 0x0306;

  std::uint32_t src = kSrcAlpha;
  std::uint32_t dst = kOneMinusSrcAlpha;
  constexpr bool operator==(const BlendFunc&) const = default;

  // Straight (non-premultiplied) alpha, what decoded pictures carry.
  static constexpr BlendFunc alphaNonPremultiplied() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
  static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
  // One, zero: blending off.
  static constexpr BlendFunc disable() { return {kOne, kZero}; }
};

// The built-in programs a backend compiles; nodes name them, the backend resolves them.
enum class ShaderProgram : std::uint8_t {
  PositionColor,         // attribute 0: vec2 position, attribute 1: normalised RGBA bytes
  PositionTextureColor,  // plus a texture coordinate; fragment = texel x vertex colour
};
const char* shaderProgramName(ShaderProgram program);

enum class Primitive : std::uint8_t { Triangles, TriangleStrip, TriangleFan, Lines };

// One corner of a textured quad: position in points (world space), straight-alpha colour,
// texture coordinates with v = 0 at the first decoded row (the picture's top).
struct QuadVertex {
  Vec2 position;
  Color4B color;
  float u = 0.0f, v = 0.0f;
};

static_assert(sizeof(QuadVertex) == 20, "uploaded as tightly packed 20-byte vertices");

// Drawn as the two triangles (bl, br, tl) and (tl, br, tr).
struct Quad {
  QuadVertex bl, br, tl, tr;
};

// True when the quad lies wholly to one side of the view [0, width] x [0, height] (world points):
// it would colour no pixel, so it need not be drawn.
inline bool isOutsideView(const Quad& q, float width, float height) {
  const auto beyond = [&](auto outside) {
    return outside(q.bl.position) && outside(q.br.position) && outside(q.tl.position) && outside(q.tr.position);
  };
  return beyond([](Vec2 p) { return p.x < 0.0f; }) || beyond([&](Vec2 p) { return p.x > width; }) ||
         beyond([](Vec2 p) { return p.y < 0.0f; }) || beyond([&](Vec2 p) { return p.y > height; });
}

// The 12-byte vertex of the position-and-colour program: x, y floats then RGBA bytes.
struct VertexPositionColor {
  float x = 0.0f, y = 0.0f;
  Color4B color;
};
static_assert(sizeof(VertexPositionColor) == 12, "uploaded as tightly packed 12-byte vertices");

}  // namespace engine
