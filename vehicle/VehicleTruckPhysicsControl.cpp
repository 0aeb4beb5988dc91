/*
 * Runs one truck for one frame. updateVehicle settles crash damage first, then sets the chassis
 * torque, stops a runaway truck, sets the two wheel motors, hands the poses to pictures, ghost
 * recorder and sound, and ends with the rules that explode a fallen or stuck truck. The steps
 * share the pedal flags, exploded_, finishedRace_ and the contact counters, so their order
 * matters: the rest rules read wheel counters already raised in the same frame.
 */
#include "vehicle/VehicleTruckPhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "interfaces/GameMode.h"
#include "interfaces/VehicleTruckPhysicsDelegate.h"
#include "physics/ChipmunkCompat.h"
#include "physics/Units.h"
#include "vehicle/VehicleRaceContext.h"

// The control law, once per frame: crash damage, balance torque, motors, pictures, sound and the rest rules.

namespace {

float spriteAngle(cpBody* body) { return units::spriteRotation(cpBodyGetAngle(body)); }

}  // namespace

void VehicleTruckPhysics::updateVehicle(float dt) {
  ++updateCount_;
  if (!vehicleBody_.get()) return;
  // Mending comes first so that the damage and torque steps read finite velocities. blownUp_ is
  // not cleared here, so later frames check the bodies again.
  if (blownUp_) mendBlownUpBodies();
  if (blownUp_ && !exploded_) {
    engine::logError("truck %d: a body's motion went out of bounds (numerical blow-up); the truck is exploded",
                     vehicleNumber_);
    explodeVehicle();
  }

  // Crash damage.
  const int old = countSinceBodyContactingGround_++;
  // The counter is read before it is raised, so 0 marks a fresh contact. The health test also lets
  // a worn-out truck through without one.
  if ((old == 0 || static_cast<double>(vehicleHealth_) <= 0.01) && !exploded_ && !finishedRace_) {
    if (sprites_) sprites_->runBodySkewAction();
    if (audio_) audio_->playCrashSound();
    vehicleHealth_ -= forceOfLastCrash_;
    // Health 0.3 minus a crash of 0.295 leaves 0.005, below the limit, so the truck explodes at
    // 0.0001. After a completed race it gets 0.05 instead, which is above the limit and does not
    // bring the block back next frame.
    if (static_cast<double>(vehicleHealth_) <= 0.01) {
      vehicleHealth_ = 0.0001f;
      if (raceComplete())
        vehicleHealth_ = 0.05f;
      else if (!exploded_)
        explodeVehicle();
    }
    if (delegate_) delegate_->updateHealthPercentDisplay(vehicleHealth_);
  }
  // Wrapping to 30 rather than 0 keeps a long flight from looking like a fresh contact above.
  if (countSinceBodyContactingGround_ > 10000) countSinceBodyContactingGround_ = 30;

  updateChassisTorque();
  motorRateStep_ = 0.15f;

  // Runaway guard.
  const float speed = static_cast<float>(cpvlength(cpBodyGetVelocity(vehicleBody_.get())));
  // This means a speed above 6000. The stop also drops the balance torque set a moment ago, while
  // targetRate below still uses the old speed.
  if (speed * 0.05f > 300.0f) {
    for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()}) chipmunk::resetForces(body);
    for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()}) {
      cpBodyActivate(body);
      cpBodySetVelocity(body, cpvzero);
    }
    for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()}) {
      cpBodyActivate(body);
      cpBodySetTorque(body, 0);
    }
  }
  // Wheel turns for the present speed, times 9, capped by the governed rate. With radius 20 and
  // speed 1000 that is 1000 / 125.7 * 9, about 71.6.
  const float targetRate = std::min(speed / (2.0f * definition_.rearWheelRadius * kPi) * 9.0f, currentMaxWheelRate_);

  if (exploded_) {
    if ((gasOn_ || brakeOn_) && audio_) audio_->playBrokenVehicleSound(0);
  } else {
    if (!finishedRace_) updateFlipCounter();
    updateMotors(targetRate);
  }

  ++countSinceFrontWheelStoppedContactingTrack_;
  ++countSinceRearWheelStoppedContactingTrack_;

  updateSprites(dt);

  if (!exploded_ && cpBodyGetPosition(vehicleBody_.get()).y < explodeBelowAltitude_) explodeVehicle();
  updateRestRules(dt);
}

void VehicleTruckPhysics::mendBlownUpBodies() {
  // Outside the step the type can change: a kinematic body has its velocities cleared without the
  // setters' checks, and back as a dynamic body it takes its mass and moment again.
  for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()}) {
    const cpVect v = cpBodyGetVelocity(body);
    const cpFloat w = cpBodyGetAngularVelocity(body);
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(w)) continue;
    // Read before the type changes, because Chipmunk gives a kinematic body infinite mass and
    // moment.
    const cpFloat mass = cpBodyGetMass(body), moment = cpBodyGetMoment(body);
    cpBodySetType(body, CP_BODY_TYPE_KINEMATIC);
    cpBodySetType(body, CP_BODY_TYPE_DYNAMIC);
    cpBodySetMass(body, mass);
    cpBodySetMoment(body, moment);
  }
}

