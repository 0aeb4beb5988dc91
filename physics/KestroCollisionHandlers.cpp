/*
 * Turns Chipmunk contacts between vehicle parts and the world into game state. Registration ties
 * each pair of collision types to a begin callback, a pre-solve callback or both, and passes the
 * physics world along as their data. The callbacks find the vehicle through the touching shape's
 * body, and sensors and pickups through the shape's user data. Track contacts also go through a
 * check that pushes deeply sunk parts out and withholds the contact from the solver.
 */
#include "physics/KestroCollisionHandlers.h"

#include <cmath>

#include "physics/ChipmunkCompat.h"
#include "physics/KestroCollectableSprite.h"
#include "physics/KestroPhysics.h"
#include "physics/KestroSensorAction.h"
#include "physics/Units.h"
#include "physics/VehicleCollisionTarget.h"

namespace {

// Null when no vehicle is found for the shape's body, so callers test the result.
VehicleCollisionTarget* vehicleOf(cpShape* shape) { return VehicleCollisionTarget::of(cpShapeGetBody(shape)); }

// A vehicle part sunk more than 10 units into the track is thrown out of it, and the solver does
// not see the overlap this step. True when it rescued.
bool rescuedFromDeepContact(cpArbiter* arb) {
  // Chipmunk hands the shapes over in the order of the types at registration. The vehicle part is
  // registered first in each pair, so it is the first shape here too.
  CP_ARBITER_GET_SHAPES(arb, part, other);
  (void)other;
  VehicleCollisionTarget* vehicle = vehicleOf(part);
  if (!vehicle) return false;
  const cpContactPointSet set = cpArbiterGetContactPointSet(arb);
  for (int i = 0; i < set.count; ++i) {
    // Distance is negative while shapes overlap: -12 triggers the rescue, -10 does not.
    if (set.points[i].distance < -10.0) {
      const double magnitude = vehicle->getLandMineImpulseMagnitude();
      // The normal points from the part into the track, so the minus sign pushes the part back
      // out. Acting at the body's centre, the impulse adds no spin. The return after it limits a
      // call to one impulse, however many points are deep.
      chipmunk::applyImpulseAtCentre(cpShapeGetBody(part), cpvmult(set.normal, -magnitude));
      return true;
    }
  }
  return false;
}

// A wheel on the track, unless it was thrown out of it: its counter since it last touched restarts.
cpBool wheelContactingTrack(cpArbiter* arb, void (VehicleCollisionTarget::*restartCounter)(int)) {
  // A false result from a pre-solve callback drops the contact for this step only, and the counter
  // is then left running.
  if (rescuedFromDeepContact(arb)) return cpFalse;
  CP_ARBITER_GET_SHAPES(arb, wheel, track);
  (void)track;
  if (VehicleCollisionTarget* vehicle = vehicleOf(wheel)) (vehicle->*restartCounter)(0);
  return cpTrue;
}

void addHandler(cpSpace* space, cpCollisionType a, cpCollisionType b, cpCollisionBeginFunc begin,
                cpCollisionPreSolveFunc preSolve, KestroPhysics* physics) {
  // Chipmunk returns the handler for this pair with its default callbacks filled in, which is why
  // only the given ones are overwritten.
  cpCollisionHandler* handler = cpSpaceAddCollisionHandler(space, a, b);
  // Unused callbacks keep Chipmunk's defaults: a null one would crash at the first contact.
  if (begin) handler->beginFunc = begin;
  if (preSolve) handler->preSolveFunc = preSolve;
  handler->userData = physics;
}

}  // namespace

// Fires a sensor's action once for the whole vehicle. The first part to touch clears the circle's
// user data, so the other parts, and later passes, find null and do nothing. The data is cleared
// even when no action exists for the number.
cpBool vehicleStartContactingSensor(cpArbiter* arb, cpSpace*, cpDataPointer data) {
  CP_ARBITER_GET_SHAPES(arb, part, sensor);
  (void)part;
  auto* physics = static_cast<KestroPhysics*>(data);
  if (auto* lookup = static_cast<t_sensorLookupNumber*>(cpShapeGetUserData(sensor))) {
    if (KestroSensorAction* action = physics->getSensorData(lookup->number)) action->doSensorAction();
    cpShapeSetUserData(sensor, nullptr);
  }
  return cpTrue;
}

cpBool vehicleContactingSensor(cpArbiter*, cpSpace*, cpDataPointer) { return cpTrue; }

cpBool frontWheelContactingTrack(cpArbiter* arb, cpSpace*, cpDataPointer) {
  return wheelContactingTrack(arb, &VehicleCollisionTarget::setCountSinceFrontWheelStoppedContactingTrack);
}

