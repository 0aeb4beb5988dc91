#include "backends/web/WebInput.h"

#include <algorithm>
#include <optional>

#include "engine/platform/EventDispatcher.h"

namespace engine::web {

namespace {

struct KeyPad {
  std::string_view code;
  TouchPad pad;
  bool letter;
};

constexpr KeyPad kKeyPads[] = {
    {"ArrowUp", TouchPad::Gas, false},
    {"ArrowDown", TouchPad::Brake, false},
    {"ArrowLeft", TouchPad::RotateLeft, false},
    {"ArrowRight", TouchPad::RotateRight, false},
    {"KeyW", TouchPad::Gas, true},
    {"KeyS", TouchPad::Brake, true},
    {"KeyA", TouchPad::RotateLeft, true},
    {"KeyD", TouchPad::RotateRight, true},
};

}  // namespace

WebInput::WebInput(EventDispatcher& dispatcher) : dispatcher_(dispatcher), pads_(dispatcher) {}

void WebInput::setView(const Size& css, const Size& points) {
  css_ = {std::max(css.width, 1.0f), std::max(css.height, 1.0f)};
  points_ = points;
}

Vec2 WebInput::toPoints(float x, float y) const {
  // The page counts from the top; the engine from the bottom.
  return {x * points_.width / css_.width, points_.height - y * points_.height / css_.height};
}

void WebInput::dispatch(TouchPhase phase, Touch& touch) {
  EventTouch event(phase, &touch);
  dispatcher_.dispatchTouchEvent(&event);
}

void WebInput::mouseDown(float x, float y) {
  if (mouseDown_) dispatch(TouchPhase::Cancelled, mouse_);
  mouseDown_ = true;
  mouse_ = Touch(kMouseTouchId, toPoints(x, y));
  dispatch(TouchPhase::Began, mouse_);
}

void WebInput::mouseMove(float x, float y) {
  if (!mouseDown_) return;
  mouse_.moveTo(toPoints(x, y));
  dispatch(TouchPhase::Moved, mouse_);
}

void WebInput::mouseUp(float x, float y) {
  if (!mouseDown_) return;
  mouseDown_ = false;
  mouse_.moveTo(toPoints(x, y));
  dispatch(TouchPhase::Ended, mouse_);
}

WebInput::Finger* WebInput::findFinger(long id) {
  auto finger =
      std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.down && f.browserId == id; });
  return finger == fingers_.end() ? nullptr : &*finger;
}

void WebInput::fingerDown(long id, float x, float y) {
  if (Finger* stale = findFinger(id)) {
    // A finger whose end the page never saw: end it before the new one starts.
    stale->down = false;
    dispatch(TouchPhase::Cancelled, stale->touch);
  }
  auto free = std::find_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.down; });
  if (free == fingers_.end()) return;  // more fingers than the engine tracks
  free->down = true;
  free->browserId = id;
  free->touch = Touch(kFirstFingerTouchId + static_cast<int>(free - fingers_.begin()), toPoints(x, y));
  dispatch(TouchPhase::Began, free->touch);
}

void WebInput::fingerMove(long id, float x, float y) {
  Finger* finger = findFinger(id);
  if (!finger) return;
  finger->touch.moveTo(toPoints(x, y));
  dispatch(TouchPhase::Moved, finger->touch);
}

void WebInput::fingerUp(long id, float x, float y, bool cancelled) {
  Finger* finger = findFinger(id);
  if (!finger) return;
  finger->down = false;
  finger->touch.moveTo(toPoints(x, y));
  dispatch(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, finger->touch);
}

bool WebInput::key(std::string_view code, bool down, bool repeat, double seconds) {
  if (code == "Escape") {
    if (down && !repeat) {
      if (TouchPadProvider* provider = TouchPadMapping::getProvider()) provider->onPauseRequested();
    }
    return true;
  }
  const auto* entry =
      std::find_if(std::begin(kKeyPads), std::end(kKeyPads), [code](const KeyPad& k) { return k.code == code; });
  if (entry == std::end(kKeyPads)) return false;
  if (!repeat) pads_.key(entry->pad, entry->letter ? kLetterKey : kArrowKey, down, seconds);
  return true;
}

void WebInput::cancelAll(double seconds) {
  if (mouseDown_) {
    mouseDown_ = false;
    dispatch(TouchPhase::Cancelled, mouse_);
  }
  for (Finger& finger : fingers_) {
    if (!finger.down) continue;
    finger.down = false;
    dispatch(TouchPhase::Cancelled, finger.touch);
  }
  pads_.cancelAll(seconds);
}

}  // namespace engine::web