// Explodes a truck that rests too long during a race, with one timer for lying off its wheels and
// one for standing on them with a pedal pressed. The rotation's x is the cosine of the chassis
// angle, so a tilt of 80 degrees still counts as upright (0.17) and 100 does not (-0.17).
void VehicleTruckPhysics::updateRestRules(float dt) {
  cpBody* chassis = vehicleBody_.get();
  const bool racing = !exploded_ && !finishedRace_ && isRaceMode(gameMode_) && !raceComplete();
  const bool atRest =
      cpvlength(cpBodyGetVelocity(chassis)) < 40.0 && std::fabs(cpBodyGetAngularVelocity(chassis)) < 1.0;
  // Both wheels on the track, and below the chassis: a truck leaning back on its tail against a
  // wall touches it with both wheels too.
  const bool onWheels = countSinceFrontWheelStoppedContactingTrack_ <= kStandingWheelFrames &&
                        countSinceRearWheelStoppedContactingTrack_ <= kStandingWheelFrames &&
                        cpBodyGetRotation(chassis).x > 0;
  // At rest on its wheels with no pedal pressed is the player waiting, not a stuck truck.
  const bool stalled = onWheels && (gasOn_ || brakeOn_);
  // A frame that breaks a condition puts the timer back to 0, so short stops do not add up.
  secondsAtRestOffWheels_ = racing && atRest && !onWheels ? secondsAtRestOffWheels_ + dt : 0;
  secondsStalledOnWheels_ = racing && atRest && stalled ? secondsStalledOnWheels_ + dt : 0;
  if (secondsAtRestOffWheels_ < kRestOffWheelsSeconds && secondsStalledOnWheels_ < kStalledOnWheelsSeconds) return;
  vehicleHealth_ = 0.0001f;
  explodeVehicle();
  if (delegate_) delegate_->updateHealthPercentDisplay(vehicleHealth_);
}

// Sets the torque as a drive t plus the damping -w * moment * k. The moment cancels out of the
// motion, so k alone decides how fast spin dies: with w 2 and k 5 the damping slows the chassis by
// 10 radians per second squared.
void VehicleTruckPhysics::updateChassisTorque() {
  const double w = cpBodyGetAngularVelocity(vehicleBody_.get());
  const double moment = cpBodyGetMoment(vehicleBody_.get());
  float t = 0.0f;
  float k = 0.0f;
  if (exploded_) {
    k = 0.05f;
  } else if (!finishedRace_) {
    const float tilt = std::clamp(tilt_, -1.0f, 1.0f);
    // Half the stabilization factor, but at least 1: a factor of 6 triples the full-tilt torque to
    // 7,500,000, a factor of 1 leaves it at 2,500,000.
    const float stab = std::max(1.0f, definition_.balanceStabilizationFactor * 0.5f);
    t = tilt * 2500000.0f * stab;
    k = (gasOn_ || brakeOn_) ? definition_.balanceStabilizationFactor : 2.0f;
  } else if (cpvlength(cpBodyGetVelocity(frontWheelBody_.get())) > 5.0) {
    // A slight wheelie, held in a window behind the finish.
    const float sine = std::sin(static_cast<float>(cpBodyGetAngle(vehicleBody_.get())));
    // A sine of 0.2 is about 11.5 degrees; the torque changes sign there and pushes the chassis
    // back towards it, while the k of 15 damps the swing.
    t = sine > 0.2f ? -500000.0f : (sine < 0.2f ? 500000.0f : 0.0f);
    // With the finish at 10000, the bodies are pushed forward before 10000, back beyond 11500, and
    // left to roll in between.
    const double x = cpBodyGetPosition(vehicleBody_.get()).x;
    const cpVect force =
        x > raceFinishPoint_.x + 1500 ? cpv(-4000, 0) : (x < raceFinishPoint_.x ? cpv(4000, 0) : cpvzero);
    for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()}) {
      cpBodyActivate(body);
      cpBodySetForce(body, force);
    }
    k = 15.0f;
  } else {
    if (!finishStopDone_) {
      finishStopDone_ = true;
      for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()}) {
        cpBodyActivate(body);
        cpBodySetVelocity(body, cpvzero);
      }
      for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()})
        chipmunk::resetForces(body);
    }
    // The torque left from before keeps accumulating the damping.
    t = static_cast<float>(cpBodyGetTorque(vehicleBody_.get()));
    k = 5.0f;
  }
  // The bound keeps the drive well inside float range before the damping is added; a non-finite
  // drive goes on to the check below.
  if (std::isfinite(t) && std::fabs(t) < 1e35f) t = static_cast<float>(t + (-w * moment) * k);
  if (!std::isfinite(t)) {
    // Chipmunk aborts on a non-finite torque; the chassis gets none this frame.
    if (!warnedBadTorque_)
      engine::logWarning("truck %d: chassis torque is not finite (tilt %g); using 0", vehicleNumber_, tilt_);
    warnedBadTorque_ = true;
    t = 0.0f;
  }
  cpBodySetTorque(vehicleBody_.get(), t);
}

