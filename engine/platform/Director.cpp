/*
 * Runs one frame at a time: drawScene() advances the actions and the scheduler, swaps in a waiting
 * scene, draws the running one and drains the autorelease pool. A replacement waits in nextScene_
 * until setNextScene() moves it to runningScene_, so one asked for during an update enters after
 * that frame's updates. A scene leaves in a fixed order: onExit() if it is running, then
 * cleanup(), then the reference is dropped.
 */
#include "engine/platform/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/Ref.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

Director& Director::getInstance() {
  static Director director;
  return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
  // Nodes reach back into the scheduler and dispatcher as they die: drop them while those live.
  reset();
}

void Director::resizeWindow(const Size& points) {
  if (points.width == winSize_.width && points.height == winSize_.height) return;
  // The event points at this local copy, so the pointer is good only until this function returns.
  const Size old = winSize_;
  winSize_ = points;
  if (runningScene_) runningScene_->setContentSize(points);
  eventDispatcher_->dispatchCustomEvent(kWindowResizedEvent, const_cast<Size*>(&old));
}

void Director::reset() {
  if (runningScene_) {
    if (runningScene_->isRunning()) runningScene_->onExit();
    runningScene_->cleanup();
  }
  runningScene_.reset();
  nextScene_.reset();
  actionManager_->removeAllActions();
  scheduler_->unscheduleAll();
  eventDispatcher_->removeAllEventListeners();
  AutoreleasePool::getInstance().clear();
  paused_ = false;
  ending_ = false;
  animating_ = false;
  totalFrames_ = 0;
}

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
  nextScene_ = scene;
  if (!runningScene_) setNextScene();
}

void Director::setNextScene() {
  if (!nextScene_) return;
  if (runningScene_) {
    if (runningScene_->isRunning()) runningScene_->onExit();
    runningScene_->cleanup();
  }
  runningScene_ = std::move(nextScene_);
  runningScene_->onEnter();
  runningScene_->onEnterTransitionDidFinish();
}

void Director::drawScene(float dt) {
  if (ending_) return;
  if (!paused_) {
    // Actions get time already scaled, the scheduler the raw dt: at a time scale of 0.5, a dt of
    // 0.02 moves actions by 0.01.
    actionManager_->update(dt * scheduler_->getTimeScale());
    scheduler_->update(dt);
  }
  // Outside the pause check, so a paused game can still change scenes.
  if (nextScene_) setNextScene();
  if (renderer_ && runningScene_) {
    renderer_->beginFrame();
    runningScene_->visit(*renderer_, AffineTransform::identity());
    renderer_->endFrame();
  }
  ++totalFrames_;
  AutoreleasePool::getInstance().clear();
}

void Director::end() {
  // From here drawScene() returns at once, until reset() clears the flag.
  ending_ = true;
  animating_ = false;
  if (runningScene_) {
    if (runningScene_->isRunning()) runningScene_->onExit();
    runningScene_->cleanup();
  }
  runningScene_.reset();
  nextScene_.reset();
}

}  // namespace engine
