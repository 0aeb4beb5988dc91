#pragma once

#include <chipmunk/chipmunk.h>

#include <string>
#include <vector>

#include "data/NumberString.h"
#include "game/GameManagerDelegate.h"

namespace kestro::test {

// A game manager stand-in for the world and physics tests: answers with settable values and
// records what the world asks of it.
class FakeGameManagerDelegate : public GameManagerDelegate {
public:
  int gameMode = 4;
  int terrain = 0, level = 0;
  bool crashed = false;
  bool treasureFound = false;
  VehicleTruckPhysics* player = nullptr;
  cpSpace* space = nullptr;
  std::vector<std::string> effects;
  int foundTreasureCalls = 0;
  long long cashBonusAmount = 0;
  std::vector<engine::Vec2> bankLocations;
  engine::Vec2 cameraFinish{-1, -1};
  float countDown = -1;
  int timerDirection = 0;
  std::string timerReset;

  int getGameMode() override { return gameMode; }
  void updateLeaderboardServerWithOfflineData() override {}
  void setGamePaused(bool) override {}
  void loadNextAvailableWorld() override {}
  void loadNewWorld(std::string) override {}
  void loadNewTruck(int) override {}
  void loadPlayerDataForAuthenticatedPlayer() override {}
  void showOptionsNode(bool) override {}
  void showLeaderboards() override {}
  void showAchievements() override {}
  void showSelectLocationButtons(bool) override {}
  void showSelectLevelButtons(bool) override {}
  void showFindTheStarLevelTip(bool) override {}
  void showUpgradeTruckButton(bool) override {}
  void showVehicleSelectionStatsDisplay(bool) override {}
  void showSelectLevelTitleSprite() override {}
  void showBankOnBottom() override {}
  void flickerBankDisplay() override {}
  void hideBankOnTop() override {}
  void hideBankOnBottom() override {}
  void setRaceTimerVisible(bool) override {}
  bool isRaceTimerRunning() override { return false; }
  void addChildToSkyboxLayer(engine::Node*, int) override {}
  void updateVirtualCurrencyLabel() override {}
  std::string getCurrentPlayerAlias() override { return {}; }
  void removeThePadSprites() override {}
  bool getIsOptionsNodeActive() override { return false; }
  engine::Array* getVehicleDetails() override { return nullptr; }
  void checkIfNewPlayerIsPlayingGame() override {}
  void setGlobalPreferenceNumber(NumberString, const std::string&) override {}
  NumberString getGlobalPreferenceNumber(const std::string&) override { return NumberString(1); }
  NumberString getPlayerPreferenceNumberForKey(const std::string&) override { return NumberString(1); }
  void updatePlayerPreferenceNumber(NumberString, std::string) override {}
  std::string getTrackName(int, int) override { return {}; }
  bool isTerrainUnlocked(int) override { return true; }
  int getTerrainNumber() override { return terrain; }
  int getLevelNumber() override { return level; }
  int getSelectedTruckNumber() override { return 1; }
  std::string getCurrentWorldName() override { return {}; }
  void setTerrainNumber(int t) override { terrain = t; }
  void setLevelNumber(int l) override { level = l; }
  void setSelectedTruckNumber(int) override {}
  void setSelectedTruckToPreferredTruckIfPlayerCanAffordIt() override {}
  int getHighestLevelNumberForLocationNumber(int) override { return 0; }
  int getGlobalHighestLevelNumberForLocationNumber(int) override { return 0; }
  int getLevelCountForTerrainNumber(int) override { return 10; }
  bool canPlayerAffordTruckNumber(int) override { return true; }
  bool getIsRaceComplete() override { return false; }
  void updateSpeedPercentDisplay(float) override {}
  void updatePowerPercentDisplay(float) override {}
  void updateHealthPercentDisplay(float) override {}
  int getStarCountForWorldNamed(const std::string&) override { return 0; }
  bool getIsVehicleCrashed() override { return crashed; }
  VehicleTruckPhysics* getPlayersCharacter() override { return player; }
  void setFoundTreasure() override { ++foundTreasureCalls; }
  cpSpace* getKestroPhysicsSpace() override { return space; }
  void resetRaceTimer() override { timerReset = "up"; }
  void setRaceTimerCountDownDuration(float seconds) override { countDown = seconds; }
  void setRaceTimerDirection(int direction) override { timerDirection = direction; }
  void resetRaceTimerCountDown() override { timerReset = "down"; }
  void setCameraFinishDestination(engine::Vec2 point) override { cameraFinish = point; }
  void setLevelCashBonusAmount(long long amount) override { cashBonusAmount = amount; }
  void addBankBonusLocation(engine::Vec2 point) override { bankLocations.push_back(point); }
  bool isTreasureFoundForCurrentLevel() override { return treasureFound; }
  unsigned playEffect(const std::string& file, bool, float, float, float) override {
    effects.push_back(file);
    return static_cast<unsigned>(effects.size());
  }
  unsigned playEffect(const std::string& file, float pitch, float pan, float gain) override {
    return playEffect(file, false, pitch, pan, gain);
  }
  unsigned playEffect(const std::string& file) override { return playEffect(file, false, 1, 0, 1); }
  void setEffectPitch(unsigned, float) override {}
  void setEffectVolume(unsigned, float) override {}
  void setEffectsVolume(float) override {}
  void stopSoundEffect(unsigned) override {}
  void setSoundEffectPriority(unsigned, int) override {}
  float getGameWorldScale() override { return 1.0f; }
};

}  // namespace kestro::test
