#pragma once

#include "engine/scene/Node.h"

// The garage's truck panel. Placeholder until it is drawn: it remembers the truck shown.
class VehicleSelectionStatsDisplay : public engine::Node {
public:
  static VehicleSelectionStatsDisplay* create();
  void updateDisplayForVehicleNumber(int vehicle) { vehicle_ = vehicle; }
  int getDisplayedVehicleNumber() const { return vehicle_; }

private:
  VehicleSelectionStatsDisplay() = default;
  int vehicle_ = 0;
};
