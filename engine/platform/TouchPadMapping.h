#pragma once

#include <optional>
#include <string_view>

#include "engine/base/Rect.h"
#include "engine/platform/KeyBindings.h"

namespace engine {

// The on-screen pads a game drives with touches. Platforms without a touch screen (keys,
// gamepads) press them as fingers, so the game's touch code is the only input path.
enum class TouchPad { Gas, Brake, RotateLeft, RotateRight };

// What arrows, Enter and a gamepad's d-pad, A and B mean on a menu.
enum class MenuInput { Up, Down, Left, Right, Press, Back };

// Implemented by the game's input layer: where its pads are right now.
class TouchPadProvider {
public:
  virtual ~TouchPadProvider() = default;
  // The pad's area in window points (origin lower left), or nothing while it is not in use.
  virtual std::optional<Rect> getTouchPadRect(TouchPad pad) const = 0;
  // True while balancing follows the accelerometer; rotate keys then tilt instead of pressing pads.
  virtual bool isTiltBalancing() const = 0;
  // The pause key or button was pressed.
  virtual void onPauseRequested() {}
  // The back key (Esc) was pressed: back one screen, or the pause in a race.
  virtual void onBackRequested() { onPauseRequested(); }
  // A gamepad was plugged in or pulled out: a race under way pauses rather than drives on.
  virtual void onControllersChanged() {}
  // A stick's x while balancing by the pads: a proportional lean, -1 full left ... 1 full right.
  virtual void setStickLean(float) {}
  // A menu move or press from the keys or a gamepad: true when a menu on screen took it (then it
  // drives nothing).
  virtual bool onMenuInput(MenuInput) { return false; }
  // A key went down (KeyNames code): true when the game took it whole, as a key being bound does.
  virtual bool onKeyTaken(std::string_view) { return false; }
  // What the player's keys do in a race.
  virtual const KeyBindings& getKeyBindings() const { return KeyBindings::defaults(); }
};

// Where the platform finds the provider. The input layer registers itself while it exists.
class TouchPadMapping final {
public:
  static void setProvider(TouchPadProvider* provider) { provider_ = provider; }
  static TouchPadProvider* getProvider() { return provider_; }
  // The pad's centre, the point a key's finger holds; nothing without a provider or a pad.
  static std::optional<Vec2> getTouchPadCentre(TouchPad pad);

private:
  static TouchPadProvider* provider_;
};

}  // namespace engine
