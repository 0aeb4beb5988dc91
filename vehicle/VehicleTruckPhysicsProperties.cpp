#include "vehicle/VehicleTruckPhysics.h"

#include <cmath>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/VehicleTruckPhysicsDelegate.h"
#include "physics/KestroPhysics.h"
#include "vehicle/VehiclePropertyReader.h"
#include "vehicle/VehicleStats.h"

// The truck's build, read from its entry in "vehicles" and checked before anything is made of it.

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
      engine::logError("vehicles/%d/%s is %g, outside %g .. %g; the truck is not built", n, r.path, r.value, r.min,
                       r.max);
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
