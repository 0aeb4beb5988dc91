#pragma once

#include <string>
#include <vector>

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
