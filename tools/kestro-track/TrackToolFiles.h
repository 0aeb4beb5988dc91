#pragma once

#include <string>
#include <vector>

#include "world/PlayerTrack.h"

namespace engine {
class Dictionary;
}

// Points the file search at the asset folders (`defaultAssets` when none is given, then "."),
// keeps the game's writable folder out of the way (the tool only reads) and loads the sprite
// sheets whose frames lint checks. Returns whether any sheet was loaded.
bool setUpTrackToolFiles(std::vector<std::string> assets, const std::string& defaultAssets);

// Drains the autorelease pool when it goes out of scope: declared before the configuration, so
// the configuration's objects go with the command however it ends.
struct AutoreleaseDrain {
  AutoreleaseDrain() = default;
  AutoreleaseDrain(const AutoreleaseDrain&) = delete;
  AutoreleaseDrain& operator=(const AutoreleaseDrain&) = delete;
  ~AutoreleaseDrain();
};

// A WORLD argument may name a level-script file instead: then `track` is that file read with the
// pieces beside it, `world` becomes its world name and its configuration is answered. Otherwise
// `game` is answered and `world` stays. Null with `error` when the file cannot be read.
engine::Dictionary* configurationForWorld(std::string& world, engine::Dictionary* game, PlayerTrack& track,
                                          std::string& error);
