#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "backends/PointerTouches.h"
#include "engine/base/Size.h"
#include "engine/platform/Event.h"
#include "engine/platform/TouchPadKeys.h"

namespace engine {
class EventDispatcher;
}

namespace engine::sdl {

// Turns SDL events into the engine's touches and accelerometer readings. The mouse is one
// finger; touch-screen fingers are up to ten more. Keys go by their place on the keyboard
// (TouchPadKeys::keyEvent: the player's bindings, Esc back, arrows and Enter on the menus).
// Gamepad buttons move and press on a menu that takes them (d-pad, A, B back) and otherwise hold
// a finger on a pad (A/d-pad up gas, B/d-pad down brake, the d-pad's sides lean; Start pauses).
// While the game balances by tilt, the rotate keys and the left stick give the accelerometer's
// x reading instead (left = -1 g), and while it balances by the pads the stick's x is a
// proportional lean. A game controller plugged in or pulled out lets go of what it held and
// tells the provider. State comes from the events alone, never from SDL's polled state.
class SdlInput final {
public:
  static constexpr int kMaxFingers = PointerTouches<SDL_FingerID>::kMaxFingers;
  // Touch ids: the mouse, then fingers, then one per pad.
  static constexpr int kMouseTouchId = PointerTouches<SDL_FingerID>::kMouseTouchId;
  static constexpr int kFirstFingerTouchId = PointerTouches<SDL_FingerID>::kFirstFingerTouchId;
  static constexpr int kFirstPadTouchId = TouchPadKeys::kFirstPadTouchId;

  explicit SdlInput(EventDispatcher& dispatcher);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Window size in SDL screen coordinates (mouse positions) and in points.
  void setView(int windowWidth, int windowHeight, const Size& points);
  // True when the event was input this class handles.
  bool handleEvent(const SDL_Event& event);
  // Cancels every touch and releases every held pad (focus lost, going to the background).
  void cancelAll();
  // Once a frame: a key (or button) held while its pad was off, as through the start lights,
  // presses the pad as soon as the pad is in use, as if it had just gone down.
  void pressHeldPads() { pads_.pressHeldPads(); }
  // Opens game controllers as they are plugged in; false when SDL has no controller support.
  bool enableGameControllers();

private:
  enum Holder : unsigned {
    kPadButton = TouchPadKeys::kFirstOtherHolder,
    kStick = kPadButton << 1,
    kTrigger = kPadButton << 2
  };

  Vec2 mouseToPoints(int x, int y) const;
  Vec2 fingerToPoints(float x, float y) const;
  Vec2 windowToPoints(float x, float y) const;
  void holdPad(TouchPad pad, unsigned holder, bool down) { pads_.hold(pad, holder, down); }
  bool handleKey(const SDL_KeyboardEvent& key, bool down);
  void handleControllerButton(Uint8 button, bool down);
  void handleControllerAxis(Uint8 axis, Sint16 value);
  // Opens the device unless it is open already; true when it was opened now.
  bool openController(int deviceIndex);
  void controllersChanged();

  int windowW_ = 1, windowH_ = 1;
  Size points_{1, 1};
  PointerTouches<SDL_FingerID> touches_;
  // Keys, buttons and the stick on the pads; keys and the stick also tilt.
  TouchPadKeys pads_;
  bool controllersEnabled_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace engine::sdl
