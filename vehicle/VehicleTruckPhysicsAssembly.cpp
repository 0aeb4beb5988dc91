#include "vehicle/VehicleTruckPhysics.h"

#include <cmath>

#include "engine/base/Log.h"
#include "interfaces/GameMode.h"
#include "physics/ChipmunkCompat.h"
#include "physics/KestroPhysics.h"
#include "vehicle/VehicleRaceContext.h"

// Building the three bodies, their shapes and joints in the space, and taking them apart in order.

namespace {

// Chipmunk 7 clears force and torque after every step and has no angular velocity limit; the
// control law sets them once per frame for all substeps, so they are kept here and the chassis
// spin is clamped where 6.x did it, in velocity integration.
void vehicleVelocityFunc(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
  // A body left non-finite by the position update waits for the truck to mend it.
  const cpVect v0 = cpBodyGetVelocity(body);
  if (!std::isfinite(v0.x) || !std::isfinite(v0.y) || !std::isfinite(cpBodyGetAngularVelocity(body))) return;
  const cpVect force = cpBodyGetForce(body);
  const cpFloat torque = cpBodyGetTorque(body);
  cpBodyUpdateVelocity(body, gravity, damping, dt);
  const VehicleCollisionTarget* truck = VehicleCollisionTarget::of(body);
  const cpFloat limit = truck ? truck->angularVelocityLimitFor(body) : INFINITY;
  const cpFloat w = cpBodyGetAngularVelocity(body);
  if (std::fabs(w) > limit) cpBodySetAngularVelocity(body, std::copysign(limit, w));
  cpBodySetForce(body, force);
  cpBodySetTorque(body, torque);
}

// A body whose velocity went non-finite or absurd (a numerical blow-up) would abort the process at
// its next position update; it is stopped here instead and the truck explodes at its next update.
void vehiclePositionFunc(cpBody* body, cpFloat dt) {
  const cpVect v = cpBodyGetVelocity(body);
  const cpFloat w = cpBodyGetAngularVelocity(body);
  const bool speedOk =
      std::fabs(v.x) <= VehicleTruckPhysics::kMaxBodySpeed && std::fabs(v.y) <= VehicleTruckPhysics::kMaxBodySpeed;
  const bool spinOk = std::fabs(w) <= VehicleTruckPhysics::kMaxBodySpin;
  if (speedOk && spinOk) {
    cpBodyUpdatePosition(body, dt);
    return;
  }
  if (auto* truck = static_cast<VehicleTruckPhysics*>(VehicleCollisionTarget::of(body))) truck->noteBlownUp();
  // Each setter checks the whole body, so the one that mends the non-finite value goes first.
  // When both are not finite no setter can mend them inside the step: the body is left where it
  // is, and the truck mends it after the step.
  const bool finiteSpeed = std::isfinite(v.x) && std::isfinite(v.y), finiteSpin = std::isfinite(w);
  if (!finiteSpeed && !finiteSpin) return;
  if (!finiteSpin) {
    cpBodySetAngularVelocity(body, 0);
    cpBodySetVelocity(body, cpvzero);
  } else {
    cpBodySetVelocity(body, cpvzero);
    cpBodySetAngularVelocity(body, 0);
  }
  cpBodyUpdatePosition(body, dt);
}

// Rounds to single precision. Out of line: GCC 12's SLP vectoriser folds away a pair of
// double -> float -> double conversions written side by side.
[[gnu::noinline]] double toSingle(double value) { return static_cast<float>(value); }

}  // namespace

double VehicleTruckPhysics::chassisMomentOf(const VehicleTruckDefinition& d) {
  return cpMomentForBox(d.mass.vehicleBody, toSingle(d.frontWheelOffset.x - d.rearWheelOffset.x),
                        toSingle(d.frontMountOffset.y - d.frontWheelOffset.y));
}

void VehicleTruckPhysics::initializeSpritesForVehicleNumberwithZOrder(int vehicleNumber, int zOrder) {
  sprites_ = VehicleTruckSprite::create();
  sprites_->setGameConfigData(config_.get());
  if (spriteBatchNode_) sprites_->setVehicleSpriteBatchNode(spriteBatchNode_);
  if (worldLayer_.layer) sprites_->setGameWorldLayer(worldLayer_);
  sprites_->setupVehicle(vehicleNumber, zOrder);
}

void VehicleTruckPhysics::setupVehicle(int vehicleNumber, cpVect startPoint, int zOrder) {
  vehicleNumber_ = vehicleNumber;
  startPoint_ = startPoint;
  blownUp_ = false;
  race();
  if (vehicleBody_.get()) cleanUpVehiclePhysics();
  if (!space_) {
    engine::logError("truck %d has no physics space; it is not built", vehicleNumber);
    return;
  }
  // The definition read is checked, its chassis moment included.
  if (!loadVehiclePropertiesForVehicleNumber(vehicleNumber)) return;
  const double chassisMoment = chassisMomentOf(definition_);
  const cpVect start = cpv(toSingle(startPoint.x), toSingle(startPoint.y));
  if (!(std::fabs(start.x) <= KestroPhysics::kMaxWorldCoordinate &&
        std::fabs(start.y) <= KestroPhysics::kMaxWorldCoordinate)) {
    engine::logError("truck %d: the start point (%g, %g) is outside the world; the truck is not built", vehicleNumber,
                     start.x, start.y);
    return;
  }
  initializeSpritesForVehicleNumberwithZOrder(vehicleNumber, zOrder);
  buildBodiesAndShapes(start, chassisMoment);
  buildConstraints();
  if (isRaceMode(gameMode_) && audio_) audio_->startVehicleEngine();
}

