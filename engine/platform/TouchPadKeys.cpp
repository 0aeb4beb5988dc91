/*
 * Translates key, button and stick changes into touch and acceleration events for the dispatcher.
 * keyEvent resolves a key code to a pad and calls key, which routes it to sendTilt, to hold, or on
 * a rotate key's release to both. Each pad keeps its holders apart from its down flag, because a
 * key can be held while the pad has no position; pressHeldPads later catches up on those. The
 * provider is fetched anew for each event and may be null.
 */
#include "engine/platform/TouchPadKeys.h"

#include <algorithm>
#include <optional>

#include "engine/platform/EventDispatcher.h"

namespace engine {

void TouchPadKeys::dispatch(TouchPhase phase, Touch& touch) {
  // The event lives on the stack, so it is valid only until the dispatch returns.
  EventTouch event(phase, &touch);
  dispatcher_.dispatchTouchEvent(&event);
}

// Holders form a bit mask. With holders 1 and 2 pressed in turn it goes 0, 1, 3 and only the first
// step sends Began; releasing both goes 2, 0 and only the last sends Ended.
void TouchPadKeys::hold(TouchPad pad, unsigned holder, bool down) {
  PadFinger& finger = pads_[static_cast<std::size_t>(pad)];
  const unsigned before = finger.holders;
  finger.holders = down ? (finger.holders | holder) : (finger.holders & ~holder);
  if (before == 0 && finger.holders != 0 && !finger.down) {
    const std::optional<Vec2> centre = TouchPadMapping::getTouchPadCentre(pad);
    if (!centre) return;  // the pad is not in use now; the key stays without effect
    finger.down = true;
    // The touch keeps the centre found at the press, so Ended is reported there even if the pad
    // has moved since.
    finger.touch = Touch(kFirstPadTouchId + static_cast<int>(pad), *centre);
    dispatch(TouchPhase::Began, finger.touch);
  } else if (finger.holders == 0 && finger.down) {
    finger.down = false;
    dispatch(TouchPhase::Ended, finger.touch);
  }
}

void TouchPadKeys::pressHeldPads() {
  for (std::size_t i = 0; i < pads_.size(); ++i) {
    PadFinger& finger = pads_[i];
    // A finger already down must not send a second Began.
    if (finger.holders == 0 || finger.down) continue;
    const std::optional<Vec2> centre = TouchPadMapping::getTouchPadCentre(static_cast<TouchPad>(i));
    if (!centre) continue;
    finger.down = true;
    finger.touch = Touch(kFirstPadTouchId + static_cast<int>(i), *centre);
    dispatch(TouchPhase::Began, finger.touch);
  }
}

// If the mode changes while a rotate key is held, its release clears the tilt and then the holder
// bit; whichever was never set is left unchanged and sends nothing.
void TouchPadKeys::key(TouchPad pad, unsigned holder, bool down, double seconds) {
  const bool rotate = pad == TouchPad::RotateLeft || pad == TouchPad::RotateRight;
  const TouchPadProvider* provider = TouchPadMapping::getProvider();
  if (rotate && ((provider && provider->isTiltBalancing()) || !down)) {
    // Releases always reach both paths, so a key pressed in one mode never sticks in the other.
    keyTilt_[pad == TouchPad::RotateLeft ? 0 : 1] = down ? 1.0f : 0.0f;
    sendTilt(seconds);
    if (down) return;
  }
  hold(pad, holder, down);
}

namespace {

std::optional<MenuInput> menuInputForKey(std::string_view code) {
  if (code == "ArrowUp") return MenuInput::Up;
  if (code == "ArrowDown") return MenuInput::Down;
  if (code == "ArrowLeft") return MenuInput::Left;
  if (code == "ArrowRight") return MenuInput::Right;
  if (code == "Enter" || code == "NumpadEnter" || code == "Space") return MenuInput::Press;
  return std::nullopt;
}

TouchPad padFor(KeyAction action) {
  switch (action) {
    case KeyAction::Brake:
      return TouchPad::Brake;
    case KeyAction::LeanLeft:
      return TouchPad::RotateLeft;
    case KeyAction::LeanRight:
      return TouchPad::RotateRight;
    default:
      // Pause would land here too, but keyEvent handles it before calling this.
      return TouchPad::Gas;
  }
}

}  // namespace

bool TouchPadKeys::keyEvent(std::string_view code, bool down, bool repeat, double seconds) {
  TouchPadProvider* provider = TouchPadMapping::getProvider();
  // This comes before the Escape test, so the game can take Escape as well.
  if (down && !repeat && provider && provider->onKeyTaken(code)) return true;
  if (code == "Escape") {
    if (down && !repeat && provider) provider->onBackRequested();
    return true;
  }
  const std::optional<MenuInput> menu = menuInputForKey(code);
  // Held arrows step on through a menu; a held Enter presses once.
  if (menu && down && (!repeat || *menu != MenuInput::Press) && provider && provider->onMenuInput(*menu)) return true;
  const KeyBindings& bindings = provider ? provider->getKeyBindings() : KeyBindings::defaults();
  const std::optional<KeyBindings::Use> use = bindings.find(code);
  // An unbound arrow, Enter or Space still counts as the game's key, even when no menu took it.
  if (!use) return menu.has_value();
  // Stops auto-repeat before the pause, which would otherwise be requested again with each repeat.
  if (repeat) return true;
  if (use->action == KeyAction::Pause) {
    if (down && provider) provider->onPauseRequested();
    return true;
  }
  // Slots 0 and 1 become holder bits 1 and 2, so two keys bound to one pad hold it independently.
  key(padFor(use->action), 1u << use->slot, down, seconds);
  return true;
}

void TouchPadKeys::setStickTilt(float x, double seconds) {
  // Stored even when not sent now; it counts in the next sum sendTilt makes.
  stickTilt_ = x;
  const TouchPadProvider* provider = TouchPadMapping::getProvider();
  if (provider && provider->isTiltBalancing()) sendTilt(seconds);
}

void TouchPadKeys::sendTilt(double seconds) {
  // Both keys together cancel to 0; the right key with the stick at 0.5 makes 1.5, clamped to 1.
  const float x = std::clamp(keyTilt_[1] - keyTilt_[0] + stickTilt_, -1.0f, 1.0f);
  if (x == sentTilt_) return;
  sentTilt_ = x;
  Acceleration reading;
  reading.x = x;
  reading.z = -1.0;
  reading.timestamp = seconds;
  EventAcceleration event(reading);
  dispatcher_.dispatchEvent(&event);
}

void TouchPadKeys::cancelAll(double seconds) {
  for (PadFinger& pad : pads_) {
    // Holders are cleared too, or pressHeldPads would press the pad again. A key still physically
    // down has to be released and pressed anew.
    pad.holders = 0;
    if (!pad.down) continue;
    pad.down = false;
    dispatch(TouchPhase::Cancelled, pad.touch);
  }
  keyTilt_[0] = keyTilt_[1] = 0;
  stickTilt_ = 0;
  // Sends a level reading in either mode, unless the last one sent was already 0.
  sendTilt(seconds);
}

}  // namespace engine
