#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace board {

// What re-simulating a run file found. A run is accepted only when `valid`; `reason` says why not.
struct RunVerdict {
  bool valid = false;
  std::string world;
  int truck = 0;
  bool finished = false;
  double raceTime = 0.0;  // seconds, as simulated
  std::string reason;
};

// Re-simulates a run file and says whether it reaches the time it claims. One instance is used by
// one thread at a time; the queue gives each worker its own.
class RunChecker {
public:
  virtual ~RunChecker() = default;
  // Gives up with an invalid verdict when the run needs more than `cpuBudget` of work.
  virtual RunVerdict verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) = 0;
};

}  // namespace board
