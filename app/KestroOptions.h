#pragma once

#include <string>
#include <vector>

#include "engine/base/Size.h"

// The command line of the kestro executable. Only the app shell reads it; the game never does.
struct KestroOptions {
  bool help = false;
  bool headless = false;
  bool sound = true;
  std::string screenshot;   // a PNG path: render offscreen and write the last frame
  std::string screenshots;  // a folder: walk every screen offscreen, one PNG each and layout.json
  int frames = -1;          // -1: the mode's default
  engine::Size window{1024, 768};
  float scale = 1.0f;
  engine::Size resizeTo{0, 0};      // --screenshots: each screen again after a resize to this size
  bool sizeGiven = false;           // --window or --scale was given (--screenshots then walks that size only)
  std::vector<std::string> assets;  // resource search paths, in order
  std::string data;                 // the writable folder; empty: the default
  bool demo = false;                // the engine demo instead of the game
  std::string replay;               // a ghost or run file to watch again, in a window or for --screenshot
  std::string verify;               // a run file to re-simulate and check
  std::string ghostOut;             // with --verify: the valid run's ghost file goes here
  std::string raceAgainst;          // a run file to check, then race its track against it
  std::string track;                // a level-script file to race on, with its own groups and shapes
  bool watch = false;               // build --track again whenever its files change
  std::string board;                // a leaderboard service to post kept runs to ("off": none)

  // The simulator (with --headless).
  std::string world;        // a world to load after the start, e.g. "0_3"
  int truck = 0;            // 1-8; 0 keeps the player's preferred truck
  double seconds = -1;      // run this long instead of a frame count
  float dt = 1.0f / 60;     // fixed frame time
  long seed = 1;            // the game's random draws
  std::string input;        // a timed input script
  bool autopilot = false;   // hold the gas and balance by tilt
  bool novice = false;      // hold the gas and press a rotate pad only past 45 degrees of lean
  std::string trace;        // one JSON line per frame
  std::string recordGhost;  // write the finished run here as a ghost file, then stop
  std::string recordRun;    // write the finished race here as a run file
  int session = 0;          // play this many races automatically, checking what the player sees

  // Frames to run: the given count, or 120 headless, 1 for a screenshot, 0 (until closed) in a window.
  int framesToRun() const;
};

// False with a message naming the bad argument.
bool parseKestroOptions(const std::vector<std::string>& args, KestroOptions& options, std::string& error);
const char* kestroUsage();
