/*
 * Checks that each run is handed to the checker for the build named in its file, and refused with
 * a reason when there is none. The two checkers accept whatever they get and return their own name
 * as the world, so the verdict itself tells which one was asked. A refused run shows its own world
 * instead.
 */
#include "board/BuildRunChecker.h"

#include <gtest/gtest.h>

#include "ghost/RunFile.h"

namespace board {
namespace {

// Says which checker it is, in the verdict's world.
class NamedChecker final : public RunChecker {
public:
  explicit NamedChecker(std::string name) : name_(std::move(name)) {}
  // The bytes are not looked at, so even text that is no run gets a valid verdict; that is how the
  // last case shows who received it.
  RunVerdict verify(std::string_view, std::chrono::milliseconds) override { return {true, name_, 1, true, 1.0, ""}; }

private:
  std::string name_;
};

// The files differ in nothing but the build, so the build alone decides where they go.
std::string runOf(const std::string& build) {
  RunFile run;
  run.world = "0_3";
  run.build = build;
  run.finished = true;
  run.raceTimeMs = 40000;
  run.frames.resize(3);
  return run.encode();
}

TEST(BuildRunCheckerTest, EachRunGoesToTheCheckerOfItsBuild) {
  BuildRunChecker checker("x86_64-glibc", std::make_unique<NamedChecker>("desktop"));
  checker.add("wasm32-musl", std::make_unique<NamedChecker>("browser"));
  const std::chrono::milliseconds budget(100);
  struct Case {
    std::string bytes;
    bool valid;
    std::string world;  // the checker's name, or the run's world when refused
    std::string reason;
  };
  const Case cases[] = {
      {runOf("x86_64-glibc"), true, "desktop", ""},
      {runOf("wasm32-musl"), true, "browser", ""},
      {runOf("aarch64-glibc"), false, "0_3",
       "the run was simulated on aarch64-glibc, which this board has no checker for"},
      {runOf(""), false, "0_3", "the run was simulated on an unnamed build, which this board has no checker for"},
      // Not a run at all: the desktop checker's own reason stands.
      {"KRUN but not one", true, "desktop", ""},
  };
  for (const Case& c : cases) {
    const RunVerdict verdict = checker.verify(c.bytes, budget);
    EXPECT_EQ(verdict.valid, c.valid) << c.world;
    EXPECT_EQ(verdict.world, c.world);
    EXPECT_EQ(verdict.reason, c.reason);
  }
}

}  // namespace
}  // namespace board
