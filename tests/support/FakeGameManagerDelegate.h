/*
 * Tests set the public fields that the getters read back, and the void calls overwrite or append
 * to fields that a test then inspects; terrain and level work both ways. Calls that are not
 * overridden here fall through to NullGameManagerDelegate. Nothing resets the record, so a test
 * that needs an empty one uses a new object.
 */
#pragma once

#include <string>
#include <vector>

#include "world/NullGameManagerDelegate.h"

namespace kestro::test {

// A game manager stand-in for the world and physics tests: answers with settable values and
// records what the world asks of it.
class FakeGameManagerDelegate : public NullGameManagerDelegate {
public:
  int terrain = 0, level = 0;
  bool crashed = false;
  bool treasureFound = false;
  VehicleTruckPhysics* player = nullptr;
  std::vector<std::string> effects;
  int foundTreasureCalls = 0;
  long long cashBonusAmount = 0;
  std::vector<engine::Vec2> bankLocations;
  // Stays at -1,-1 until a destination arrives, which keeps "not set" apart from a real point at
  // 0,0.
  engine::Vec2 cameraFinish{-1, -1};
  float countDown = -1;
  int timerDirection = 0;
  // Names the reset that came last, "up" or "down".
  std::string timerReset;

  int getTerrainNumber() override { return terrain; }
  int getLevelNumber() override { return level; }
  void setTerrainNumber(int t) override { terrain = t; }
  void setLevelNumber(int l) override { level = l; }
  bool getIsVehicleCrashed() override { return crashed; }
  VehicleTruckPhysics* getPlayersCharacter() override { return player; }
  void setFoundTreasure() override { ++foundTreasureCalls; }
  void resetRaceTimer() override { timerReset = "up"; }
  void setRaceTimerCountDownDuration(float seconds) override { countDown = seconds; }
  void setRaceTimerDirection(int direction) override { timerDirection = direction; }
  void resetRaceTimerCountDown() override { timerReset = "down"; }
  void setCameraFinishDestination(engine::Vec2 point) override { cameraFinish = point; }
  void setLevelCashBonusAmount(long long amount) override { cashBonusAmount = amount; }
  void addBankBonusLocation(engine::Vec2 point) override { bankLocations.push_back(point); }
  bool isTreasureFoundForCurrentLevel() override { return treasureFound; }
  // The handle is the number of effects recorded so far: the first call returns 1, the second 2,
  // so 0 is not handed out.
  unsigned playEffect(const std::string& file, bool, float, float, float) override {
    effects.push_back(file);
    return static_cast<unsigned>(effects.size());
  }
  using NullGameManagerDelegate::playEffect;
};

}  // namespace kestro::test
