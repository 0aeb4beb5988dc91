#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "ghost/VehicleGhostData.h"
#include "vehicle/VehicleTruckSprite.h"

// A recorded run replayed as an opponent: truck sprites posed from a ghost file by the race
// time, with no physics.
class ComputerVehicle final : public engine::Node {
public:
  static constexpr int kComputerVehicleSlow = 9;   // drawn for runs of trucks 1 to 5
  static constexpr int kComputerVehicleFast = 10;  // drawn for runs of trucks 6 to 8

  static ComputerVehicle* create();
  bool init() override;

  // The shipped computer run "comp-<world>-<number>", drawn as computer truck 9 or 10.
  bool setup(const std::string& worldName, int formatNumber, int zOrder);
  // The player's kept run "<world>-<number>", drawn as the recorded truck, darkened.
  bool setupGhostVehicle(const std::string& worldName, int formatNumber, int zOrder);
  // A run from elsewhere, from its ghost file's bytes, drawn as the ghost is.
  bool setupGhostVehicleFromFile(const std::string& ghostFile, const std::string& name, int zOrder);
  void updateVehicleWithRaceTime(double raceTime);
  // Shows or hides the sprites; the node itself is never drawn.
  void setVisible(bool visible) override;

  VehicleGhostData* getGhostData() const { return ghostData_.get(); }
  VehicleTruckSprite* getVehicleSprites() const { return vehicleSprites_.get(); }
  void setVehicleSprites(VehicleTruckSprite* sprites) { vehicleSprites_ = sprites; }

private:
  void drawAsGhost(int zOrder);

  engine::RefPtr<VehicleGhostData> ghostData_;
  engine::RefPtr<VehicleTruckSprite> vehicleSprites_;
};
