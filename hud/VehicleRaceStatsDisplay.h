#pragma once

#include "engine/scene/Node.h"

// The speed, power and health bars. Placeholder until the bars are drawn: it keeps the values.
class VehicleRaceStatsDisplay : public engine::Node {
public:
  static VehicleRaceStatsDisplay* create();
  void updateVirtualCurrencyLabel() {}
  void updateStatsBarActionsIfNeeded() {}
  void resetStatsBarDisplay() { speed_ = power_ = health_ = 0; }
  void setSpeedPercent(float percent) { speed_ = percent; }
  void setPowerPercent(float percent) { power_ = percent; }
  void setHealthPercent(float percent) { health_ = percent; }
  void forceToSpeedPercent(float percent) { speed_ = percent; }
  void forceToPowerPercent(float percent) { power_ = percent; }
  void forceToHealthPercent(float percent) { health_ = percent; }
  float getSpeedPercent() const { return speed_; }
  float getPowerPercent() const { return power_; }
  float getHealthPercent() const { return health_; }
  void setForGarageMode(bool garage) { garage_ = garage; }
  bool getIsForGarageMode() const { return garage_; }

private:
  VehicleRaceStatsDisplay() = default;
  float speed_ = 0, power_ = 0, health_ = 0;
  bool garage_ = false;
};
