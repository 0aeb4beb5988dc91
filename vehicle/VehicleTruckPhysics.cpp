#include "vehicle/VehicleTruckPhysics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/GameMode.h"
#include "interfaces/VehicleTruckPhysicsDelegate.h"
#include "physics/ChipmunkCompat.h"
#include "physics/KestroPhysics.h"
#include "physics/Units.h"
#include "vehicle/VehicleRaceContext.h"
#include "vehicle/VehiclePropertyReader.h"
#include "vehicle/VehicleStats.h"

namespace {

constexpr float kPi = 3.14159265358979f;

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
  const bool speedOk = std::fabs(v.x) <= VehicleTruckPhysics::kMaxBodySpeed && std::fabs(v.y) <= VehicleTruckPhysics::kMaxBodySpeed;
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

float spriteAngle(cpBody* body) { return units::spriteRotation(cpBodyGetAngle(body)); }

}  // namespace

VehicleTruckPhysics* VehicleTruckPhysics::createWithName(const std::string& name, KestroPhysics* physics) {
  auto* truck = new VehicleTruckPhysics();
  return engine::autoreleaseIfInitialised(truck, truck->initWithName(name, physics));
}

bool VehicleTruckPhysics::initWithName(const std::string& name, KestroPhysics* physics) {
  if (!Node::init()) return false;
  setName(name);
  physics_ = physics;
  space_ = physics ? physics->getKestroPhysicsSpace() : nullptr;
  GameManagerDelegate* manager = gameManager();
  audio_ = VehicleAudio::createWithVehicleNumber(manager ? manager->getSelectedTruckNumber() : 0);
  audio_->setGameManager(manager);
  addChild(audio_);
  flipThreshold_ = kFlipThreshold;
  gameMode_ = manager ? manager->getGameMode() : GameModeNone;
  landMineImpulseMagnitude_ = 100000.0f;
  countSinceFrontWheelStoppedContactingTrack_ = 10;
  countSinceRearWheelStoppedContactingTrack_ = 10;
  countSinceBodyContactingGround_ = 30;
  explodeBelowAltitude_ = -std::numeric_limits<float>::infinity();
  setupGhostRecorder();
  return true;
}

VehicleTruckPhysics::~VehicleTruckPhysics() {
  sprites_.reset();
  cleanUpVehiclePhysics();
  stopVehicleEngine();
  ghost_.reset();
}

GameManagerDelegate* VehicleTruckPhysics::gameManager() const {
  if (gameManager_) return gameManager_;
  return physics_ ? physics_->getGameManagerDelegate() : nullptr;
}

std::vector<cpShape*> VehicleTruckPhysics::shapesIn(const std::vector<chipmunk::ShapeOwner>& owners) {
  std::vector<cpShape*> shapes;
  shapes.reserve(owners.size());
  for (const chipmunk::ShapeOwner& owner : owners) shapes.push_back(owner.get());
  return shapes;
}

VehicleRaceContext& VehicleTruckPhysics::race() const {
  ENGINE_ASSERT(raceContext_, "the truck was set up without a race context: call setRaceContext first");
  return raceContext_ ? *raceContext_ : VehicleRaceContext::neutral();
}

void VehicleTruckPhysics::setGameManager(GameManagerDelegate* manager) {
  gameManager_ = manager;
  if (audio_) audio_->setGameManager(gameManager());
}

void VehicleTruckPhysics::cleanup() {
  detachFromGame();
  Node::cleanup();
}

void VehicleTruckPhysics::detachFromGame() {
  stopVehicleEngine();
  gameManager_ = nullptr;
  physics_ = nullptr;
  raceContext_ = &VehicleRaceContext::neutral();
  if (audio_) {
    audio_->setGameManager(nullptr);
    audio_->setRandomInRange({});
  }
}

void VehicleTruckPhysics::setRaceContext(VehicleRaceContext* context) {
  raceContext_ = context;
  if (audio_ && context) audio_->setRandomInRange([context](int min, int max) { return context->getRandWithMinandMax(min, max); });
}

