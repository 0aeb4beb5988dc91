/*
 * Shared setup for the tool's commands: it points the file search at the asset folders and decides
 * which configuration a world argument is read from.
 */
#include "tools/kestro-track/TrackToolFiles.h"

#include <filesystem>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"

bool setUpTrackToolFiles(std::vector<std::string> assets, const std::string& defaultAssets) {
  if (assets.empty() && !defaultAssets.empty()) assets.push_back(defaultAssets);
  assets.push_back(".");
  auto& files = engine::FileUtils::getInstance();
  files.setSearchPaths(assets);
  const auto scratch = std::filesystem::temp_directory_path() / "kestro-track";
  std::filesystem::create_directories(scratch);
  files.setWritablePath(scratch.string());
  bool anySheet = false;
  // The load stands left of the ||, so each sheet found is still loaded after an earlier one
  // succeeded; with anySheet first, loading would stop at the first success.
  for (const char* sheet : {"ground.plist", "vehicles.plist", "hud.plist", "hud2.plist"})
    if (files.isFileExist(sheet))
      anySheet = engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet) || anySheet;
  return anySheet;
}

engine::Dictionary* configurationForWorld(std::string& world, engine::Dictionary* game, PlayerTrack& track,
                                          std::string& error) {
  std::error_code failure;
  // A slash or a .txt ending is enough, even when nothing exists there, so a mistyped path goes to
  // the loader and not to the world names.
  const bool file = world.find('/') != std::string::npos || world.ends_with(".txt") ||
                    std::filesystem::is_regular_file(world, failure);
  if (!file) return game;
  track = PlayerTrack::load(world, game);
  if (!track.isReadable()) {
    error = track.getError();
    return nullptr;
  }
  world = track.getWorldName();
  return track.getConfiguration();
}

AutoreleaseDrain::~AutoreleaseDrain() { engine::AutoreleasePool::getInstance().clear(); }
