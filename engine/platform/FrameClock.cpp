/*
 * Turns measured seconds into whole ticks, keeping the remainder for the next call.
 */
#include "engine/platform/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

float FrameClock::advance(double measured) {
  // Written negated so that NaN becomes 0 too.
  if (!(measured >= 0.0)) measured = 0.0;
  const double total = std::min(measured + carry_, kLongestFrame);
  const double ticks = std::floor(total / kTick);
  carry_ = total - ticks * kTick;
  const float dt = static_cast<float>(ticks * kTick);
  now_ += static_cast<double>(dt);
  return dt;
}

}  // namespace engine
