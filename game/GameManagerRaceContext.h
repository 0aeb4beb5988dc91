#pragma once

#include <cstdint>

#include "vehicle/VehicleRaceContext.h"

class KestroGameManager;

// The player's truck sees the race through this: the race timer, the cash-bonus bank, the crash
// flag, and the race flow that scores its flips.
class GameManagerRaceContext final : public VehicleRaceContext {
public:
  explicit GameManagerRaceContext(KestroGameManager& manager) : manager_(manager) {}
  GameManagerRaceContext(const GameManagerRaceContext&) = delete;
  GameManagerRaceContext& operator=(const GameManagerRaceContext&) = delete;

  double getRaceDuration() override;
  bool getIsFoundBankOnCashBonusLevel() override;
  void setIsVehicleCrashed(bool crashed) override;
  // Adds the run's flips to the all-time scores and shows both on the results panel.
  void reportFlipStatistics(std::uint64_t frontFlips, std::uint64_t backFlips) override;
  int getRandWithMinandMax(int min, int max) override;

private:
  KestroGameManager& manager_;
};
