/*
 * Handles the truck's occasional events around the frame loop: counting flips in the air, blowing
 * the truck apart, adding health and running timed boosts. Flips are measured against a reference
 * angle that moves by whole turns. An explosion sets exploded_ and releases the joints, after
 * which the control code leaves the motors alone. Both boosts share startBoost and finishBoost,
 * which find the value they change through a BoostKind and are linked by a scheduled callback.
 */
#include "vehicle/VehicleTruckPhysics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/Log.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/GameMode.h"
#include "interfaces/VehicleTruckPhysicsDelegate.h"
#include "physics/ChipmunkCompat.h"
#include "vehicle/VehicleRaceContext.h"

// What happens to the truck now and then: flips, the explosion, health and the timed boosts.

void VehicleTruckPhysics::updateFlipCounter() {
  if (!isRaceMode(gameMode_) || !vehicleBody_.get()) return;
  // Both wheels must have been off the track for more than 5 frames, so a short bounce does not
  // begin a flip.
  if (countSinceFrontWheelStoppedContactingTrack_ > 5 && countSinceRearWheelStoppedContactingTrack_ > 5) {
    const float angle = static_cast<float>(cpBodyGetAngle(vehicleBody_.get()));
    currentBodyAngle_ = angle;
    if (!flipTracking_) {
      flipTracking_ = true;
      flipReferenceAngle_ = angle;
    }
    const float d = angle - flipReferenceAngle_;
    // The reference moves on by a full turn, not to the present angle, so consecutive flips are
    // measured evenly. With a threshold of 5 and reference 0, an angle of 5.1 counts a back flip
    // and moves the reference to 6.28; the next one counts past 11.28. This relies on Chipmunk's
    // angle not wrapping at a full turn.
    if (std::fabs(d) > flipThreshold_) {
      if (d < 0) {
        flipReferenceAngle_ -= 2.0f * kPi;
        ++frontFlipCount_;
        if (audio_) audio_->playFrontFlipSound();
      } else {
        flipReferenceAngle_ += 2.0f * kPi;
        ++backFlipCount_;
        if (audio_) audio_->playBackFlipSound();
      }
    }
  } else {
    // Landing drops an unfinished turn; the counts already made are kept.
    flipTracking_ = false;
  }
}

void VehicleTruckPhysics::updateFlipStatistics() {
  if (flipStatisticsDone_) return;
  // One last count takes in a flip that passed the threshold since the last frame, before the
  // totals are reported once.
  updateFlipCounter();
  flipStatisticsDone_ = true;
  race().reportFlipStatistics(frontFlipCount_, backFlipCount_);
}

void VehicleTruckPhysics::explodeVehicle() {
  // These refusals leave the truck whole, so a caller cannot assume that it is exploded
  // afterwards.
  if (exploded_ || raceComplete()) return;
  if (race().getIsFoundBankOnCashBonusLevel()) return;
  // The sound follows one second after the crash; the callback unschedules itself, which keeps it
  // from repeating.
  schedule([this](float dt) { playExplosionDelayedSound(dt); }, 1.0f, "playExplosionDelayedSound");
  exploded_ = true;
  stopVehicleEngine();
  if (GameManagerDelegate* manager = gameManager()) manager->playEffect("crash1.wav", 1.0f, 0.0f, 1.0f);
  // Without the joints the wheels are free to fly off under the impulses below.
  removeConstraints();
  if (sprites_) {
    if (auto* arm = sprites_->getFrontVerticalSuspension()) arm->setVisible(false);
    if (auto* arm = sprites_->getRearVerticalSuspension()) arm->setVisible(false);
    if (auto* body = sprites_->getVehicleSprite()) body->setColor({100, 100, 100});
  }
  race().setIsVehicleCrashed(true);
  if (vehicleBody_.get()) {
    const cpVect centre = cpBodyGetPosition(vehicleBody_.get());
    for (cpBody* wheel : {frontWheelBody_.get(), rearWheelBody_.get()}) {
      const cpVect v = cpvsub(cpBodyGetPosition(wheel), centre);
      // DBL_MIN keeps a wheel lying exactly on the chassis centre from dividing by zero; it then
      // gets no impulse. An offset of (30, -40) has length 50 and gives an impulse of (6000,
      // -8000).
      const cpVect direction = cpvmult(v, 1.0 / (cpvlength(v) + DBL_MIN));
      chipmunk::applyImpulseAtCentre(wheel, cpvmult(direction, 10000.0));
    }
    cpShapeSetElasticity(frontWheelShape_.get(), 0.99);
    cpShapeSetElasticity(rearWheelShape_.get(), 0.99);
  }
}

