/*
 * Draws a level badge and lays three star sprites over it as children; which of them show depends
 * only on the last count set.
 */
#include "menus/ThreeStarBadge.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "menus/SoundMenuItem.h"

ThreeStarBadge* ThreeStarBadge::createWithSpriteFrameName(const std::string& frameName) {
  auto* badge = new ThreeStarBadge();
  return engine::autoreleaseIfInitialised(badge, badge->initWithBadge(frameName));
}

bool ThreeStarBadge::initWithBadge(const std::string& frameName) {
  // The frame when the menu sheet is loaded, else the picture file of the same name.
  bool ok = false;
  if (engine::SpriteFrameCache::getInstance().findSpriteFrame(frameName))
    ok = initWithSpriteFrameName(frameName);
  else if (engine::FileUtils::getInstance().isFileExist(frameName))
    ok = initWithFile(frameName);
  else
    ok = initWithSpriteFrameName(frameName);  // logs the missing frame
  if (!ok) return false;
  const engine::Vec2 slots[3] = {{9, 11}, {31, 11}, {54, 11}};
  for (int i = 0; i < 3; ++i) {
    stars[i] = SoundMenuItem::spriteForPicture("badgeStar.png");
    // A star whose picture is missing stays null; its slot stays empty and the other stars keep
    // their places.
    if (!stars[i]) continue;
    stars[i]->setPosition(slots[i]);
    addChild(stars[i].get());
  }
  setEarnedStarCount(0);
  return true;
}

// A count of 2 shows the first two stars, while 5 fails the range test and hides all three.
void ThreeStarBadge::setEarnedStarCount(int count) {
  const bool valid = count >= 1 && count <= 3;
  for (int i = 0; i < 3; ++i)
    if (stars[i]) stars[i]->setVisible(valid && i < count);
}
