#pragma once

#include <string>

#include "game/RunFingerprint.h"
#include "ghost/RunFile.h"

class KestroGameManager;

// Records the race being driven as a run: before every frame (paused ones too) the frame time and
// what the race reads (the pads, the tilt reading, the balance settings, the pause), and when the
// race is over the time, the truck's final pose and the random generator. Runs of regular races
// only; a cash-bonus hunt has no finish to check.
class RaceRunRecorder final {
public:
  explicit RaceRunRecorder(KestroGameManager& manager) : manager_(manager) {}
  ~RaceRunRecorder();
  RaceRunRecorder(const RaceRunRecorder&) = delete;
  RaceRunRecorder& operator=(const RaceRunRecorder&) = delete;

  // Before a world's script runs: the random state its load starts from, and the fingerprint that
  // collects the lines the builder runs.
  void worldLoadStarting();
  RunFingerprint& getFingerprint() { return fingerprint_; }
  // A regular race has entered: frames are recorded from the next one.
  void raceEntered();
  // The race's world is being left: a run not yet complete is dropped.
  void raceLeft();

  // A run that ended at a finish, with its claims; false while recording or after a drop.
  bool hasCompleteRun() const { return complete_; }
  const RunFile& getRun() const { return run_; }
  bool isRecording() const { return recording_; }
  // Writes a complete run to the data folder under that name, once per run; false when there is
  // none or the write failed.
  bool saveCompleteRun(const std::string& name);
  // The end of a run as the game stands: the player's truck's pose and velocity and the random
  // generator's state. The recorder claims it; the verifier checks it.
  static void takeEndState(KestroGameManager& manager, RunFile& run);

private:
  void recordFrame(float dt);
  void stopFrames();

  KestroGameManager& manager_;
  RunFingerprint fingerprint_;
  RunFile run_;
  std::uint64_t seedAtLoad_ = 0;
  double lastClock_ = 0.0;
  bool recording_ = false;
  bool complete_ = false;
  bool scheduled_ = false;
  bool saved_ = false;
};
