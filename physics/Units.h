#pragma once

#include <chipmunk/chipmunk.h>

#include <numbers>

#include "engine/base/Vec2.h"

// The two frames every boundary between physics and pictures crosses. Physics: cpVect (doubles),
// radians, counter-clockwise positive. Pictures, level scripts and ghosts: engine::Vec2 (floats),
// degrees, clockwise positive. One named helper per conversion, so the precision each one has is
// decided here once.
namespace units {

// Exact factors, for angles worked out in double precision.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// The game's single-precision factors: sprite, script and ghost angles are converted with these.
constexpr float kDegreesPerRadianF = static_cast<float>(kDegreesPerRadian);
constexpr float kRadiansPerDegreeF = static_cast<float>(kRadiansPerDegree);
static_assert(kDegreesPerRadianF == 57.29578f && kRadiansPerDegreeF == 0.017453292f);

// A physics position as a picture position: each coordinate narrowed to float.
inline engine::Vec2 toPicture(cpVect v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
// A picture or script position as a physics vector.
inline cpVect toPhysics(engine::Vec2 v) { return cpv(v.x, v.y); }

// A body's angle as a sprite's rotation: -(radians x 57.29578), rounded once to float.
inline float spriteRotation(cpFloat radians) { return static_cast<float>(-(radians * kDegreesPerRadianF)); }

}  // namespace units
