#include <gtest/gtest.h>

#include <cmath>

#include "app/ReplayMode.h"
#include "data/WritableFolder.h"
#include "engine/platform/Director.h"
#include "engine/platform/TouchPadMapping.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "ghost/VehicleGhostData.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroRaceTimer.h"
#include "menus/KestroMenu.h"
#include "menus/MenuRacingPause.h"
#include "menus/SoundMenuItem.h"
#include "support/FlatTrackGameTest.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "vehicle/VehicleTruckSprite.h"

namespace {

using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;

class ReplayModeTest : public kestro::test::FlatTrackGameTest {
protected:
  ReplayModeTest() {
    cameraFinishOffsetX = 900;
    slabsAfterFinish = 3;
  }
  KestroRaceTimer* raceTimer() const { return manager->getKestroUserInput()->getHudFeedback()->getRaceTimer(); }
  void loadRace() {
    manager->setTerrainNumber(0);
    manager->setLevelNumber(2);
    manager->loadNewWorld("0_2");
    driver.step(kFrame);
  }
  // A race driven to the finish with the gas held: the game keeps it as the player's best.
  std::string raceAndKeepTheRun() {
    loadRace();
    driver.runFor(1.9, kFrame);
    const auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas);
    driver.touchBegan(7, *gas);
    for (int frame = 0; frame < 60 * 30 && !manager->getIsRaceComplete(); ++frame) driver.step(kFrame);
    driver.touchEnded(7, *gas);
    EXPECT_TRUE(manager->getIsRaceComplete());
    driver.runFor(3.5, kFrame);
    return WritableFolder::getWritablePath() + "0_2-10";
  }
  // Where the file has the truck between its wheels at a race time.
  static Vec2 filePose(const std::string& path, double raceTime) {
    std::string bytes;
    engine::FileUtils::readWholeFile(path, bytes);
    VehicleGhostData ghost;
    EXPECT_TRUE(ghost.loadVehicleDataFromBytes(bytes, path));
    const VehicleGhostRecord pose = ghost.getVehicleDataForNextFrame(raceTime);
    return (pose.frontWheelPosition + pose.rearWheelPosition) * 0.5f;
  }
};

// The player's kept best played back: the truck where the file has it at the HUD's time, the
// camera on it, the parked truck unseen, pause holding it, a retry starting it again.
TEST_F(ReplayModeTest, PlaysTheKeptRunByTheRaceClockWithTheCameraOnIt) {
  const std::string kept = raceAndKeepTheRun();
  ASSERT_TRUE(std::filesystem::exists(kept));
  KestroOptions options;
  options.replay = kept;
  std::unique_ptr<ReplayMode> replay = ReplayMode::prepare(options);
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->getWorld(), "0_2");
  replay->start();
  ReplayFollower* follower = replay->getFollower();
  ASSERT_NE(follower, nullptr);
  driver.runFor(1.9, kFrame);  // the start lights
  VehicleTruckPhysics* parked = manager->getPlayersCharacter();
  ASSERT_NE(parked, nullptr);
  const float parkedAt = KestroGameManager::chassisPosition(parked).x;
  driver.runFor(1.0, kFrame);  // well before the run's end at the finish line

  const double raceTime = raceTimer()->getRaceDuration();
  ASSERT_GT(raceTime, 1.0);
  EXPECT_DOUBLE_EQ(follower->getReplayTime(), raceTime);
  const Vec2 expected = filePose(kept, raceTime);
  EXPECT_NEAR(follower->getFocus().x, expected.x, 1.0);
  EXPECT_NEAR(follower->getFocus().y, expected.y, 1.0);
  EXPECT_GT(follower->getFocus().x, parkedAt + 100) << "the run drives off";
  EXPECT_NEAR(KestroGameManager::chassisPosition(parked).x, parkedAt, 5.0) << "the player's truck stays parked";
  EXPECT_FALSE(parked->getVehicleSprites()->getVehicleSprite()->isVisible());
  EXPECT_FALSE(manager->getKestroUserInput()->getTouchPadsEnabled());

  // The camera: the replayed truck sits at the same place of the view, however far it drove.
  const engine::Size win = engine::Director::getInstance().getWinSize();
  engine::Node* layer = manager->getGameWorldLayer();
  const Vec2 onScreen = layer->getPosition() + follower->getFocus() * layer->getScale();
  EXPECT_NEAR(onScreen.x, win.width * 0.4f, 1.0);
  EXPECT_NEAR(onScreen.y, win.height * 0.45f, 1.0);

  // Paused: the clock, the truck and the view hold.
  manager->setGamePaused(true);
  const Vec2 pausedAt = follower->getFocus();
  driver.runFor(1.0, kFrame);
  EXPECT_DOUBLE_EQ(follower->getReplayTime(), raceTime);
  EXPECT_EQ(follower->getFocus(), pausedAt);
  manager->setGamePaused(false);
  driver.runFor(0.5, kFrame);
  EXPECT_GT(follower->getReplayTime(), raceTime);
  EXPECT_GT(follower->getFocus().x, pausedAt.x);

  // A retry from the pause menu loads the world again: the run starts over with it.
  const float before = follower->getFocus().x;
  loadRace();
  driver.runFor(1.0, kFrame);
  EXPECT_LT(follower->getFocus().x, before - 100);
  EXPECT_NEAR(follower->getFocus().x, filePose(kept, 0).x, 1.0);
}

