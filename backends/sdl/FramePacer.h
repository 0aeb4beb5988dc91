#pragma once

#include <array>
#include <cstddef>

namespace engine::sdl {

// When the next frame may start. With the display's vsync the swap itself waits for the screen,
// so the pacer asks for no wait; it watches the first frames, and a swap that turns out not to
// wait (a driver that accepts the setting and ignores it) hands the pacing back to it. Without
// vsync frames start on a fixed grid of the animation interval, so short and long waits do not
// add up to drift; a frame that comes later than one whole interval starts a new grid instead of
// a burst of frames that would catch up. Times are seconds on any steady clock.
class FramePacer final {
public:
  FramePacer(double interval, bool vsync, double displayPeriod);

  // Seconds to wait from `now` before the next frame starts (0: start it now).
  double waitBeforeFrame(double now);
  // A frame was presented at `now`.
  void framePresented(double now);
  // No frames for a while (the background): the next one starts at once and its time counts anew.
  void restart();

  bool isVsyncTrusted() const { return vsync_; }
  void setInterval(double interval);

  // Frames watched before vsync is trusted or given up.
  static constexpr std::size_t kVsyncCheckFrames = 30;

private:
  double interval_;
  bool vsync_;
  double displayPeriod_;
  double nextFrame_ = -1;
  double lastPresented_ = -1;
  std::array<double, kVsyncCheckFrames> watched_{};
  std::size_t watchedCount_ = 0;
  bool vsyncChecked_ = false;
};

}  // namespace engine::sdl
