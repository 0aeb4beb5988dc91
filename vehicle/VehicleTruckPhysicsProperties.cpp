/*
 * Gathers the truck's numbers: its config entry is parsed and validated into a definition, ratings
 * come from given values or the game manager's list, and two governors scale the definition's
 * limits by them. The definition has to be read before the governors run, since they multiply its
 * maxima. A failure at either stage is logged and returns false before the displays are touched.
 */
#include "vehicle/VehicleTruckPhysics.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/VehicleTruckPhysicsDelegate.h"
#include "physics/KestroPhysics.h"
#include "vehicle/VehiclePropertyReader.h"
#include "vehicle/VehicleStats.h"
#include "vehicle/VehicleTruckDefinition.h"

// The truck's build: its entry in "vehicles" read into a definition and checked before anything
// is made of it, and its ratings.

bool VehicleTruckPhysics::loadVehiclePropertiesForVehicleNumber(int n) {
  if (!readDefinition(n) || !takeRatings()) return false;
  vehicleHealth_ = givenHealth_;
  setSpeedGovernorPercentOfMax(speedRating_);
  setPowerGovernorPercentOfMax(powerRating_);
  if (delegate_) {
    delegate_->updateSpeedPercentDisplay(speedRating_);
    delegate_->updatePowerPercentDisplay(powerRating_);
    delegate_->updateHealthPercentDisplay(vehicleHealth_);
  }
  return true;
}

bool VehicleTruckPhysics::readDefinition(int n) {
  if (!config_ && physics_) config_ = physics_->getGameConfigData();
  const engine::Dictionary* entry = VehiclePropertyReader::entryFor(config_.get(), n);
  if (!entry) {
    engine::logError("vehicles/%d is missing; the truck is not built", n);
    return false;
  }
  std::string problem;
  std::optional<VehicleTruckDefinition> parsed = VehicleTruckDefinition::parse(entry, problem);
  if (!parsed) {
    // An entry that does not parse leaves the defaults, not the numbers of a truck read before.
    definition_ = VehicleTruckDefinition{};
    engine::logError("vehicles/%d/%s; the truck is not built", n, problem.c_str());
    return false;
  }
  definition_ = std::move(*parsed);
  // Full limits for now; the governors set them again once the ratings are known.
  currentWheelTorque_ = definition_.maxWheelTorque;
  currentMaxWheelRate_ = definition_.maxWheelRate;
  if (const std::string unusable = problemWithDefinition(definition_, n); !unusable.empty()) {
    engine::logError("%s; the truck is not built", unusable.c_str());
    return false;
  }
  return true;
}

std::string VehicleTruckPhysics::problemWithDefinition(const VehicleTruckDefinition& definition, int n) {
  // The first problem is the one to mend first: a later one may only follow from it.
  const std::vector<std::string> problems = definition.validate();
  if (!problems.empty()) return "vehicles/" + std::to_string(n) + "/" + problems.front();
  const double moment = chassisMomentOf(definition);
  // Written as a negation so that NaN, for which moment > 0 is false, is refused too.
  if (!(moment > 0) || !std::isfinite(moment))
    return "vehicles/" + std::to_string(n) + ": the wheel and mount offsets give the chassis no moment";
  return {};
}

// Runs the same checks as readDefinition without storing or logging the result; an empty string
// means no problem was found.
std::string VehicleTruckPhysics::problemWithVehicleEntry(engine::Dictionary* config, int n) {
  const engine::Dictionary* entry = VehiclePropertyReader::entryFor(config, n);
  if (!entry) return "vehicles/" + std::to_string(n) + " is missing";
  std::string problem;
  const std::optional<VehicleTruckDefinition> parsed = VehicleTruckDefinition::parse(entry, problem);
  if (!parsed) return "vehicles/" + std::to_string(n) + "/" + problem;
  return problemWithDefinition(*parsed, n);
}

bool VehicleTruckPhysics::takeRatings() {
  if (ratingsGiven_) return true;
  GameManagerDelegate* manager = gameManager();
  engine::Array* details = manager ? manager->getVehicleDetails() : nullptr;
  const int selected = manager ? manager->getSelectedTruckNumber() : 0;
  // Truck numbers start at 1: with five entries, 5 reads index 4, while 0 and 6 find nothing and
  // end in the error below.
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
  return true;
}

// Rating 0 still leaves 70 percent of the top rate; 0.5 gives 85 and 1 gives 100.
void VehicleTruckPhysics::setSpeedGovernorPercentOfMax(float rating) {
  currentMaxWheelRate_ = definition_.maxWheelRate * (0.7f + 0.3f * rating);
}

// Power spans more: rating 0 gives 30 percent of the torque, 0.5 gives 65 and 1 gives 100.
void VehicleTruckPhysics::setPowerGovernorPercentOfMax(float rating) {
  currentWheelTorque_ = definition_.maxWheelTorque * (0.3f + 0.7f * rating);
}
