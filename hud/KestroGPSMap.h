#pragma once

#include <vector>

#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"
#include "physics/KestroPhysics.h"

// The minimap. Placeholder until it is drawn: it keeps its points and bank locations.
class KestroGPSMap : public engine::Node {
public:
  static KestroGPSMap* create();
  void addBankBonusLocation(engine::Vec2 point) { bankLocations_.push_back(point); }
  void resetBankBonusLocations() { bankLocations_.clear(); }
  const std::vector<engine::Vec2>& getBankBonusLocations() const { return bankLocations_; }
  void setMapData(const tGpsMapData& data) { mapData_ = data; }
  const tGpsMapData& getMapData() const { return mapData_; }
  void activateGPSMap() { active_ = true; }
  void destroyMap() { active_ = false; }
  bool getIsActive() const { return active_; }
  // The trucks on the map; kept until the map draws them.
  void setComputerTruckNumber(int truck) { computerTruckNumber_ = truck; }
  int getComputerTruckNumber() const { return computerTruckNumber_; }
  void setGhostDotVisible(bool visible) { ghostDotVisible_ = visible; }
  void setComputerDotVisible(bool visible) { computerDotVisible_ = visible; }
  engine::Node* getVehicleGPSDotGhost() const { return nullptr; }
  engine::Node* getVehicleGPSDotComputer() const { return nullptr; }
  void updateVehiclePosition(engine::Vec2 point) { vehiclePosition_ = point; }
  void updateGhostPosition(engine::Vec2 point) { ghostPosition_ = point; }
  void updateComputerPosition(engine::Vec2 point) { computerPosition_ = point; }
  void updateSpeedometerWithSpeed(float speed) { speed_ = speed; }
  engine::Vec2 getVehiclePosition() const { return vehiclePosition_; }
  float getSpeed() const { return speed_; }
  // Waits for the drawn map: its own position stands in for the panel's top-left corner.
  engine::Vec2 getTopLeftCornerPosition() const { return getPosition(); }

private:
  KestroGPSMap() = default;
  std::vector<engine::Vec2> bankLocations_;
  tGpsMapData mapData_;
  bool active_ = false;
  int computerTruckNumber_ = 9;
  bool ghostDotVisible_ = false, computerDotVisible_ = false;
  engine::Vec2 vehiclePosition_, ghostPosition_, computerPosition_;
  float speed_ = 0.0f;
};
