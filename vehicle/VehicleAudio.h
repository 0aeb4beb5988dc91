#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "physics/Units.h"

class GameManagerDelegate;

// The player's truck as heard: an engine loop whose pitch and loudness follow the wheels and the
// speed, the "vroom" of a pressed gas pedal in a race, crash, explosion and flip sounds, and the
// noises of a destroyed truck. Every sound goes through the game manager's effect operations.
class VehicleAudio final : public engine::Node {
public:
  static constexpr unsigned kNoEngineSound = static_cast<unsigned>(-1);
  static constexpr float kBasePitch = 0.5f;
  static constexpr float kPitchRange = 1.25f;
  static constexpr float kBaseVolume = 0.3f;
  static constexpr float kVolumeStep = 0.01f;
  static constexpr float kMaxPitchSent = 2.0f;
  static constexpr float kMaxLoopVolume = 0.8f;
  // Speeds and wheel rates are heard as in the world the model was tuned in (units::kSpeedScale):
  // the engine revs from this speed, and the first highest speed and wheel rate it measures against.
  static constexpr float kRevvingSpeed = static_cast<float>(20.0 * units::kSpeedScale);
  static constexpr float kFirstHighestSpeed = static_cast<float>(50.0 * units::kSpeedScale);
  static constexpr float kFirstHighestWheelRate = static_cast<float>(25.0 / units::kSpeedScale);

  // Silent, at the default master volume, until a game manager is handed in.
  static VehicleAudio* createWithVehicleNumber(int vehicleNumber);

  // Where the sounds and the game mode come from; the master volume then follows the player's
  // "gameSoundVolume" setting. Without one the model runs and nothing is heard.
  void setGameManager(GameManagerDelegate* manager);
  // The random draws; without one every draw gives its minimum.
  void setRandomInRange(std::function<int(int, int)> random) { random_ = std::move(random); }

  // 0 = no engine sound, 1 = idling, 2 = revving.
  int getEngineState() const { return engineState_; }
  unsigned getEngineSoundId() const { return engineSoundId_; }
  void startVehicleEngine();
  void stopVehicleEngine();

  void setMasterSoundVolume(float volume) { masterSoundVolume_ = volume; }
  float getMasterSoundVolume() const { return masterSoundVolume_; }
  void setFrontWheelRPM(float rate) { frontWheelRPM_ = rate; }
  void setRearWheelRPM(float rate) { rearWheelRPM_ = rate; }
  void setVehicleSpeed(float speed) { vehicleSpeed_ = speed; }
  float getVehicleSpeed() const { return vehicleSpeed_; }
  // In a race, a press above 0.5 plays one "vroom"; a release below 0.5 re-arms it.
  void setGasOn(float value);
  float getGasOn() const { return gasOn_; }
  void setBrakeOn(float value) { brakeOn_ = value; }
  float getBrakeOn() const { return brakeOn_; }
  void setParkingBrakeOn(float value) { parkingBrakeOn_ = value; }

  // The engine model; dt is not used: the sound follows updates, not time.
  void updateVehicleSounds(float dt);
  // The stored pitch is not limited; only what reaches the sound is.
  float getEnginePitch() const { return enginePitch_; }
  void setEnginePitch(float pitch) { enginePitch_ = pitch; }
  float getEngineVolume() const { return engineVolume_; }
  float getEngineLoopVolume() const { return engineLoopVolume_; }

  // Silent while the engine is off.
  void playCrashSound();
  void playExplosionSound();
  // Three plain flip sounds, then a cheer on the fourth, round again.
  void playFrontFlipSound();
  void playBackFlipSound();
  // At most one group of noises starts per second.
  void playBrokenVehicleSound(int unused);

  // The update counter all engine sounds share; tests start from 0.
  static void resetSharedUpdateCounter() { sharedUpdateCounter_ = 0; }

private:
  VehicleAudio() = default;
  bool initWithVehicleNumber(int vehicleNumber);
  GameManagerDelegate* gameManager() const { return gameManager_; }
  int randomBetween(int min, int max) const;
  unsigned play(const std::string& file, float pitch, float gain);
  void setBrokenSoundBusy(int group);
  void playFlipSound(int& count, const char* flipFile);

  static unsigned long sharedUpdateCounter_;

  GameManagerDelegate* gameManager_ = nullptr;
  std::function<int(int, int)> random_;
  int vehicleNumber_ = 0;
  int engineState_ = 0;
  unsigned engineSoundId_ = kNoEngineSound;
  float masterSoundVolume_ = 1.0f;
  float enginePitch_ = kBasePitch;
  float engineVolume_ = kBaseVolume;
  float engineLoopVolume_ = 0.0f;
  float highestSpeedSeen_ = kFirstHighestSpeed;
  float highestWheelRateSeen_ = kFirstHighestWheelRate;
  float frontWheelRPM_ = 0.0f, rearWheelRPM_ = 0.0f;
  float vehicleSpeed_ = 0.0f;
  float gasOn_ = 0.0f, brakeOn_ = 0.0f, parkingBrakeOn_ = 0.0f;
  bool vroomPlayed_ = false;
  int frontFlipCount_ = 0, backFlipCount_ = 0;
  bool brokenSoundBusy_[3] = {false, false, false};
  bool loggedUnusableReading_ = false;
};
