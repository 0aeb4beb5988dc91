#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "board/RunChecker.h"

namespace board::test {

// A stand-in for re-simulation: a "run file" is the text "WORLD TRUCK SECONDS", valid unless it
// holds the word "tampered". `delay` makes each verification take that long.
class FakeRunChecker final : public RunChecker {
public:
  explicit FakeRunChecker(std::chrono::milliseconds delay = {}) : delay_(delay) {}
  RunVerdict verify(std::string_view runFile, std::chrono::milliseconds cpuBudget) override {
    if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
    RunVerdict verdict;
    const std::string text(runFile);
    if (text.find("tampered") != std::string::npos) {
      verdict.reason = "the inputs do not reach the claimed time";
      return verdict;
    }
    char world[40] = {};
    if (std::sscanf(text.c_str(), "%32s %d %lf", world, &verdict.truck, &verdict.raceTime) != 3) {
      verdict.reason = "not a run file";
      return verdict;
    }
    if (delay_ > cpuBudget) {
      verdict.reason = "over the CPU budget";
      return verdict;
    }
    verdict.world = world;
    verdict.valid = verdict.finished = true;
    return verdict;
  }

private:
  std::chrono::milliseconds delay_;
};

}  // namespace board::test
