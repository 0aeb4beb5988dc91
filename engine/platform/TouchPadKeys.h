#pragma once

#include <array>
#include <string_view>

#include "engine/platform/Event.h"
#include "engine/platform/TouchPadMapping.h"

namespace engine {

class EventDispatcher;

// Keys and buttons acting as fingers on the game's touch pads, for platforms whose keys drive
// the same touch path a phone's screen does. A pad's finger goes down with the first holder
// (a key, a button, a stick) and up with the last. While the game balances by tilt, the rotate
// keys give the accelerometer's x reading instead (left = -1 g), summed with a stick's and
// clamped; a reading is sent only when it changes.
//
// keyEvent() is every platform's way in for a key, by its KeyNames code: a key the game is
// waiting for goes to it whole; Esc goes back; arrows, Enter and Space move and press on a menu
// that takes them; otherwise a key does what the player bound it to (a pad, or the pause).
class TouchPadKeys final {
public:
  static constexpr int kFirstPadTouchId = 100;
  // Holders 1 and 2 are a pad's two bound keys; platforms number their buttons and sticks above.
  static constexpr unsigned kFirstOtherHolder = 4;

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
  // A key by its KeyNames code (`repeat`: the platform's auto-repeat). True when it is one of the
  // game's keys (the page then keeps it from scrolling).
  bool keyEvent(std::string_view code, bool down, bool repeat, double seconds);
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
