#pragma once

// The player's truck reports its bars through this.
class VehicleTruckPhysicsDelegate {
public:
  virtual void updateSpeedPercentDisplay(float percent) = 0;
  virtual void updatePowerPercentDisplay(float percent) = 0;
  virtual void updateHealthPercentDisplay(float percent) = 0;

protected:
  ~VehicleTruckPhysicsDelegate() = default;
};
