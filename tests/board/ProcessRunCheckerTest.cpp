/*
 * Checks runs in a child program and sees that a run which hangs or kills the child costs only its
 * own verdict. One checker serves the whole first test, so each good run after a bad one proves
 * that a new child took over. A program that cannot be started throws instead, since that says
 * nothing about the run.
 */
#include "board/ProcessRunChecker.h"

#include <gtest/gtest.h>

namespace board {
namespace {

using namespace std::chrono_literals;

TEST(ProcessRunCheckerTest, AChildVerifiesRunsAndIsReplacedWhenItHangsOrDies) {
  ProcessRunChecker verifier({KESTRO_FAKE_CHECK_WORKER});
  const RunVerdict good = verifier.verify("0_3 2 41.5", 1000ms);
  EXPECT_TRUE(good.valid);
  EXPECT_EQ(good.world, "0_3");
  EXPECT_EQ(good.truck, 2);
  EXPECT_DOUBLE_EQ(good.raceTime, 41.5);
  const RunVerdict tampered = verifier.verify("0_3 2 41.5 tampered", 1000ms);
  EXPECT_FALSE(tampered.valid);
  EXPECT_EQ(tampered.reason, "the inputs do not reach the claimed time");

  const auto start = std::chrono::steady_clock::now();
  const RunVerdict hung = verifier.verify("hang", 10ms);
  // The worker sleeps for an hour on this run, so any return within 5 s means it was stopped, not
  // waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(hung.valid);
  EXPECT_EQ(hung.reason, "verifying it took longer than its budget");
  EXPECT_TRUE(verifier.verify("0_1 1 30", 1000ms).valid);

  const RunVerdict crashed = verifier.verify("crash", 1000ms);
  EXPECT_FALSE(crashed.valid);
  EXPECT_EQ(crashed.reason, "the run stopped the simulation");
  EXPECT_TRUE(verifier.verify("0_1 1 30", 1000ms).valid);
}

TEST(ProcessRunCheckerTest, AMissingProgramIsAnErrorNotAVerdict) {
  ProcessRunChecker verifier({"/nonexistent/kestro-board"});
  EXPECT_THROW(verifier.verify("0_1 1 30", 1000ms), std::runtime_error);
}

}  // namespace
}  // namespace board
