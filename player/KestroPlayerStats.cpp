/*
 * Connects race results, achievements, money and truck choice to the data manager, which stores
 * them, and to the leaderboard service, which sends them. Most calls act on the data manager's
 * current player, so a player has to be loaded first. Finished levels and the best truck used are
 * global values instead, shared by all players, and unlocking a location or a truck takes them
 * into account. Money runs through addToVirtualCurrencyTheAmount, which stores, sends and then
 * awards trucks from the new balance.
 */
#include "player/KestroPlayerStats.h"

#include <algorithm>

#include "data/TextUtility.h"
#include "engine/base/Log.h"

namespace {

// Also the key of the best time, so it must match the format the data manager searches by.
std::string levelName(int location, int level) { return TextUtility::stringWithFormat("%d_%d", location, level); }

// The number after "_" in a level name, with the cash levels (above 6) counted as 9; 0 otherwise.
int levelNumberOf(const std::string& name) {
  const auto parts = TextUtility::split(name, "_");
  if (parts.size() != 2) return 0;
  NumberString number;
  number.setStringValue(parts[1]);
  const int level = number.intValue();
  // "1_4" gives 4, while "1_7" and "1_8" both give 9. A result above 6 thus means that the search
  // got past levels 0 ... 6.
  return level > 6 ? 9 : level;
}

}  // namespace

KestroPlayerStats::KestroPlayerStats() : vehicleStats_(VehicleStats::create()) {
  // The data manager keeps a plain pointer to the service, which is a member of this object.
  dataManager_.setLeaderboardService(&leaderboardService_);
}

void KestroPlayerStats::setVehicleStats(VehicleStats* vehicleStats) {
  // Null leaves the present table in place, because the money and truck methods use vehicleStats_
  // without a check.
  if (vehicleStats) vehicleStats_ = vehicleStats;
}

void KestroPlayerStats::loadPlayerDataForAnonymousPlayer() {
  dataManager_.loadPlayerDataForPlayer("Anonymous");
  refreshBankLabels();
}

bool KestroPlayerStats::updateScore(long long value, const std::string& name, bool largerIsBetter) {
  return dataManager_.setScore(NumberString(value), name, largerIsBetter);
}

bool KestroPlayerStats::submitScore(long long value, const std::string& name, long long context, bool largerIsBetter) {
  const bool stored = updateScore(value, name, largerIsBetter);
  // Passed on even when it does not beat the stored value; the result tells only about the local
  // store.
  leaderboardService_.postScoreWithGameObject(value, name, context);
  return stored;
}

void KestroPlayerStats::submitRaceTimeFixedDecimal(long long milliseconds, int location, int level) {
  updateScore(milliseconds, levelName(location, level), false);
  leaderboardService_.postScore(milliseconds, location, level);
}

long long KestroPlayerStats::getScoreForGameObjectNamed(const std::string& name) const {
  long long value = 0;
  dataManager_.getScore(dataManager_.getCurrentPlayerID(), name, value);
  // 0 without a player and -1 without a value, so callers test for more than 0 rather than for 0.
  return value;
}

double KestroPlayerStats::getScoreForWorldNamed(const std::string& levelName) const {
  const long long milliseconds = getScoreForGameObjectNamed(levelName);
  // Milliseconds to seconds: 61500 gives 61.5. Without a best time the answer is 1000.0, so
  // hasBestTimeForWorldNamed is the way to tell.
  return milliseconds > 0 ? static_cast<double>(milliseconds) * 0.001 : 1000.0;
}

bool KestroPlayerStats::hasBestTimeForWorldNamed(const std::string& levelName) const {
  return getScoreForGameObjectNamed(levelName) > 0;
}

bool KestroPlayerStats::updateStarCountforWorldNamed(int stars, const std::string& levelName) {
  stars = std::min(stars, 3);
  // Only a lower count is refused. Reaching the same number of stars again is stored once more and
  // returns true.
  if (stars < getStarCountForWorldNamed(levelName)) return false;
  dataManager_.setStarCount(stars, dataManager_.getCurrentPlayerID(), levelName);
  return true;
}

int KestroPlayerStats::getStarCountForWorldNamed(const std::string& levelName) const {
  return dataManager_.getStarCount(dataManager_.getCurrentPlayerID(), levelName);
}

int KestroPlayerStats::getLevelCountForTerrainNumber(int location) const {
  return static_cast<int>(getScoreForGameObjectNamed(TextUtility::stringWithFormat("levelCountLocation_%d", location)));
}

void KestroPlayerStats::updateLevelFinished(int location, int level) {
  // A global value, so a level finished by one player counts as finished for the others too.
  dataManager_.setGlobalPreferenceString("1", TextUtility::stringWithFormat("status_%d_%d", location, level));
}

// Finds the first level without a "status" value: with 0 and 1 finished at location 2 it gives
// "2_2". The number of levels comes from the current player, and without one the result is empty,
// which levelNumberOf reads as 0.
std::string KestroPlayerStats::getGlobalHighestLevelForLocationNumber(int location) const {
  const int count = getLevelCountForTerrainNumber(location);
  std::string result;
  for (int level = 0; level < count; ++level) {
    result = levelName(location, level);
    if (dataManager_.getGlobalPreferenceString(TextUtility::stringWithFormat("status_%d_%d", location, level)).empty())
      break;
  }
  return result;
}

int KestroPlayerStats::getHighestLevelNumberForLocationNumber(int location) const {
  return levelNumberOf(getHighestLevelCompletedForTerrain(location));
}

