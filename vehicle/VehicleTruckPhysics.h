#pragma once

#include <chipmunk/chipmunk.h>

#include <string>

#include "engine/scene/Node.h"

class KestroPhysics;
class VehicleTruckPhysicsDelegate;

// The player's truck. Placeholder until the truck is built: it has no bodies yet, takes its
// driving inputs without acting on them and holds the state the collision handlers and pickups
// read and write.
class VehicleTruckPhysics : public engine::Node {
public:
  static VehicleTruckPhysics* createWithName(const std::string& name, KestroPhysics* physics);
  void setDelegate(VehicleTruckPhysicsDelegate* delegate) { delegate_ = delegate; }
  void setupVehicle(int vehicleNumber, cpVect startPoint, int zOrder) {
    vehicleNumber_ = vehicleNumber;
    startPoint_ = startPoint;
  }
  int getVehicleNumber() const { return vehicleNumber_; }
  cpVect getStartPoint() const { return startPoint_; }
  void setRaceFinishPoint(cpVect point) { raceFinishPoint_ = point; }
  cpVect getRaceFinishPoint() const { return raceFinishPoint_; }
  void stopVehicleEngine() {}
  void setVehicleAudioMasterVolume(float) {}
  void setGasOn(bool on) { gasOn_ = on; }
  void setBrakeOn(bool on) { brakeOn_ = on; }
  void setBrakeNoReverseOn(bool on) { brakeNoReverseOn_ = on; }
  void setTiltTruckValue(float tilt) { tilt_ = tilt; }
  bool getGasOn() const { return gasOn_; }
  bool getBrakeOn() const { return brakeOn_; }
  float getTiltTruckValue() const { return tilt_; }
  void updateVehicle(float) { ++updates_; }
  int getUpdateCount() const { return updates_; }
  float getLandMineImpulseMagnitude() const { return 100000.0f; }

  void setCountSinceFrontWheelStoppedContactingTrack(int count) { countSinceFrontWheelStoppedContactingTrack = count; }
  int getCountSinceFrontWheelStoppedContactingTrack() const { return countSinceFrontWheelStoppedContactingTrack; }
  void setCountSinceRearWheelStoppedContactingTrack(int count) { countSinceRearWheelStoppedContactingTrack = count; }
  int getCountSinceRearWheelStoppedContactingTrack() const { return countSinceRearWheelStoppedContactingTrack; }
  void setCountSinceBodyContactingGround(int count) { countSinceBodyContactingGround = count; }
  int getCountSinceBodyContactingGround() const { return countSinceBodyContactingGround; }
  void setForceOfLastCrash(float force) { forceOfLastCrash = force; }
  float getForceOfLastCrash() const { return forceOfLastCrash; }
  void setVehicleHealthToPercent(float percent) { vehicleHealth = percent; }
  float getVehicleHealth() const { return vehicleHealth; }

  // Boosts and health pickups; the truck's control law applies them (stub: remembers them).
  void applySpeedBoostPercentageforDuration(float percent, float duration) { lastSpeedBoost = percent; }
  void applyPowerBoostPercentageforDuration(float percent, float duration) { lastPowerBoost = percent; }
  void addHealthPercentage(float percent) { vehicleHealth += percent; }
  float getLastSpeedBoost() const { return lastSpeedBoost; }
  float getLastPowerBoost() const { return lastPowerBoost; }

  cpBody* getVehicleBody() const { return vehicleBody; }
  void setVehicleBody(cpBody* body) { vehicleBody = body; }

private:
  int countSinceFrontWheelStoppedContactingTrack = 0;
  int countSinceRearWheelStoppedContactingTrack = 0;
  int countSinceBodyContactingGround = 0;
  float forceOfLastCrash = 0.0f;
  float vehicleHealth = 1.0f;
  float lastSpeedBoost = 0.0f;
  float lastPowerBoost = 0.0f;
  cpBody* vehicleBody = nullptr;
  VehicleTruckPhysicsDelegate* delegate_ = nullptr;
  int vehicleNumber_ = 0;
  cpVect startPoint_ = cpvzero;
  cpVect raceFinishPoint_ = cpvzero;
  bool gasOn_ = false, brakeOn_ = false, brakeNoReverseOn_ = false;
  float tilt_ = 0.0f;
  int updates_ = 0;
};
