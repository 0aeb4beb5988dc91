#pragma once

#include <array>
#include <string_view>

#include "backends/PointerTouches.h"
#include "engine/base/Size.h"
#include "engine/platform/Event.h"
#include "engine/platform/TouchPadKeys.h"

namespace engine {
class EventDispatcher;
}

namespace engine::web {

// Turns the page's pointer and key events into the engine's touches and accelerometer readings,
// the way the desktop does: the mouse is one finger, every finger on a touch screen is a finger
// of its own, and keys go by KeyboardEvent.code through TouchPadKeys::keyEvent (the player's
// bindings, Esc back one screen, arrows and Enter on the menus).
// Positions arrive in CSS pixels from the canvas's top left corner.
class WebInput final {
public:
  static constexpr int kMaxFingers = PointerTouches<long>::kMaxFingers;
  static constexpr int kMouseTouchId = PointerTouches<long>::kMouseTouchId;
  static constexpr int kFirstFingerTouchId = PointerTouches<long>::kFirstFingerTouchId;
  static constexpr int kFirstPadTouchId = TouchPadKeys::kFirstPadTouchId;

  explicit WebInput(EventDispatcher& dispatcher);
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // The canvas in CSS pixels and the game's view in points.
  void setView(const Size& css, const Size& points);

  void mouseDown(float x, float y);
  void mouseMove(float x, float y);
  void mouseUp(float x, float y);
  // `id` is the browser's touch identifier, stable while the finger is down.
  void fingerDown(long id, float x, float y);
  void fingerMove(long id, float x, float y);
  void fingerUp(long id, float x, float y, bool cancelled);
  // `code` is KeyboardEvent.code. True when the key is one of the game's (a known key that the
  // bindings or the menus use).
  bool key(std::string_view code, bool down, bool repeat, double seconds);
  // The device's motion sensor: acceleration including gravity in m/s² on the device's own axes
  // (x to the right of its natural upright screen, y up it) and how far the screen is turned from
  // that (screen.orientation.angle, degrees). While the game balances by tilt, leaning the phone
  // to the left reads as the left key does (-1 at a quarter turn), to the right as the right key.
  void deviceMotion(double x, double y, int screenAngle, double seconds);
  // Once a frame: a key held while its pad was off (the start lights) presses it once it is on.
  void pressHeldPads() { pads_.pressHeldPads(); }
  // Cancels every touch and releases every held pad (page hidden, focus lost).
  void cancelAll(double seconds);

private:
  Vec2 toPoints(float x, float y) const;

  Size css_{1, 1};
  Size points_{1, 1};
  PointerTouches<long> touches_;
  TouchPadKeys pads_;
};

}  // namespace engine::web
