#pragma once

#include <map>
#include <string_view>

#include "engine/base/Clock.h"
#include "engine/base/Vec2.h"
#include "engine/platform/Event.h"
#include "engine/platform/TouchPadKeys.h"

namespace engine {

class Renderer;

// Runs the director without a window: a manual clock that advances by each frame's dt, touches
// and accelerometer readings injected by the caller. Tests, tools and the simulator use it.
class HeadlessDriver final {
public:
  // Installs its clock (and the renderer, when given) into the director; restores them on destruction.
  explicit HeadlessDriver(Renderer* renderer = nullptr, double startTime = 0.0);
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  // One frame: the clock moves by dt, then the director runs the frame.
  void step(float dt);
  void runFrames(int frames, float dt);
  // Whole frames of dt until at least `seconds` have passed; returns the frames run.
  int runFor(double seconds, float dt);

  // Points in window coordinates, origin lower left.
  void touchBegan(int id, engine::Vec2 location);
  void touchMoved(int id, engine::Vec2 location);
  void touchEnded(int id, engine::Vec2 location);
  void touchCancelled(int id);
  bool isTouchDown(int id) const { return touches_.count(id) > 0; }
  void accelerate(double x, double y, double z = -1.0);
  // A key by its KeyNames code, as the desktop and the page hand theirs on; true when the game
  // uses it. pressKey is down and up.
  bool key(std::string_view code, bool down, bool repeat = false);
  void pressKey(std::string_view code) {
    key(code, true);
    key(code, false);
  }

  engine::ManualClock& getClock() { return clock_; }

private:
  void dispatch(engine::TouchPhase phase, engine::Touch* touch);

  engine::ManualClock clock_;
  engine::Renderer* previousRenderer_;
  std::map<int, engine::Touch> touches_;
  engine::TouchPadKeys keys_;
};

}  // namespace engine
