/*
 * Checks a limit of calls for each name and minute, passing the times in so that the test never
 * waits.
 */
#include "board/RateLimiter.h"

#include <gtest/gtest.h>

namespace board {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiterTest, EachNameGetsItsOwnMinute) {
  RateLimiter limiter(3);
  const auto t0 = RateLimiter::Clock::time_point{} + 1h;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", t0 + i * 1s));
  int retryAfter = 0;
  EXPECT_FALSE(limiter.allow("a", t0 + 20s, &retryAfter));
  // The minute began at t0, so after 20 s there are 40 left.
  EXPECT_EQ(retryAfter, 40);
  EXPECT_TRUE(limiter.allow("b", t0 + 20s));
  EXPECT_TRUE(limiter.allow("a", t0 + 60s));
  // A limit of 0 does not refuse the call.
  EXPECT_TRUE(RateLimiter(0).allow("a", t0));
}

}  // namespace
}  // namespace board
