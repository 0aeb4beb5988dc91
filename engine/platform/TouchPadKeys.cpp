/*
 * Turns key, button and stick input into touches and accelerometer readings for the dispatcher.
 * hold() tracks who holds each pad and sends a touch on the first press and last release;
 * pressHeldPads() retries pads that had no position earlier. Rotate keys and the stick meet in
 * sendTilt().
 */
#include "engine/platform/TouchPadKeys.h"

#include <algorithm>
#include <optional>

#include "engine/platform/EventDispatcher.h"

namespace engine {

void TouchPadKeys::dispatch(TouchPhase phase, Touch& touch) {
  EventTouch event(phase, &touch);
  dispatcher_.dispatchTouchEvent(&event);
}

// Holders are bits: with 1 then 2 pressed, only the first sends Began, and Ended waits until both
// are released. The bit is kept even when the pad has no centre, for pressHeldPads() to find.
void TouchPadKeys::hold(TouchPad pad, unsigned holder, bool down) {
  PadFinger& finger = pads_[static_cast<std::size_t>(pad)];
  const unsigned before = finger.holders;
  finger.holders = down ? (finger.holders | holder) : (finger.holders & ~holder);
  if (before == 0 && finger.holders != 0 && !finger.down) {
    const std::optional<Vec2> centre = TouchPadMapping::getTouchPadCentre(pad);
    if (!centre) return;  // the pad is not in use now; the key stays without effect
    finger.down = true;
    finger.touch = Touch(kFirstPadTouchId + static_cast<int>(pad), *centre);
    dispatch(TouchPhase::Began, finger.touch);
  } else if (finger.holders == 0 && finger.down) {
    finger.down = false;
    // Uses the touch stored at the press, so id and position match even if the pad has since gone.
    dispatch(TouchPhase::Ended, finger.touch);
  }
}

void TouchPadKeys::pressHeldPads() {
  for (std::size_t i = 0; i < pads_.size(); ++i) {
    PadFinger& finger = pads_[i];
    if (finger.holders == 0 || finger.down) continue;
    const std::optional<Vec2> centre = TouchPadMapping::getTouchPadCentre(static_cast<TouchPad>(i));
    if (!centre) continue;
    finger.down = true;
    finger.touch = Touch(kFirstPadTouchId + static_cast<int>(i), *centre);
    dispatch(TouchPhase::Began, finger.touch);
  }
}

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

void TouchPadKeys::setStickTilt(float x, double seconds) {
  // Remembered even when not sent, so it counts in the next reading.
  stickTilt_ = x;
  const TouchPadProvider* provider = TouchPadMapping::getProvider();
  if (provider && provider->isTiltBalancing()) sendTilt(seconds);
}

void TouchPadKeys::sendTilt(double seconds) {
  // Left key with the stick at -0.5 gives -1.5, clamped to -1; both keys together cancel out.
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
    // Cleared for pads that are not down too, or pressHeldPads() would press them later.
    pad.holders = 0;
    if (!pad.down) continue;
    pad.down = false;
    dispatch(TouchPhase::Cancelled, pad.touch);
  }
  keyTilt_[0] = keyTilt_[1] = 0;
  stickTilt_ = 0;
  sendTilt(seconds);
}

}  // namespace engine
