// The race: start lights, controls, opponents, finish, crash and the cash-bonus hunt.
#include <cmath>
#include <limits>

#include "data/NumberString.h"
#include "data/TextUtility.h"
#include "engine/platform/Director.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/RaceRules.h"
#include "game/VehicleSpritePlace.h"
#include "ghost/VehicleGhostData.h"
#include "hud/HUDFeedback.h"
#include "menus/FinishLineStats.h"
#include "menus/KestroMenu.h"
#include "opponent/ComputerVehicle.h"
#include "scenery/KestroBackgroundParallax.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "vehicle/VehicleTruckSprite.h"

using engine::Vec2;

namespace {

// For the results panel only, where 83.456 reads "83.46"; comparisons use the unrounded values.
std::string twoDecimals(double seconds) { return TextUtility::stringWithFormat("%.2f", seconds); }

// The results panel may be missing (its picture failed to load); the race goes on without it.
void setStatsText(FinishLineStats* stats, engine::Label* (FinishLineStats::*label)() const, const std::string& text) {
  if (!stats) return;
  if (engine::Label* l = (stats->*label)()) l->setString(text);
}

}  // namespace

// Prepares a race in a world that is already built. A normal race loads the ghost and the
// computer's truck, starts recording and runs the start lights; a cash-bonus level skips all that,
// hides the lights and waits for the first touch.
void KestroGameManager::enteredRaceMode() {
  race.cashBonusTimerStarted = race.ghostFinished = race.computerFinished = race.isFoundBankOnCashBonusLevel = false;
  // 10000 seconds stands for "has not finished"; onFinished takes only values below 1000 as real
  // times.
  race.ghostFinishTime = race.computerFinishTime = 10000.0;
  HUDFeedback* hud = userInput->getHudFeedback();
  KestroGPSMap* gps = hud->getGpsMap();
  KestroRaceTimer* timer = hud->getRaceTimer();
  gps->setComputerTruckNumber(terrainNumber < 1 ? 9 : 10);
  userInput->updateBalanceControlType();
  hud->getVehicleRaceStatsDisplay()->resetStatsBarDisplay();
  setRaceTimerVisible(true);
  engine::Node* lights = kestroGround.getStartLightAssembly();
  VehicleTruckPhysics* truck = getPlayersCharacter();

  if (!isCashBonusLevel) {
    if (lights) lights->setVisible(true);
    userInput->setTouchPadsEnabled(false);
    ComputerVehicle* ghost = ComputerVehicle::create();
    placeVehicleSprites(*this, *ghost->getVehicleSprites());
    // Stored even when no ghost data is found, so the entry alone proves nothing; updateOpponents
    // also checks race.hasGhost and race.hasRunOpponent.
    vehicles->setObject(ghost, "ghost");
    if (runOpponent && runOpponent->world == currentWorldName) {
      race.hasRunOpponent = ghost->setupGhostVehicleFromFile(runOpponent->ghostFile, "the run raced against", -1000);
      // Not drawn, but the keep rule still compares with the player's own best run.
      const engine::RefPtr<VehicleGhostData> own = VehicleGhostData::create();
      race.hasGhost = own && own->loadVehicleData(currentWorldName + "-10");
      race.ghostBestTime = race.hasGhost ? own->getFinishTime() : 1.0;
    } else {
      race.hasGhost = ghost->setupGhostVehicle(currentWorldName, 10, -1000);
      // The 1.0 is only a filler: keepsThisRacesRun looks at hasGhost before it compares times.
      race.ghostBestTime = race.hasGhost ? ghost->getGhostData()->getFinishTime() : 1.0;
    }
    gps->setGhostDotVisible(false);
    gps->setComputerDotVisible(false);
    ComputerVehicle* computer = ComputerVehicle::create();
    placeVehicleSprites(*this, *computer->getVehicleSprites());
    // Stored only when its setup succeeds, so finding "computer" in vehicles means there is a
    // rival. It stays hidden until 0.1 seconds after the green light.
    if (computer->setup(currentWorldName, 10, -1001)) {
      vehicles->setObject(computer, "computer");
      computer->setVisible(false);
    }
    timer->setTimerDirection(1.0f);
    if (truck) truck->startRecordingGhost();
    runRecorder.raceEntered();
    startGamePlayCountdownWithInterval(0.6f);
  } else {
    gps->setGhostDotVisible(false);
    gps->setComputerDotVisible(false);
    if (engine::Node* dot = gps->getVehicleGPSDotGhost()) dot->setVisible(false);
    if (engine::Node* dot = gps->getVehicleGPSDotComputer()) dot->setVisible(false);
    if (lights) lights->setVisible(false);
    userInput->showFindTheStarLevelTip(true, race.levelCashBonusAmount);
    // No countdown here: the pads work at once, and updateRace starts the clock at the first
    // touch.
    userInput->setTouchPadsEnabled(true);
  }
  if (!getPlayerPreferenceNumberForKey("showHowToPlayInstructions").boolValue()) hud->hideTiltToBalanceSprite(0);
  // A truck that falls 1000 units below the lowest point of the world explodes: with a lowest y of
  // -200 the limit is -1200.
  if (truck) truck->setExplodeIfBelowThisAltitude(static_cast<float>(static_cast<double>(minWorldCoords.y) - 1000.0));
}