// Picks one mode for both motors from the pedals and the rear wheel's spin. Gas alone is tested
// first and so outranks brakeNoReverseOn_; with both pedals down the truck backs up unless that
// flag holds it. A brake pressed while the spin is negative holds the wheels first and turns to
// Backward after that.
void VehicleTruckPhysics::updateMotors(float targetRate) {
  enum class Mode { Forward, Backward, Hold, Coast };
  const double rearW = cpBodyGetAngularVelocity(rearWheelBody_.get());
  Mode mode;
  if (gasOn_ && !brakeOn_)
    mode = rearW < 0 ? Mode::Forward : Mode::Hold;
  else if (brakeNoReverseOn_)
    mode = Mode::Hold;
  else if (!gasOn_ && !brakeOn_)
    mode = Mode::Coast;
  else if (brakeOn_ && !gasOn_ && rearW < 0)
    mode = Mode::Hold;
  else
    mode = Mode::Backward;

  for (cpConstraint* motor : {frontMotor_.get(), rearMotor_.get()}) {
    // The ramp goes on from the rate stored in the motor. After a hold or coast that is 0, and the
    // jump to targetRate saves the climb in steps of 0.15, some 477 frames for a target of 71.6.
    float rate = static_cast<float>(cpSimpleMotorGetRate(motor));
    float force = currentWheelTorque_;
    switch (mode) {
      case Mode::Forward:
        if (rate < currentMaxWheelRate_) {
          rate += motorRateStep_;
          if (targetRate > rate) rate = targetRate;
        }
        break;
      case Mode::Backward:
        if (rate > -currentMaxWheelRate_) {
          rate -= motorRateStep_;
          if (-targetRate < rate) rate = -targetRate;
        }
        break;
      case Mode::Hold:
        rate = 0;
        force = 1.5f * currentWheelTorque_;
        break;
      case Mode::Coast:
        rate = 0;
        force = definition_.coastingWheelTorque;
        break;
    }
    cpSimpleMotorSetRate(motor, rate);
    cpConstraintSetMaxForce(motor, force);
  }
}

void VehicleTruckPhysics::updateSprites(float dt) {
  const double raceDuration = race().getRaceDuration();
  // The offset goes through the body's local space, so the picture turns with the chassis.
  const engine::Vec2 bodyPosition =
      units::toPicture(cpBodyLocalToWorld(vehicleBody_.get(), vect(definition_.vehicleSpriteOffset)));
  const engine::Vec2 frontPosition = units::toPicture(cpBodyGetPosition(frontWheelBody_.get()));
  const engine::Vec2 rearPosition = units::toPicture(cpBodyGetPosition(rearWheelBody_.get()));
  const float bodyAngle = spriteAngle(vehicleBody_.get());
  const float frontAngle = spriteAngle(frontWheelBody_.get());
  const float rearAngle = spriteAngle(rearWheelBody_.get());
  const cpVect velocity = cpBodyGetVelocity(vehicleBody_.get());
  if (sprites_)
    sprites_->updateVehicleSprites(bodyPosition, frontPosition, rearPosition, bodyAngle, frontAngle, rearAngle,
                                   raceDuration, units::toPicture(velocity));
  if (ghost_ && ghost_->getIsRecording())
    ghost_->updateVehicleRecorder(bodyPosition, frontPosition, rearPosition, bodyAngle, frontAngle, rearAngle,
                                  raceDuration);
  if (audio_) {
    audio_->setFrontWheelRPM(static_cast<float>(cpBodyGetAngularVelocity(frontWheelBody_.get())));
    audio_->setRearWheelRPM(static_cast<float>(cpBodyGetAngularVelocity(rearWheelBody_.get())));
    audio_->setGasOn(gasOn_ ? 1.0f : 0.0f);
    audio_->setBrakeOn(brakeOn_ ? 1.0f : 0.0f);
    audio_->setParkingBrakeOn(brakeNoReverseOn_ ? 1.0f : 0.0f);
    audio_->setVehicleSpeed(static_cast<float>(cpvlength(velocity)));
    audio_->updateVehicleSounds(dt);
  }
}
