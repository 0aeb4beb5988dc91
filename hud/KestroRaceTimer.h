#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Node.h"

// The race clock: counts up on a normal race and down on a cash-bonus race, by the engine's
// clock, and shows the time with two decimals in an atlas label (a child of the HUD feedback).
class KestroRaceTimer final : public engine::Node {
public:
  static KestroRaceTimer* create();
  bool init() override;

  // lastTime = now; running and allowed to update.
  void startRaceTimer();
  void resetRaceTimer();
  void resetCountDownTimer();
  // Takes the time up to now as the track time. The timer keeps counting until a reset, so the
  // opponents' replay goes on after the finish; the label keeps the time the race ended at.
  void stopRaceTimer();
  // Once per race frame. Gaps above 0.2 s are dropped; gaps below 0.01 s wait for a later frame.
  void updateRaceTimer();
  void setRaceDuration(double seconds);
  // Freezes and thaws a running timer (the pause, the background). The frozen time is not race
  // time; the time before the freeze that no update has taken yet still is.
  void setShouldUpdateRaceTimer(bool update);
  bool getShouldUpdateRaceTimer() const { return shouldUpdate; }
  void setCountDownDuration(double seconds) { countDownDuration = seconds; }
  double getCountDownDuration() const { return countDownDuration; }
  // The label stands still from a stop to the next reset or start (setRaceDuration still shows).
  bool getIsShownTimeStopped() const { return shownStopped; }
  // +1 counts up, -1 down.
  void setTimerDirection(double value) { direction = value; }
  double getTimerDirection() const { return direction; }
  void moveRaceTimerNormalPositionNoAnimation();

  // Null when the character map could not be loaded (logged); the timer still counts.
  engine::LabelAtlas* getRaceTimerAtlas() const { return raceTimerAtlas.get(); }
  double getRaceDuration() const { return raceDuration; }
  double getVehicleTrackTime() const { return vehicleTrackTime; }
  bool isTimerRunning() const { return running && shouldUpdate; }
  engine::Vec2 getNormalPosition() const { return normalPosition; }

  // Called at every allowed update while a countdown stands at zero (the game manager's time-out).
  void setCountDownReachedZeroCallback(std::function<void()> callback) { countDownReachedZero = std::move(callback); }

  // The names the game manager forwards under.
  bool isRaceTimerRunning() const { return isTimerRunning(); }
  void resetRaceTimerCountDown() { resetCountDownTimer(); }
  void setRaceTimerCountDownDuration(float seconds) { setCountDownDuration(seconds); }
  float getRaceTimerCountDownDuration() const { return static_cast<float>(countDownDuration); }
  void setRaceTimerDirection(int value) { setTimerDirection(value); }
  int getRaceTimerDirection() const { return static_cast<int>(direction); }

private:
  KestroRaceTimer() = default;
  void showRaceDuration();

  engine::RefPtr<engine::LabelAtlas> raceTimerAtlas;
  engine::Vec2 normalPosition;
  double direction = 1.0;
  double raceDuration = 0.0;
  double vehicleTrackTime = 1000.0;
  double lastTime = 0.0;
  double stopTime = 0.0;
  double frozenAt = 0.0;
  double countDownDuration = 30.0;
  bool running = false;
  bool shouldUpdate = true;
  bool shownStopped = false;
  std::function<void()> countDownReachedZero;
};