void KestroGameManager::startGamePlayCountdownWithInterval(float interval) {
  countdownInterval = interval;
  // Step 3 is run directly and schedules the others. With an interval of 0.6 the red lights come
  // at 0, 0.6 and 1.2 seconds and the green one at 1.8.
  countdownStep = 3;
  updateGamePlayCountdown(0);
}

void KestroGameManager::updateGamePlayCountdown(float) {
  engine::Node* light = nullptr;
  float pitch = 0.5f;
  switch (countdownStep) {
    case 3:
      light = kestroGround.getRedLight1();
      break;
    case 2:
      light = kestroGround.getRedLight2();
      break;
    case 1:
      light = kestroGround.getRedLight3();
      break;
    // Step 0 is the green light, marked by a higher pitch.
    default:
      light = kestroGround.getGreenLight();
      pitch = 1.0f;
      break;
  }
  if (light) light->setVisible(true);
  playEffect("C5.wav", pitch, 0.0f, 0.3f);
  // Only the first step schedules the timer. Steps 2 and 1 count down on it, and step 0 removes it
  // before the race starts, so the green light comes once.
  if (countdownStep == 3) {
    countdownStep = 2;
    schedule([this](float dt) { updateGamePlayCountdown(dt); }, countdownInterval, "updateGamePlayCountdown");
  } else if (countdownStep == 2 || countdownStep == 1) {
    --countdownStep;
  } else {
    unschedule("updateGamePlayCountdown");
    onCountdownFinished();
  }
}

void KestroGameManager::onCountdownFinished() {
  // A countdown that ends outside a normal race must not start the clock or free the pads.
  if (gameMode != GameModeRace) return;
  race.countdownFinished = true;
  // The run starts here, from the truck standing at the lights: samples of the countdown would
  // show the ghost at the spawn height, above the road.
  if (VehicleTruckPhysics* truck = getPlayersCharacter())
    if (VehicleGhostData* recorder = truck->getGhostRecorder()) recorder->restartRecording();
  // enteredRaceMode locked the pads for the countdown; they open together with the clock.
  userInput->setTouchPadsEnabled(true);
  scheduleOnce([this](float dt) { calledThreeSecondsAfterRaceStarts(dt); }, 3.0f, "calledThreeSecondsAfterRaceStarts");
  KestroRaceTimer* timer = userInput->getHudFeedback()->getRaceTimer();
  timer->resetRaceTimer();
  timer->startRaceTimer();
  kestroAudio.playMusic();
  scheduleOnce([this](float dt) { showComputerVehicleAtStartOfRace(dt); }, 0.1f, "showComputerVehicleAtStartOfRace");
}

void KestroGameManager::calledThreeSecondsAfterRaceStarts(float) {
  userInput->getHudFeedback()->hideTiltToBalanceSprite(0.5f);
}

void KestroGameManager::showComputerVehicleAtStartOfRace(float) {
  if (auto* computer = vehicles->objectForKeyAs<ComputerVehicle>("computer")) computer->setVisible(true);
}