cpBool rearWheelContactingTrack(cpArbiter* arb, cpSpace*, cpDataPointer) {
  return wheelContactingTrack(arb, &VehicleCollisionTarget::setCountSinceRearWheelStoppedContactingTrack);
}

cpBool vehicleTopStartContactingTrack(cpArbiter* arb, cpSpace*, cpDataPointer) {
  CP_ARBITER_GET_SHAPES(arb, top, track);
  (void)track;
  if (VehicleCollisionTarget* vehicle = vehicleOf(top)) {
    // The impact speed in the world the threshold and the damage were set for: the same fall
    // costs the same health at any world scale.
    const float speed = static_cast<float>(cpvlength(cpBodyGetVelocity(cpShapeGetBody(top))) / units::kSpeedScale);
    // Both limits are strict: exactly 300 does not count, and the counter must have reached 30.
    // Setting it back to 0 keeps the bounces right after a crash from counting as new ones. A
    // speed of 600 gives a force of 600 * 0.05 / 300 = 0.1.
    if (speed > 300.0f && vehicle->getCountSinceBodyContactingGround() > 29) {
      vehicle->setCountSinceBodyContactingGround(0);
      vehicle->setForceOfLastCrash(static_cast<float>(speed * 0.05 / 300.0));
    }
  }
  // This is a begin callback, where false makes Chipmunk ignore the pair until the shapes
  // separate, not just for one step.
  return rescuedFromDeepContact(arb) ? cpFalse : cpTrue;
}

cpBool vehicleTopContactingTrack(cpArbiter* arb, cpSpace*, cpDataPointer) {
  return rescuedFromDeepContact(arb) ? cpFalse : cpTrue;
}

// Each part that begins to touch calls this, so the pickup itself has to guard against giving its
// reward twice.
cpBool startContactCollectableObject(cpArbiter* arb, cpSpace*, cpDataPointer) {
  CP_ARBITER_GET_SHAPES(arb, part, pickupShape);
  if (auto* pickup = static_cast<KestroCollectableSprite*>(cpShapeGetUserData(pickupShape)))
    pickup->vehicleStartedContact(vehicleOf(part));
  return cpTrue;
}

cpBool contactCollectableObject(cpArbiter* arb, cpSpace*, cpDataPointer) {
  CP_ARBITER_GET_SHAPES(arb, part, pickupShape);
  (void)part;
  if (auto* pickup = static_cast<KestroCollectableSprite*>(cpShapeGetUserData(pickupShape)))
    pickup->vehicleContactingSprite();
  return cpTrue;
}

cpBool startContactExplodeVehicle(cpArbiter* arb, cpSpace*, cpDataPointer data) {
  auto* physics = static_cast<KestroPhysics*>(data);
  CP_ARBITER_GET_SHAPES(arb, part, terrain);
  (void)terrain;
  // The flag lives in the physics world and is cleared by its reset, so several parts touching the
  // terrain empty the health once.
  if (!physics->getIsVehicleExploded()) {
    physics->setIsVehicleExploded(true);
    if (VehicleCollisionTarget* vehicle = vehicleOf(part)) vehicle->setVehicleHealthToPercent(0.0f);
  }
  return cpTrue;
}

// Handlers belong to the space they are added to, so a new space needs this call again. The
// vehicle part must stay the first type of each pair, because the callbacks rely on that order.
void registerKestroCollisionHandlers(cpSpace* space, KestroPhysics* physics) {
  for (cpCollisionType part : {kCollisionFrontWheel, kCollisionRearWheel, kCollisionVehicleTop})
    addHandler(space, part, kCollisionSensor, vehicleStartContactingSensor, vehicleContactingSensor, physics);
  addHandler(space, kCollisionFrontWheel, kCollisionTrack, nullptr, frontWheelContactingTrack, physics);
  addHandler(space, kCollisionRearWheel, kCollisionTrack, nullptr, rearWheelContactingTrack, physics);
  addHandler(space, kCollisionVehicleTop, kCollisionTrack, vehicleTopStartContactingTrack, vehicleTopContactingTrack,
             physics);
  for (cpCollisionType part : {kCollisionFrontWheel, kCollisionRearWheel, kCollisionVehicleTop})
    addHandler(space, part, kCollisionPickup, startContactCollectableObject, contactCollectableObject, physics);
  for (cpCollisionType part : {kCollisionVehicleTop, kCollisionFrontWheel, kCollisionRearWheel})
    addHandler(space, part, kCollisionCrashTerrain, startContactExplodeVehicle, nullptr, physics);
}
