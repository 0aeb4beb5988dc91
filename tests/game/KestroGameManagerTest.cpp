/*
 * Runs a KestroGameManager on a tiny configuration and checks how it picks worlds, modes, trucks
 * and physics steps, and how it pauses and resumes. The fixture writes one property list in which
 * all worlds share the same short track, so what differs between them comes from the world's name
 * and the terrain and level numbers. Tests that load a race set the level number first and then
 * load the world, as the game's state is read back only after the load.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "data/PlistWriter.h"
#include "engine/base/String.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Image.h"
#include "engine/scene/TextureCache.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "support/GameTest.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

using engine::Dictionary;
using engine::String;

// A game with a small configuration in a temporary resource folder and a fresh player.
class KestroGameManagerTest : public kestro::test::GameTest {
protected:
  // Fills the resource folder before the manager reads it. The ground holds a single shape,
  // "slab", which is the one name the track script refers to.
  void writeConfiguration() override {
    auto* config = Dictionary::create();
    auto* ground = Dictionary::create();
    ground->setObject(boxShape(400, 40, 0), "slab");
    config->setObject(ground, "groundObjects");
    config->setObject(Dictionary::create(), "grp");
    // No vehicle is defined. The tests here still get a truck object and read its number, start
    // point, update count and pedals, but they don't touch its physics body; a test that needs the
    // body needs a fuller fixture.
    config->setObject(Dictionary::create(), "vehicles");
    auto* levels = Dictionary::create();
    const std::string track =
        "shape name=slab sprite=road.png scale=1,1 anchor=0,0 angle=0\nvsp\nshape angle=0\n"
        "vehicleFinishPoint\nshape angle=0\n";
    // The list follows the tests: 0_1 to 0_6 for the rotation of empty names, 0_4, 2_0 and menu as
    // next tracks, 0_8 as the bonus level. A test that loads another world has to add it here.
    for (const char* world :
         {"menu", "garage", "selectLocation", "0_1", "0_2", "0_3", "0_4", "0_5", "0_6", "0_8", "1_9", "2_0"})
      levels->setObject(String::create(track), world);
    config->setObject(levels, "level");
    resources().write("kestroUnencrypted.plist", PlistWriter::createPlistString(config));
    // One real sheet, for what the screens keep of it.
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    engine::Image::writePng((resources().path() / "hud2.png").string(), pixels.data(), 4, 4);
  }
};

TEST_F(KestroGameManagerTest, StartsInTheMainMenuWithItsLayersAndWorld) {
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu);
  EXPECT_EQ(manager->getCurrentWorldName(), "menu");
  EXPECT_TRUE(manager->getGameWorldLayer()->isVisible());
  EXPECT_FLOAT_EQ(manager->getGameWorldScale(), 0.2f);
  EXPECT_EQ(manager->getGameWorldLayer()->getLocalZOrder(), -50);
  ASSERT_NE(manager->getPlayersCharacter(), nullptr);
  EXPECT_EQ(manager->getPlayersCharacter()->getVehicleNumber(), 1);
  for (const char* key : {"groundBatchNode", "vehiclesBatchNode", "hudBatchNode", "hudBatchNode2"})
    EXPECT_NE(manager->getBatchSpriteSheets()->objectForKey(key), nullptr) << key;
  // The truck starts 300 above the first slab's end and, in the menu, 150 lower.
  const cpVect start = manager->getPlayersCharacter()->getStartPoint();
  // Going 20 back along a line that runs 400 across and 40 up costs 20 * 40 / 401.995 = 1.99 of
  // height, so the expected start is 40 - 1.99 + 300 - 150 = 188.01.
  EXPECT_NEAR(start.y, 40 - 20 * 40 / std::sqrt(400.0 * 400 + 40 * 40) + 300 - 150, 1e-3);
  EXPECT_GT(manager->getWorldSize().width, 0);
  EXPECT_TRUE(manager->getIsPhysicsStepEnabled());
}

TEST_F(KestroGameManagerTest, PhysicsStepIsClampedButModesSeeTheRawFrame) {
  struct Case {
    float dt, step;
  };
  // Both limits, 0.001 and 0.05, pass unchanged. A frame below the range gets the longest step,
  // not the shortest: 0.0009 becomes 0.05, and so does minus infinity. NaN has a case of its own
  // because comparisons with it are false, so a clamp written as two plain range checks would let
  // it through into the physics.
  for (const Case c : {Case{0.0009f, 0.05f}, Case{0.001f, 0.001f}, Case{0.05f, 0.05f}, Case{0.2f, 0.05f},
                       Case{0.016f, 0.016f}, Case{std::nanf(""), 0.05f}, Case{-INFINITY, 0.05f}})
    EXPECT_FLOAT_EQ(KestroGameManager::clampedPhysicsStep(c.dt), c.step) << c.dt;
  manager->loadNewWorld("garage");
  VehicleTruckPhysics* truck = manager->getPlayersCharacter();
  const int before = truck->getUpdateCount();
  // Each frame is four times the longest physics step, yet the count may rise by one a frame only:
  // the time that was cut off is not made up with extra updates.
  driver.runFrames(3, 0.2f);
  EXPECT_EQ(truck->getUpdateCount() - before, 3) << "one truck update per frame in the garage";
  EXPECT_TRUE(truck->getBrakeOn());
  EXPECT_FALSE(truck->getGasOn());
}

TEST_F(KestroGameManagerTest, PausingTwiceIsOnePauseAndResigningKeepsWhatThePlayerHad) {
  manager->setLevelNumber(2);
  manager->loadNewWorld("0_2");
  EXPECT_EQ(manager->getGameMode(), GameModeRace);
  KestroUserInput* input = manager->getKestroUserInput();
  manager->setGamePaused(true);
  // The second call must not stack: the single setGamePaused(false) below has to end the pause and
  // hide the menu.
  manager->setGamePaused(true);
  EXPECT_TRUE(manager->getIsGamePaused());
  EXPECT_TRUE(input->getIsPauseMenuShown());
  manager->setGamePaused(false);
  EXPECT_FALSE(input->getIsPauseMenuShown());

  // Resigning pauses a running race and shows the menu, so the manager has to remember whether the
  // player had paused already. The two rounds differ in that alone: the first comes back running,
  // the second stays paused.
  manager->gameApplicationWillResignActive();
  EXPECT_TRUE(input->getIsPauseMenuShown());
  manager->gameApplicationDidBecomeActive();
  EXPECT_FALSE(manager->getIsGamePaused()) << "a running race comes back running";
  EXPECT_FALSE(input->getIsPauseMenuShown());

  manager->setGamePaused(true);
  manager->gameApplicationWillResignActive();
  manager->gameApplicationDidBecomeActive();
  EXPECT_TRUE(manager->getIsGamePaused()) << "a paused race stays paused";
}

TEST_F(KestroGameManagerTest, WorldNamesChooseModesAndTheNextTrack) {
  struct Case {
    int terrain, level;
    const char* expected;
  };
  // Level 9 is the last of a terrain, so 1_9 leads to 2_0; after 2_9 no terrain follows and the
  // game returns to the menu. Within a terrain the level just goes up by one, 0_3 to 0_4.
  for (const Case c : {Case{1, 9, "2_0"}, Case{2, 9, "menu"}, Case{0, 3, "0_4"}}) {
    manager->setTerrainNumber(c.terrain);
    manager->setLevelNumber(c.level);
    manager->loadNextAvailableWorld();
    EXPECT_EQ(manager->getCurrentWorldName(), c.expected);
  }
  manager->setLevelNumber(8);
  manager->loadNewWorld("0_8");
  EXPECT_EQ(manager->getGameMode(), GameModeCashBonusRace);
  EXPECT_TRUE(manager->getIsCashBonusLevel());
  // Races drop the hud2 sheet, its picture too, so that its memory goes.
  auto& textures = engine::TextureCache::getInstance();
  EXPECT_EQ(manager->getBatchSpriteSheets()->objectForKey("hudBatchNode2"), nullptr);
  // The cache is asked as well as the sheet dictionary, since a texture still held by the cache
  // would keep its memory though the batch node is gone.
  EXPECT_EQ(textures.getTextureForKey("hud2.png"), nullptr);
  manager->loadNewWorld("garage");
  // The sheet is looked at after both loads, so this does not say which of the two worlds brings
  // it back.
  manager->loadNewWorld("selectLocation");
  EXPECT_NE(manager->getBatchSpriteSheets()->objectForKey("hudBatchNode2"), nullptr);
  EXPECT_NE(textures.getTextureForKey("hud2.png"), nullptr);
  // A normal race straight after a bonus level and the menus: the bonus flag and mode must be set
  // anew by each load and not stick.
  manager->setLevelNumber(6);
  manager->loadNewWorld("0_6");
  EXPECT_EQ(manager->getGameMode(), GameModeRace);
  EXPECT_FALSE(manager->getIsCashBonusLevel());
}

TEST_F(KestroGameManagerTest, EmptyNamesRotateThroughSixMenuWorlds) {
  std::vector<std::string> names;
  // Seven loads for six worlds, so the last one shows the wrap back to 0_1.
  for (int i = 0; i < 7; ++i) {
    manager->loadNewWorld("");
    names.push_back(manager->getCurrentWorldName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"0_1", "0_2", "0_3", "0_4", "0_5", "0_6", "0_1"}));
}

TEST_F(KestroGameManagerTest, TrucksComeInOrderAndWrap) {
  manager->setSelectedTruckNumber(8);
  // With -1 the manager picks the truck after the selected one; 8 is the last, so the choice wraps
  // to 1.
  manager->loadNewTruck(-1);
  EXPECT_EQ(manager->getSelectedTruckNumber(), 1);
  EXPECT_EQ(manager->getPlayersCharacter()->getVehicleNumber(), 1);
  EXPECT_EQ(manager->getChildByName("mainTruck"), manager->getPlayersCharacter()) << "one player truck in the scene";
  std::size_t trucks = 0;
  // A lookup by name yields one child even if the replaced truck were still in the scene, so the
  // trucks are counted by type.
  for (const auto& child : manager->getChildren())
    if (dynamic_cast<VehicleTruckPhysics*>(child.get())) ++trucks;
  EXPECT_EQ(trucks, 1u);
}

TEST_F(KestroGameManagerTest, RandomRangeIncludesBothEnds) {
  EXPECT_EQ(manager->getRandWithMinandMax(3, 3), 3);
  int counts[2] = {0, 0};
  for (int i = 0; i < 2000; ++i) ++counts[manager->getRandWithMinandMax(0, 1)];
  // A fair choice gives each end about 1000 of 2000 draws with a standard deviation near 22, so
  // 850 is more than six deviations away: chance will not fail this, while a range that left out
  // one end would score 0.
  EXPECT_GT(counts[0], 850);
  EXPECT_GT(counts[1], 850);
}

}  // namespace
