/*
 * Runs the whole game application on a headless driver at a fixed frame time, feeding it input and
 * gathering what it did. The run opens its outputs, launches the application, sets seed and
 * balance preference and loads the world, and only then enters the frame loop. A frame takes due
 * script events first, then the automatic player, the steering and the novice's finger, then one
 * step of the driver, then the observers and the trace. The helpers reach the game through the
 * manager, whose truck may be absent. Once the loop is over, failures set the exit status and the
 * run goes on to the save and the summary.
 */
#include "app/Simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "app/AutomaticPlayer.h"
#include "app/NovicePilot.h"
#include "app/SessionPlayer.h"
#include "app/SimulationScript.h"
#include "backends/headless/HeadlessDriver.h"
#include "backends/headless/HeadlessStage.h"
#include "data/KestroCrypto.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/TouchPadMapping.h"
#include "game/KestroApplication.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/RaceRules.h"
#include "ghost/VehicleGhostData.h"
#include "hud/HUDFeedback.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "world/PlayerTrack.h"

namespace {

// The pad's enum value is added to this, so a release names the same touch its press began. The
// novice's finger uses the same ids as the script's for the rotate pads.
constexpr int kPadTouchBase = 100;  // touch ids of the scripted fingers, one per pad

// The event loop dereferences the result without a check, so a pad name that the script parser
// accepts needs its line here too.
std::optional<engine::TouchPad> padNamed(const std::string& name) {
  if (name == "gas") return engine::TouchPad::Gas;
  if (name == "brake") return engine::TouchPad::Brake;
  if (name == "left") return engine::TouchPad::RotateLeft;
  if (name == "right") return engine::TouchPad::RotateRight;
  return std::nullopt;
}

// --record-ghost: the game itself stops recording ten samples past the finish line, so the played
// part of the file ends at the crossing: the opponent reports the run's own finish time and comes
// to rest just past the line. The run is written as soon as that recording has stopped.
class GhostRun {
public:
  // After each frame; true once the run is complete.
  static bool afterFrame(KestroGameManager* manager) {
    // Between worlds or before a race there may be no truck or no recorder; both count as a run
    // that is not complete.
    VehicleTruckPhysics* truck = manager->getPlayersCharacter();
    VehicleGhostData* recorder = truck ? truck->getGhostRecorder() : nullptr;
    // A recorder that is not recording may also be one that has not started, so the race must be
    // complete as well. The count must leave something once the tail is trimmed: kTailTrim + 1
    // records are still too few, kTailTrim + 2 are enough.
    return recorder && manager->getIsRaceComplete() && !recorder->getIsRecording() &&
           recorder->getRecordCount() > VehicleGhostData::kTailTrim + 1;
  }
  static int recordCount(KestroGameManager* manager) {
    VehicleTruckPhysics* truck = manager->getPlayersCharacter();
    return truck && truck->getGhostRecorder() ? truck->getGhostRecorder()->getRecordCount() : 0;
  }
  // Call it only after afterFrame() has returned true: the truck and its recorder are used here
  // without a null check.
  static bool write(KestroGameManager* manager, engine::OutputFile& file) {
    VehicleGhostData* recorder = manager->getPlayersCharacter()->getGhostRecorder();
    recorder->setIsRecording(false);
    const std::string text = recorder->createGhostFileText(manager->getSelectedTruckNumber());
    // The file is committed only when the write succeeded; a failure of either falls through to
    // the same error line.
    if (file.write(KestroCrypto::compressString(text, 9)) && file.commit()) return true;
    std::fprintf(stderr, "kestro: %s\n", file.getError().c_str());
    return false;
  }
};

// Moves the novice's finger to the rotate pad the lean asks for (or off the pads); returns the pad held.
std::optional<engine::TouchPad> holdNovicePad(engine::HeadlessDriver& driver, VehicleTruckPhysics* truck,
                                              std::optional<engine::TouchPad> held) {
  // Without a truck body no pad is wanted, so a finger still down from an earlier frame is lifted
  // below.
  cpBody* chassis = truck ? truck->getVehicleBody() : nullptr;
  const std::optional<engine::TouchPad> wanted = chassis ? NovicePilot::padFor(cpBodyGetAngle(chassis)) : std::nullopt;
  // An unchanged wish sends no touch at all: the finger stays down from frame to frame instead of
  // tapping.
  if (wanted == held) return held;
  // The old pad is let go before the new one is pressed, so a change from left to right does not
  // hold both at once.
  if (held) {
    const auto centre = engine::TouchPadMapping::getTouchPadCentre(*held);
    // The touch ends even when the pad has no centre now; the origin stands in for the point.
    driver.touchEnded(kPadTouchBase + static_cast<int>(*held), centre.value_or(engine::Vec2{}));
  }
  const auto centre = wanted ? engine::TouchPadMapping::getTouchPadCentre(*wanted) : std::nullopt;
  // A pad that cannot be found is reported as not held, so the next frame differs from the wish
  // again and tries once more.
  if (!centre) return std::nullopt;
  driver.touchBegan(kPadTouchBase + static_cast<int>(*wanted), *centre);
  return wanted;
}

struct Summary {
  int frames = 0;
  double seconds = 0;
};

// Writes one JSON object on a line of its own. A missing truck gives zeros and false, so the keys
// are the same in every line.
void writeTrace(engine::OutputFile& trace, int frame, double time, KestroGameManager* manager) {
  VehicleTruckPhysics* truck = manager->getPlayersCharacter();
  cpBody* chassis = truck ? truck->getVehicleBody() : nullptr;
  const cpVect p = chassis ? cpBodyGetPosition(chassis) : cpvzero;
  // Radians become degrees with the sign turned round: a body angle of 0.5 is written as -28.65.
  const double angle = chassis ? -cpBodyGetAngle(chassis) * 57.29578 : 0.0;
  KestroRaceTimer* timer = manager->getKestroUserInput()->getHudFeedback()->getRaceTimer();
  trace.print(
      "{\"frame\":%d,\"t\":%.4f,\"raceTime\":%.4f,\"x\":%.2f,\"y\":%.2f,\"angle\":%.2f,"
      "\"frontContact\":%s,\"rearContact\":%s,\"health\":%.3f,\"frontFlips\":%llu,\"backFlips\":%llu,"
      "\"mode\":%d,\"raceComplete\":%s,\"crashed\":%s}\n",
      frame, time, timer->getRaceDuration(), p.x, p.y, angle,
      truck && truck->getCountSinceFrontWheelStoppedContactingTrack() == 0 ? "true" : "false",
      truck && truck->getCountSinceRearWheelStoppedContactingTrack() == 0 ? "true" : "false",
      truck ? truck->getVehicleHealth() : 0.0f,
      truck ? static_cast<unsigned long long>(truck->getFrontFlipCountCurrentTrack()) : 0ULL,
      truck ? static_cast<unsigned long long>(truck->getBackFlipCountCurrentTrack()) : 0ULL, manager->getGameMode(),
      manager->getIsRaceComplete() ? "true" : "false", manager->getIsVehicleCrashed() ? "true" : "false");
}

}  // namespace