int KestroPlayerStats::getGlobalHighestLevelNumberForLocationNumber(int location) const {
  return levelNumberOf(getGlobalHighestLevelForLocationNumber(location));
}

bool KestroPlayerStats::isTerrainUnlocked(int location) const {
  if (location == 0) return true;
  // Location 1 opens once levels 0 ... 6 of location 0 are done, either by this player's times or
  // by the shared status values. The larger of the two decides.
  return std::max(getHighestLevelNumberForLocationNumber(location - 1),
                  getGlobalHighestLevelNumberForLocationNumber(location - 1)) > 6;
}

bool KestroPlayerStats::foundTreasureFirstTime() {
  const std::string name = leaderboardService_.getTreasureGameObjectNameForCurrentLevel();
  if (name.empty()) {
    // No name means that the level has no treasure achievement, as with the cash levels, so the
    // handler takes over if one is set.
    if (cashLevelTreasureHandler_) cashLevelTreasureHandler_();
    return false;
  }
  // A treasure found before keeps its stored percentage; otherwise a find while signed out would
  // turn 100 back into 50.
  if (!isAchievementUnlockedForGameObject(name)) updateAchievementForGameObjectName(name);
  return true;
}

bool KestroPlayerStats::isTreasureFoundForCurrentLevel() const {
  const std::string name = leaderboardService_.getTreasureGameObjectNameForCurrentLevel();
  return !name.empty() && isAchievementUnlockedForGameObject(name);
}

void KestroPlayerStats::updateAchievementForGameObjectName(const std::string& name) {
  // 50 marks an achievement earned while signed out. updateLeaderboardServerWithOfflineData later
  // looks for exactly this number, so the two must change together.
  const float percent = leaderboardService_.isLocalPlayerAuthenticated() ? 100.0f : 50.0f;
  dataManager_.setAchievement(dataManager_.getCurrentPlayerID(), name, percent);
}

void KestroPlayerStats::updateAchievementForGameObject(const std::string& name) {
  if (leaderboardService_.isLocalPlayerAuthenticated()) leaderboardService_.postAchievementWithGameObject(name, 100.0f);
  updateAchievementForGameObjectName(name);
}

bool KestroPlayerStats::isAchievementUnlockedForGameObject(const std::string& name) const {
  KestroPlayerAchievementData data;
  // The returned bool can be ignored, because unlocked is false whenever nothing is stored.
  dataManager_.getAchievement(dataManager_.getCurrentPlayerID(), name, data);
  return data.unlocked;
}

long long KestroPlayerStats::getVirtualCurrencyBalance() const {
  return dataManager_.getVirtualCurrencyBalance(dataManager_.getCurrentPlayerID());
}

std::string KestroPlayerStats::getVirtualCurrencyBalanceFormattedString() const {
  return dataManager_.getVirtualCurrencyBalanceFormattedString(dataManager_.getCurrentPlayerID());
}

void KestroPlayerStats::addToVirtualCurrencyTheAmount(long long amount) {
  dataManager_.addToVirtualCurrency(dataManager_.getCurrentPlayerID(), amount);
  // Read back rather than added up here, so that the limits applied while storing show in the
  // score sent and in the truck awards.
  const long long balance = getVirtualCurrencyBalance();
  leaderboardService_.postBankScore(balance);
  refreshBankLabels();
  vehicleStats_->awardAchievementsForUnlockedTrucksWithNewBankBalance(balance, *this);
}

int KestroPlayerStats::storedTruckNumber(const std::string& key, bool global) const {
  const std::string text =
      global ? dataManager_.getGlobalPreferenceString(key) : dataManager_.getPlayerPreferenceString(key);
  if (text.empty()) return 1;
  NumberString value;
  value.setStringValue(text);
  // The number must print back as the very same text, so "03" or "3x" is refused even where it
  // reads as 3.
  const int truck = value.intValue();
  // Only a number of the table is a truck; anything else is damage, read as no choice yet.
  if (NumberString(truck).getStringValue() == text && vehicleStats_->getVehicle(truck)) return truck;
  dataManager_.reportDamagedValue(key, "stored truck \"" + text.substr(0, 40) + "\" of \"" + key +
                                           "\" is not a truck of the table; read as absent");
  return 1;
}

bool KestroPlayerStats::canPlayerAffordTruckNumber(int truckNumber) const {
  // A truck up to the best one used needs no money: with 4 stored, truck 3 is allowed at a balance
  // of 0, and truck 5 is measured against its cost.
  if (truckNumber <= storedTruckNumber("bestTruckUsed", true)) return true;
  const VehicleStatsOneVehicle* truck = vehicleStats_->getVehicle(truckNumber);
  if (!truck) return false;
  return getVirtualCurrencyBalance() >= truck->getVehicleCost().longValue();
}

void KestroPlayerStats::setPlayersPreferredTruck(int truckNumber) {
  // The best truck only ever rises here, so going back to a smaller truck does not lock the larger
  // ones again.
  if (storedTruckNumber("bestTruckUsed", true) < truckNumber)
    setGlobalPreferenceNumber(NumberString(truckNumber), "bestTruckUsed");
  dataManager_.setPlayerPreferenceNumber(NumberString(truckNumber), "playersTruckNumber");
}

int KestroPlayerStats::getPlayersPreferredTruck() const { return storedTruckNumber("playersTruckNumber", false); }
