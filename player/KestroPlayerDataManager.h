#pragma once

#include <optional>
#include <set>
#include <string>

#include "data/NumberString.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"

class KestroLeaderboardService;

// What getAchievement reports about one achievement.
struct KestroPlayerAchievementData {
  std::string category;
  std::string gameObjectName;
  bool unlocked = false;
  float percentComplete = 0.0f;
};

// Everything remembered between runs, as one tree of dictionaries written as the enciphered file
// "KestroGameStats" in the writable data folder. Changes stay in memory until writeDataForAllPlayers.
class KestroPlayerDataManager final {
public:
  static constexpr const char* kFileName = "KestroGameStats";
  static constexpr long long kMaxBalance = 1000000000000LL;

  // Reads the file (writable copy first, then a resource); only a whole file is loaded. A writable
  // copy that exists but is not whole is kept aside as "KestroGameStats.damaged-<time>", and the
  // last good save ("KestroGameStats.backup") is loaded in its place, else a fresh player starts.
  KestroPlayerDataManager();
  KestroPlayerDataManager(const KestroPlayerDataManager&) = delete;
  KestroPlayerDataManager& operator=(const KestroPlayerDataManager&) = delete;

  // Used for the achievement identifiers and the offline update; may be null.
  void setLeaderboardService(KestroLeaderboardService* service) { leaderboardService_ = service; }

  void loadPlayerDataForPlayer(const std::string& playerID);
  void createNewPlayerDataObjectsForPlayerID(const std::string& playerID);
  void setDefaultValues();
  bool writeDataForAllPlayers();
  const std::string& getCurrentPlayerID() const { return currentPlayerID_; }
  // The current file was damaged and the last good save was loaded instead: the player is told.
  bool getIsLoadedFromBackup() const { return loadedFromBackup_; }
  // The file, its backup or both were damaged and nothing whole was left: a fresh player started
  // (the damaged files kept aside) and the player is told.
  bool getIsStartedAfterDamage() const { return startedAfterDamage_; }

  // Absent numbers read as 1, absent texts as empty.
  NumberString getGlobalPreferenceNumber(const std::string& key) const;
  std::string getGlobalPreferenceString(const std::string& key) const;
  void setGlobalPreferenceNumber(NumberString value, const std::string& key);
  void setGlobalPreferenceString(const std::string& text, const std::string& key);
  NumberString getPlayerPreferenceNumber(const std::string& key) const;
  std::string getPlayerPreferenceString(const std::string& key) const;
  // Also stored for the player "Anonymous".
  void setPlayerPreferenceNumber(NumberString value, const std::string& key);
  void setPlayerPreferenceString(const std::string& text, const std::string& key);

  // False and 0 without the player or its scores; otherwise the number, -1 when absent.
  bool getScore(const std::string& playerID, const std::string& key, long long& value) const;
  // Stores the value for the current player only when it is strictly better.
  bool setScore(NumberString value, const std::string& key, bool largerIsBetter);
  void setStarCount(int count, const std::string& playerID, const std::string& levelName);
  int getStarCount(const std::string& playerID, const std::string& levelName) const;

  void setAchievement(const std::string& playerID, const std::string& gameObjectName, float percent);
  bool getAchievement(const std::string& playerID, const std::string& gameObjectName,
                      KestroPlayerAchievementData& data) const;
  // While signed in: every achievement stored at 50 is sent and stored at 100.
  void updateLeaderboardServerWithOfflineData();

  long long getVirtualCurrencyBalance(const std::string& playerID) const;
  // Clamped to 0 ... 10^12.
  void setVirtualCurrencyAmount(const std::string& playerID, long long amount);
  void addToVirtualCurrency(const std::string& playerID, long long amount);
  std::string getVirtualCurrencyBalanceFormattedString(const std::string& playerID) const;

  // The first level "L_N" of the location without a best time (the last one when all have one).
  std::string getHighestLevelCompletedForTerrain(int location) const;
  // The display name of a level; empty outside locations 0-2 and levels 0-9.
  static std::string getTrackName(int location, int level);

  engine::Dictionary* getRootDictionary() const { return root_.get(); }

  // A stored number the game can use: a whole number from 0, or nothing (logged once per key) for
  // a damaged value, which then reads as absent until a good value replaces it.
  std::optional<long long> storedWholeNumber(const engine::String* stored, const std::string& key) const;
  // Logs the line the first time `key` is reported; later reports of the same key are quiet.
  void reportDamagedValue(const std::string& key, const std::string& line) const;

private:
  engine::Dictionary* playerDictionary(const std::string& playerID) const;
  engine::Dictionary* playerSection(const std::string& playerID, const char* section) const;
  void keepDamagedFileAside(const std::string& path);

  KestroLeaderboardService* leaderboardService_ = nullptr;
  // Set when an unreadable file could not be moved aside: saving would destroy it.
  bool keepExistingFile_ = false;
  mutable std::set<std::string> reportedDamage_;
  bool loadedFromBackup_ = false;
  bool startedAfterDamage_ = false;
  std::string currentPlayerID_;
  engine::RefPtr<engine::Dictionary> scores_;
  engine::RefPtr<engine::Dictionary> achievements_;
  engine::RefPtr<engine::Dictionary> currency_;
  engine::RefPtr<engine::Dictionary> preferences_;
  engine::RefPtr<engine::Dictionary> hash_;
  engine::RefPtr<engine::Dictionary> player_;
  engine::RefPtr<engine::Dictionary> root_;
};