// The truck is selected before a world is loaded, and a track file, when given, takes the place of
// options.world with its own world name.
bool loadRequestedWorld(KestroGameManager& manager, const KestroOptions& options, std::string* problem) {
  // Returns false so that a refusal can be a single return statement; a caller that passed no
  // string has just the log line.
  const auto refuse = [problem](std::string why) {
    if (problem) *problem = std::move(why);
    return false;
  };
  // Truck 0 means none was asked for, and the player's current choice stays.
  if (options.truck) {
    // Refused as an unknown world is: a truck that cannot be built would race as nothing.
    const std::string unusable =
        VehicleTruckPhysics::problemWithVehicleEntry(manager.getGameConfigData(), options.truck);
    if (!unusable.empty()) {
      engine::logError("truck %d cannot be built: %s", options.truck, unusable.c_str());
      return refuse("truck " + std::to_string(options.truck) + " cannot be built (" + unusable + ")");
    }
    manager.getKestroPlayerStats()->setPlayersPreferredTruck(options.truck);
    manager.setSelectedTruckNumber(options.truck);
  }
  std::string world = options.world;
  if (!options.track.empty()) {
    const PlayerTrack track = PlayerTrack::load(options.track, manager.getGameConfigData());
    if (!track.isReadable()) {
      engine::logError("%s", track.getError().c_str());
      return refuse("the track " + options.track + " cannot be raced on");
    }
    // The track is added first, because its world name then goes through the same lookup and load
    // as any world of the configuration.
    manager.addPlayerTrack(track);
    world = track.getWorldName();
  }
  // With no world named, the current one stays, and at most the truck in it is exchanged.
  if (world.empty()) {
    if (options.truck) manager.loadNewTruck(options.truck);
    return true;
  }
  // With a track file the message names the file the user gave, not the world name made from it.
  const auto refuseWorld = [&](const std::string& why) {
    return refuse(options.track.empty() ? why : "the track " + options.track + " cannot be raced on");
  };
  if (!manager.hasWorldNamed(world)) {
    engine::logError("world '%s' does not exist in the configuration", world.c_str());
    return refuseWorld("there is no world '" + world + "'");
  }
  int location = 0, level = 0;
  // "3_12" sets location 3 and level 12. A name that does not begin with two such numbers, "3_"
  // for example, matches fewer than two and leaves both as they were.
  if (std::sscanf(world.c_str(), "%d_%d", &location, &level) == 2) {
    manager.setTerrainNumber(location);
    manager.setLevelNumber(level);
  }
  manager.loadNewWorld(world);
  // The load gives no result here, so success is read from the name of the world that is current
  // afterwards.
  if (manager.getCurrentWorldName() != world)
    return refuseWorld("the game refused the world '" + world + "' (the log says why)");
  return true;
}