// Moves the computer's truck and the ghost to where they were at the current race time, and notes
// when each passes the finish. It follows the race timer, so the timer has to be updated first in
// the frame.
void KestroGameManager::updateOpponents() {
  KestroRaceTimer* timer = userInput->getHudFeedback()->getRaceTimer();
  KestroGPSMap* gps = userInput->getHudFeedback()->getGpsMap();
  const cpVect finish = kestroPhysics.getVehicleFinishPoint();
  auto* computer = vehicles->objectForKeyAs<ComputerVehicle>("computer");
  auto* ghost = vehicles->objectForKeyAs<ComputerVehicle>("ghost");
  if (computer) computer->updateVehicleWithRaceTime(timer->getRaceDuration());
  if (ghost) ghost->updateVehicleWithRaceTime(timer->getRaceDuration());
  FinishLineStats* stats = userInput->getKestroMenu()->getFinishLineStats();
  // A sprite set without its body picture (a missing frame) has nothing to follow.
  const auto bodyOf = [](ComputerVehicle* vehicle) -> engine::Sprite* {
    return vehicle && vehicle->getVehicleSprites() ? vehicle->getVehicleSprites()->getVehicleSprite() : nullptr;
  };
  engine::Sprite* computerBody = bodyOf(computer);
  // The ghost entry exists in every normal race; only loaded data makes its sprite worth
  // following.
  engine::Sprite* ghostBody = race.hasGhost || race.hasRunOpponent ? bodyOf(ghost) : nullptr;
  if (computerBody) {
    const Vec2 p = computerBody->getPosition();
    // The flag lets this happen once. The time comes from the recorded data, not from the clock,
    // so the length of a frame does not affect it.
    if (p.x > static_cast<float>(finish.x) && !race.computerFinished) {
      race.computerFinished = true;
      race.computerFinishTime = computer->getGhostData()->getFinishTime();
      if (stats) stats->setRivalTime(twoDecimals(race.computerFinishTime));
    }
    gps->updateComputerPosition(p);
  }
  if (ghostBody) {
    const Vec2 p = ghostBody->getPosition();
    if (race.hasRunOpponent) {
      // Another's time, kept apart from the player's own ghost's.
      if (static_cast<double>(p.x) > finish.x && race.runOpponentFinishTime >= 1000)
        race.runOpponentFinishTime = ghost->getGhostData()->getFinishTime();
    } else if (static_cast<double>(p.x) > finish.x && !race.ghostFinished) {
      // The ghost's time is the kept run's, which need not be the best: the results show the best.
      race.ghostFinished = true;
      race.ghostFinishTime = ghost->getGhostData()->getFinishTime();
    }
    gps->updateGhostPosition(p);
  }
}

// One frame of a race. Input is read first, then the finish is tested, the clock and opponents
// advance, a crash or finish is handled once, and last the truck and camera move.
void KestroGameManager::updateRace(float dt, VehicleTruckPhysics* truck) {
  HUDFeedback* hud = userInput->getHudFeedback();
  KestroRaceTimer* timer = hud->getRaceTimer();
  const cpVect finish = kestroPhysics.getVehicleFinishPoint();

  if (isCashBonusLevel && !race.cashBonusTimerStarted && userInput->getHasScreenBeenTouchedAfterEnablingTouch()) {
    race.cashBonusTimerStarted = true;
    timer->startRaceTimer();
    onCashBonusCountdownStarted();
  }
  // Without a truck the opponents still drive on, but nothing can finish or crash.
  if (!truck) {
    if (!isCashBonusLevel) updateOpponents();
    return;
  }

  // One input state per frame: the pads, or the tilt reading, scaled by the balance sensitivity.
  const KestroInputState input = userInput->getInputState();
  truck->setGasOn(input.gas);
  truck->setBrakeOn(input.brake);
  const float tilt = input.tilt;
  // The pad pictures are fed only when the control type is not 1; gas, brake and tilt reach the
  // truck either way.
  if (userInput->getBalanceControlType() != 1) {
    hud->setGasPadIsTouched(userInput->getIsGasPadTouched());
    hud->setBrakePadIsTouched(userInput->getIsBrakePadTouched());
    hud->setRotateLeftPadIsTouched(userInput->getIsRotateLeftPadTouched());
    hud->setRotateRightPadIsTouched(userInput->getIsRotateRightPadTouched());
  }
  truck->setTiltTruckValue(tilt);

  const Vec2 chassis = chassisPosition(truck);
  // isRaceComplete is only ever set here, not cleared, so a truck rolling back over the line stays
  // finished.
  if (RaceRules::crossedFinish(isCashBonusLevel, race.countdownFinished, kestroPhysics.hasVehicleFinishPoint(),
                               truck->getVehicleBody() != nullptr, static_cast<double>(chassis.x), finish.x))
    race.isRaceComplete = true;
  // Has to follow the input lines above, which write gas and brake each frame; placed before them,
  // the player could drive on after the finish.
  if ((!isCashBonusLevel && race.isRaceComplete) || (isCashBonusLevel && race.isFoundBankOnCashBonusLevel)) {
    truck->setGasOn(false);
    truck->setBrakeOn(true);
    truck->setBrakeNoReverseOn(true);
  }

  timer->updateRaceTimer();
  // Posed with the race time this frame is drawn at, as the truck's own pictures are.
  if (!isCashBonusLevel) updateOpponents();
  hud->getVehicleRaceStatsDisplay()->updateStatsBarActionsIfNeeded();
  // The handled flags make onCrashed and onFinished run once, though their conditions stay true on
  // later frames.
  if (race.isVehicleCrashed && !race.crashHandled) {
    race.crashHandled = true;
    onCrashed();
  }
  if (!isCashBonusLevel && race.isRaceComplete && !race.raceCompletionHandled) {
    race.raceCompletionHandled = true;
    onFinished();
  }
  if (backgroundParallax) backgroundParallax->updateParallaxPositionWithVehiclePosition(chassis);
  truck->updateVehicle(dt);
  // Comes after updateVehicle, so the camera follows the truck's new position.
  updateCamera(dt);
}

