#include "player/KestroLeaderboardService.h"

#include "data/KestroGameUtility.h"

std::string KestroLeaderboardService::getTreasureGameObjectNameForCurrentLevel() const {
  if (level_ > 6) return {};
  return KestroGameUtility::stringWithFormat("treasure%ld", static_cast<long>(level_ + 7 * location_ + 1));
}

void KestroLeaderboardService::send(const std::string& line) {
  if (authenticated_) sent_.push_back(line);
}

void KestroLeaderboardService::postScore(long long value, int location, int level) {
  send(KestroGameUtility::stringWithFormat("score %d_%d %lld", location, level, value));
}

void KestroLeaderboardService::postScoreWithGameObject(long long value, const std::string& gameObjectName, long long) {
  send(KestroGameUtility::stringWithFormat("score %s %lld", gameObjectName.c_str(), value));
}

void KestroLeaderboardService::postBankScore(long long value) {
  send(KestroGameUtility::stringWithFormat("score bank %lld", value));
}

void KestroLeaderboardService::postAchievementWithGameObject(const std::string& gameObjectName, float) {
  send("achievement " + gameObjectName);
}