// Returns 2 when the input script cannot be loaded, 1 when an output, the start, the world, the
// save or the session fails, and 0 otherwise.
int runSimulator(const KestroOptions& options) {
  SimulationScript script;
  std::string error;
  if (!options.input.empty() && !script.load(options.input, error)) {
    std::fprintf(stderr, "kestro: %s\n", error.c_str());
    return 2;
  }
  // The outputs are opened before the run, so a path that cannot take them stops it at once.
  const bool tracing = !options.trace.empty();
  engine::OutputFile trace, ghost, runFile;
  // The pairs hold pointers, so the loop opens the files declared above. An output with an empty
  // path stays unopened, and the later code must test its option before using it.
  for (auto [file, path] : {std::pair{&trace, &options.trace}, std::pair{&ghost, &options.recordGhost},
                            std::pair{&runFile, &options.recordRun}}) {
    if (!path->empty() && !file->open(*path)) {
      std::fprintf(stderr, "kestro: %s\n", file->getError().c_str());
      return 1;
    }
  }

  HeadlessStage stage(options.window, options.scale);
  // A reference into the stage, which therefore has to outlive the session and the loop that use
  // it.
  engine::HeadlessDriver& driver = stage.driver;
  const engine::Director& director = engine::Director::getInstance();
  KestroApplication app;
  app.applicationDidFinishLaunching();
  driver.step(options.dt);  // the scene enters and the manager starts on the menu world
  KestroGameManager* manager = KestroGameManager::getInstance();
  if (!manager) {
    std::fprintf(stderr, "kestro: the game did not start\n");
    return 1;
  }
  // Set after the menu world has started and before the requested world loads, so draws made by
  // the menu do not shift those of the race.
  manager->getRandom().setSeed(options.seed);
  // What the window shows on its notice is said here, and the run cannot pass as a clean one.
  const bool startedAfterDamage = manager->getKestroPlayerStats()->getPlayerDataManager().getIsStartedAfterDamage();
  if (startedAfterDamage) std::fprintf(stderr, "kestro: %s\n", KestroGameManager::kStartedAfterDamageNotice);

  // The autopilot and the automatic player balance through the tilt reading, the novice by the pads,
  // for this run only: the player's own choice is put back before the last save.
  const NumberString playersControl = manager->getPlayerPreferenceNumberForKey("balanceControlType");
  // The value is 1 for the tilt and 0 for the pads. The autopilot or a session wins over the
  // novice: with both novice and autopilot given, 1 is stored.
  if (options.autopilot || options.novice || options.session > 0)
    manager->updatePlayerPreferenceNumber(NumberString(options.autopilot || options.session > 0 ? 1 : 0),
                                          "balanceControlType");
  if (std::string problem; !loadRequestedWorld(*manager, options, &problem)) {
    std::fprintf(stderr, "kestro: %s\n", problem.c_str());
    stage.leave();
    return 1;
  }

  SessionPlayer session(driver, app, *manager);
  // The novice holds the gas as the autopilot does but leans with the pads instead of the tilt.
  session.setAutopilot(options.autopilot || options.novice);
  // The session balances the truck itself except when the novice is chosen without the autopilot;
  // then it holds just the gas.
  session.setAutopilotBalances(!options.novice || options.autopilot);
  std::optional<engine::TouchPad> novicePad;
  std::unique_ptr<AutomaticPlayer> automatic;
  if (options.session > 0)
    automatic = std::make_unique<AutomaticPlayer>(session, *manager, options.session,
                                                  static_cast<unsigned>(options.seed), stdout);
  // A session runs until its races are played, within a bound that no honest session reaches.
  const int frames = options.session > 0 && options.frames < 0 && options.seconds <= 0
                         ? static_cast<int>(std::min(2e9, options.session * 400.0 / options.dt))
                         : options.framesToRun();
  double time = 0;
  bool ghostRunComplete = false;
  int framesRun = 0;
  // A session without a limit of its own gets 400 seconds of game time a race: 10 races at a frame
  // time of 0.02 allow 200000 frames. The cap of 2e9 keeps the count within an int. Leaving by
  // break skips both increments, so framesRun counts the frames that were gone through to the end.
  for (int frame = 0; frame < frames && !director.isEnding() && !ghostRunComplete; ++frame, ++framesRun) {
    // Events are taken at the time before the step, so one at 0.0 acts on the first frame. At a
    // frame time of 0.02, one at 0.05 waits for the frame that starts at 0.06.
    for (const SimulationEvent& event : script.takeDue(time)) {
      std::string problem;
      switch (event.kind) {
        case SimulationEvent::Kind::Press:
        case SimulationEvent::Kind::Release: {
          const engine::TouchPad pad = *padNamed(event.pad);
          const int id = kPadTouchBase + static_cast<int>(pad);
          const auto centre = engine::TouchPadMapping::getTouchPadCentre(pad);
          // A press on a pad without a centre is dropped, but a release is sent regardless, so a
          // finger cannot be left down by a pad that has gone.
          if (event.kind == SimulationEvent::Kind::Press && centre) driver.touchBegan(id, *centre);
          if (event.kind == SimulationEvent::Kind::Release) driver.touchEnded(id, centre.value_or(engine::Vec2{}));
          break;
        }
        case SimulationEvent::Kind::Tilt:
          driver.accelerate(event.value, 0, -1);
          break;
        case SimulationEvent::Kind::Pause:
          manager->setGamePaused(true);
          break;
        case SimulationEvent::Kind::Resume:
          manager->setGamePaused(false);
          break;
        case SimulationEvent::Kind::Tap:
          // A tap that finds no button is reported and the run goes on; the exit status does not
          // change.
          if (!session.tap(event.role, problem))
            std::printf("tap %s at %.3f s: %s\n", event.role.c_str(), time, problem.c_str());
          break;
        case SimulationEvent::Kind::TapPoint:
          session.tapAt({static_cast<float>(event.x), static_cast<float>(event.y)});
          break;
        case SimulationEvent::Kind::Background:
          session.background();
          break;
        case SimulationEvent::Kind::Foreground:
          session.foreground();
          break;
      }
    }
    // The automatic player comes after the script's events and may end the run here, before
    // another frame is stepped.
    if (automatic) {
      automatic->beforeFrame(time);
      if (automatic->isDone()) break;
    }
    // Steering has to be in place before the step, or it would act one frame late.
    session.driveBeforeFrame();
    if (options.novice) novicePad = holdNovicePad(driver, manager->getPlayersCharacter(), novicePad);
    // In the background no frame is drawn; the clock goes on.
    if (session.isInBackground())
      driver.getClock().advance(options.dt);
    else
      driver.step(options.dt);
    // Time also passes in the background, otherwise a scripted foreground event would never fall
    // due.
    time += options.dt;
    session.observeFrame();
    if (automatic) automatic->afterFrame(time);
    // The trace carries the time at the end of the frame: frame 0 at a frame time of 0.02 is
    // written with t 0.02.
    if (tracing) writeTrace(trace, frame, time, manager);
    // Tested last, so the frame that completes the ghost is still observed and traced before the
    // loop ends.
    if (!options.recordGhost.empty()) ghostRunComplete = GhostRun::afterFrame(manager);
  }
  int status = startedAfterDamage ? 1 : 0;
  if (tracing && !trace.commit()) {
    std::fprintf(stderr, "kestro: %s\n", trace.getError().c_str());
    status = 1;
  }
  if (!options.recordGhost.empty()) {
    // The loop may also have ended by its frame limit or by the game quitting; the ghost file is
    // then left uncommitted.
    if (!ghostRunComplete) {
      std::fprintf(stderr, "kestro: the run on %s did not finish within %.1f s; no ghost written to %s\n",
                   manager->getCurrentWorldName().c_str(), time, options.recordGhost.c_str());
      status = 1;
    } else if (!GhostRun::write(manager, ghost)) {
      status = 1;
    }
  }
  if (!options.recordRun.empty()) {
    const RaceRunRecorder& recorder = manager->getRunRecorder();
    // Unlike a ghost, a complete run does not stop the loop, so the frame limit must leave room
    // for the race and the rest is played on.
    if (!recorder.hasCompleteRun()) {
      std::fprintf(stderr, "kestro: the race on %s did not finish within %.1f s; no run written to %s\n",
                   manager->getCurrentWorldName().c_str(), time, options.recordRun.c_str());
      status = 1;
    } else if (!runFile.write(recorder.getRun().encode()) || !runFile.commit()) {
      std::fprintf(stderr, "kestro: %s\n", runFile.getError().c_str());
      status = 1;
    }
  }
  // A script may end while the game is in the background, so it is brought back before the session
  // is finished.
  session.foreground();
  session.finish();
  manager->updatePlayerPreferenceNumber(playersControl, "balanceControlType");
  // The end of the run is the player quitting: the progress is saved, and a failed save fails the run.
  if (!manager->savePlayerData()) {
    std::fprintf(stderr, "kestro: the player's progress could not be saved at the end\n");
    status = 1;
  }
  if (automatic) {
    // One more look after the session has finished, before its totals are read below.
    automatic->afterFrame(time);
    if (automatic->getRacesPlayed() < options.session) {
      std::printf("broken: the session played %d of %d races in %.0f s\n", automatic->getRacesPlayed(), options.session,
                  time);
      status = 1;
    }
    // A race count divisible by 100, zero included, gets no closing memory report here: 250 races
    // do, 200 do not.
    if (automatic->getRacesPlayed() % 100 != 0) automatic->reportMemory();
    std::printf("session: %d races, %d broken\n", automatic->getRacesPlayed(), automatic->getBrokenRules());
    if (automatic->getBrokenRules() > 0) status = 1;
  }

  // Looked up again here, as the truck may have been replaced since the loop. All of this has to
  // be read before the stage is left.
  VehicleTruckPhysics* truck = manager->getPlayersCharacter();
  cpBody* chassis = truck ? truck->getVehicleBody() : nullptr;
  const cpVect p = chassis ? cpBodyGetPosition(chassis) : cpvzero;
  KestroRaceTimer* timer = manager->getKestroUserInput()->getHudFeedback()->getRaceTimer();
  // A finished race reports its own time in whole milliseconds, so 83456 of them print as 83.456;
  // an unfinished one reports the running timer.
  std::printf(
      "{\"world\":\"%s\",\"truck\":%d,\"frames\":%d,\"seconds\":%.3f,\"position\":[%.2f,%.2f],\"raceComplete\":%s,"
      "\"crashed\":%s,\"exploded\":%s,\"raceTime\":%.3f,\"frontFlips\":%llu,\"backFlips\":%llu,\"cashEarned\":%lld,"
      "\"races\":%s}\n",
      manager->getCurrentWorldName().c_str(), manager->getSelectedTruckNumber(), framesRun, time, p.x, p.y,
      manager->getIsRaceComplete() ? "true" : "false", manager->getIsVehicleCrashed() ? "true" : "false",
      truck && truck->getIsVehicleExploded() ? "true" : "false",
      manager->getIsRaceComplete() ? RaceRules::wholeMilliseconds(manager->getPlayerTrackTime()) * 0.001
                                   : timer->getRaceDuration(),
      truck ? static_cast<unsigned long long>(truck->getFrontFlipCountCurrentTrack()) : 0ULL,
      truck ? static_cast<unsigned long long>(truck->getBackFlipCountCurrentTrack()) : 0ULL,
      manager->getLastRaceCashEarned(), session.racesJson().c_str());
  stage.leave();
  return status;
}
