#pragma once

#include <string>

#include "engine/scene/Node.h"

class VehicleGhostData;
class VehicleTruckSprite;

// A recorded run replayed as an opponent. Placeholder until ghost files are read: it finds no
// recording, so the race runs without opponents.
class ComputerVehicle : public engine::Node {
public:
  static ComputerVehicle* create();
  bool setupGhostVehicle(const std::string& worldName, int, int) { return false; }
  bool setup(const std::string& worldName, int, int) { return false; }
  VehicleGhostData* getGhostData() const { return nullptr; }
  VehicleTruckSprite* getVehicleSprites() const { return nullptr; }
  void updateVehicleWithRaceTime(double) {}
};
