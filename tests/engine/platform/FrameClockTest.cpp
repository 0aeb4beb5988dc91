// Measured frames become whole ticks without losing time: the carry keeps the clock on wall time.
#include "engine/platform/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::FrameClock;

TEST(FrameClock, FrameTimesAreWholeTicksAndTheClockKeepsWallTime) {
  FrameClock clock;
  double wall = 0;
  // A jittery 60 Hz display, with a stall and a burst of short frames.
  for (int i = 0; i < 6000; ++i) {
    const double measured = i == 3000 ? 0.25 : (i % 7 == 0 ? 0.0004 : 1.0 / 60 + 0.0013 * std::sin(i));
    wall += measured;
    const float dt = clock.advance(measured);
    const double ticks = dt / FrameClock::kTick;
    ASSERT_EQ(ticks, std::floor(ticks)) << "frame " << i;
    ASSERT_NEAR(clock.now(), wall, FrameClock::kTick) << "frame " << i;
  }
}

TEST(FrameClock, ANegativeOrHugeGapDoesNotMoveTheClockBackOrFarAhead) {
  FrameClock clock;
  EXPECT_EQ(clock.advance(-1.0), 0.0f);
  EXPECT_EQ(clock.advance(std::nan("")), 0.0f);
  EXPECT_EQ(clock.advance(3600.0), static_cast<float>(FrameClock::kLongestFrame));
  EXPECT_EQ(clock.now(), FrameClock::kLongestFrame);
}

}  // namespace