void KestroGameManager::countRace() {
  long long races = kestroPlayerStats.getScoreForGameObjectNamed("TOTAL_RACE_COUNT");
  // -1 means no count is stored yet. Taken as 0 it makes the first race count as 1.
  if (races == -1) races = 0;
  kestroPlayerStats.submitScore(races + 1, "TOTAL_RACE_COUNT", 0, true);
  setStatsText(userInput->getKestroMenu()->getFinishLineStats(), &FinishLineStats::getTotalRaces,
               TextUtility::getCashFormattedStringForNumberString(NumberString(races + 1), false));
}

// Settles a finished race: stops the clock, gathers the facts, lets RaceRules score them, stores
// the results and shows the panel. Old records are read before new ones are written, since
// otherwise the race would be compared with itself.
void KestroGameManager::onFinished() {
  KestroRaceTimer* timer = userInput->getHudFeedback()->getRaceTimer();
  FinishLineStats* stats = userInput->getKestroMenu()->getFinishLineStats();
  VehicleTruckPhysics* truck = getPlayersCharacter();
  setRaceTimerVisible(false);
  timer->stopRaceTimer();
  // A player's own track pays nothing and unlocks nothing: its best time and stars are its own.
  const bool ownTrack = getIsPlayerTrack();
  // The treasure taken on the way is the player's now that the race is finished.
  if (race.treasureFoundFirstTime && !ownTrack) kestroPlayerStats.foundTreasureFirstTime();
  if (race.computerFinishTime < 1000 && stats) stats->setRivalTime(twoDecimals(race.computerFinishTime));
  if (isTreasureFoundForCurrentLevel()) {
    setStatsText(stats, &FinishLineStats::getFoundHiddenTreasure, "Yes");
    kestroPlayerStats.getLeaderBoardService()->postAchievementWithGameObject(
        kestroPlayerStats.getLeaderBoardService()->getTreasureGameObjectNameForCurrentLevel(), 100.0f);
  }
  FinishFacts facts;
  if (truck) {
    truck->setIsFinishedRace(true);
    // Brings the flip counts up to date before they are added up for the reward.
    truck->updateFlipStatistics();
    facts.flips = static_cast<long long>(truck->getFrontFlipCountCurrentTrack()) +
                  static_cast<long long>(truck->getBackFlipCountCurrentTrack());
  }
  race.playerTrackTime = timer->getVehicleTrackTime();
  // This whole number of milliseconds goes to the recording, the scoring and the stored time
  // alike, so the three cannot differ by rounding.
  const int ms = RaceRules::wholeMilliseconds(race.playerTrackTime);
  // The kept run's played part ends with this frame's pose, and it carries the time raced.
  if (VehicleGhostData* recorder = truck ? truck->getGhostRecorder() : nullptr) recorder->stopRecordingAfterFinish(ms);
  facts.raceMilliseconds = ms;
  // Must be read before updateScore or submitRaceTimeFixedDecimal stores the new time further
  // down.
  facts.bestSeconds = kestroPlayerStats.getScoreForWorldNamed(currentWorldName);
  facts.hasBest = kestroPlayerStats.hasBestTimeForWorldNamed(currentWorldName);
  facts.computerSeconds = race.computerFinishTime;
  facts.treasureFoundFirstTime = race.treasureFoundFirstTime;
  facts.treasureFound = isTreasureFoundForCurrentLevel();
  facts.playerTrack = ownTrack;
  const FinishReward reward = RaceRules::scoreFinish(facts);
  const long long cash = reward.cash;
  race.isNewBestTime = reward.newBest;
  setStatsText(stats, &FinishLineStats::getMyTrackTime, twoDecimals(reward.raceSeconds));
  // The player's best after this race, whichever run set it.
  setStatsText(stats, &FinishLineStats::getMyBestTrackTime, twoDecimals(reward.bestSeconds));
  if (stats) {
    stats->setNewBest(reward.newBest);
    // The rival still on the road was beaten; it shows its time when it arrives.
    if (vehicles->objectForKey("computer")) stats->setRivalBeaten(reward.rivalBeaten);
  }
  timer->setRaceDuration(reward.raceSeconds);

  kestroPlayerStats.updateStarCountforWorldNamed(reward.stars, currentWorldName);
  // Shows the stored count, read back after the update, rather than the stars of this race alone.
  if (stats) stats->setStarCount(kestroPlayerStats.getStarCountForWorldNamed(currentWorldName));
  countRace();

  if (ownTrack) {
    kestroPlayerStats.updateScore(ms, currentWorldName, false);
  } else {
    // Marks this level and the ones before it, then all ten levels of each earlier terrain:
    // finishing 1_3 marks 1_0 to 1_3 and 0_0 to 0_9. problemRacingTrack guards against setting
    // this off from a locked track.
    for (int i = 0; i <= levelNumber; ++i) kestroPlayerStats.updateLevelFinished(terrainNumber, i);
    for (int location = terrainNumber - 1; location >= 0; --location)
      for (int i = 0; i <= 9; ++i) kestroPlayerStats.updateLevelFinished(location, i);
    kestroPlayerStats.submitRaceTimeFixedDecimal(ms, terrainNumber, levelNumber);
  }
  if (engine::Director::getInstance().getWinSize().width < 1024) setRaceTimerVisible(false);
  kestroPlayerStats.addToVirtualCurrencyTheAmount(cash);
  race.lastRaceCashEarned = cash;
  setStatsText(stats, &FinishLineStats::getMoneyEarnedThisTrack,
               TextUtility::getCashFormattedStringForNumberString(NumberString(cash), true));
  userInput->getKestroMenu()->showFinishLineStats(true);
  userInput->setTouchPadsEnabled(false);
  userInput->getHudFeedback()->cheerleaderCheer();
  // Keeping the ghost and run waits three seconds. If the player leaves sooner, exitingRaceMode
  // drops this callback and does the keeping itself.
  scheduleOnce([this](float dt) { calledOnceThreeSecondsAfterCompletingRace(dt); }, 3.0f,
               "calledOnceThreeSecondsAfterCompletingRace");
  savePlayerData();
}

