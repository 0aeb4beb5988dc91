#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/KestroCrypto.h"
#include "data/KestroDictionaryMaker.h"
#include "data/NumberString.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "hud/HUDFeedback.h"
#include "support/GameTest.h"

namespace kestro::test {

constexpr float kFrame = 1.0f / 60.0f;

// The whole game with the built pictures on short flat fixture worlds: the menu, the garage, a
// race (0_2) and a cash-bonus race (0_7).
class HudGameTest : public GameTest {
protected:
  std::vector<std::string> moreSearchPaths() const override { return {KESTRO_ASSET_DIR}; }

  void writeConfiguration() override {
    std::string xml;
    ASSERT_TRUE(engine::FileUtils::readWholeFile(KESTRO_VEHICLE_FIXTURE, xml));
    auto* config = engine::Dictionary::create();
    config->setObject(engine::PlistReader::dictionaryWithContentsOfData(xml, "vehicles.plist")->objectForKey("vehicles"),
                      "vehicles");
    auto* ground = engine::Dictionary::create();
    ground->setObject(boxShape(1000, 40, -40), "slab");
    config->setObject(ground, "groundObjects");
    config->setObject(engine::Dictionary::create(), "grp");
    auto* levels = engine::Dictionary::create();
    const std::string start = "shape name=slab sprite=roadFlat.png scale=1,1 anchor=0,0 angle=0\nmove by=-700,0\nvsp\n"
                              "startLightAssembly at=-200,0\nmove by=700,0\nshape angle=0\nshape angle=0\n";
    levels->setObject(engine::String::create(start), "menu");
    levels->setObject(engine::String::create(start), "garage");
    levels->setObject(engine::String::create(start + "vehicleFinishPoint flag=YES\nshape angle=0\n"), "0_2");
    levels->setObject(engine::String::create(start), "0_7");
    config->setObject(levels, "level");
    resources().write("kestro.aaa", KestroCrypto::encryptString(KestroDictionaryMaker::createPlistString(config)));
  }

  void loadWorld(int level, const char* world) {
    manager->setTerrainNumber(0);
    manager->setLevelNumber(level);
    manager->loadNewWorld(world);
  }
  void setBalanceControlType(int type) {
    manager->updatePlayerPreferenceNumber(NumberString(static_cast<long long>(type)), "balanceControlType");
  }
  KestroUserInput* input() const { return manager->getKestroUserInput(); }
  HUDFeedback* hud() const { return input()->getHudFeedback(); }
  engine::Node* hudBatchNode() const { return manager->getBatchSpriteSheets()->objectForKeyAs<engine::Node>("hudBatchNode"); }
  static bool shows(const engine::Sprite* sprite, const char* frame) {
    return sprite && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().findSpriteFrame(frame));
  }
  static engine::Vec2 centre(const engine::Rect& r) { return {r.getMidX(), r.getMidY()}; }
  engine::Size win() const { return engine::Director::getInstance().getWinSize(); }
};

}  // namespace kestro::test
