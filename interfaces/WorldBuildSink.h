#pragma once

#include "engine/base/Vec2.h"

// What a world's script tells the race while the world is laid, and the little it asks of it:
// the race clock, the cash-bonus bank, where the camera ends up past the finish.
class WorldBuildSink {
public:
  // What the world is laid for (GameMode): the start screen's backdrop leaves out race markers.
  virtual int getGameMode() = 0;
  virtual int getTerrainNumber() = 0;
  virtual int getLevelNumber() = 0;
  // A level whose treasure was found before lays no treasure again.
  virtual bool isTreasureFoundForCurrentLevel() = 0;

  // A timed level counts down from its duration; any other counts up from zero.
  virtual void setRaceTimerCountDownDuration(float seconds) = 0;
  virtual void setRaceTimerDirection(int direction) = 0;
  virtual void resetRaceTimerCountDown() = 0;
  virtual void resetRaceTimer() = 0;
  // A cash-bonus level's prize, and the one place its bank was hidden.
  virtual void setLevelCashBonusAmount(long long amount) = 0;
  virtual void addBankBonusLocation(engine::Vec2 point) = 0;
  virtual void setCameraFinishDestination(engine::Vec2 point) = 0;

protected:
  ~WorldBuildSink() = default;
};
