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
  // Waits for the drawn map: its own position stands in for the panel's top-left corner.
  engine::Vec2 getTopLeftCornerPosition() const { return getPosition(); }

private:
  KestroGPSMap() = default;
  std::vector<engine::Vec2> bankLocations_;
  tGpsMapData mapData_;
  bool active_ = false;
};