// A finished race is kept if it set a new best, if there is no ghost yet, or if it beat the ghost.
// Against a ghost of 61.200 a 61.150 is kept; an equal time that is no new best is not.
bool KestroGameManager::keepsThisRacesRun() const {
  // Raced times against raced times, both whole milliseconds.
  const double raceTime = RaceRules::wholeMilliseconds(race.playerTrackTime) * 0.001;
  return race.isRaceComplete && (race.isNewBestTime || !race.hasGhost || raceTime < race.ghostBestTime);
}

// Called three seconds after the finish and again on leaving the race. It needs the truck, race
// and currentWorldName still as the race left them.
void KestroGameManager::keepOrCancelGhostRecording() {
  VehicleTruckPhysics* truck = getPlayersCharacter();
  if (!truck) return;
  if (keepsThisRacesRun()) {
    truck->stopRecordingGhostAndSaveRecording();
    // The kept ghost's run goes beside it, so the best can be checked, replayed and raced.
    // A player's own track is on no board: its run stays at home.
    if (runRecorder.saveCompleteRun(currentWorldName + "-10.run") && keptRunListener && !getIsPlayerTrack())
      keptRunListener(currentWorldName, runRecorder.getRun().encode());
  } else {
    truck->cancelRecordingGhost();
  }
}

void KestroGameManager::calledOnceThreeSecondsAfterCompletingRace(float) { keepOrCancelGhostRecording(); }

