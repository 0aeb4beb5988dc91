#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "board/RunChecker.h"

namespace board {

// Verifies in a child process of its own: the simulation keeps process-wide state, so one child
// verifies one run at a time, and a run that loops or crashes it costs that child only. The child
// is `command` (it answers through ProcessRunChecker::serve on its standard input and output),
// started with the verifier and again after it died or was stopped for going over the budget.
class ProcessRunChecker final : public RunChecker {
public:
  explicit ProcessRunChecker(std::vector<std::string> command);
  ~ProcessRunChecker() override;
  ProcessRunChecker(const ProcessRunChecker&) = delete;
  ProcessRunChecker& operator=(const ProcessRunChecker&) = delete;

  // Stops the child after twice the budget of wall time (and at least a second more), and calls
  // the run invalid; a child that dies on a run calls it invalid too, with a log line.
  RunVerdict verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) override;

  // The child's side: reads runs from `in`, answers on `out`, until `in` closes. Returns 0 then.
  static int serve(RunChecker& verifier, int in, int out);

private:
  bool start();
  void stopChild();

  std::vector<std::string> command_;
  pid_t pid_ = -1;
  int fd_ = -1;  // our end of the socket pair
};

}  // namespace board
