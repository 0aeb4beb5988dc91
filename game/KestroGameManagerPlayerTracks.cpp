// The player's own tracks: found in the data folder, checked, listed and raced.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/WritableFolder.h"
#include "engine/base/Log.h"
#include "game/KestroGameManager.h"

namespace fs = std::filesystem;

std::string KestroGameManager::getPlayerTracksFolder() const { return WritableFolder::getWritablePath() + "tracks"; }

// Reads every ".txt" file in the tracks folder and returns one tile per file, good or bad. As a
// side effect it registers the readable tracks and their problems, which racePlayerTrack depends
// on.
std::vector<PlayerTrackTile> KestroGameManager::listPlayerTracks() {
  std::vector<std::string> files;
  // With an error code the iterator comes out empty instead of throwing, so a missing folder gives
  // an empty list.
  std::error_code failure;
  for (const auto& entry : fs::directory_iterator(getPlayerTracksFolder(), failure))
    if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
  // Directory order is unspecified; sorting makes the cut below drop the same files each time.
  std::sort(files.begin(), files.end());
  if (files.size() > kMaxPlayerTracks) {
    engine::logWarning("%zu track files in %s; the first %zu by name are listed", files.size(),
                       getPlayerTracksFolder().c_str(), kMaxPlayerTracks);
    files.resize(kMaxPlayerTracks);
  }
  std::vector<PlayerTrackTile> tiles;
  for (const std::string& file : files) {
    const PlayerTrack track = PlayerTrack::load(file, getGameConfigData());
    PlayerTrackTile tile;
    tile.title = track.getTitle();
    // An unreadable file still gets a tile, with its error but no world name.
    if (!track.isReadable()) {
      tile.problem = track.getError();
      tiles.push_back(tile);
      continue;
    }
    tile.worldName = track.getWorldName();
    if (playerTrackChecker) {
      const std::vector<std::string> problems = playerTrackChecker(track);
      if (!problems.empty()) tile.problem = problems.front();
    }
    // A track with problems is registered as well, so racePlayerTrack can name it when it explains
    // the refusal.
    addPlayerTrack(track);
    playerTrackProblems[tile.worldName] = tile.problem;
    const double best = kestroPlayerStats.getScoreForWorldNamed(tile.worldName);
    // Without a stored score above 0 the tile gets 0 as its best time.
    tile.bestTime = kestroPlayerStats.getScoreForGameObjectNamed(tile.worldName) > 0 ? best : 0;
    tile.stars = kestroPlayerStats.getStarCountForWorldNamed(tile.worldName);
    tiles.push_back(tile);
  }
  return tiles;
}

bool KestroGameManager::racePlayerTrack(const std::string& worldName) {
  const PlayerTrack* track = getPlayerTrack(worldName);
  if (!track) {
    engine::logError("no player's track '%s' has been listed", worldName.c_str());
    return false;
  }
  if (const auto problem = playerTrackProblems.find(worldName);
      problem != playerTrackProblems.end() && !problem->second.empty()) {
    showNotice(track->getTitle() + ": " + problem->second);
    return false;
  }
  // loadNewWorld can still refuse, for example over the truck, hence the comparison of names
  // afterwards.
  loadNewWorld(worldName);
  return currentWorldName == worldName;
}
