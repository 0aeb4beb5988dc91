/*
 * Collects a race frame by frame, together with the state it started from and the result it
 * claims. Control runs from worldLoadStarting, which takes the random state and a fresh
 * fingerprint, through raceEntered, which fills the run's head and schedules recordFrame, to the
 * frame that finds the race complete or to raceLeft. A complete run can then be saved once.
 */
#include "game/RaceRunRecorder.h"

#include <chipmunk/chipmunk.h>

#include <climits>

#include "data/WritableFolder.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "game/AccelerometerValues.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/RaceRules.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {
// Two minutes at 60 frames a second before the first growth.
constexpr std::size_t kReservedFrames = 7200;
}  // namespace

// The scheduled callback captures this object, so it has to be taken off the scheduler first.
RaceRunRecorder::~RaceRunRecorder() { stopFrames(); }

void RaceRunRecorder::worldLoadStarting() {
  seedAtLoad_ = manager_.getRandom().getState();
  fingerprint_ = RunFingerprint{};
}

void RaceRunRecorder::raceEntered() {
  run_ = RunFile{};
  run_.world = manager_.getCurrentWorldName();
  run_.truck = manager_.getSelectedTruckNumber();
  // Comes after the script lines gathered during the load and before value() is read, because the
  // digest depends on the order of what is added.
  fingerprint_.addContent(manager_.getGameConfigData(), run_.truck, manager_.getKestroPhysicsSpace());
  run_.fingerprint = fingerprint_.value();
  run_.simulationVersion = RunFingerprint::kSimulationVersion;
  run_.build = RunFile::thisBuild();
  run_.seed = seedAtLoad_;
  run_.startClock = engine::Director::getInstance().getClock().now();
  run_.treasureFound = manager_.isTreasureFoundForCurrentLevel();
  run_.frames.reserve(kReservedFrames);
  lastClock_ = run_.startClock;
  recording_ = true;
  complete_ = false;
  saved_ = false;
  if (!scheduled_) {
    // First of every frame's updates, on a target of its own that no pause stops.
    engine::Director::getInstance().getScheduler().scheduleUpdate(this, INT_MIN, false,
                                                                  [this](float dt) { recordFrame(dt); });
    scheduled_ = true;
  }
}

void RaceRunRecorder::raceLeft() {
  // A complete run has recording_ false already and keeps its frames; hasCompleteRun() turns false
  // for it all the same.
  if (recording_) run_.frames.clear();
  recording_ = false;
  complete_ = false;
  stopFrames();
}

void RaceRunRecorder::stopFrames() {
  if (!scheduled_) return;
  engine::Director::getInstance().getScheduler().unscheduleUpdate(this);
  scheduled_ = false;
}

void RaceRunRecorder::recordFrame(float dt) {
  if (!recording_) return;
  if (manager_.getIsRaceComplete()) {
    // The frame before crossed the line: its end is the run's end.
    run_.finished = true;
    run_.raceTimeMs = RaceRules::wholeMilliseconds(manager_.getPlayerTrackTime());
    takeEndState(manager_, run_);
    recording_ = false;
    complete_ = true;
    return;
  }
  // Tested before the push, so a run holds at most kMaxFrames, the largest count that
  // RunFile::decode accepts.
  if (run_.frames.size() >= RunFile::kMaxFrames) {
    engine::logWarning("run of %s: longer than %u frames; no longer recorded", run_.world.c_str(), RunFile::kMaxFrames);
    raceLeft();
    return;
  }
  RunFrame frame;
  frame.dt = dt;
  const double clock = engine::Director::getInstance().getClock().now();
  // The clock is stored only where it is not exactly the last one plus dt. With a last clock of
  // 10.0 and a dt of 0.5, a clock of 10.5 stores nothing and 12.0 stores itself.
  if (clock != lastClock_ + static_cast<double>(dt)) {
    frame.hasClock = true;
    frame.clock = clock;
  }
  lastClock_ = clock;
  const KestroUserInput* input = manager_.getKestroUserInput();
  frame.gas = input->getIsGasPadTouched();
  frame.brake = input->getIsBrakePadTouched();
  frame.left = input->getIsRotateLeftPadTouched();
  frame.right = input->getIsRotateRightPadTouched();
  frame.balanceType = input->getBalanceControlType();
  // The lean the race reads besides the pads: the sensor's when tilting, a gamepad stick's otherwise.
  if (frame.balanceType == BalanceControlTilt)
    frame.tilt = input->getAccelValues() ? input->getAccelValues()->getAccelX() : 0.0f;
  else
    frame.tilt = input->getStickLean();
  frame.balanceSensitivity = input->getBalanceSensitivity();
  frame.paused = manager_.getIsGamePaused();
  run_.frames.push_back(frame);
}

void RaceRunRecorder::takeEndState(KestroGameManager& manager, RunFile& run) {
  VehicleTruckPhysics* truck = manager.getPlayersCharacter();
  // Without a truck or its body the pose fields keep what they held; the random state is taken
  // either way.
  if (cpBody* chassis = truck ? truck->getVehicleBody() : nullptr) {
    const cpVect p = cpBodyGetPosition(chassis), v = cpBodyGetVelocity(chassis);
    run.finalX = p.x;
    run.finalY = p.y;
    run.finalAngle = cpBodyGetAngle(chassis);
    run.finalVx = v.x;
    run.finalVy = v.y;
  }
  run.finalRandomState = manager.getRandom().getState();
}

bool RaceRunRecorder::saveCompleteRun(const std::string& name) {
  if (!complete_ || saved_) return false;
  // Set before the write, so a failed write is not tried again for this run; raceEntered clears
  // it.
  saved_ = true;
  return WritableFolder::writeStringToFile(run_.encode(), name);
}
