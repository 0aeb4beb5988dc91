#pragma once

#include <string>

// A run raced against: checked by re-simulation before it comes to the game, which draws its
// ghost in the place of the player's own.
struct RunOpponent {
  std::string world;
  int truck = 0;          // the truck it was driven in, which the ghost shows
  int raceTimeMs = 0;     // the time it finished in
  std::string ghostFile;  // the poses its re-simulation drew, in the ghost file's form
};
