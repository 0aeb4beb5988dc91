#pragma once

#include <array>

#include "engine/platform/Event.h"
#include "engine/platform/TouchPadMapping.h"

namespace engine {

class EventDispatcher;

// Keys and buttons acting as fingers on the game's touch pads, for platforms whose keys drive
// the same touch path a phone's screen does. A pad's finger goes down with the first holder
// (a key, a button, a stick) and up with the last. While the game balances by tilt, the rotate
// keys give the accelerometer's x reading instead (left = -1 g), summed with a stick's and
// clamped; a reading is sent only when it changes.
class TouchPadKeys final {
public:
  static constexpr int kFirstPadTouchId = 100;

  explicit TouchPadKeys(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {}
  TouchPadKeys(const TouchPadKeys&) = delete;
  TouchPadKeys& operator=(const TouchPadKeys&) = delete;

  // `holder` is one bit naming the key or button.
  void hold(TouchPad pad, unsigned holder, bool down);
  // Once a frame: a key (or button) held while its pad was off, as through the start lights,
  // presses the pad as soon as the pad is in use, as if it had just gone down.
  void pressHeldPads();
  // A key on `pad` went down or up: a rotate key tilts while the game balances by tilt.
  void key(TouchPad pad, unsigned holder, bool down, double seconds);
  // A stick's share of the tilt reading (-1..1), sent while the game balances by tilt.
  void setStickTilt(float x, double seconds);
  // Lets go of every pad (cancelled) and every tilt source.
  void cancelAll(double seconds);

private:
  struct PadFinger {
    unsigned holders = 0;
    bool down = false;
    Touch touch;
  };
  void dispatch(TouchPhase phase, Touch& touch);
  void sendTilt(double seconds);

  EventDispatcher& dispatcher_;
  std::array<PadFinger, 4> pads_{};
  float keyTilt_[2] = {0, 0};  // left key, right key
  float stickTilt_ = 0;
  float sentTilt_ = 0;
};

}  // namespace engine
