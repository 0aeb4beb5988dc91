/*
 * Builds one record for each truck from a fixed table and hands the records out by truck number.
 * The table is copied into the array during init, so getVehicle works on any object that create
 * returns.
 */
#include "vehicle/VehicleStats.h"

namespace {

struct TruckRow {
  const char* name;
  float speed;
  float power;
  float health;
  int cost;
};

// The row order is the numbering: truck 1 is the first row. Moving a row renumbers the trucks, and
// a row too few would leave an empty one at the end.
constexpr TruckRow kTrucks[VehicleStats::kVehicleCount] = {
    {"Burner", 0.6f, 0.6f, 0.3f, 0},           {"Mambo", 0.6f, 0.6f, 0.4f, 250000},
    {"Coolio", 0.6f, 0.6f, 0.5f, 500000},      {"Bart", 0.6f, 0.6f, 0.6f, 750000},
    {"Turbo Fire", 0.7f, 0.65f, 0.7f, 975000}, {"Smooth Cat", 0.9f, 0.7f, 0.5f, 1650000},
    {"HPD", 0.9f, 0.9f, 0.7f, 2400000},        {"Big Mambo", 1.0f, 1.0f, 1.0f, 3100000},
};

}  // namespace

VehicleStatsOneVehicle* VehicleStatsOneVehicle::create() {
  auto* record = new VehicleStatsOneVehicle();
  return engine::autoreleaseIfInitialised(record, record->init());
}

bool VehicleStatsOneVehicle::init() {
  vehicleSpeed_ = vehiclePower_ = vehicleHealth_ = 0.0f;
  return Node::init();
}

VehicleStats* VehicleStats::create() {
  auto* table = new VehicleStats();
  return engine::autoreleaseIfInitialised(table, table->init());
}

bool VehicleStats::init() {
  if (!Node::init()) return false;
  createVehicleDetailsArray();
  return true;
}

void VehicleStats::createVehicleDetailsArray() {
  vehicleDetails_ = engine::Array::create();
  for (const auto& row : kTrucks) {
    auto* record = VehicleStatsOneVehicle::create();
    record->setVehicleName(row.name);
    record->setVehicleSpeed(row.speed);
    record->setVehiclePower(row.power);
    record->setVehicleHealth(row.health);
    record->setVehicleCost(NumberString(row.cost));
    vehicleDetails_->addObject(record);
  }
}

VehicleStatsOneVehicle* VehicleStats::getVehicle(int vehicleNumber) const {
  // Numbers below 1 must be stopped before the cast, where 0 - 1 would become a huge index. Number
  // 3 reads index 2, "Coolio".
  if (!vehicleDetails_ || vehicleNumber < 1) return nullptr;
  return vehicleDetails_->objectAtIndexAs<VehicleStatsOneVehicle>(static_cast<std::size_t>(vehicleNumber - 1));
}