void KestroGameManager::onCrashed() {
  race.crashHandled = true;
  userInput->getHudFeedback()->getRaceTimer()->stopRaceTimer();
  // timedOut is set by onTimeUp and only changes the wording; both cases end the race in the same
  // way.
  userInput->getKestroMenu()->showVehicleCrashedStuff(true, race.timedOut ? "Time's up" : "Wrecked");
}

void KestroGameManager::onCashBonusCountdownStarted() { kestroAudio.playMusic(); }

void KestroGameManager::onTimeUp() {
  VehicleTruckPhysics* truck = getPlayersCharacter();
  if (truck && !truck->getIsVehicleExploded()) {
    // Set before the health drops, so that onCrashed finds it however soon the crash follows. A
    // truck that has already exploded is left alone and keeps "Wrecked".
    race.timedOut = true;
    truck->setVehicleHealthToPercent(0);
  }
}

// A player's track has no treasure of the shipped levels to find.
void KestroGameManager::setFoundTreasure() {
  if (getIsPlayerTrack()) return;
  // A cash-bonus level's bank ends its race here and now; a level's treasure is only found by a
  // race that is finished (a crash or a retry would take it without paying it).
  if (kestroPlayerStats.getLeaderBoardService()->getTreasureGameObjectNameForCurrentLevel().empty())
    kestroPlayerStats.foundTreasureFirstTime();
  else
    race.treasureFoundFirstTime = true;
}

// Ends a cash-bonus level. It pays cash and counts the race, but unlike onFinished stores no time,
// stars or finished level.
void KestroGameManager::onBankFound() {
  // updateRace reads this flag and holds the brake from then on.
  race.isFoundBankOnCashBonusLevel = true;
  KestroRaceTimer* timer = userInput->getHudFeedback()->getRaceTimer();
  timer->stopRaceTimer();
  // The countdown ends with the hunt: left counting behind the results, it reached zero and took
  // the truck's health.
  timer->setShouldUpdateRaceTimer(false);
  long long flips = 0;
  if (VehicleTruckPhysics* truck = getPlayersCharacter()) {
    truck->setIsFinishedRace(true);
    // The flips have to be brought up to date before they enter the reward below.
    truck->updateFlipStatistics();
    flips = static_cast<long long>(truck->getFrontFlipCountCurrentTrack()) +
            static_cast<long long>(truck->getBackFlipCountCurrentTrack());
  }
  const long long cash = RaceRules::scoreCashBonus(race.levelCashBonusAmount, flips);
  countRace();
  kestroPlayerStats.addToVirtualCurrencyTheAmount(cash);
  race.lastRaceCashEarned = cash;
  setStatsText(userInput->getKestroMenu()->getFinishLineStats(), &FinishLineStats::getMoneyEarnedThisTrack,
               TextUtility::getCashFormattedStringForNumberString(NumberString(cash), true));
  userInput->setTouchPadsEnabled(false);
  userInput->getHudFeedback()->cheerleaderCheer();
  userInput->showFindTheStarLevelTip(false);
  if (engine::Director::getInstance().getWinSize().width < 1024) setRaceTimerVisible(false);
  userInput->getKestroMenu()->showFinishLineStats(true);
  savePlayerData();
}

// Undoes what a race set up, while the truck and the race state still exist; loadNewWorld clears
// both afterwards.
void KestroGameManager::exitingRaceMode() {
  KestroMenu* menu = userInput->getKestroMenu();
  HUDFeedback* hud = userInput->getHudFeedback();
  menu->destroyFinishLineAndPauseMenu();
  // A countdown, the computer's appearance or the delayed keeping may still be pending and would
  // otherwise fire in the next world.
  unscheduleAllCallbacks();
  unscheduleUpdate();
  // Tells loadNewWorld to schedule the update again.
  isUpdateScheduled = false;
  if (isCashBonusLevel) userInput->showFindTheStarLevelTip(false);
  menu->showVehicleCrashedStuff(false);
  showOptionsNode(false);
  hud->removeThePadSprites();
  hud->hideTiltToBalanceSprite(0.1f);
  hud->cheerleaderGone();
  // An unfinished race has its recording cancelled here, a finished one is kept even if the three
  // seconds were not up.
  keepOrCancelGhostRecording();
  // Comes after the keeping, which still reads the run from runRecorder.
  runRecorder.raceLeft();
  setRaceTimerVisible(false);
  hud->getRaceTimer()->resetRaceTimer();
  hud->getRaceTimer()->moveRaceTimerNormalPositionNoAnimation();
}