bool VehicleTruckPhysics::raceComplete() const {
  GameManagerDelegate* manager = gameManager();
  return manager && manager->getIsRaceComplete();
}

cpFloat VehicleTruckPhysics::angularVelocityLimitFor(const cpBody* body) const {
  return body == vehicleBody_.get() ? static_cast<cpFloat>(maxAngularVelocity_) : INFINITY;
}

void VehicleTruckPhysics::setRatings(float speed, float power, float health) {
  ratingsGiven_ = true;
  speedRating_ = speed;
  powerRating_ = power;
  givenHealth_ = health;
}

bool VehicleTruckPhysics::loadVehiclePropertiesForVehicleNumber(int n) {
  if (!config_ && physics_) config_ = physics_->getGameConfigData();
  engine::Dictionary* entry = VehiclePropertyReader::entryFor(config_.get(), n);
  if (!entry) {
    engine::logError("vehicles/%d is missing; the truck is not built", n);
    return false;
  }
  VehiclePropertyReader read(entry);
  maxAngularVelocity_ = read.number("maxAngularVelocity");
  balanceStabilizationFactor_ = read.number("balanceStabilizationFactor");
  vehicleBodyMass_ = read.number("mass", "vehicleBody");
  frontWheelMass_ = read.number("mass", "frontWheel");
  rearWheelMass_ = read.number("mass", "rearWheel");
  vehicleBodyElasticity_ = read.number("elasticity", "vehicleBody");
  frontWheelElasticity_ = read.number("elasticity", "frontWheel");
  rearWheelElasticity_ = read.number("elasticity", "rearWheel");
  vehicleBodyFriction_ = read.number("friction", "vehicleBody");
  frontWheelFriction_ = read.number("friction", "frontWheel");
  rearWheelFriction_ = read.number("friction", "rearWheel");
  baseWheelTorque_ = currentWheelTorque_ = read.number("wheels", "maxWheelTorque");
  coastingWheelTorque_ = read.number("wheels", "coastingWheelTorque");
  baseWheelRate_ = currentMaxWheelRate_ = read.number("wheels", "maxWheelRate");
  frontWheelRadius_ = read.number("wheels", "frontWheelRadius");
  rearWheelRadius_ = read.number("wheels", "rearWheelRadius");
  springConstantFront_ = read.number("wheels", "springConstantFrontWheel");
  springDampingFront_ = read.number("wheels", "springDampingFrontWheel");
  springConstantRear_ = read.number("wheels", "springConstantRearWheel");
  springDampingRear_ = read.number("wheels", "springDampingRearWheel");
  const auto vect = [&](const char* name) {
    const std::string key(name);
    return cpv(read.number("wheels", key + "_x"), read.number("wheels", key + "_y"));
  };
  frontMountOffset_ = vect("frontSuspensionMountOffsetOnVehicle");
  frontWheelOffset_ = vect("frontWheelOffset");
  rearMountOffset_ = vect("rearSuspensionMountOffsetOnVehicle");
  rearWheelOffset_ = vect("rearWheelOffset");
  for (const char* key : {"frontSuspensionMinimumScale", "rearSuspensionMinimumScale",
                          "frontSuspensionSpriteDynamicScaleFactor", "rearSuspensionSpriteDynamicScaleFactor"})
    read.number("graphics", key);
  vehicleSpriteOffset_ =
      cpv(read.number("graphics", "vehicleSpriteOffset_x"), read.number("graphics", "vehicleSpriteOffset_y"));

  const auto circles = [&](const char* key, std::vector<float>& radii, std::vector<cpVect>& offsets) {
    engine::Array* list = read.array(key);
    const std::size_t count = list ? list->count() : 0;
    radii.assign(count, 0.0f);
    offsets.assign(count, cpvzero);
    for (std::size_t i = 0; i < count; ++i) {
      auto* circle = list->objectAtIndexAs<engine::Dictionary>(i);
      const std::string path = std::string(key) + "/" + std::to_string(i) + "/";
      offsets[i] = cpv(read.numberIn(circle, "x", path + "x"), read.numberIn(circle, "y", path + "y"));
      radii[i] = read.numberIn(circle, "r", path + "r");
      if (radii[i] < 0) read.fail(path + "r");
    }
  };
  circles("topShapes", topShapeRadii_, topShapeOffsets_);
  circles("bottomShapes", bottomShapeRadii_, bottomShapeOffsets_);
  if (!read.ok()) {
    engine::logError("vehicles/%d/%s is missing or not a number; the truck is not built", n, read.problem().c_str());
    return false;
  }
  if (!checkValuesForChipmunk(n)) return false;

  if (!ratingsGiven_) {
    GameManagerDelegate* manager = gameManager();
    engine::Array* details = manager ? manager->getVehicleDetails() : nullptr;
    const int selected = manager ? manager->getSelectedTruckNumber() : 0;
    auto* stats = (details && selected >= 1 && static_cast<std::size_t>(selected) <= details->count())
                      ? details->objectAtIndexAs<VehicleStatsOneVehicle>(selected - 1)
                      : nullptr;
    if (!stats) {
      engine::logError("no ratings for the selected truck %d; the truck is not built", selected);
      return false;
    }
    speedRating_ = stats->getVehicleSpeed();
    powerRating_ = stats->getVehiclePower();
    givenHealth_ = stats->getVehicleHealth();
  }
  vehicleHealth_ = givenHealth_;
  setSpeedGovenorPercentOfMax(speedRating_);
  setPowerGovenorPercentOfMax(powerRating_);
  if (delegate_) {
    delegate_->updateSpeedPercentDisplay(speedRating_);
    delegate_->updatePowerPercentDisplay(powerRating_);
    delegate_->updateHealthPercentDisplay(vehicleHealth_);
  }
  return true;
}

