#pragma once

#include <string>
#include <vector>

// Placeholder until the games service is wired: nothing is sent and the player is never signed in.
class KestroLeaderboardService {
public:
  virtual ~KestroLeaderboardService() = default;

  // Where the race is, for the treasure achievement of the current level.
  void setCurrentLevel(int location, int level) {
    location_ = location;
    level_ = level;
  }
  // "treasure%ld" of level + 7 * location + 1 for levels 0 ... 6, else empty.
  std::string getTreasureGameObjectNameForCurrentLevel() const;
  // The games-service identifier of a game object name; empty while no identifiers are loaded.
  std::string getCategoryForGameObject(const std::string& gameObjectName) const { return {}; }

  void postScore(long long value, int location, int level);
  void postScoreWithGameObject(long long value, const std::string& gameObjectName, long long context);
  void postBankScore(long long value);
  void postAchievementWithGameObject(const std::string& gameObjectName, float percent);
  void showLeaderBoards() {}
  void showAchievements() {}

  std::string getCurrentPlayerAlias() const { return {}; }
  bool isLocalPlayerAuthenticated() const { return authenticated_; }
  void setLocalPlayerAuthenticated(bool authenticated) { authenticated_ = authenticated; }

  // What would have gone to the games service while signed in, one line per send.
  const std::vector<std::string>& getSentForTesting() const { return sent_; }

private:
  void send(const std::string& line);

  int location_ = 0;
  int level_ = 0;
  bool authenticated_ = false;
  std::vector<std::string> sent_;
};
