/*
 * Starts the game's scene at 60 frames a second and hands life-cycle events to the game manager,
 * which is looked up on each event because it may not exist.
 */
#include "game/KestroApplication.h"

#include "engine/platform/Director.h"
#include "game/KestroGameManager.h"

bool KestroApplication::applicationDidFinishLaunching() {
  engine::Director& director = engine::Director::getInstance();
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60.0);
  director.runWithScene(KestroGameManager::scene());
  return true;
}

// The manager saves and pauses first, then the frame loop is stopped whether or not there is a
// manager.
void KestroApplication::applicationDidEnterBackground() {
  if (KestroGameManager* manager = KestroGameManager::getInstance()) manager->gameApplicationWillResignActive();
  engine::Director::getInstance().stopAnimation();
}

void KestroApplication::applicationWillTerminate() {
  if (KestroGameManager* manager = KestroGameManager::getInstance()) manager->gameApplicationWillTerminate();
}

// Frames are restarted even without a manager, which otherwise restores its own pause state
// afterwards.
void KestroApplication::applicationWillEnterForeground() {
  engine::Director::getInstance().startAnimation();
  if (KestroGameManager* manager = KestroGameManager::getInstance()) manager->gameApplicationDidBecomeActive();
}