void VehicleTruckPhysics::playExplosionDelayedSound(float) {
  unschedule("playExplosionDelayedSound");
  if (audio_) audio_->playExplosionSound();
}

void VehicleTruckPhysics::addHealthPercentage(float percent) {
  // std::min(1.0f, NaN) returns 1, so without this test a NaN pickup would fill the health
  // completely.
  if (!std::isfinite(percent)) {
    engine::logWarning("health pickup of %g ignored", percent);
    return;
  }
  vehicleHealth_ = std::min(1.0f, vehicleHealth_ + percent);
  if (delegate_) delegate_->updateHealthPercentDisplay(vehicleHealth_);
}

// What tells the two boosts apart: the governed value, the rating and the bar it shows on.
struct VehicleTruckPhysics::BoostKind {
  const char* name;
  // Key under which the end callback is scheduled; finishBoost cancels by the same key, so the two
  // boosts must not share one.
  const char* endKey;
  void (VehicleTruckPhysics::*end)(float);
  // Pointers to members, so one pair of functions can serve both boosts on any truck.
  float VehicleTruckPhysics::*value;
  float VehicleTruckPhysics::*rating;
  void (VehicleTruckPhysicsDelegate::*report)(float);
};

// Raises the wheel rate that updateMotors uses as its limit.
const VehicleTruckPhysics::BoostKind VehicleTruckPhysics::kSpeedBoost{
    "speed",
    "endSpeedBoost",
    &VehicleTruckPhysics::endSpeedBoost,
    &VehicleTruckPhysics::currentMaxWheelRate_,
    &VehicleTruckPhysics::speedRating_,
    &VehicleTruckPhysicsDelegate::updateSpeedPercentDisplay};
// Raises the torque used for driving and holding; the coasting torque is not affected.
const VehicleTruckPhysics::BoostKind VehicleTruckPhysics::kPowerBoost{
    "power",
    "endPowerBoost",
    &VehicleTruckPhysics::endPowerBoost,
    &VehicleTruckPhysics::currentWheelTorque_,
    &VehicleTruckPhysics::powerRating_,
    &VehicleTruckPhysicsDelegate::updatePowerPercentDisplay};

void VehicleTruckPhysics::applySpeedBoostPercentageforDuration(float percent, float seconds) {
  startBoost(speedBoost_, kSpeedBoost, percent, seconds);
}

void VehicleTruckPhysics::endSpeedBoost(float) { finishBoost(speedBoost_, kSpeedBoost); }

void VehicleTruckPhysics::applyPowerBoostPercentageforDuration(float percent, float seconds) {
  startBoost(powerBoost_, kPowerBoost, percent, seconds);
}

void VehicleTruckPhysics::endPowerBoost(float) { finishBoost(powerBoost_, kPowerBoost); }

void VehicleTruckPhysics::startBoost(TimedBoost& boost, const BoostKind& kind, float percent, float seconds) {
  if (!std::isfinite(percent) || percent < 0 || !std::isfinite(seconds) || seconds < 0) {
    engine::logWarning("%s boost of %g for %g s ignored", kind.name, percent, seconds);
    return;
  }
  // A second boost during a running one is dropped. Were it let in, saved would take the boosted
  // value and the truck would keep it for good.
  if (boost.active) return;
  boost.active = true;
  boost.last = percent;
  float& value = this->*kind.value;
  boost.saved = value;
  // percent is a factor, not hundredths: 1.3 turns a torque of 1000 into 1300. With a rating of
  // 0.8 the bar would show 1.04 and is cut to 1.
  value *= percent;
  schedule([this, end = kind.end](float dt) { (this->*end)(dt); }, seconds, kind.endKey);
  if (delegate_) (delegate_->*kind.report)(std::min(1.0f, percent * (this->*kind.rating)));
}

void VehicleTruckPhysics::finishBoost(TimedBoost& boost, const BoostKind& kind) {
  unschedule(kind.endKey);
  if (GameManagerDelegate* manager = gameManager()) manager->playEffect("crash1.wav", 0.8f, 0.0f, 0.5f);
  // Putting back the saved value instead of dividing avoids rounding drift and also works after a
  // factor of 0. A change made to the value during the boost is lost.
  this->*kind.value = boost.saved;
  if (delegate_) (delegate_->*kind.report)(this->*kind.rating);
  boost.active = false;
}
