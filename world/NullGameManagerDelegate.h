/*
 * Commands are empty and getters return constants, so nothing set through the interface is read
 * back later. Two public fields are the exception: the owner assigns gameMode and physics
 * directly, and their getters consult them at each call. The sound overloads form a chain, with
 * the shorter ones filling in defaults and ending in the five-argument playEffect.
 */
#pragma once

#include <chipmunk/chipmunk.h>

#include <string>

#include "data/NumberString.h"
#include "interfaces/GameManagerDelegate.h"
#include "interfaces/GameMode.h"
#include "physics/KestroPhysics.h"

// A game manager that answers neutrally: for building a world without the game around it (the
// track tools, tests). Override what a caller needs to see.
class NullGameManagerDelegate : public GameManagerDelegate {
public:
  virtual ~NullGameManagerDelegate() = default;

  // The physics world whose current space pickups use.
  KestroPhysics* physics = nullptr;
  // Read at each getGameMode() call, so a change takes effect at once, even halfway through a run.
  int gameMode = GameModeRace;

  int getGameMode() override { return gameMode; }
  void updateLeaderboardServerWithOfflineData() override {}
  void setGamePaused(bool) override {}
  void loadNextAvailableWorld() override {}
  void loadNewWorld(std::string) override {}
  void loadNewTruck(int) override {}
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
  void hideBankOnBottom() override {}
  void setRaceTimerVisible(bool) override {}
  // The node is neither attached nor kept here, so its lifetime stays entirely with the caller.
  void addChildToSkyboxLayer(engine::Node*, int) override {}
  std::string getCurrentPlayerAlias() override { return {}; }
  void removeThePadSprites() override {}
  bool getIsOptionsNodeActive() override { return false; }
  engine::Array* getVehicleDetails() override { return nullptr; }
  void checkIfNewPlayerIsPlayingGame() override {}
  void setGlobalPreferenceNumber(NumberString, const std::string&) override {}
  // The key is ignored: every preference reads as 1, even just after setGlobalPreferenceNumber was
  // given another value for that key.
  NumberString getGlobalPreferenceNumber(const std::string&) override { return NumberString(1); }
  NumberString getPlayerPreferenceNumberForKey(const std::string&) override { return NumberString(1); }
  void updatePlayerPreferenceNumber(NumberString, std::string) override {}
  std::string getTrackName(int, int) override { return {}; }
  bool isTerrainUnlocked(int) override { return true; }
  // Terrain and level stay 0 and the truck stays 1 whatever their setters receive; a caller that
  // needs the selection to stick must override both the getter and the setter.
  int getTerrainNumber() override { return 0; }
  int getLevelNumber() override { return 0; }
  int getSelectedTruckNumber() override { return 1; }
  std::string getCurrentWorldName() override { return {}; }
  void setTerrainNumber(int) override {}
  void setLevelNumber(int) override {}
  void setSelectedTruckNumber(int) override {}
  void setSelectedTruckToPreferredTruckIfPlayerCanAffordIt() override {}
  int getHighestLevelNumberForLocationNumber(int) override { return 0; }
  int getGlobalHighestLevelNumberForLocationNumber(int) override { return 0; }
  // The same count for any terrain number, with no range check.
  int getLevelCountForTerrainNumber(int) override { return 10; }
  bool canPlayerAffordTruckNumber(int) override { return true; }
  bool getIsRaceComplete() override { return false; }
  void updateSpeedPercentDisplay(float) override {}
  void updatePowerPercentDisplay(float) override {}
  void updateHealthPercentDisplay(float) override {}
  int getStarCountForWorldNamed(const std::string&) override { return 0; }
  bool getIsVehicleCrashed() override { return false; }
  // There is no vehicle, so code that runs with this delegate has to accept null here.
  VehicleTruckPhysics* getPlayersCharacter() override { return nullptr; }
  void setFoundTreasure() override {}
  // The space is fetched through physics on each call and not cached, so a replaced space is
  // picked up. The pointer is borrowed: whoever sets it must keep the object alive while this can
  // be called. Left unset, the answer is null.
  cpSpace* getKestroPhysicsSpace() override { return physics ? physics->getKestroPhysicsSpace() : nullptr; }
  void resetRaceTimer() override {}
  void setRaceTimerCountDownDuration(float) override {}
  void setRaceTimerDirection(int) override {}
  void resetRaceTimerCountDown() override {}
  void setCameraFinishDestination(engine::Vec2) override {}
  void setLevelCashBonusAmount(long long) override {}
  void addBankBonusLocation(engine::Vec2) override {}
  bool isTreasureFoundForCurrentLevel() override { return false; }
  // The end of the chain, and the one to override to observe sounds. The 0 it returns stands in
  // for a sound id, which the pitch, volume, stop and priority calls accept and ignore.
  unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
  unsigned playEffect(const std::string& file, float pitch, float pan, float gain) override {
    return playEffect(file, false, pitch, pan, gain);
  }
  // Goes straight to the five-argument form with neutral settings: playEffect("a") arrives as
  // ("a", false, 1, 0, 1), that is pitch 1, pan 0, gain 1.
  unsigned playEffect(const std::string& file) override { return playEffect(file, false, 1, 0, 1); }
  void setEffectPitch(unsigned, float) override {}
  void setEffectVolume(unsigned, float) override {}
  void setEffectsVolume(float) override {}
  void setEffectsMuted(const void*, bool) override {}
  void stopSoundEffect(unsigned) override {}
  void setSoundEffectPriority(unsigned, int) override {}
};
