/*
 * Turns the truck's latest speed, wheel rates and pedal values into the pitch and volume of one
 * looping engine sound, and plays the short effects around it. The setters only store readings;
 * updateVehicleSounds works on them once per call and passes the result to the game manager on
 * every tenth count of a shared counter. startVehicleEngine has to come first, since updates and
 * crash sounds do nothing in engine state 0.
 */
#include "vehicle/VehicleAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/KestroAudio.h"
#include "data/NumberString.h"
#include "engine/base/Log.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/GameMode.h"

unsigned long VehicleAudio::sharedUpdateCounter_ = 0;

namespace {

const char* const kBrokenSoundKeys[3] = {"resetBrokenSound1", "resetBrokenSound2", "resetBrokenSound3"};

}  // namespace

VehicleAudio* VehicleAudio::createWithVehicleNumber(int vehicleNumber) {
  auto* audio = new VehicleAudio();
  return engine::autoreleaseIfInitialised(audio, audio->initWithVehicleNumber(vehicleNumber));
}

bool VehicleAudio::initWithVehicleNumber(int vehicleNumber) {
  if (!Node::init()) return false;
  vehicleNumber_ = vehicleNumber;
  masterSoundVolume_ = KestroAudio::kDefaultSoundVolume;
  return true;
}

// The volume setting is read once, here; a later change needs setMasterSoundVolume or another
// call. A null manager leaves the volume as it was.
void VehicleAudio::setGameManager(GameManagerDelegate* manager) {
  gameManager_ = manager;
  if (manager)
    masterSoundVolume_ =
        KestroAudio::validSoundVolume(manager->getPlayerPreferenceNumberForKey("gameSoundVolume").floatValue());
}

int VehicleAudio::randomBetween(int min, int max) const { return random_ ? random_(min, max) : min; }

unsigned VehicleAudio::play(const std::string& file, float pitch, float gain) {
  GameManagerDelegate* manager = gameManager();
  return manager ? manager->playEffect(file, pitch, 0.0f, gain) : 0;
}

void VehicleAudio::startVehicleEngine() {
  GameManagerDelegate* manager = gameManager();
  // A second start replaces the loop instead of leaving the first one playing for ever.
  if (engineState_ != 0 && manager) manager->stopSoundEffect(engineSoundId_);
  // Without a game manager the model still runs; there is just nothing to hear.
  engineSoundId_ = manager ? manager->playEffect("atv.wav", true, 0.2f, 0.0f, 0.2f) : 0;
  if (manager) manager->setSoundEffectPriority(engineSoundId_, 4000000);
  // Set even without a manager, since state 0 would stop the model. Pitch, volumes and highest
  // readings are not reset, so a restart carries on from the old values.
  engineState_ = 1;
}

void VehicleAudio::stopVehicleEngine() {
  if (engineState_ != 0) {
    if (GameManagerDelegate* manager = gameManager()) manager->stopSoundEffect(engineSoundId_);
  }
  engineState_ = 0;
  engineSoundId_ = kNoEngineSound;
}

void VehicleAudio::setGasOn(float value) {
  gasOn_ = value;
  GameManagerDelegate* manager = gameManager();
  // The pedal value is stored before this return because the engine model needs it in every mode;
  // only the vroom is tied to a race.
  if (!manager || !isRaceMode(manager->getGameMode())) return;
  // Exactly 0.5 changes nothing: the values 0.6, 0.5, 0.4, 0.6 play, hold, re-arm and play again.
  if (value > 0.5f && !vroomPlayed_) {
    vroomPlayed_ = true;
    play("vroom.wav", 0.7f, 0.4f);
  } else if (value < 0.5f && vroomPlayed_) {
    vroomPlayed_ = false;
  }
}

