/*
 * Plays a recorded run by feeding its frames back into the live game, rather than drawing a stored
 * path. prepare() decodes the run and refuses one from another build; start() puts the director on
 * this object's clock, starts the race and takes over the driver's frame times. From then on
 * nextFrame() sets the clock and input for each frame and returns its length, while next_ counts
 * the frames handed out. finish() reports the last standing noted.
 */
#include "app/RunReplayMode.h"

#include <cstdio>
#include <fstream>

#include "backends/sdl/SdlDriver.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/RaceRules.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroRaceTimer.h"
#include "run/RunPlayer.h"

// A file shorter than four bytes fails the read and is not a run.
bool RunReplayMode::isRunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char mark[4] = {};
  return in.read(mark, 4) && std::string(mark, 4) == std::string(RunFile::kMagic, 4);
}

std::unique_ptr<RunReplayMode> RunReplayMode::prepare(const KestroOptions& options) {
  auto mode = std::make_unique<RunReplayMode>();
  mode->path_ = options.replay;
  std::string bytes, problem;
  if (!engine::FileUtils::readWholeFile(options.replay, bytes)) {
    std::fprintf(stderr, "kestro: %s: cannot be read\n", options.replay.c_str());
    return nullptr;
  }
  if (!RunFile::decode(bytes, mode->run_, problem)) {
    std::fprintf(stderr, "kestro: %s: %s\n", options.replay.c_str(), problem.c_str());
    return nullptr;
  }
  // The frames hold input, not positions, so the result depends on the simulation repeating
  // exactly; a run from a different build is refused.
  if (mode->run_.build != RunFile::thisBuild()) {
    std::fprintf(stderr, "kestro: %s: the run was simulated on %s; this build (%s) cannot play it the same\n",
                 options.replay.c_str(), mode->run_.build.c_str(), RunFile::thisBuild().c_str());
    return nullptr;
  }
  return mode;
}

RunReplayMode::~RunReplayMode() {
  engine::Director& director = engine::Director::getInstance();
  // The director holds a pointer to clock_, so it must be let go before this object dies, but a
  // clock set by someone else is left alone.
  if (&director.getClock() == &clock_) director.setClock(nullptr);
}

void RunReplayMode::start(engine::sdl::SdlDriver& driver) {
  KestroGameManager* manager = KestroGameManager::getInstance();
  if (!manager) return;
  player_ = std::make_unique<RunPlayer>(*manager, run_);
  // Installed before startRace(), which is handed a callback that sets this clock.
  engine::Director::getInstance().setClock(&clock_);
  std::string problem;
  if (!player_->startRace([this](double clock) { clock_.set(clock); }, problem)) {
    std::fprintf(stderr, "kestro: %s: %s\n", path_.c_str(), problem.c_str());
    engine::Director::getInstance().end();
    return;
  }
  started_ = true;
  driver.setFrameTimeSource([this](float proposed) { return nextFrame(proposed); });
}

// Copies the race's state into members, so finish() can report it without asking the manager.
void RunReplayMode::noteStanding() {
  KestroGameManager* manager = KestroGameManager::getInstance();
  if (!manager) return;
  finished_ = manager->getIsRaceComplete();
  finishMs_ = RaceRules::wholeMilliseconds(manager->getPlayerTrackTime());
  raceTime_ = finished_ ? finishMs_ * 0.001
                        : manager->getKestroUserInput()->getHudFeedback()->getRaceTimer()->getRaceDuration();
}

float RunReplayMode::nextFrame(float) {
  // Taken before the next input is applied, so it describes the race as the previous frame left
  // it.
  noteStanding();
  if (next_ < run_.frames.size()) {
    clock_.set(player_->prepareFrame(next_));
    // The recorded length replaces the one the driver proposed; stepping by real time would make
    // the race drift from the run.
    return run_.frames[next_++].dt;
  }
  // Past the run: the race goes on, the pads let go.
  RunFrame after = run_.frames.back();
  // Starts from the last frame to keep its length, with the buttons released.
  after.gas = after.brake = after.left = after.right = after.paused = false;
  after.hasClock = false;
  if (KestroGameManager* manager = KestroGameManager::getInstance()) {
    manager->getKestroUserInput()->applyRecordedInput(after);
    if (manager->getIsGamePaused()) manager->setGamePaused(false);
  }
  // There is no recorded clock to follow any more, so time moves on by the frame's own length.
  clock_.advance(after.dt);
  return after.dt;
}

// Prints nothing if the race did not start. The claim is confirmed only when the whole
// milliseconds are equal: 61234 against 61235 is not a match.
void RunReplayMode::finish() const {
  if (!started_) return;
  std::printf("replay: %s run, %zu of %zu frames, %s %.3f s%s\n", run_.world.c_str(), next_, run_.frames.size(),
              finished_ ? "finished in" : "at", raceTime_,
              finished_ && finishMs_ == run_.raceTimeMs ? " as the run claims" : "");
}
