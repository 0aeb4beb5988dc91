/*
 * Decides how long to wait before each frame, in seconds. Under vsync the wait is zero and the
 * swap sets the pace, while framePresented times the first frames to check that it really does. If
 * not, pacing moves to a grid of interval_ steps.
 */
#include "backends/sdl/FramePacer.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine::sdl {

FramePacer::FramePacer(double interval, bool vsync, double displayPeriod)
    : interval_(std::max(interval, 0.001)),
      vsync_(vsync),
      displayPeriod_(displayPeriod > 0 ? displayPeriod : 1.0 / 60) {}

void FramePacer::setInterval(double interval) { interval_ = std::max(interval, 0.001); }

void FramePacer::restart() {
  nextFrame_ = -1;
  lastPresented_ = -1;
}

// With a 10 ms interval, a first call at 1.000 returns 0 and sets the grid to 1.010; a call at
// 1.004 waits 6 ms and moves it to 1.020. Stepping from the grid, not from now, keeps small delays
// from adding up.
double FramePacer::waitBeforeFrame(double now) {
  if (vsync_) return 0;
  if (nextFrame_ < 0 || now - nextFrame_ > interval_) {
    // The first frame, or one that came a whole interval late: the grid starts here.
    nextFrame_ = now + interval_;
    return 0;
  }
  const double wait = std::max(0.0, nextFrame_ - now);
  nextFrame_ += interval_;
  return wait;
}

void FramePacer::framePresented(double now) {
  const double previous = lastPresented_;
  lastPresented_ = now;
  if (!vsync_ || vsyncChecked_ || previous < 0) return;
  watched_[watchedCount_++] = now - previous;
  if (watchedCount_ < watched_.size()) return;
  vsyncChecked_ = true;
  // The median ignores a few odd frames. For a 60 Hz display the limit is about 8.3 ms.
  std::nth_element(watched_.begin(), watched_.begin() + watched_.size() / 2, watched_.end());
  const double median = watched_[watched_.size() / 2];
  if (median < 0.5 * displayPeriod_) {
    logInfo("video: the swap does not wait for the display (%.2f ms a frame); frames are paced instead", median * 1e3);
    vsync_ = false;
    nextFrame_ = -1;
  }
}

}  // namespace engine::sdl