void VehicleTruckPhysics::mendBlownUpBodies() {
  // Outside the step the type can change: a kinematic body has its velocities cleared without the
  // setters' checks, and back as a dynamic body it takes its mass and moment again.
  for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()}) {
    const cpVect v = cpBodyGetVelocity(body);
    const cpFloat w = cpBodyGetAngularVelocity(body);
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(w)) continue;
    const cpFloat mass = cpBodyGetMass(body), moment = cpBodyGetMoment(body);
    cpBodySetType(body, CP_BODY_TYPE_KINEMATIC);
    cpBodySetType(body, CP_BODY_TYPE_DYNAMIC);
    cpBodySetMass(body, mass);
    cpBodySetMoment(body, moment);
  }
}

bool VehicleTruckPhysics::checkValuesForChipmunk(int n) const {
  // Chipmunk aborts on a non-positive mass or moment and on any non-finite body state, and an
  // absurd value blows the truck up within a few steps; the ranges are wide around real trucks.
  const struct {
    const char* path;
    double value, min, max;
  } ranges[] = {{"mass/vehicleBody", vehicleBodyMass_, kMinMass, kMaxMass},
                {"mass/frontWheel", frontWheelMass_, kMinMass, kMaxMass},
                {"mass/rearWheel", rearWheelMass_, kMinMass, kMaxMass},
                {"wheels/frontWheelRadius", frontWheelRadius_, 0.5, kMaxLength},
                {"wheels/rearWheelRadius", rearWheelRadius_, 0.5, kMaxLength},
                {"elasticity/vehicleBody", vehicleBodyElasticity_, 0, 2},
                {"elasticity/frontWheel", frontWheelElasticity_, 0, 2},
                {"elasticity/rearWheel", rearWheelElasticity_, 0, 2},
                {"friction/vehicleBody", vehicleBodyFriction_, 0, 100},
                {"friction/frontWheel", frontWheelFriction_, 0, 100},
                {"friction/rearWheel", rearWheelFriction_, 0, 100},
                {"wheels/maxWheelTorque", baseWheelTorque_, 0, 1e9},
                {"wheels/coastingWheelTorque", coastingWheelTorque_, 0, 1e9},
                {"wheels/maxWheelRate", baseWheelRate_, 0, 1e4},
                {"wheels/springConstantFrontWheel", springConstantFront_, 0, 1e9},
                {"wheels/springDampingFrontWheel", springDampingFront_, 0, 1e7},
                {"wheels/springConstantRearWheel", springConstantRear_, 0, 1e9},
                {"wheels/springDampingRearWheel", springDampingRear_, 0, 1e7},
                {"maxAngularVelocity", maxAngularVelocity_, 0, 1e4},
                {"balanceStabilizationFactor", balanceStabilizationFactor_, -1e4, 1e4},
                {"wheels/frontSuspensionMountOffsetOnVehicle_x", frontMountOffset_.x, -kMaxLength, kMaxLength},
                {"wheels/frontSuspensionMountOffsetOnVehicle_y", frontMountOffset_.y, -kMaxLength, kMaxLength},
                {"wheels/frontWheelOffset_x", frontWheelOffset_.x, -kMaxLength, kMaxLength},
                {"wheels/frontWheelOffset_y", frontWheelOffset_.y, -kMaxLength, kMaxLength},
                {"wheels/rearSuspensionMountOffsetOnVehicle_x", rearMountOffset_.x, -kMaxLength, kMaxLength},
                {"wheels/rearSuspensionMountOffsetOnVehicle_y", rearMountOffset_.y, -kMaxLength, kMaxLength},
                {"wheels/rearWheelOffset_x", rearWheelOffset_.x, -kMaxLength, kMaxLength},
                {"wheels/rearWheelOffset_y", rearWheelOffset_.y, -kMaxLength, kMaxLength}};
  for (const auto& r : ranges)
    if (!(r.value >= r.min && r.value <= r.max)) {
      engine::logError("vehicles/%d/%s is %g, outside %g .. %g; the truck is not built", n, r.path, r.value, r.min, r.max);
      return false;
    }
  const auto circles = [&](const char* key, const std::vector<float>& radii, const std::vector<cpVect>& offsets) {
    for (std::size_t i = 0; i < radii.size(); ++i)
      if (!(radii[i] <= kMaxLength && std::fabs(offsets[i].x) <= kMaxLength && std::fabs(offsets[i].y) <= kMaxLength)) {
        engine::logError("vehicles/%d/%s/%zu is outside +-%g; the truck is not built", n, key, i, kMaxLength);
        return false;
      }
    return true;
  };
  if (!circles("topShapes", topShapeRadii_, topShapeOffsets_) ||
      !circles("bottomShapes", bottomShapeRadii_, bottomShapeOffsets_))
    return false;
  // A suspension whose mount sits on its wheel has no groove to slide in and no direction to
  // spring along: Chipmunk turns it into NaN at the first step.
  const struct {
    const char* path;
    cpVect mount, wheel;
  } suspensions[] = {{"wheels/frontSuspensionMountOffsetOnVehicle", frontMountOffset_, frontWheelOffset_},
                     {"wheels/rearSuspensionMountOffsetOnVehicle", rearMountOffset_, rearWheelOffset_}};
  for (const auto& suspension : suspensions)
    if (!(cpvdist(suspension.mount, suspension.wheel) >= kMinSuspensionLength)) {
      engine::logError("vehicles/%d/%s is %g from its wheel, less than %g; the truck is not built", n, suspension.path,
                       cpvdist(suspension.mount, suspension.wheel), kMinSuspensionLength);
      return false;
    }
  // A spring is integrated step by step: stiffer than the step can follow, it rings up without
  // bound. Keep w·dt at most 1 for the lighter pair it joins (w² = k / reduced mass).
  const double step = 0.1 / KestroPhysics::kSubsteps;
  const struct {
    const char* path;
    double stiffness, wheelMass;
  } springs[] = {{"wheels/springConstantFrontWheel", springConstantFront_, frontWheelMass_},
                 {"wheels/springConstantRearWheel", springConstantRear_, rearWheelMass_}};
  for (const auto& spring : springs) {
    const double reduced = vehicleBodyMass_ * spring.wheelMass / (vehicleBodyMass_ + spring.wheelMass);
    if (spring.stiffness * step * step / reduced > 1.0) {
      engine::logError("vehicles/%d/%s is %g, too stiff for its masses (at most %g); the truck is not built", n,
                       spring.path, spring.stiffness, reduced / (step * step));
      return false;
    }
  }
  return true;
}

