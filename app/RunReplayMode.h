#pragma once

#include <memory>
#include <string>

#include "app/KestroOptions.h"
#include "engine/base/Clock.h"
#include "ghost/RunFile.h"

namespace engine::sdl {
class SdlDriver;
}
class RunPlayer;

// `kestro --replay RUNFILE`: the run played through the real physics in the game's own view, frame
// by frame with its own frame times and inputs (its pauses included), so pickups, sensors and boxes
// act as they did; after its last frame the race goes on with the pads let go.
class RunReplayMode {
public:
  // Reads the run before a window opens; null, with the one line said, when it is no run of this
  // build or its track is not in this game.
  static std::unique_ptr<RunReplayMode> prepare(const KestroOptions& options);
  ~RunReplayMode();
  // After the game's first frame: loads the run's race and takes over the frame times.
  void start(engine::sdl::SdlDriver& driver);
  // Said when kestro ends: how far the run got and whether it finished as it claims.
  void finish() const;
  // True when the path holds a run file rather than a ghost file.
  static bool isRunFile(const std::string& path);

private:
  float nextFrame(float proposed);
  void noteStanding();

  std::string path_;
  RunFile run_;
  std::unique_ptr<RunPlayer> player_;
  engine::ManualClock clock_;
  std::size_t next_ = 0;
  bool started_ = false;
  // Where the race stood at the last frame, kept for finish(), which comes after the game has gone.
  bool finished_ = false;
  int finishMs_ = 0;
  double raceTime_ = 0.0;
};
