#include "hud/KestroRaceTimer.h"

#include "data/TextUtility.h"
#include "engine/platform/Director.h"

namespace {

double now() { return engine::Director::getInstance().getClock().now(); }

// Longer gaps (a stalled frame, a return from the background) are not race time.
constexpr double kLongestCountedGap = 0.2;
constexpr double kShortestCountedGap = 0.01;

}  // namespace

KestroRaceTimer* KestroRaceTimer::create() {
  auto* timer = new KestroRaceTimer();
  return engine::autoreleaseIfInitialised(timer, timer->init());
}

bool KestroRaceTimer::init() {
  engine::Director& director = engine::Director::getInstance();
  const engine::Size win = director.getWinSize();
  normalPosition = {win.width * 0.5f, win.height - 4.0f};
  const char* charMap = director.getContentScaleFactor() > 1.1f ? "number_fonts_2-hd.png" : "number_fonts_2.png";
  raceTimerAtlas = engine::LabelAtlas::create("0.00", charMap, 16, 22, '.');
  if (raceTimerAtlas) {
    raceTimerAtlas->setAnchorPoint({0.5f, 1.0f});
    raceTimerAtlas->setPosition(normalPosition);
    raceTimerAtlas->setScale(1.25f);
    raceTimerAtlas->setColor({200, 200, 200});
    raceTimerAtlas->setVisible(false);
  }
  return true;
}

void KestroRaceTimer::showRaceDuration() {
  if (raceTimerAtlas) raceTimerAtlas->setString(TextUtility::stringWithFormat("%.2f", raceDuration));
}

void KestroRaceTimer::startRaceTimer() {
  lastTime = now();
  shownStopped = false;
  running = true;
  shouldUpdate = true;
}

void KestroRaceTimer::resetRaceTimer() {
  running = false;
  shownStopped = false;
  raceDuration = 0.0;
  showRaceDuration();
}

void KestroRaceTimer::resetCountDownTimer() {
  running = false;
  shownStopped = false;
  raceDuration = countDownDuration;
  showRaceDuration();
}

void KestroRaceTimer::setShouldUpdateRaceTimer(bool update) {
  if (shouldUpdate && !update) {
    frozenAt = now();
  } else if (!shouldUpdate && update) {
    // The gap since the last counted moment, less the freeze: the first frame after a pause
    // counts as any other (dropping it with the freeze took a frame off the race per pause).
    lastTime += now() - frozenAt;
  }
  shouldUpdate = update;
}

void KestroRaceTimer::setRaceDuration(double seconds) {
  raceDuration = seconds;
  showRaceDuration();
}

void KestroRaceTimer::updateRaceTimer() {
  if (!running || !shouldUpdate) return;
  const double time = now();
  const double dt = time - lastTime;
  if (dt > kLongestCountedGap) {
    lastTime = time;
    return;
  }
  if (dt < kShortestCountedGap) return;
  raceDuration += dt * direction;
  if (raceDuration <= 0.0) {
    raceDuration = 0.0;
    if (countDownReachedZero) countDownReachedZero();
    stopRaceTimer();
  }
  // After the race ended the clock only paces the opponents; the player sees the end's time.
  if (!shownStopped) showRaceDuration();
  lastTime = time;
}

void KestroRaceTimer::stopRaceTimer() {
  const double time = now();
  stopTime = time;
  // A timer that was reset and not started again has no time since lastTime to take; a frozen
  // one only the time up to its freeze.
  if (running) raceDuration += ((shouldUpdate ? time : frozenAt) - lastTime) * direction;
  if (raceDuration < 0.0) raceDuration = 0.0;
  vehicleTrackTime = raceDuration;
  showRaceDuration();
  shownStopped = true;
}

void KestroRaceTimer::moveRaceTimerNormalPositionNoAnimation() {
  if (raceTimerAtlas) raceTimerAtlas->setPosition(normalPosition);
}
