#pragma once

#include <map>
#include <string>
#include <vector>

// The game's names for what is ranked or earned (level names, counters, the bank, treasures,
// trucks) translated into games-service identifiers, and the sending of scores and achievements
// through KestroGooglePlayServices, which sends only while the player is signed in.
// The identifiers come from the enciphered resource "ach" ("key,identifier" lines), read once
// when the service is made; a missing file or key leaves empty identifiers.
class KestroLeaderboardService {
public:
  using NameMap = std::map<std::string, std::string>;

  KestroLeaderboardService();
  virtual ~KestroLeaderboardService() = default;

  // Where the race is, for the treasure achievement of the current level.
  void setCurrentLevel(int location, int level) {
    location_ = location;
    level_ = level;
  }
  // "treasure%ld" of level + 7 * location + 1 for levels 0 ... 6, else empty.
  std::string getTreasureGameObjectNameForCurrentLevel() const;
  // The games-service identifier of a game object name; empty when it has none.
  std::string getCategoryForGameObject(const std::string& gameObjectName) const;

  // Scores go out only for names with an identifier; the bank score and achievements go out
  // regardless, an empty identifier being left to the games service to reject.
  void postScore(long long value, int location, int level);
  void postScoreWithGameObject(long long value, const std::string& gameObjectName, long long context);
  void postBankScore(long long value);
  // Always sent as fully earned.
  void postAchievementWithGameObject(const std::string& gameObjectName, float percent);
  void showLeaderBoards();
  void showAchievements();

  std::string getCurrentPlayerAlias() const;
  bool isLocalPlayerAuthenticated() const;

  const NameMap& getCategoryForGameObjectMap() const { return categoryForGameObject_; }
  const NameMap& getGameObjectNameForCategoryMap() const { return gameObjectNameForCategory_; }
  const NameMap& getLeaderBoardNameForCategoryMap() const { return leaderBoardNameForCategory_; }
  const std::vector<std::string>& getSmallerIsBetterLeaderboardNames() const { return smallerIsBetterNames_; }
  const std::vector<std::string>& getLargerIsBetterLeaderboardNames() const { return largerIsBetterNames_; }
  const std::vector<std::string>& getGameObjectNames() const { return gameObjectNames_; }
  const std::vector<std::string>& getCategoryNames() const { return categoryNames_; }

private:
  void addGameObject(const NameMap& identifiers, const std::string& gameObjectName, const std::string& key);

  int location_ = 0;
  int level_ = 0;
  NameMap categoryForGameObject_;
  NameMap gameObjectNameForCategory_;
  NameMap leaderBoardNameForCategory_;
  std::vector<std::string> smallerIsBetterNames_;
  std::vector<std::string> largerIsBetterNames_;
  std::vector<std::string> gameObjectNames_;
  std::vector<std::string> categoryNames_;
};