void VehicleTruckPhysics::setSpeedGovenorPercentOfMax(float rating) {
  currentMaxWheelRate_ = baseWheelRate_ * (0.7f + 0.3f * rating);
}

void VehicleTruckPhysics::setPowerGovenorPercentOfMax(float rating) {
  currentWheelTorque_ = baseWheelTorque_ * (0.3f + 0.7f * rating);
}

void VehicleTruckPhysics::initializeSpritesForVehicleNumberwithZOrder(int vehicleNumber, int zOrder) {
  sprites_ = VehicleTruckSprite::create();
  sprites_->setGameConfigData(config_.get());
  if (spriteBatchNode_) sprites_->setVehicleSpriteBatchNode(spriteBatchNode_);
  if (worldLayer_ && followLayerScale_)
    sprites_->setGameWorldLayer(worldLayer_);
  else if (worldLayer_)
    sprites_->setGameWorldLayer(worldLayer_, worldScale_);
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
  if (!loadVehiclePropertiesForVehicleNumber(vehicleNumber)) return;
  const double chassisMoment = cpMomentForBox(vehicleBodyMass_, toSingle(frontWheelOffset_.x - rearWheelOffset_.x),
                                              toSingle(frontMountOffset_.y - frontWheelOffset_.y));
  if (!(chassisMoment > 0) || !std::isfinite(chassisMoment)) {
    engine::logError("vehicles/%d: the wheel and mount offsets give the chassis no moment; the truck is not built",
                     vehicleNumber);
    return;
  }
  const cpVect start = cpv(toSingle(startPoint.x), toSingle(startPoint.y));
  if (!(std::fabs(start.x) <= KestroPhysics::kMaxWorldCoordinate && std::fabs(start.y) <= KestroPhysics::kMaxWorldCoordinate)) {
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
  vehicleBody_.reset(cpBodyNew(vehicleBodyMass_, chassisMoment));
  frontWheelBody_.reset(
      cpBodyNew(frontWheelMass_, cpMomentForCircle(frontWheelMass_ / 20.0f, 0, frontWheelRadius_, cpvzero)));
  rearWheelBody_.reset(cpBodyNew(rearWheelMass_, cpMomentForCircle(rearWheelMass_ / 20.0f, 0, rearWheelRadius_, cpvzero)));
  cpBodySetPosition(vehicleBody_.get(), start);
  cpBodySetPosition(frontWheelBody_.get(), cpvadd(start, frontWheelOffset_));
  cpBodySetPosition(rearWheelBody_.get(), cpvadd(start, rearWheelOffset_));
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
  frontWheelShape_.reset(addCircle(frontWheelBody_.get(), frontWheelRadius_, cpvzero, frontWheelElasticity_,
                                   frontWheelFriction_, kCollisionFrontWheel));
  rearWheelShape_.reset(addCircle(rearWheelBody_.get(), rearWheelRadius_, cpvzero, rearWheelElasticity_,
                                  rearWheelFriction_, kCollisionRearWheel));
  topShapes_.resize(topShapeRadii_.size());
  for (std::size_t i = 0; i < topShapes_.size(); ++i)
    topShapes_[i].reset(addCircle(vehicleBody_.get(), topShapeRadii_[i], topShapeOffsets_[i], 1.0f,
                                  vehicleBodyFriction_, kCollisionVehicleTop));
  bottomShapes_.resize(bottomShapeRadii_.size());
  for (std::size_t i = 0; i < bottomShapes_.size(); ++i)
    bottomShapes_[i].reset(addCircle(vehicleBody_.get(), bottomShapeRadii_[i], bottomShapeOffsets_[i],
                                     vehicleBodyElasticity_, vehicleBodyFriction_, kCollisionVehicleBottom));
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
  suspension(frontWheelBody_.get(), frontMountOffset_, frontWheelOffset_, springConstantFront_, springDampingFront_,
             frontRestLength_, frontGroove_, frontSpring_);
  suspension(rearWheelBody_.get(), rearMountOffset_, rearWheelOffset_, springConstantRear_, springDampingRear_,
             rearRestLength_, rearGroove_, rearSpring_);
  frontMotor_.reset(cpSimpleMotorNew(vehicleBody_.get(), frontWheelBody_.get(), 0));
  rearMotor_.reset(cpSimpleMotorNew(vehicleBody_.get(), rearWheelBody_.get(), 0));
  for (cpConstraint* c : {frontGroove_.get(), frontSpring_.get(), rearGroove_.get(), rearSpring_.get(), frontMotor_.get(), rearMotor_.get()})
    cpSpaceAddConstraint(space_, c);
  for (cpConstraint* motor : {frontMotor_.get(), rearMotor_.get()}) {
    cpSimpleMotorSetRate(motor, 0);
    cpConstraintSetMaxForce(motor, baseWheelTorque_);
  }
}

void VehicleTruckPhysics::removeConstraints() {
  for (chipmunk::ConstraintOwner* c : {&frontGroove_, &rearGroove_, &frontSpring_, &rearSpring_, &frontMotor_, &rearMotor_})
    c->reset();
}

void VehicleTruckPhysics::cleanUpVehiclePhysics() {
  removeConstraints();
  topShapes_.clear();
  bottomShapes_.clear();
  topShapeRadii_.clear();
  bottomShapeRadii_.clear();
  topShapeOffsets_.clear();
  bottomShapeOffsets_.clear();
  frontWheelShape_.reset();
  rearWheelShape_.reset();
  for (chipmunk::BodyOwner* body : {&vehicleBody_, &frontWheelBody_, &rearWheelBody_}) body->reset();
}

void VehicleTruckPhysics::stopVehicleEngine() {
  if (audio_) audio_->stopVehicleEngine();
}

void VehicleTruckPhysics::setVehicleAudioMasterVolume(float volume) {
  if (audio_) audio_->setMasterSoundVolume(volume);
}

void VehicleTruckPhysics::setupGhostRecorder() {
  ghost_ = VehicleGhostData::create();
  ghost_->createDetailedRecorder();
}

void VehicleTruckPhysics::startRecordingGhost() {
  if (ghost_) ghost_->setIsRecording(true);
}

void VehicleTruckPhysics::cancelRecordingGhost() {
  if (ghost_) ghost_->cancelRecording();
}

void VehicleTruckPhysics::stopRecordingGhostAndSaveRecording() {
  if (ghostSaved_ || !ghost_) return;
  ghostSaved_ = true;
  GameManagerDelegate* manager = gameManager();
  const std::string world = manager ? manager->getCurrentWorldName() : std::string();
  if (!manager) {
    ghost_->setIsRecording(false);
    engine::logError("ghost %s-10: no game manager to name the truck; not saved", world.c_str());
    return;
  }
  ghost_->saveGhostData(world + "-10", manager->getSelectedTruckNumber());
}

void VehicleTruckPhysics::updateVehicle(float dt) {
  ++updateCount_;
  if (!vehicleBody_.get()) return;
  if (blownUp_) mendBlownUpBodies();
  if (blownUp_ && !exploded_) {
    engine::logError("truck %d: a body's motion went out of bounds (numerical blow-up); the truck is exploded",
                     vehicleNumber_);
    explodeVehicle();
  }

  // Crash damage.
  const int old = countSinceBodyContactingGround_++;
  if ((old == 0 || static_cast<double>(vehicleHealth_) <= 0.01) && !exploded_ && !finishedRace_) {
    if (sprites_) sprites_->runBodySkewAction();
    if (audio_) audio_->playCrashSound();
    vehicleHealth_ -= forceOfLastCrash_;
    if (static_cast<double>(vehicleHealth_) <= 0.01) {
      vehicleHealth_ = 0.0001f;
      if (raceComplete())
        vehicleHealth_ = 0.05f;
      else if (!exploded_)
        explodeVehicle();
    }
    if (delegate_) delegate_->updateHealthPercentDisplay(vehicleHealth_);
  }
  if (countSinceBodyContactingGround_ > 10000) countSinceBodyContactingGround_ = 30;

  updateChassisTorque();
  motorRateStep_ = 0.15f;

  // Runaway guard.
  const float speed = static_cast<float>(cpvlength(cpBodyGetVelocity(vehicleBody_.get())));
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
  const float targetRate = std::min(speed / (2.0f * rearWheelRadius_ * kPi) * 9.0f, currentMaxWheelRate_);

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
  updateRoofRest(dt);
}

void VehicleTruckPhysics::updateRoofRest(float dt) {
  // Turned more than 120 degrees and barely moving: lying on the roof, perhaps propped on one wheel,
  // where neither the motors nor the balance torque can bring it back.
  const bool onRoof = cpBodyGetRotation(vehicleBody_.get()).x < -0.5 && cpvlength(cpBodyGetVelocity(vehicleBody_.get())) < 40.0 &&
                      std::fabs(cpBodyGetAngularVelocity(vehicleBody_.get())) < 1.0;
  if (!onRoof || exploded_ || finishedRace_ || !isRaceMode(gameMode_) || raceComplete()) {
    secondsAtRestOnRoof_ = 0;
    return;
  }
  secondsAtRestOnRoof_ += dt;
  if (secondsAtRestOnRoof_ < kRoofRestSeconds) return;
  vehicleHealth_ = 0.0001f;
  explodeVehicle();
  if (delegate_) delegate_->updateHealthPercentDisplay(vehicleHealth_);
}

void VehicleTruckPhysics::updateChassisTorque() {
  const double w = cpBodyGetAngularVelocity(vehicleBody_.get());
  const double moment = cpBodyGetMoment(vehicleBody_.get());
  float t = 0.0f;
  float k = 0.0f;
  if (exploded_) {
    k = 0.05f;
  } else if (!finishedRace_) {
    const float tilt = std::clamp(tilt_, -1.0f, 1.0f);
    const float stab = std::max(1.0f, balanceStabilizationFactor_ * 0.5f);
    t = tilt * 2500000.0f * stab;
    k = (gasOn_ || brakeOn_) ? balanceStabilizationFactor_ : 2.0f;
  } else if (cpvlength(cpBodyGetVelocity(frontWheelBody_.get())) > 5.0) {
    // A slight wheelie, held in a window behind the finish.
    const float sine = std::sin(static_cast<float>(cpBodyGetAngle(vehicleBody_.get())));
    t = sine > 0.2f ? -500000.0f : (sine < 0.2f ? 500000.0f : 0.0f);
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
      for (cpBody* body : {vehicleBody_.get(), frontWheelBody_.get(), rearWheelBody_.get()}) chipmunk::resetForces(body);
    }
    // The torque left from before keeps accumulating the damping.
    t = static_cast<float>(cpBodyGetTorque(vehicleBody_.get()));
    k = 5.0f;
  }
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
        force = coastingWheelTorque_;
        break;
    }
    cpSimpleMotorSetRate(motor, rate);
    cpConstraintSetMaxForce(motor, force);
  }
}

