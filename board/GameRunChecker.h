#pragma once

#include "board/RunChecker.h"

namespace board {

// The game's own verification (the code behind `kestro --verify`), run in this process. The game
// keeps process-wide state, so a process holds one of these and the service reaches it through
// ProcessRunChecker; the asset folders must be set up first.
class GameRunChecker final : public RunChecker {
public:
  RunVerdict verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) override;
};

}  // namespace board
