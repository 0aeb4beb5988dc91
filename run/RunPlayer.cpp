/*
 * Sets up a recorded run in the live game and feeds it the recorded input. The track check has to
 * come first, since loadTrack parses the world name without testing the result. After that
 * prepareFrame is called once for each frame in order, because clock_ carries over from one call
 * to the next.
 */
#include "run/RunPlayer.h"

#include <cstdio>

#include "data/NumberString.h"
#include "engine/base/Random48.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"

bool RunPlayer::isRaceTrack(KestroGameManager& manager, const std::string& world, std::string& problem) {
  int location = 0, level = 0;
  char rest = 0;
  // The %c catches trailing text: "3_4" converts two fields and passes, "3_4x" converts three and
  // "3" only one.
  if (std::sscanf(world.c_str(), "%d_%d%c", &location, &level, &rest) != 2 || location < 0 || level < 0 ||
      !manager.hasWorldNamed(world)) {
    problem = "this game has no race track '" + world + "'";
    return false;
  }
  if (level >= 7 && level <= 9) {
    problem = world + " is a cash-bonus level, which has no finish to check";
    return false;
  }
  return true;
}

bool RunPlayer::checkTrack(std::string& problem) { return isRaceTrack(manager_, run_.world, problem); }

bool RunPlayer::loadTrack(std::string& problem) {
  int location = 0, level = 0;
  std::sscanf(run_.world.c_str(), "%d_%d", &location, &level);
  manager_.setTerrainNumber(location);
  manager_.setLevelNumber(level);
  KestroPlayerStats* stats = manager_.getKestroPlayerStats();
  // Found before, the treasure is not laid; found in this run, it is laid and picked up again.
  if (run_.treasureFound && !stats->isTreasureFoundForCurrentLevel()) stats->foundTreasureFirstTime();
  const RunFrame& first = run_.frames.front();
  manager_.updatePlayerPreferenceNumber(NumberString(first.balanceType), "balanceControlType");
  manager_.updatePlayerPreferenceNumber(NumberString(static_cast<double>(first.balanceSensitivity)),
                                        "balanceSensitivity");
  manager_.getKestroUserInput()->setBalanceSensitivity(first.balanceSensitivity);
  stats->setPlayersPreferredTruck(run_.truck);
  manager_.setSelectedTruckNumber(run_.truck);
  // Set right before the load, so random draws made while the world is built start from the run's
  // seed.
  manager_.getRandom().setState(run_.seed);
  manager_.loadNewWorld(run_.world);
  // The load's outcome is judged by the world and truck the manager holds afterwards.
  if (manager_.getCurrentWorldName() != run_.world || manager_.getSelectedTruckNumber() != run_.truck) {
    problem = "the race on " + run_.world + " with truck " + std::to_string(run_.truck) + " could not be loaded";
    return false;
  }
  clock_ = run_.startClock;
  return true;
}

double RunPlayer::prepareFrame(std::size_t index) {
  const RunFrame& frame = run_.frames[index];
  manager_.getKestroUserInput()->applyRecordedInput(frame);
  if (frame.paused != manager_.getIsGamePaused()) manager_.setGamePaused(frame.paused);
  // A frame without a clock of its own adds its dt to the last one: 10.0 and a dt of 0.25 give
  // 10.25.
  clock_ = frame.hasClock ? frame.clock : clock_ + static_cast<double>(frame.dt);
  return clock_;
}
