/*
 * Decodes the run to learn its build, looks that up in a map of owned checkers and passes the
 * original bytes on.
 */
#include "board/BuildRunChecker.h"

#include "ghost/RunFile.h"

namespace board {

BuildRunChecker::BuildRunChecker(std::string fallbackBuild, std::unique_ptr<RunChecker> fallback)
    : fallbackBuild_(std::move(fallbackBuild)) {
  // The fallback is an ordinary map entry, so runs that name its build reach it too.
  checkers_[fallbackBuild_] = std::move(fallback);
}

void BuildRunChecker::add(const std::string& build, std::unique_ptr<RunChecker> checker) {
  // A second checker for the same build replaces and destroys the first.
  checkers_[build] = std::move(checker);
}

RunVerdict BuildRunChecker::verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) {
  RunFile run;
  std::string problem;
  if (!RunFile::decode(std::string(runFile), run, problem))
    return checkers_[fallbackBuild_]->verify(runFile, cpuBudget);
  const auto it = checkers_.find(run.build);
  if (it != checkers_.end()) return it->second->verify(runFile, cpuBudget);
  RunVerdict verdict;
  verdict.world = run.world;
  verdict.reason = "the run was simulated on " + (run.build.empty() ? std::string("an unnamed build") : run.build) +
                   ", which this board has no checker for";
  return verdict;
}

}  // namespace board
