#pragma once

#include <string>

#include "board/RunChecker.h"

namespace board {

// Verifies runs of the browser build with the browser build's own simulation: its kestro-runcheck
// script under Node (`node SCRIPT ASSETS verify FILE`), since the two builds' math libraries
// differ and the desktop's simulation cannot reproduce a browser race. The run's bytes go to a file
// in a folder this checker made; Node is started on a fixed argument list without a shell, under
// a CPU limit, and dies with the process that started it.
class WebRunChecker final : public RunChecker {
public:
  // `startAllowance`: the CPU Node gets besides the budget, for starting and compiling the
  // simulation.
  WebRunChecker(std::string node, std::string script, std::string assets,
                std::chrono::seconds startAllowance = std::chrono::seconds(3));
  ~WebRunChecker() override;
  WebRunChecker(const WebRunChecker&) = delete;
  WebRunChecker& operator=(const WebRunChecker&) = delete;

  RunVerdict verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) override;

private:
  std::string node_, script_, assets_, folder_;
  std::chrono::seconds startAllowance_;
};

}  // namespace board
