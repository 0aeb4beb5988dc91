// Racing against a run from elsewhere (a file, a link, a leaderboard), in the player's own truck.
#include <algorithm>
#include <cstdio>

#include "data/WritableFolder.h"
#include "engine/base/Log.h"
#include "game/KestroGameManager.h"
#include "game/RunFingerprint.h"
#include "ghost/RunFile.h"
#include "ghost/RunLink.h"

namespace {

constexpr const char* kRefusedNotice = "This run cannot be raced: ";

}  // namespace

// Returns why the player may not race a run on this track, or an empty string if he may. The
// trailing %c catches extra characters: "1_3" yields 2 matches, "1_3x" yields 3 and is turned
// down, as is "menu" with 0.
std::string KestroGameManager::problemRacingTrack(const std::string& world) {
  int location = 0, level = 0;
  char rest = 0;
  if (std::sscanf(world.c_str(), "%d_%d%c", &location, &level, &rest) != 2 || location < 0 || level < 0 ||
      !hasWorldNamed(world))
    return "this game has no race track " + world;
  if (level >= 7 && level <= 9) return world + " is a cash-bonus level";
  // A finish would count as the player's own: raced on a locked track it would unlock the tracks
  // before it.
  const int highest = std::max(kestroPlayerStats.getHighestLevelNumberForLocationNumber(location),
                               kestroPlayerStats.getGlobalHighestLevelNumberForLocationNumber(location));
  if (!kestroPlayerStats.isTerrainUnlocked(location) || level > highest) return "unlock track " + world + " first";
  return {};
}

// Judges only the run's own data and leaves the track to problemRacingTrack. An empty string means
// nothing stands against it.
std::string KestroGameManager::problemOfRunMadeElsewhere(const RunFile& run) {
  if (run.build != RunFile::thisBuild())
    return "it was made by another build of the game (" + run.build + "), which only that build can check";
  if (run.simulationVersion != RunFingerprint::kSimulationVersion) return "it was made by another version of the game";
  if (!run.finished) return "it does not reach the finish";
  return {};
}

// Does the quick checks itself and passes the rest to opponentRunChecker. True means only that the
// check was started, not that a race will follow.
bool KestroGameManager::raceAgainst(const std::string& runFile) {
  RunFile run;
  std::string problem;
  if (!RunFile::decode(runFile, run, problem)) {
    // Said in full in the log; the player is told the gist.
    engine::logError("race against a run: %s", problem.c_str());
    problem = "the run is damaged";
  } else {
    // The run's origin comes first, so a run from another build is reported as such and not as a
    // track problem.
    problem = problemOfRunMadeElsewhere(run);
    if (problem.empty()) problem = problemRacingTrack(run.world);
  }
  if (problem.empty() && !opponentRunChecker) problem = "runs cannot be checked here";
  if (!problem.empty()) {
    engine::logWarning("race against a run: %s", problem.c_str());
    showNotice(kRefusedNotice + problem);
    return false;
  }
  // A check takes a moment (a second on a slow machine): the player sees it is under way.
  showNotice("Checking the run...");
  opponentRunChecker(runFile);
  return true;
}

// Starts the race once a run has passed its check. The track is examined again here, as this
// method takes any opponent it is given.
bool KestroGameManager::raceAgainstCheckedRun(RunOpponent opponent) {
  const std::string problem =
      opponent.ghostFile.empty() ? std::string("it has no ghost to draw") : problemRacingTrack(opponent.world);
  if (!problem.empty()) {
    engine::logWarning("race against a run: %s", problem.c_str());
    showNotice(kRefusedNotice + problem);
    return false;
  }
  int location = 0, level = 0;
  std::sscanf(opponent.world.c_str(), "%d_%d", &location, &level);
  // A copy, because opponent is moved from on the next line and loadNewWorld may reset
  // runOpponent.
  const std::string world = opponent.world;
  // Everything the load reads is set first: loadNewWorld keeps the opponent only if its world
  // matches, the level number decides the mode, and enteredRaceMode sets up the ghost from
  // runOpponent.
  runOpponent = std::move(opponent);
  setTerrainNumber(location);
  setLevelNumber(level);
  loadNewWorld(world);
  if (currentWorldName == world && gameMode == GameModeRace) {
    engine::logInfo("racing against a run of %s in truck %d (%.3f s)", world.c_str(), runOpponent->truck,
                    runOpponent->raceTimeMs * 0.001);
    return true;
  }
  // The load was refused or led elsewhere; a leftover opponent would turn up in a later race on
  // that track.
  runOpponent.reset();
  return false;
}

// Only names of the form "2_5" qualify, which leaves out the screens.
bool KestroGameManager::canShareKeptRunLink() {
  int location = 0, level = 0;
  char rest = 0;
  return runLinkSharer && !getIsPlayerTrack() && !isCashBonusLevel &&
         std::sscanf(currentWorldName.c_str(), "%d_%d%c", &location, &level, &rest) == 2;
}

bool KestroGameManager::shareKeptRunLink() {
  if (!canShareKeptRunLink()) return false;
  // The finished race's run is preferred while it is due to be kept: saving waits three seconds
  // after the finish, and until then the file may still hold an older run.
  const std::string run = keepsThisRacesRun() && runRecorder.hasCompleteRun()
                              ? runRecorder.getRun().encode()
                              : WritableFolder::getStringFromFile(currentWorldName + "-10.run", false);
  if (run.empty()) {
    showNotice("No run of yours is kept on this track yet");
    return false;
  }
  // The sharer answers with a text for the player, or an empty one when there is nothing to say.
  const std::string told = runLinkSharer(RunLink::linkFor(run, runLinkPage));
  if (!told.empty()) showNotice(told);
  return true;
}

void KestroGameManager::refuseCheckedRun(const std::string& reason) {
  engine::logWarning("race against a run: %s", reason.c_str());
  showNotice(kRefusedNotice + reason);
}
