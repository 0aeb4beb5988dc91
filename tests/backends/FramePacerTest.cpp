#include "backends/sdl/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::sdl::FramePacer;

namespace {

constexpr double kInterval = 1.0 / 60;

// Frames that each take `work` seconds, paced on a simulated clock: when each one started.
std::vector<double> frameStarts(FramePacer& pacer, const std::vector<double>& work, double start = 10.0) {
  std::vector<double> starts;
  double now = start;
  for (double w : work) {
    now += pacer.waitBeforeFrame(now);
    starts.push_back(now);
    now += w;
    pacer.framePresented(now);
  }
  return starts;
}

TEST(FramePacerTest, FramesStartOnAGridOfTheIntervalWithoutDrift) {
  struct Case {
    const char* frames;
    double work;
  };
  for (const Case c : {Case{"cheap", 0.001}, Case{"uneven", 0.0}, Case{"nearly a whole interval", 0.016}}) {
    SCOPED_TRACE(c.frames);
    FramePacer pacer(kInterval, false, kInterval);
    std::vector<double> work(600, c.work);
    if (c.work == 0.0)
      for (std::size_t i = 0; i < work.size(); ++i) work[i] = (i % 3) * 0.006;
    const std::vector<double> starts = frameStarts(pacer, work);
    for (std::size_t i = 0; i < starts.size(); ++i)
      ASSERT_NEAR(starts[i], starts[0] + static_cast<double>(i) * kInterval, 1e-9) << "frame " << i;
  }
}

TEST(FramePacerTest, ALateFrameStartsANewGridInsteadOfABurst) {
  FramePacer pacer(kInterval, false, kInterval);
  std::vector<double> work(10, 0.002);
  work[4] = 0.1;  // a stall of six intervals
  const std::vector<double> starts = frameStarts(pacer, work);
  // The frame after the stall starts at once; every later one a whole interval after the one before.
  EXPECT_NEAR(starts[5], starts[4] + 0.1, 1e-9);
  for (std::size_t i = 6; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], kInterval, 1e-9) << i;

  // A frame a little late keeps the grid: the next one waits less.
  FramePacer kept(kInterval, false, kInterval);
  std::vector<double> slightly(6, 0.002);
  slightly[2] = kInterval + 0.004;
  const std::vector<double> s = frameStarts(kept, slightly);
  EXPECT_NEAR(s[3], s[2] + kInterval + 0.004, 1e-9);
  EXPECT_NEAR(s[4], s[0] + 4 * kInterval, 1e-9);

  // Back from the background: the first frame starts at once.
  kept.restart();
  EXPECT_EQ(kept.waitBeforeFrame(100.0), 0.0);
}

TEST(FramePacerTest, AVsyncThatDoesNotWaitHandsThePacingBack) {
  struct Case {
    const char* swap;
    double swapTakes;
    bool trusted;
  };
  for (const Case c : {Case{"waits for the display", 1.0 / 60, true}, Case{"returns at once", 0.0005, false}}) {
    SCOPED_TRACE(c.swap);
    FramePacer pacer(kInterval, true, 1.0 / 60);
    double now = 1.0;
    for (std::size_t i = 0; i <= FramePacer::kVsyncCheckFrames; ++i) {
      EXPECT_EQ(pacer.waitBeforeFrame(now), 0.0) << "the swap waits while vsync is trusted";
      now += c.swapTakes;
      pacer.framePresented(now);
    }
    EXPECT_EQ(pacer.isVsyncTrusted(), c.trusted);
    if (!c.trusted) {
      pacer.waitBeforeFrame(now);
      EXPECT_NEAR(pacer.waitBeforeFrame(now + 0.001), kInterval - 0.001, 1e-9) << "paced by the clock now";
    }
  }
}

}  // namespace
