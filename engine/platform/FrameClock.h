#pragma once

#include "engine/base/Clock.h"

namespace engine {

// The game's clock in a live game: every frame time a whole number of ticks of 1/4096 s (exact in a
// float), what the measured time has beyond the last whole tick carried into the next frame, and
// the clock the sum of the frame times. So the game keeps wall time within a tick, and a recorded
// race stores each frame time in a byte and runs again exactly.
class FrameClock final : public Clock {
public:
  static constexpr double kTick = 1.0 / 4096.0;
  // Longer gaps are cut here (the physics and the race timer drop them anyway).
  static constexpr double kLongestFrame = 16.0;

  // The frame time for `measured` seconds since the last frame; the clock moves by it.
  float advance(double measured);
  double now() const override { return now_; }

private:
  double now_ = 0.0;
  double carry_ = 0.0;
};

}  // namespace engine
