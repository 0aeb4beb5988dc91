/*
 * Base for the HUD tests: runs the game on small worlds written as text and gives short ways to
 * reach the HUD. A test picks a world with loadWorld, then follows the chain from the manager to
 * the user input and on to its HUD. The helpers look things up at each call and keep nothing
 * themselves.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/NumberString.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "hud/HUDFeedback.h"
#include "support/FlatTrackGameTest.h"

namespace kestro::test {

constexpr float kFrame = 1.0f / 60.0f;

// The whole game with the built pictures on short flat fixture worlds: the menu, the garage, a
// race (0_2) and a cash-bonus race (0_7).
class HudGameTest : public FlatTrackGameTest {
protected:
  // Pairs of world name and world text. Only 0_2 has a finish point.
  std::vector<std::pair<std::string, std::string>> worlds() const override {
    const std::string start = trackStart() + "shape angle=0\nshape angle=0\n";
    return {{"menu", start},
            {"garage", start},
            {"0_2", start + "vehicleFinishPoint flag=YES\nshape angle=0\n"},
            {"0_7", start}};
  }

  // The numbers are set before the world is loaded, so that loading already sees the new level.
  void loadWorld(int level, const char* world) {
    manager->setTerrainNumber(0);
    manager->setLevelNumber(level);
    manager->loadNewWorld(world);
  }
  // Goes through the stored preferences, as a number under its key.
  void setBalanceControlType(int type) {
    manager->updatePlayerPreferenceNumber(NumberString(static_cast<long long>(type)), "balanceControlType");
  }
  KestroUserInput* input() const { return manager->getKestroUserInput(); }
  HUDFeedback* hud() const { return input()->getHudFeedback(); }
  engine::Node* hudBatchNode() const {
    return manager->getBatchSpriteSheets()->objectForKeyAs<engine::Node>("hudBatchNode");
  }
  // A null sprite counts as not showing the frame, so a check fails instead of crashing.
  static bool shows(const engine::Sprite* sprite, const char* frame) {
    return sprite && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().findSpriteFrame(frame));
  }
  static engine::Vec2 centre(const engine::Rect& r) { return {r.getMidX(), r.getMidY()}; }
  engine::Size win() const { return engine::Director::getInstance().getWinSize(); }
};

}  // namespace kestro::test