// Past its finish the run stops with the clock at its time, then offers retry and the menu.
TEST_F(ReplayModeTest, ARunEndsAtItsFinishAndOffersRetryAndMenu) {
  const std::string kept = raceAndKeepTheRun();
  const double finishTime = manager->getPlayerTrackTime();
  KestroOptions options;
  options.replay = kept;
  std::unique_ptr<ReplayMode> replay = ReplayMode::prepare(options);
  ASSERT_NE(replay, nullptr);
  replay->start();
  ReplayFollower* follower = replay->getFollower();
  ASSERT_NE(follower, nullptr);
  KestroMenu* menu = manager->getKestroUserInput()->getKestroMenu();
  driver.runFor(1.9, kFrame);
  for (int frame = 0; frame < 60 * 30 && !follower->getIsEnded(); ++frame) driver.step(kFrame);
  ASSERT_TRUE(follower->getIsEnded());
  const std::string shown = raceTimer()->getRaceTimerAtlas()->getString();
  const Vec2 end = follower->getFocus();
  EXPECT_FALSE(menu->getIsCrashPanelShown()) << "the end is shown first";
  driver.runFor(1.5, kFrame);
  EXPECT_EQ(raceTimer()->getRaceTimerAtlas()->getString(), shown) << "the clock stands";
  EXPECT_NEAR(std::stod(shown), finishTime, 0.011);
  EXPECT_EQ(follower->getFocus(), end) << "the truck stands at the run's end";
  ASSERT_TRUE(menu->getIsCrashPanelShown());
  MenuRacingPause* panel = menu->getRacingPauseMenu();
  ASSERT_NE(panel->getCrashTitle(), nullptr);
  EXPECT_EQ(panel->getCrashTitle()->getString(), "Finished");
  EXPECT_EQ(panel->getSmoke(), nullptr) << "nothing was wrecked";
  for (const char* offered : {"redo", "menu"})
    EXPECT_TRUE(SoundMenuItem::getNode(offered, panel->getButtons())->isVisible()) << offered;

  // Retry: the run from the start again.
  panel->allButtonsCallback(SoundMenuItem::getSoundMenuItemByName("redo", panel->getButtons()));
  driver.runFor(2.5, kFrame);
  EXPECT_FALSE(follower->getIsEnded());
  EXPECT_FALSE(menu->getIsCrashPanelShown());
  EXPECT_GT(follower->getReplayTime(), 0.0);
}

}  // namespace
