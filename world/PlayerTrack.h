#pragma once

#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"

// A level script of a player's own, played straight from its file. The groups and ground shapes in
// the folders `groups/` and `ground/` beside the file take the place of the game's own of the same
// name, for this track only. The track is named by its content, so an edited track is a new one
// with its own best time and kept run.
class PlayerTrack final {
public:
  static constexpr const char* kWorldPrefix = "track-";

  // Reads the file and the pieces beside it; a track that cannot be read says why in getError().
  static PlayerTrack load(const std::string& file, engine::Dictionary* gameConfiguration);
  // Whether a world name is that of a player's track.
  static bool isPlayerTrackWorld(const std::string& worldName);

  bool isReadable() const { return error_.empty(); }
  const std::string& getError() const { return error_; }
  const std::string& getFile() const { return file_; }
  // The file's name without its extension, for the player to recognise.
  const std::string& getTitle() const { return title_; }
  // kWorldPrefix and twelve hex digits of a hash of the script and its local pieces.
  const std::string& getWorldName() const { return worldName_; }
  // The game's configuration with this track and its local pieces in it (null when unreadable).
  engine::Dictionary* getConfiguration() const { return configuration_.get(); }
  // Every file the track was read from: the script and each local group and ground shape.
  const std::vector<std::string>& getSourceFiles() const { return sourceFiles_; }

private:
  std::string file_, title_, worldName_, error_;
  engine::RefPtr<engine::Dictionary> configuration_;
  std::vector<std::string> sourceFiles_;
};
