/*
 * Adapts the game's verifier to RunChecker, copying its result field by field; the budget goes
 * over in seconds, so 1500 ms becomes 1.5.
 */
#include "board/GameRunChecker.h"

#include "run/RunVerifier.h"

namespace board {

RunVerdict GameRunChecker::verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) {
  VerifyOptions options;
  options.cpuBudgetSeconds = static_cast<double>(cpuBudget.count()) / 1000.0;
  const VerifyResult result = ::RunVerifier::verify(std::string(runFile), options);
  return RunVerdict{result.valid, result.world, result.truck, result.finished, result.raceTime, result.reason};
}

}  // namespace board