void VehicleTruckPhysics::buildBodiesAndShapes(cpVect start, double chassisMoment) {
  const VehicleTruckDefinition& d = definition_;
  const auto wheel = [](float mass, float radius) {
    return cpBodyNew(mass, cpMomentForCircle(mass / 20.0f, 0, radius, cpvzero));
  };
  vehicleBody_.reset(cpBodyNew(d.mass.vehicleBody, chassisMoment));
  frontWheelBody_.reset(wheel(d.mass.frontWheel, d.frontWheelRadius));
  rearWheelBody_.reset(wheel(d.mass.rearWheel, d.rearWheelRadius));
  cpBodySetPosition(vehicleBody_.get(), start);
  cpBodySetPosition(frontWheelBody_.get(), cpvadd(start, vect(d.frontWheelOffset)));
  cpBodySetPosition(rearWheelBody_.get(), cpvadd(start, vect(d.rearWheelOffset)));
  for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()}) {
    VehicleCollisionTarget::attachTo(body, this);
    cpBodySetVelocityUpdateFunc(body, vehicleVelocityFunc);
    cpBodySetPositionUpdateFunc(body, vehiclePositionFunc);
    cpSpaceAddBody(space_, body);
  }

  const auto addCircle = [&](cpBody* body, float radius, cpVect centre, float elasticity, float friction,
                             cpCollisionType type) {
    cpShape* shape = cpCircleShapeNew(body, radius, centre);
    cpShapeSetElasticity(shape, elasticity);
    cpShapeSetFriction(shape, friction);
    cpShapeSetCollisionType(shape, type);
    chipmunk::setShapeGroup(shape, 1);
    cpSpaceAddShape(space_, shape);
    return shape;
  };
  frontWheelShape_.reset(addCircle(frontWheelBody_.get(), d.frontWheelRadius, cpvzero, d.elasticity.frontWheel,
                                   d.friction.frontWheel, kCollisionFrontWheel));
  rearWheelShape_.reset(addCircle(rearWheelBody_.get(), d.rearWheelRadius, cpvzero, d.elasticity.rearWheel,
                                  d.friction.rearWheel, kCollisionRearWheel));
  const auto outline = [&](const std::vector<VehicleTruckDefinition::Circle>& circles, float elasticity,
                           cpCollisionType type, std::vector<chipmunk::ShapeOwner>& shapes) {
    shapes.resize(circles.size());
    for (std::size_t i = 0; i < shapes.size(); ++i)
      shapes[i].reset(addCircle(vehicleBody_.get(), circles[i].radius, vect(circles[i].centre), elasticity,
                                d.friction.vehicleBody, type));
  };
  outline(d.topShapes, 1.0f, kCollisionVehicleTop, topShapes_);
  outline(d.bottomShapes, d.elasticity.vehicleBody, kCollisionVehicleBottom, bottomShapes_);
}

void VehicleTruckPhysics::buildConstraints() {
  const auto suspension = [&](cpBody* wheel, cpVect mount, cpVect wheelOffset, float stiffness, float damping,
                              float& restLength, chipmunk::ConstraintOwner& groove, chipmunk::ConstraintOwner& spring) {
    const float dx = static_cast<float>(mount.x - wheelOffset.x);
    const float dy = static_cast<float>(mount.y - wheelOffset.y);
    restLength = std::sqrt(dx * dx + dy * dy);
    groove.reset(
        cpGrooveJointNew(vehicleBody_.get(), wheel, cpv(mount.x, mount.y - 0.1f * restLength), wheelOffset, cpvzero));
    spring.reset(cpDampedSpringNew(vehicleBody_.get(), wheel, mount, cpvzero, restLength, stiffness, damping));
  };
  const VehicleTruckDefinition& d = definition_;
  suspension(frontWheelBody_.get(), vect(d.frontMountOffset), vect(d.frontWheelOffset), d.springConstantFront,
             d.springDampingFront, frontRestLength_, frontGroove_, frontSpring_);
  suspension(rearWheelBody_.get(), vect(d.rearMountOffset), vect(d.rearWheelOffset), d.springConstantRear,
             d.springDampingRear, rearRestLength_, rearGroove_, rearSpring_);
  frontMotor_.reset(cpSimpleMotorNew(vehicleBody_.get(), frontWheelBody_.get(), 0));
  rearMotor_.reset(cpSimpleMotorNew(vehicleBody_.get(), rearWheelBody_.get(), 0));
  for (cpConstraint* c : {frontGroove_.get(), frontSpring_.get(), rearGroove_.get(), rearSpring_.get(),
                          frontMotor_.get(), rearMotor_.get()})
    cpSpaceAddConstraint(space_, c);
  for (cpConstraint* motor : {frontMotor_.get(), rearMotor_.get()}) {
    cpSimpleMotorSetRate(motor, 0);
    cpConstraintSetMaxForce(motor, definition_.maxWheelTorque);
  }
}

void VehicleTruckPhysics::removeConstraints() {
  for (chipmunk::ConstraintOwner* c :
       {&frontGroove_, &rearGroove_, &frontSpring_, &rearSpring_, &frontMotor_, &rearMotor_})
    c->reset();
}

void VehicleTruckPhysics::cleanUpVehiclePhysics() {
  removeConstraints();
  topShapes_.clear();
  bottomShapes_.clear();
  definition_.topShapes.clear();
  definition_.bottomShapes.clear();
  frontWheelShape_.reset();
  rearWheelShape_.reset();
  for (chipmunk::BodyOwner* body : {&vehicleBody_, &frontWheelBody_, &rearWheelBody_}) body->reset();
}
