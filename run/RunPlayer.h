#pragma once

#include <cstddef>
#include <string>

#include "ghost/RunFile.h"

class KestroGameManager;

// Plays a run into the game that is running, frame by frame, so the game sees exactly what it saw
// when the run was recorded. The caller owns the frame loop: before frame i it calls
// prepareFrame(i) and then runs the director's frame with the frame's dt at the clock returned.
class RunPlayer final {
public:
  RunPlayer(KestroGameManager& manager, const RunFile& run) : manager_(manager), run_(run) {}

  // The game as the run began: the random state, the balance settings, the track's treasure and
  // the truck, then the world's load at the run's start clock (set through setClock). False, with
  // the reason, when this game has no such race track.
  template <class SetClock>
  bool startRace(SetClock setClock, std::string& problem) {
    if (!checkTrack(problem)) return false;
    setClock(run_.startClock);
    return loadTrack(problem);
  }
  // Before frame `index`: its pads, tilt, balance and pause; the clock the frame runs at.
  double prepareFrame(std::size_t index);
  std::size_t getFrameCount() const { return run_.frames.size(); }
  const RunFile& getRun() const { return run_; }

  // The track is a race of this game's content (not a cash-bonus level); the reason when not.
  static bool isRaceTrack(KestroGameManager& manager, const std::string& world, std::string& problem);

private:
  bool checkTrack(std::string& problem);
  bool loadTrack(std::string& problem);

  KestroGameManager& manager_;
  const RunFile& run_;
  double clock_ = 0.0;
};
