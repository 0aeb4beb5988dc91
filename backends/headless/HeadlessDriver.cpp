/*
 * Stands in for a window by feeding the director time and input by hand. Each step advances the
 * manual clock, lets the held pads press, then draws a scene; key and acceleration events are
 * stamped from that same clock. Touches live in touches_ from began to ended or cancelled, and
 * moves or ends for an id that is not down are ignored.
 */
#include "backends/headless/HeadlessDriver.h"

#include <cmath>

#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"

namespace engine {

using engine::Director;

// The previous renderer is read in the initialisers, before the body replaces it, so the
// destructor can put it back. A null renderer leaves the director's own in place.
HeadlessDriver::HeadlessDriver(engine::Renderer* renderer, double startTime)
    : clock_(startTime),
      previousRenderer_(Director::getInstance().getRenderer()),
      keys_(Director::getInstance().getEventDispatcher()) {
  Director& director = Director::getInstance();
  director.setClock(&clock_);
  if (renderer) director.setRenderer(renderer);
  director.startAnimation();
}

HeadlessDriver::~HeadlessDriver() {
  Director& director = Director::getInstance();
  director.setClock(nullptr);
  director.setRenderer(previousRenderer_);
}

void HeadlessDriver::step(float dt) {
  clock_.advance(dt);
  keys_.pressHeldPads();
  Director::getInstance().drawScene(dt);
}

void HeadlessDriver::runFrames(int frames, float dt) {
  for (int i = 0; i < frames && !Director::getInstance().isEnding(); ++i) step(dt);
}

int HeadlessDriver::runFor(double seconds, float dt) {
  // Rounds up to whole frames: 1.1 s at 0.25 gives 5. The 1e-9 keeps a quotient a hair above a
  // whole number from adding a frame. A dt of zero or less runs none.
  const int frames = dt > 0.0f ? static_cast<int>(std::ceil(seconds / dt - 1e-9)) : 0;
  runFrames(frames, dt);
  return frames;
}

void HeadlessDriver::dispatch(engine::TouchPhase phase, engine::Touch* touch) {
  engine::EventTouch event(phase, touch);
  Director::getInstance().getEventDispatcher().dispatchTouchEvent(&event);
}

void HeadlessDriver::touchBegan(int id, engine::Vec2 location) {
  if (touches_.count(id)) touchCancelled(id);  // a finger cannot go down twice
  auto [it, inserted] = touches_.emplace(id, engine::Touch(id, location));
  dispatch(engine::TouchPhase::Began, &it->second);
}

void HeadlessDriver::touchMoved(int id, engine::Vec2 location) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  it->second.moveTo(location);
  dispatch(engine::TouchPhase::Moved, &it->second);
}

void HeadlessDriver::touchEnded(int id, engine::Vec2 location) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  it->second.moveTo(location);
  // Copied and erased before the dispatch, so a listener already sees the finger as up and can
  // start the same id again without disturbing this event's touch.
  engine::Touch touch = it->second;
  touches_.erase(it);
  dispatch(engine::TouchPhase::Ended, &touch);
}

void HeadlessDriver::touchCancelled(int id) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  engine::Touch touch = it->second;
  touches_.erase(it);
  dispatch(engine::TouchPhase::Cancelled, &touch);
}

bool HeadlessDriver::key(std::string_view code, bool down, bool repeat) {
  return keys_.keyEvent(code, down, repeat, clock_.now());
}

void HeadlessDriver::accelerate(double x, double y, double z) {
  engine::EventAcceleration event({x, y, z, clock_.now()});
  Director::getInstance().getEventDispatcher().dispatchEvent(&event);
}

}  // namespace engine
