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

// The world is drawn 1.75 times larger than the one the game's feel was set in (every length, the
// trucks' builds and the tracks; scripts/scale-content.py). Under the same gravity it runs as that
// world slowed down: times and speeds sqrt(1.75) times more, rates sqrt(1.75) times less. Numbers
// the game compares speeds or rates with (crash impacts, the camera's speed zoom, the engine's
// pitch) were set for the smaller world and take speeds back to it with this factor.
constexpr double kWorldScale = 1.75;
constexpr double kSpeedScale = 1.3228756555322954;  // sqrt(kWorldScale)
static_assert(kSpeedScale * kSpeedScale > kWorldScale - 1e-12 && kSpeedScale * kSpeedScale < kWorldScale + 1e-12);

// A physics position as a picture position: each coordinate narrowed to float.
inline engine::Vec2 toPicture(cpVect v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
// A picture or script position as a physics vector.
inline cpVect toPhysics(engine::Vec2 v) { return cpv(v.x, v.y); }

// A body's angle as a sprite's rotation: -(radians x 57.29578), rounded once to float.
inline float spriteRotation(cpFloat radians) { return static_cast<float>(-(radians * kDegreesPerRadianF)); }

}  // namespace units
