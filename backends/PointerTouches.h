#pragma once

#include <algorithm>
#include <array>

#include "engine/platform/Event.h"
#include "engine/platform/EventDispatcher.h"

namespace engine {

// The mouse as one finger and up to ten touch-screen fingers, each followed as one touch from its
// start to its end or cancel, whatever the platform that reports them. Positions arrive in points;
// `FingerId` is the platform's name for a finger while it is down.
template <class FingerId>
class PointerTouches {
public:
  static constexpr int kMaxFingers = 10;
  // Touch ids: the mouse, then the fingers.
  static constexpr int kMouseTouchId = 0;
  static constexpr int kFirstFingerTouchId = 1;

  explicit PointerTouches(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {}

  void mouseDown(Vec2 at) {
    if (mouseDown_) dispatch(TouchPhase::Cancelled, mouse_);
    mouseDown_ = true;
    mouse_ = Touch(kMouseTouchId, at);
    dispatch(TouchPhase::Began, mouse_);
  }
  void mouseMove(Vec2 at) {
    if (!mouseDown_) return;
    mouse_.moveTo(at);
    dispatch(TouchPhase::Moved, mouse_);
  }
  void mouseUp(Vec2 at) {
    if (!mouseDown_) return;
    mouseDown_ = false;
    mouse_.moveTo(at);
    dispatch(TouchPhase::Ended, mouse_);
  }

  // A finger beyond the ten the engine tracks is ignored.
  void fingerDown(FingerId id, Vec2 at) {
    auto free = std::find_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.down; });
    if (free == fingers_.end()) return;
    free->down = true;
    free->id = id;
    free->touch = Touch(kFirstFingerTouchId + static_cast<int>(free - fingers_.begin()), at);
    dispatch(TouchPhase::Began, free->touch);
  }
  void fingerMove(FingerId id, Vec2 at) {
    if (Finger* finger = find(id)) {
      finger->touch.moveTo(at);
      dispatch(TouchPhase::Moved, finger->touch);
    }
  }
  void fingerUp(FingerId id, Vec2 at, bool cancelled) {
    if (Finger* finger = find(id)) {
      finger->down = false;
      finger->touch.moveTo(at);
      dispatch(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, finger->touch);
    }
  }
  // Cancels the finger where it last was; false when no such finger is down.
  bool cancelFinger(FingerId id) {
    Finger* finger = find(id);
    if (!finger) return false;
    finger->down = false;
    dispatch(TouchPhase::Cancelled, finger->touch);
    return true;
  }

  // Cancels the mouse and every finger that is down, where each last was.
  void cancelAll() {
    if (mouseDown_) {
      mouseDown_ = false;
      dispatch(TouchPhase::Cancelled, mouse_);
    }
    for (Finger& finger : fingers_) {
      if (!finger.down) continue;
      finger.down = false;
      dispatch(TouchPhase::Cancelled, finger.touch);
    }
  }

private:
  struct Finger {
    bool down = false;
    FingerId id{};
    Touch touch;
  };

  Finger* find(FingerId id) {
    auto finger =
        std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.down && f.id == id; });
    return finger == fingers_.end() ? nullptr : &*finger;
  }
  void dispatch(TouchPhase phase, Touch& touch) {
    EventTouch event(phase, &touch);
    dispatcher_.dispatchTouchEvent(&event);
  }

  EventDispatcher& dispatcher_;
  bool mouseDown_ = false;
  Touch mouse_;
  std::array<Finger, kMaxFingers> fingers_{};
};

}  // namespace engine
