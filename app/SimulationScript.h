#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A timed input script for the headless game: what a player's fingers and the device's tilt do.
//
//   # seconds since the start, then an action; '#' starts a comment
//   0.0   press gas        # pads: gas, brake, left, right
//   4.5   release gas
//   5.0   tilt -0.3        # the accelerometer's x reading, in g
//   9.0   pause
//   10.0  resume
//   12.0  tap retry        # a button of the screen by role (see SessionPlayer), or
//   12.5  tap 512,384      # a point in window points
//   13.0  background       # the application goes to the background, and back
//   14.0  foreground
struct SimulationEvent {
  enum class Kind { Press, Release, Tilt, Pause, Resume, Tap, TapPoint, Background, Foreground };
  double time = 0;
  Kind kind = Kind::Press;
  std::string pad;      // for press and release
  double value = 0;     // for tilt
  std::string role;     // for tap
  double x = 0, y = 0;  // for a tap at a point
};

class SimulationScript {
public:
  // A script is typed or generated for one run; far past this it is a mistake (a device, a log).
  static constexpr std::size_t kMaxBytes = 1 << 20;

  // False with a message naming the line at fault.
  bool parse(const std::string& text, std::string& error);
  // A regular file of at most kMaxBytes; error lines quote at most a few dozen characters of it.
  bool load(const std::string& path, std::string& error);

  const std::vector<SimulationEvent>& getEvents() const { return events_; }
  // The events due by `time` that have not been taken yet, in order.
  std::vector<SimulationEvent> takeDue(double time);

private:
  std::vector<SimulationEvent> events_;
  std::size_t next_ = 0;
};
