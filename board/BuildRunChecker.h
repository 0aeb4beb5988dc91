#pragma once

#include <map>
#include <memory>
#include <string>

#include "board/RunChecker.h"

namespace board {

// Hands each run to the checker of the build that simulated it (the run file names it): builds
// whose math libraries differ cannot reproduce each other's races. A run of a build with no checker
// here is refused with that reason; one whose header cannot be read goes to the fallback checker,
// which gives its own reason.
class BuildRunChecker final : public RunChecker {
public:
  BuildRunChecker(std::string fallbackBuild, std::unique_ptr<RunChecker> fallback);
  void add(const std::string& build, std::unique_ptr<RunChecker> checker);

  RunVerdict verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) override;

private:
  std::string fallbackBuild_;
  std::map<std::string, std::unique_ptr<RunChecker>> checkers_;
};

}  // namespace board
