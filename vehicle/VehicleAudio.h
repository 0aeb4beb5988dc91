#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

// Placeholder for the truck's engine and effect sounds: the operations the truck calls, silent for now.
class VehicleAudio final : public engine::Node {
 public:
  static VehicleAudio* createWithVehicleNumber(int vehicleNumber) {
    auto* audio = new VehicleAudio();
    audio->vehicleNumber_ = vehicleNumber;
    return engine::autoreleaseIfInitialised(audio, audio->init());
  }

  // 0 = no engine sound, 1 = idling.
  int getEngineState() const { return engineState_; }
  void startVehicleEngine() { engineState_ = 1; }
  void stopVehicleEngine() { engineState_ = 0; }
  void setMasterSoundVolume(float) {}
  void setFrontWheelRPM(float) {}
  void setRearWheelRPM(float) {}
  void setGasOn(float) {}
  void setBrakeOn(float) {}
  void setParkingBrakeOn(float) {}
  void setVehicleSpeed(float) {}
  void updateVehicleSounds(float) {}
  void playCrashSound() {}
  void playExplosionSound() {}
  void playFrontFlipSound() {}
  void playBackFlipSound() {}
  void playBrokenVehicleSound(int) {}

 private:
  int vehicleNumber_ = 0;
  int engineState_ = 0;
};
