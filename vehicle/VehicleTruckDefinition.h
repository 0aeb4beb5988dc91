#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Dictionary;
}

// One truck's build as its entry in "vehicles" gives it: plain numbers, nothing made yet. Scalars
// are single precision as read; points are pairs of doubles, as the physics world takes them.
struct VehicleTruckDefinition {
  struct Point {
    double x = 0, y = 0;
  };
  struct Circle {
    Point centre;
    float radius = 0;
  };
  // The chassis ("vehicleBody") and each wheel.
  struct Parts {
    float vehicleBody = 0, frontWheel = 0, rearWheel = 0;
  };

  float maxAngularVelocity = 0, balanceStabilizationFactor = 0;
  Parts mass, elasticity, friction;
  float maxWheelTorque = 0, coastingWheelTorque = 0, maxWheelRate = 0;
  float frontWheelRadius = 0, rearWheelRadius = 0;
  float springConstantFront = 0, springDampingFront = 0, springConstantRear = 0, springDampingRear = 0;
  Point frontMountOffset, frontWheelOffset, rearMountOffset, rearWheelOffset;
  float frontSuspensionMinimumScale = 0, rearSuspensionMinimumScale = 0;
  float frontSuspensionDynamicScaleFactor = 0, rearSuspensionDynamicScaleFactor = 0;
  Point vehicleSpriteOffset;
  std::vector<Circle> topShapes, bottomShapes;

  // Reads an entry; every key is required. Nothing when a key is missing or not a finite number
  // (or a circle's radius is negative), with `problem` set to the first such path followed by
  // " is missing or not a number".
  static std::optional<VehicleTruckDefinition> parse(const engine::Dictionary* entry, std::string& problem);

  // Every key an entry must hold, as a property text names it ("mass.frontWheel", "topShapes[].x"):
  // what the content packer lets through, so a typo in a truck's file fails there.
  static const std::set<std::string>& keys();

  // What keeps a definition that parsed from being built, in the order checked: values outside what
  // the physics world can be trusted with, a suspension without length, a spring too stiff for its
  // masses. Each names its path in the entry ("mass/rearWheel is 0, outside 0.01 .. 1e+06").
  std::vector<std::string> validate() const;

  // Bounds of the values that the physics world can be trusted with.
  static constexpr double kMinMass = 0.01, kMaxMass = 1e6, kMaxLength = 1e4, kMinSuspensionLength = 1;
};
