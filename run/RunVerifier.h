#pragma once

#include <cstdint>
#include <string>

// What re-simulating a run showed.
struct VerifyResult {
  // The run finished with the time it claims, on content whose fingerprint matches, and ended where
  // and as it says.
  bool valid = false;
  std::string world;
  int truck = 0;
  // Whether the re-simulated race reached the finish, and in what time (whole milliseconds as
  // seconds; 0 when it did not finish).
  bool finished = false;
  double raceTime = 0.0;
  // The time the run claims.
  double claimedRaceTime = 0.0;
  // Why it is not valid; empty when it is.
  std::string reason;
  int framesRun = 0;
  double cpuSeconds = 0.0;

  // One JSON object on one line: valid, world, truck, finished, raceTime, reason, and the rest.
  std::string toJson() const;
};

struct VerifyOptions {
  // CPU seconds the re-simulation may take (0: no limit); past it the run is refused.
  double cpuBudgetSeconds = 0.0;
  // When given and the run is valid: the run's ghost file (compressed text, the same form the
  // game keeps a best run in), for drawing it as an opponent.
  std::string* ghost = nullptr;
  // Log lines of the game below warnings are dropped while it runs.
  bool quiet = true;
};

// Re-simulates a run headless and checks what it claims. It runs the whole game in this process:
// the game's search paths must hold its content (as for any headless run), no game may be running,
// and calls must come one at a time (the game's singletons are shared). The player's data go to a
// scratch folder that is removed afterwards; the writable folder is set back.
class RunVerifier final {
public:
  RunVerifier() = delete;
  static VerifyResult verify(const std::string& bytes, const VerifyOptions& options = {});
};
