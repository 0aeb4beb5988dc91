#pragma once

#include "engine/scene/Node.h"

// The race clock. Placeholder until the timer is built: it keeps its settings and shows nothing.
class KestroRaceTimer : public engine::Node {
public:
  static KestroRaceTimer* create();
  engine::Node* getRaceTimerAtlas() const { return atlas_.get(); }
  void setShouldUpateRaceTimer(bool update) { shouldUpdate_ = update; }
  bool getShouldUpateRaceTimer() const { return shouldUpdate_; }
  bool isRaceTimerRunning() const { return false; }
  void resetRaceTimer() {}
  void resetRaceTimerCountDown() {}
  void setRaceTimerCountDownDuration(float seconds) { countDownDuration_ = seconds; }
  float getRaceTimerCountDownDuration() const { return countDownDuration_; }
  void setRaceTimerDirection(int direction) { direction_ = direction; }
  int getRaceTimerDirection() const { return direction_; }

private:
  KestroRaceTimer() = default;
  engine::RefPtr<engine::Node> atlas_{engine::Node::create()};
  bool shouldUpdate_ = false;
  float countDownDuration_ = 0.0f;
  int direction_ = 1;
};
