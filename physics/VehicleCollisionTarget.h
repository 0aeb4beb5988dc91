#pragma once

#include <chipmunk/chipmunk.h>

// What the collision handlers and the pickups may change on a vehicle, inside the physics step:
// its contact counters and crash force, its health and its boosts. A vehicle's bodies carry it in
// their user data (attachTo), so the physics world never needs to know what a truck is.
class VehicleCollisionTarget {
public:
  virtual float getLandMineImpulseMagnitude() const = 0;
  virtual void setCountSinceFrontWheelStoppedContactingTrack(int count) = 0;
  virtual void setCountSinceRearWheelStoppedContactingTrack(int count) = 0;
  virtual int getCountSinceBodyContactingGround() const = 0;
  virtual void setCountSinceBodyContactingGround(int count) = 0;
  virtual void setForceOfLastCrash(float force) = 0;
  virtual void setVehicleHealthToPercent(float percent) = 0;
  virtual void addHealthPercentage(float percent) = 0;
  virtual void applySpeedBoostPercentageforDuration(float percent, float seconds) = 0;
  virtual void applyPowerBoostPercentageforDuration(float percent, float seconds) = 0;
  // The spin limit of one of the vehicle's bodies (infinite for none).
  virtual cpFloat angularVelocityLimitFor(const cpBody* body) const = 0;

  static void attachTo(cpBody* body, VehicleCollisionTarget* vehicle) { cpBodySetUserData(body, vehicle); }
  // The vehicle a body belongs to, or null for a body of the world.
  static VehicleCollisionTarget* of(const cpBody* body) {
    return static_cast<VehicleCollisionTarget*>(cpBodyGetUserData(body));
  }

protected:
  ~VehicleCollisionTarget() = default;
};
