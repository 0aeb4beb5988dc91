#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"

namespace engine {

class ActionManager;
class AudioEngine;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

// Owns the frame: runs the scheduler (updates, actions, timers), visits the scene into the
// renderer and drains the autorelease pool. Backends call drawScene() once per frame.
class Director final {
public:
  static Director& getInstance();

  // Window size in points; pixel size = points x content scale factor.
  void setWinSize(const Size& points) { winSize_ = points; }
  const Size& getWinSize() const { return winSize_; }
  // The window took a new size (backends call it): the running scene takes it and whoever lays
  // out hears kWindowResizedEvent, with the old size (a const Size*) as its user data.
  static constexpr const char* kWindowResizedEvent = "event_window_resized";
  void resizeWindow(const Size& points);
  Size getWinSizeInPixels() const { return winSize_ * contentScaleFactor_; }
  void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
  float getContentScaleFactor() const { return contentScaleFactor_; }
  // Device pixels per pixel of the screen's own measure (a phone's or a HiDPI desktop's pixel
  // ratio, as far as the content scale takes it in). It sharpens the picture and picks HD
  // pictures, but the layout does not grow with it: a phone lays out as its CSS pixels say.
  void setScreenDensity(float density) { screenDensity_ = density > 0 ? density : 1.0f; }
  float getScreenDensity() const { return screenDensity_; }
  // The content scale without the screen's density: what sizes and switches of the layout use.
  float getLayoutScaleFactor() const { return contentScaleFactor_ / screenDensity_; }
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  void setDisplayStats(bool show) { displayStats_ = show; }
  bool isDisplayStats() const { return displayStats_; }

  // The first scene enters at once; a replacement enters at the next frame, when the old one exits.
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return runningScene_.get(); }

  void startAnimation() { animating_ = true; }
  void stopAnimation() { animating_ = false; }
  bool isAnimating() const { return animating_; }
  // While paused the scheduler (and so every update, timer and action) stands still; drawing goes on.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }

  // One frame of dt seconds.
  void drawScene(float dt);
  std::uint64_t getTotalFrames() const { return totalFrames_; }
  // Stops the frame loop and drops the scene; the backend ends the process.
  void end();
  bool isEnding() const { return ending_; }
  // The platform lets the game end itself (a desktop window); phones and pages never quit.
  void setCanQuit(bool can) { canQuit_ = can; }
  bool canQuit() const { return canQuit_; }
  // The platform has a keyboard (a desktop window, a page): the options offer the player's keys.
  void setHasKeyboard(bool has) { hasKeyboard_ = has; }
  bool hasKeyboard() const { return hasKeyboard_; }

  Scheduler& getScheduler() { return *scheduler_; }
  ActionManager& getActionManager() { return *actionManager_; }
  EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }

  // Services chosen by the backend; the director does not own them.
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }
  void setAudioEngine(AudioEngine* audio) { audio_ = audio; }
  AudioEngine* getAudioEngine() const { return audio_; }
  // Null restores the wall clock.
  void setClock(Clock* clock) { clock_ = clock ? clock : &systemClock_; }
  Clock& getClock() const { return *clock_; }

  // Drops the scene and every scheduled thing, as at start (tests use it between cases).
  void reset();

private:
  Director();
  ~Director();
  void setNextScene();

  Size winSize_{1024, 768};
  float contentScaleFactor_ = 1.0f;
  float screenDensity_ = 1.0f;
  double animationInterval_ = 1.0 / 60.0;
  bool displayStats_ = false;
  bool animating_ = false;
  bool paused_ = false;
  bool ending_ = false;
  bool canQuit_ = false;
  bool hasKeyboard_ = false;
  std::uint64_t totalFrames_ = 0;
  RefPtr<Scene> runningScene_;
  RefPtr<Scene> nextScene_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;
  Renderer* renderer_ = nullptr;
  AudioEngine* audio_ = nullptr;
  SystemClock systemClock_;
  Clock* clock_ = &systemClock_;
};

}  // namespace engine
