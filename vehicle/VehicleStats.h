#pragma once

#include <string>

#include "data/NumberString.h"
#include "data/TextUtility.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

// One truck of the table: its name, ratings (fractions 0 ... 1) and price in cash.
class VehicleStatsOneVehicle final : public engine::Node {
public:
  static VehicleStatsOneVehicle* create();
  bool init() override;

  const std::string& getVehicleName() const { return vehicleName_; }
  void setVehicleName(const std::string& name) { vehicleName_ = name; }
  float getVehicleSpeed() const { return vehicleSpeed_; }
  void setVehicleSpeed(float speed) { vehicleSpeed_ = speed; }
  float getVehiclePower() const { return vehiclePower_; }
  void setVehiclePower(float power) { vehiclePower_ = power; }
  float getVehicleHealth() const { return vehicleHealth_; }
  void setVehicleHealth(float health) { vehicleHealth_ = health; }
  NumberString getVehicleCost() const { return vehicleCost_; }
  void setVehicleCost(NumberString cost) { vehicleCost_ = cost; }

private:
  VehicleStatsOneVehicle() = default;
  std::string vehicleName_;
  float vehicleSpeed_ = 0.0f;
  float vehiclePower_ = 0.0f;
  float vehicleHealth_ = 0.0f;
  NumberString vehicleCost_;
};

// The table of the eight trucks the player can drive; record i is vehicle number i + 1.
class VehicleStats final : public engine::Node {
public:
  static constexpr int kVehicleCount = 8;

  static VehicleStats* create();
  bool init() override;

  // Replaces the table with a fresh one of the eight records.
  void createVehicleDetailsArray();
  engine::Array* getVehicleDetails() const { return vehicleDetails_.get(); }
  // The record of vehicle number 1 ... 8, or null.
  VehicleStatsOneVehicle* getVehicle(int vehicleNumber) const;
  // Every truck whose price the balance has reached earns its "unlockedTruck%d" achievement once.
  // PlayerStats is the player's progress (KestroPlayerStats), which sits above this table.
  template <class PlayerStats>
  void awardAchievementsForUnlockedTrucksWithNewBankBalance(long long bankBalance, PlayerStats& playerStats) const {
    for (int n = 1; n <= kVehicleCount; ++n) {
      const std::string name = TextUtility::stringWithFormat("unlockedTruck%d", n);
      if (playerStats.isAchievementUnlockedForGameObject(name)) continue;
      const VehicleStatsOneVehicle* record = getVehicle(n);
      if (!record) continue;
      const long long cost = record->getVehicleCost().longValue();
      if (bankBalance >= cost) playerStats.updateAchievementForGameObject(name);
    }
  }

private:
  VehicleStats() = default;
  engine::RefPtr<engine::Array> vehicleDetails_;
};