void VehicleTruckPhysics::updateSprites(float dt) {
  const double raceDuration = race().getRaceDuration();
  const engine::Vec2 bodyPosition = units::toPicture(cpBodyLocalToWorld(vehicleBody_.get(), vehicleSpriteOffset_));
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

void VehicleTruckPhysics::updateFlipCounter() {
  if (!isRaceMode(gameMode_) || !vehicleBody_.get()) return;
  if (countSinceFrontWheelStoppedContactingTrack_ > 5 && countSinceRearWheelStoppedContactingTrack_ > 5) {
    const float angle = static_cast<float>(cpBodyGetAngle(vehicleBody_.get()));
    currentBodyAngle_ = angle;
    if (!flipTracking_) {
      flipTracking_ = true;
      flipReferenceAngle_ = angle;
    }
    const float d = angle - flipReferenceAngle_;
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
    flipTracking_ = false;
  }
}

void VehicleTruckPhysics::updateFlipStatistics() {
  if (flipStatisticsDone_) return;
  updateFlipCounter();
  flipStatisticsDone_ = true;
  race().reportFlipStatistics(frontFlipCount_, backFlipCount_);
}

void VehicleTruckPhysics::explodeVehicle() {
  if (exploded_ || raceComplete()) return;
  if (race().getIsFoundBankOnCashBonusLevel()) return;
  schedule([this](float dt) { playExplosionDelayedSound(dt); }, 1.0f, "playExplosionDelayedSound");
  exploded_ = true;
  stopVehicleEngine();
  if (GameManagerDelegate* manager = gameManager()) manager->playEffect("crash1.wav", 1.0f, 0.0f, 1.0f);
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
  if (!std::isfinite(percent)) {
    engine::logWarning("health pickup of %g ignored", percent);
    return;
  }
  vehicleHealth_ = std::min(1.0f, vehicleHealth_ + percent);
  if (delegate_) delegate_->updateHealthPercentDisplay(vehicleHealth_);
}

void VehicleTruckPhysics::applySpeedBoostPercentageforDuration(float percent, float seconds) {
  if (!std::isfinite(percent) || percent < 0 || !std::isfinite(seconds) || seconds < 0) {
    engine::logWarning("speed boost of %g for %g s ignored", percent, seconds);
    return;
  }
  if (speedBoostActive_) return;
  speedBoostActive_ = true;
  lastSpeedBoost_ = percent;
  savedRate_ = currentMaxWheelRate_;
  currentMaxWheelRate_ *= percent;
  schedule([this](float dt) { endSpeedBoost(dt); }, seconds, "endSpeedBoost");
  if (delegate_) delegate_->updateSpeedPercentDisplay(std::min(1.0f, percent * speedRating_));
}

void VehicleTruckPhysics::endSpeedBoost(float) {
  unschedule("endSpeedBoost");
  if (GameManagerDelegate* manager = gameManager()) manager->playEffect("crash1.wav", 0.8f, 0.0f, 0.5f);
  currentMaxWheelRate_ = savedRate_;
  if (delegate_) delegate_->updateSpeedPercentDisplay(speedRating_);
  speedBoostActive_ = false;
}

void VehicleTruckPhysics::applyPowerBoostPercentageforDuration(float percent, float seconds) {
  if (!std::isfinite(percent) || percent < 0 || !std::isfinite(seconds) || seconds < 0) {
    engine::logWarning("power boost of %g for %g s ignored", percent, seconds);
    return;
  }
  if (powerBoostActive_) return;
  powerBoostActive_ = true;
  lastPowerBoost_ = percent;
  savedTorque_ = currentWheelTorque_;
  currentWheelTorque_ *= percent;
  schedule([this](float dt) { endPowerBoost(dt); }, seconds, "endPowerBoost");
  if (delegate_) delegate_->updatePowerPercentDisplay(std::min(1.0f, percent * powerRating_));
}

void VehicleTruckPhysics::endPowerBoost(float) {
  unschedule("endPowerBoost");
  if (GameManagerDelegate* manager = gameManager()) manager->playEffect("crash1.wav", 0.8f, 0.0f, 0.5f);
  currentWheelTorque_ = savedTorque_;
  if (delegate_) delegate_->updatePowerPercentDisplay(powerRating_);
  powerBoostActive_ = false;
}