void VehicleAudio::updateVehicleSounds(float) {
  if (engineState_ == 0) return;
  // A physics blow-up must not leave the engine stuck on a value that never comes back.
  if (!std::isfinite(vehicleSpeed_) || !std::isfinite(frontWheelRPM_) || !std::isfinite(rearWheelRPM_)) {
    if (!loggedUnusableReading_) {
      engine::logWarning("vehicle audio: speed %g or wheel rates %g, %g are not numbers; taken as 0", vehicleSpeed_,
                         frontWheelRPM_, rearWheelRPM_);
      loggedUnusableReading_ = true;
    }
    if (!std::isfinite(vehicleSpeed_)) vehicleSpeed_ = 0.0f;
    if (!std::isfinite(frontWheelRPM_)) frontWheelRPM_ = 0.0f;
    if (!std::isfinite(rearWheelRPM_)) rearWheelRPM_ = 0.0f;
  }

  const float speed = vehicleSpeed_;
  // The highest readings only grow and are raised before they divide, so the wheel share used for
  // the pitch is at most 1.
  highestSpeedSeen_ = std::max(highestSpeedSeen_, speed);
  const float w = (std::fabs(frontWheelRPM_) + std::fabs(rearWheelRPM_)) * 0.5f;
  highestWheelRateSeen_ = std::max(highestWheelRateSeen_, w);

  // The brake must be exactly 1 and the parking brake exactly 0; a brake of 0.99 does not count.
  const bool reversingOnBrake =
      frontWheelRPM_ > 0.0f && rearWheelRPM_ > 0.0f && brakeOn_ == 1.0f && parkingBrakeOn_ == 0.0f;
  engineState_ = reversingOnBrake || (speed >= kRevvingSpeed && gasOn_ != 0.0f) ? 2 : 1;

  if (engineState_ == 1) {
    // Idling lets the pitch sink by 0.01 per update. A step may end just under the base, as from
    // 0.505 to 0.495, and the next update puts it back to 0.5.
    enginePitch_ = enginePitch_ > kBasePitch ? static_cast<float>(enginePitch_ - 0.01) : kBasePitch;
    engineVolume_ = engineVolume_ >= kBaseVolume ? static_cast<float>(engineVolume_ - 0.001) : kBaseVolume;
  } else {
    // With wheels and speed both at their highest this gives 1.25 + 0.5 + 1/15, about 1.82. The
    // volume then gains 0.2 per update and goes from 0.3 to its limit of 1 in four.
    enginePitch_ = w / highestWheelRateSeen_ * kPitchRange + kBasePitch + speed / (highestSpeedSeen_ * 15);
    engineVolume_ = engineVolume_ + speed / (highestSpeedSeen_ * 5);
  }

  engineVolume_ = std::clamp(engineVolume_, 0.0f, 1.0f);
  const float pitchSent = std::min(enginePitch_, kMaxPitchSent);

  // The loop follows in steps of 0.01 so that loudness does not jump: up towards engineVolume_
  // while the pitch is above 0.55, otherwise down to about 0.1. A fresh loop volume of 0 is lifted
  // to 0.1 at once.
  if (pitchSent > kBasePitch + 0.05) {
    if (engineLoopVolume_ < engineVolume_) engineLoopVolume_ += kVolumeStep;
  } else if (engineLoopVolume_ > 0.1f) {
    engineLoopVolume_ -= kVolumeStep;
  } else if (engineLoopVolume_ < 0.1f) {
    engineLoopVolume_ = 0.1f;
  }
  engineLoopVolume_ = std::min(engineLoopVolume_, kMaxLoopVolume);

  // The model above runs on each update; only the calls to the manager are thinned out. From a
  // counter of 0, the first and the eleventh update send.
  if (sharedUpdateCounter_++ % 10 != 0) return;
  if (GameManagerDelegate* manager = gameManager()) {
    manager->setEffectPitch(engineSoundId_, pitchSent);
    manager->setEffectVolume(engineSoundId_, static_cast<float>(engineLoopVolume_ * masterSoundVolume_ * 0.7));
  }
}

void VehicleAudio::playCrashSound() {
  if (engineState_ == 0) return;
  char file[32];
  std::snprintf(file, sizeof file, "crash%d.wav", randomBetween(1, 6));
  play(file, 1.0f, 1.0f);
}

void VehicleAudio::playExplosionSound() { play("ohNo.wav", 1.0f, 1.0f); }

void VehicleAudio::playFlipSound(int& count, const char* flipFile) {
  // The count runs 1, 2, 3, 4 and then 1 again; front and back flips each keep their own.
  count = count > 3 ? 1 : count + 1;
  play(count == 4 ? "rockAndRoll1.wav" : flipFile, 1.0f, 0.5f);
}

void VehicleAudio::playFrontFlipSound() { playFlipSound(frontFlipCount_, "frontFlip10.wav"); }
void VehicleAudio::playBackFlipSound() { playFlipSound(backFlipCount_, "backFlip10.wav"); }

void VehicleAudio::setBrokenSoundBusy(int group) {
  brokenSoundBusy_[group - 1] = true;
  const char* key = kBrokenSoundKeys[group - 1];
  // The callback unschedules its own key, so the timer fires once and frees the group after a
  // second. The group must be 1 to 3, as it indexes both arrays.
  schedule(
      [this, group, key](float) {
        unschedule(key);
        brokenSoundBusy_[group - 1] = false;
      },
      1.0f, key);
}

void VehicleAudio::playBrokenVehicleSound(int) {
  // Drawn before the busy test, so the random source advances even when nothing is played;
  // swapping the two would change later draws.
  const int number = randomBetween(1, 9);
  if (brokenSoundBusy_[0] || brokenSoundBusy_[1] || brokenSoundBusy_[2]) return;
  struct Noise {
    const char* file;
    float pitch, gain;
  };
  struct Group {
    Noise first, second;  // second.file null: one sound only
    int busy;
  };
  static const Group kGroups[9] = {
      {{"electricShock.wav", 1.0f, 0.1f}, {nullptr, 0, 0}, 1},
      {{"grindingEngine.wav", 1.0f, 0.3f}, {"electricShock.wav", 0.5f, 0.1f}, 2},
      {{"crash6.wav", 1.0f, 0.2f}, {nullptr, 0, 0}, 3},
      {{"electricShock.wav", 0.7f, 0.1f}, {nullptr, 0, 0}, 1},
      {{"grindingEngine.wav", 1.1f, 0.1f}, {"electricShock.wav", 0.8f, 0.2f}, 2},
      {{"crash6.wav", 0.5f, 1.0f}, {nullptr, 0, 0}, 3},
      {{"electricShock.wav", 1.5f, 0.2f}, {nullptr, 0, 0}, 1},
      {{"grindingEngine.wav", 0.7f, 0.3f}, {"electricShock.wav", 0.5f, 0.1f}, 2},
      {{"crash6.wav", 1.2f, 1.0f}, {nullptr, 0, 0}, 3},
  };
  // The number comes from a function set from outside, so it is checked before it indexes the
  // table. A 5 picks the fifth row: grindingEngine.wav and electricShock.wav together, with group
  // 2 busy.
  if (number < 1 || number > 9) return;
  const Group& group = kGroups[number - 1];
  play(group.first.file, group.first.pitch, group.first.gain);
  if (group.second.file) play(group.second.file, group.second.pitch, group.second.gain);
  setBrokenSoundBusy(group.busy);
}
