#pragma once

#include <functional>
#include <string>

#include "data/NumberString.h"
#include "engine/base/RefPtr.h"
#include "player/KestroLeaderboardService.h"
#include "player/KestroPlayerDataManager.h"
#include "player/KeyBindingPreferences.h"
#include "vehicle/VehicleStats.h"

// The player's progress as the game's rules see it: best times, stars, open levels and locations,
// available trucks and the cash balance. Owns the leaderboard service and the data store.
class KestroPlayerStats final {
public:
  KestroPlayerStats();
  KestroPlayerStats(const KestroPlayerStats&) = delete;
  KestroPlayerStats& operator=(const KestroPlayerStats&) = delete;

  // Called after the balance changes or a player is loaded, so whoever shows it can refresh.
  void setBankLabelRefresh(std::function<void()> refresh) { bankLabelRefresh_ = std::move(refresh); }
  // Run when the hidden cash of a cash level (levels 7-9) is found.
  void setCashLevelTreasureHandler(std::function<void()> handler) { cashLevelTreasureHandler_ = std::move(handler); }
  // The truck table for costs and truck achievements; a default one is made at construction.
  void setVehicleStats(VehicleStats* vehicleStats);
  VehicleStats* getVehicleStats() const { return vehicleStats_.get(); }

  void loadPlayerDataForAnonymousPlayer();
  void loadPlayerDataForAuthenticatedPlayer() {}
  void checkIfNewPlayerIsPlayingGame() {}
  std::string getCurrentPlayerAlias() const { return leaderboardService_.getCurrentPlayerAlias(); }
  bool flushAllPlayerDataToFile() { return dataManager_.writeDataForAllPlayers(); }
  KestroLeaderboardService* getLeaderBoardService() { return &leaderboardService_; }
  const KestroLeaderboardService* getLeaderBoardService() const { return &leaderboardService_; }
  KestroPlayerDataManager& getPlayerDataManager() { return dataManager_; }
  void updateLeaderboardServerWithOfflineData() { dataManager_.updateLeaderboardServerWithOfflineData(); }

  // The player's keys (the defaults for a player who never set them).
  engine::KeyBindings getKeyBindings() const { return KeyBindingPreferences::read(dataManager_); }
  void setKeyBindings(const engine::KeyBindings& bindings) { KeyBindingPreferences::write(dataManager_, bindings); }
  NumberString getPlayerPreferenceNumberForKey(const std::string& key) const {
    return dataManager_.getPlayerPreferenceNumber(key);
  }
  std::string getPlayerPreferenceStringForKey(const std::string& key) const {
    return dataManager_.getPlayerPreferenceString(key);
  }
  void updatePlayerPreferenceNumber(NumberString value, const std::string& key) {
    dataManager_.setPlayerPreferenceNumber(value, key);
  }
  NumberString getGlobalPreferenceNumber(const std::string& key) const {
    return dataManager_.getGlobalPreferenceNumber(key);
  }
  std::string getGlobalPreferenceString(const std::string& key) const {
    return dataManager_.getGlobalPreferenceString(key);
  }
  void setGlobalPreferenceNumber(NumberString value, const std::string& key) {
    dataManager_.setGlobalPreferenceNumber(value, key);
  }

  bool updateScore(long long value, const std::string& name, bool largerIsBetter);
  // Stores when better, and posts whether or not it was.
  bool submitScore(long long value, const std::string& name, long long context, bool largerIsBetter);
  void submitRaceTimeFixedDecimal(long long milliseconds, int location, int level);
  // -1 when absent, 0 when the player has no scores.
  long long getScoreForGameObjectNamed(const std::string& name) const;
  // The best time in seconds; 1000 for a level never finished.
  double getScoreForWorldNamed(const std::string& levelName) const;
  // Whether the level has a best time: a real one may be 1000 s or more.
  bool hasBestTimeForWorldNamed(const std::string& levelName) const;
  // Stars above 3 count as 3; stored only when not fewer than before.
  bool updateStarCountforWorldNamed(int stars, const std::string& levelName);
  int getStarCountForWorldNamed(const std::string& levelName) const;
  int getLevelCountForTerrainNumber(int location) const;

  void updateLevelFinished(int location, int level);
  std::string getHighestLevelCompletedForTerrain(int location) const {
    return dataManager_.getHighestLevelCompletedForTerrain(location);
  }
  // The first level of the location no player has finished; empty when it has no levels.
  std::string getGlobalHighestLevelForLocationNumber(int location) const;
  // The level number of those names, with numbers above 6 shown as 9 (the cash levels open together).
  int getHighestLevelNumberForLocationNumber(int location) const;
  int getGlobalHighestLevelNumberForLocationNumber(int location) const;
  bool isTerrainUnlocked(int location) const;
  std::string getTrackName(int location, int level) const {
    return KestroPlayerDataManager::getTrackName(location, level);
  }

  bool foundTreasureFirstTime();
  bool isTreasureFoundForCurrentLevel() const;
  // Stored at 100 while signed in, else at 50 (sent later); nothing is sent.
  void updateAchievementForGameObjectName(const std::string& name);
  // Sends first when signed in, then stores.
  void updateAchievementForGameObject(const std::string& name);
  bool isAchievementUnlockedForGameObject(const std::string& name) const;

  long long getVirtualCurrencyBalance() const;
  std::string getVirtualCurrencyBalanceFormattedString() const;
  void addToVirtualCurrencyTheAmount(long long amount);

  bool canPlayerAffordTruckNumber(int truckNumber) const;
  void setPlayersPreferredTruck(int truckNumber);
  int getPlayersPreferredTruck() const;

private:
  // A stored truck number ("bestTruckUsed" at the root, or a player preference): 1 when absent or
  // damaged (logged once).
  int storedTruckNumber(const std::string& key, bool global) const;
  void refreshBankLabels() const {
    if (bankLabelRefresh_) bankLabelRefresh_();
  }

  KestroLeaderboardService leaderboardService_;
  KestroPlayerDataManager dataManager_;
  engine::RefPtr<VehicleStats> vehicleStats_;
  std::function<void()> bankLabelRefresh_;
  std::function<void()> cashLevelTreasureHandler_;
};
