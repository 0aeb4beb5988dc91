/*
 * Plays races frame by frame on a flat track and checks what the player sees, earns and keeps,
 * from the start lights to the results, along with crashes, boosts and the camera. startRace loads
 * track 0_2 and takes hold of its truck; holdGas presses the gas pad, which has a position only
 * once the light is green, so a test has to run the driver for nearly two seconds between the two.
 * Nothing happens without the driver: effects that come later, such as keeping the run three
 * seconds after the finish, show up only when those frames are stepped. A second fixture adds a
 * cash-bonus level to the same worlds.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/KestroCrypto.h"
#include "data/PlistWriter.h"
#include "data/TextUtility.h"
#include "engine/base/String.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "engine/platform/TouchPadMapping.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/RaceRules.h"
#include "ghost/RunFile.h"
#include "ghost/VehicleGhostData.h"
#include "hud/HUDFeedback.h"
#include "menus/FinishLineStats.h"
#include "menus/KestroMenu.h"
#include "physics/Units.h"
#include "support/FlatTrackGameTest.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

using engine::Dictionary;
using engine::String;

constexpr float kFrame = 1.0f / 60.0f;

class RaceFlowTest : public kestro::test::FlatTrackGameTest {
protected:
  // Numbers first, then the load, then the truck: the pointer is taken after loading so that it is
  // the truck of this race. The helper returns void because the ASSERT macros leave a function
  // with a plain return.
  void startRace() {
    manager->setTerrainNumber(0);
    manager->setLevelNumber(2);
    manager->loadNewWorld("0_2");
    ASSERT_EQ(manager->getGameMode(), GameModeRace);
    truck = manager->getPlayersCharacter();
    ASSERT_NE(truck->getVehicleBody(), nullptr) << "the fixture truck is built";
  }
  void holdGas() {
    const auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas);
    ASSERT_TRUE(gas.has_value()) << "the pads are live after the green light";
    // The touch is not lifted in these tests, so the gas stays pressed past the finish. That is
    // what gives the later check of getGasOn its meaning: it is the game that takes the gas away.
    driver.touchBegan(7, *gas);
  }
  // Looked up from the manager at each call, so no pointer into the interface is kept across a
  // world load.
  KestroRaceTimer* timer() { return manager->getKestroUserInput()->getHudFeedback()->getRaceTimer(); }
  KestroMenu* menu() { return manager->getKestroUserInput()->getKestroMenu(); }

  VehicleTruckPhysics* truck = nullptr;
};

TEST_F(RaceFlowTest, StartLightsCountDownToTheGreenThenThePadsAndTheTimerStart) {
  startRace();
  KestroGround* ground = manager->getKestroGround();
  ASSERT_NE(ground->getGreenLight(), nullptr);
  EXPECT_TRUE(ground->getRedLight1()->isVisible());
  EXPECT_FALSE(ground->getRedLight2()->isVisible());
  EXPECT_FALSE(engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas).has_value())
      << "no driving before green";
  driver.runFor(0.6, kFrame);
  EXPECT_TRUE(ground->getRedLight2()->isVisible());
  driver.runFor(0.6, kFrame);
  EXPECT_TRUE(ground->getRedLight3()->isVisible());
  EXPECT_FALSE(timer()->isRaceTimerRunning());
  // The checks fall at 0.6, 1.2 and 1.85 s after the load: second red, third red, green. The waits
  // of 1.9 and 2.0 s in other tests rest on this timing.
  driver.runFor(0.65, kFrame);
  EXPECT_TRUE(ground->getGreenLight()->isVisible());
  EXPECT_TRUE(timer()->isRaceTimerRunning());
  EXPECT_TRUE(engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas).has_value());
}

TEST_F(RaceFlowTest, AScriptedRunFinishesWithItsResultsAndKeepsTheFirstGhost) {
  // Seeds the front flips alone. The flat road adds none, so the results must show 1,234 for all
  // time beside 0 for this track, and back flips stay 0.
  manager->getKestroPlayerStats()->submitScore(1234, "frontFlipCount", 0, true);
  std::string keptWorld, keptRun;
  // The lambda holds references to two locals of this test, so the listener is emptied again
  // before they go out of scope.
  manager->setKeptRunListener([&](const std::string& world, const std::string& run) {
    keptWorld = world;
    keptRun = run;
  });
  startRace();
  driver.runFor(1.9, kFrame);
  holdGas();
  // Gives up after 1800 frames, 30 seconds of game time, so a truck that gets stuck fails the next
  // assertion instead of looping for ever.
  for (int frame = 0; frame < 60 * 30 && !manager->getIsRaceComplete(); ++frame) driver.step(kFrame);
  ASSERT_TRUE(manager->getIsRaceComplete()) << "chassis at " << cpBodyGetPosition(truck->getVehicleBody()).x;
  EXPECT_TRUE(truck->getIsFinishedRace());
  EXPECT_FALSE(truck->getGasOn()) << "the truck is braked behind the finish";
  EXPECT_TRUE(menu()->getIsFinishLineStatsShown());
  FinishLineStats* stats = menu()->getFinishLineStats();
  ASSERT_NE(stats, nullptr);
  EXPECT_TRUE(stats->getStar2()->isVisible() && !stats->getStar3()->isVisible())
      << "one star for finishing, one for beating a computer that never finished";
  EXPECT_EQ(stats->getTotalRaces()->getString(), "1");
  EXPECT_EQ(stats->getTrackFrontFlips()->getString(), "0") << "no flips on a flat road";
  EXPECT_EQ(stats->getTotalFrontFlips()->getString(), "1,234") << "the all-time count in the cash form";
  EXPECT_EQ(stats->getTotalBackFlips()->getString(), "0");
  EXPECT_EQ(manager->getLastRaceCashEarned(), RaceRules::kFinishCash + RaceRules::kBeatComputerCash);
  EXPECT_EQ(stats->getMoneyEarnedThisTrack()->getString(), "$55,000");
  EXPECT_GT(manager->getPlayerTrackTime(), 0.5);
  // The cast cuts the fraction off: a time of 8.3478 s counts as 8347 ms, is shown as "8.35" and
  // is stored as 8.347. The stored score is compared to within 1e-9, so rounding up to 8.348 would
  // fail.
  const int ms = static_cast<int>(manager->getPlayerTrackTime() * 1000);
  EXPECT_EQ(stats->getMyTrackTime()->getString(), TextUtility::stringWithFormat("%.2f", ms * 0.001))
      << "whole milliseconds";
  KestroPlayerStats* player = manager->getKestroPlayerStats();
  EXPECT_EQ(player->getStarCountForWorldNamed("0_2"), 2);
  // The player starts with no money, so the balance equals what this one race earned.
  EXPECT_EQ(player->getVirtualCurrencyBalance(), RaceRules::kFinishCash + RaceRules::kBeatComputerCash);
  EXPECT_NEAR(player->getScoreForWorldNamed("0_2"), ms * 0.001, 1e-9) << "the first time is the best time";
  EXPECT_TRUE(std::filesystem::exists(engine::FileUtils::getInstance().getWritablePath() +
                                      "TrundlewindPlayerData/KestroGameStats"));

  EXPECT_TRUE(truck->getGhostRecorder()->getIsRecording()) << "the run is still being recorded";
  // The recorder outlasts the finish by three seconds, and the listener's run is looked at after
  // that; the 0.1 s covers the step in which the delay runs out.
  driver.runFor(3.1, kFrame);
  EXPECT_FALSE(truck->getGhostRecorder()->getIsRecording()) << "three seconds later the run is kept (no ghost yet)";
  EXPECT_EQ(keptWorld, "0_2") << "the kept run goes to whoever listens (a leaderboard client)";
  RunFile kept;
  std::string problem;
  EXPECT_TRUE(RunFile::decode(keptRun, kept, problem)) << problem;
  EXPECT_TRUE(kept.finished);
  manager->setKeptRunListener({});

  // Meanwhile the camera panned to the script's destination, 600 past the finish.
  const engine::Vec2 destination = manager->getCameraFinishDestination();
  const cpVect finish = manager->getKestroPhysics()->getVehicleFinishPoint();
  EXPECT_NEAR(destination.x, finish.x + 600, 1e-3);
  // The pan eases towards its target, so being within 100 on each axis is enough here; an exact
  // match is not asked for.
  EXPECT_LE(std::fabs(manager->getCameraFocus().x - destination.x), 100.0f);
  EXPECT_LE(std::fabs(manager->getCameraFocus().y - destination.y), 100.0f);
}

TEST_F(RaceFlowTest, ACrashShowsTheCrashPanelAndStopsTheTrackTime) {
  startRace();
  driver.runFor(2.0, kFrame);
  // Health is set to zero directly, so no collision has to be staged. The explosion, the crash
  // flag and the panel are checked after half a second of frames, as the game acts on the health
  // while it steps.
  truck->setVehicleHealthToPercent(0);
  driver.runFor(0.5, kFrame);
  EXPECT_TRUE(truck->getIsVehicleExploded());
  EXPECT_TRUE(manager->getIsVehicleCrashed());
  EXPECT_TRUE(menu()->getIsCrashPanelShown());
  // The clock keeps running for the opponents; the player's track time stopped at the crash.
  const double trackTime = timer()->getVehicleTrackTime();
  driver.runFor(1.0, kFrame);
  EXPECT_EQ(timer()->getVehicleTrackTime(), trackTime);
  // The light is green by 1.85 s, so a clock still running at 3.5 s would show at least 1.65;
  // staying below 1.0 means the time stopped around the crash at 2.0 s.
  EXPECT_LT(trackTime, 1.0);
}

TEST_F(RaceFlowTest, APauseTakesNothingOffABoost) {
  startRace();
  driver.runFor(1.0, kFrame);
  VehicleTruckPhysics* racer = manager->getPlayersCharacter();
  // The boost lasts 1.0 s of racing time. Half a second passes before the pause, the three paused
  // seconds count for nothing, 0.4 s more makes 0.9 and it is still active, and another 0.2 s
  // makes 1.1 and it has ended.
  racer->applySpeedBoostPercentageforDuration(1.3f, 1.0f);
  driver.runFor(0.5, kFrame);
  manager->setGamePaused(true);
  driver.runFor(3.0, kFrame);
  manager->setGamePaused(false);
  EXPECT_TRUE(racer->getIsSpeedBoostActive()) << "the pause took the rest of the boost";
  driver.runFor(0.4, kFrame);
  EXPECT_TRUE(racer->getIsSpeedBoostActive());
  driver.runFor(0.2, kFrame);
  EXPECT_FALSE(racer->getIsSpeedBoostActive()) << "a second of racing in all";
}

TEST(CameraSpeedZoom, TopSpeedZoomsOutAsFarAsBeforeTheWorldWasScaled) {
  // Units a frame in the world the zoom was set for: 5 and slower stays in, 22 (the fastest truck
  // then) reaches 0.68, 30 the widest; this world moves units::kSpeedScale times farther.
  const struct {
    double unscaled;
    // The three targets lie on a straight line from 5 to 30: (22 - 5) / (30 - 5) = 0.68.
    float target;
  } cases[] = {{5, 0.0f}, {22, 0.68f}, {30, 1.0f}};
  for (const auto& c : cases)
    EXPECT_NEAR(KestroGameManager::speedZoomTarget(static_cast<float>(c.unscaled * units::kSpeedScale)), c.target, 1e-5)
        << c.unscaled;
}

TEST_F(RaceFlowTest, TheCameraFollowsInRacesAndStandsStillInTheGarage) {
  manager->loadNewWorld("garage");
  driver.runFrames(3, kFrame);
  const cpVect start = manager->getKestroPhysics()->getVehicleStartPoint();
  const engine::Size win = engine::Director::getInstance().getWinSize();
  EXPECT_FLOAT_EQ(manager->getGameWorldScale(), 1.0f);
  // The start point sits mid-screen, 0.35 of the height plus 300 above the bottom.
  const engine::Vec2 onScreen =
      manager->getGameWorldLayer()->convertToWorldSpace({static_cast<float>(start.x), static_cast<float>(start.y)});
  EXPECT_NEAR(onScreen.x, win.width / 2, 0.01);
  EXPECT_NEAR(onScreen.y, win.height * 0.35f + 300, 0.01);

  startRace();
  driver.runFor(1.0, kFrame);  // the truck drops onto the track and settles at the lights
  // Windows narrower than 700 shrink the allowed scale by the square of their share: at a width of
  // 480, f is 0.686 and the range 0.24 to 0.36 becomes about 0.113 to 0.169. From 700 upwards f
  // stays 1.
  const float f = std::min(1.0f, win.width / 700.0f);
  EXPECT_GE(manager->getGameWorldScale(), 0.24f * f * f - 1e-4f);
  EXPECT_LE(manager->getGameWorldScale(), 0.36f * f * f + 1e-4f);
  const float zoom = manager->getCameraSpeedZoom();
  driver.runFrames(30, kFrame);
  // The zoom falls by one fixed step a frame and stops at 0, hence the max. No pad is touched, so
  // the truck stands still for all 30 frames.
  EXPECT_NEAR(manager->getCameraSpeedZoom(), std::max(0.0, zoom - 30 * KestroGameManager::kSpeedZoomStep), 1e-4)
      << "standing still zooms back in";
}

}  // namespace

// A cash-bonus level whose script sets the prize.
class CashBonusFlowTest : public kestro::test::FlatTrackGameTest {
protected:
  // Appends to the base worlds, so the normal tracks remain. The prize of 75000 is in the script
  // and has to agree with the amounts the test expects.
  std::vector<std::pair<std::string, std::string>> worlds() const override {
    auto all = FlatTrackGameTest::worlds();
    all.emplace_back("0_7", trackStart() + "cashBonusLevel count=1 amount=75000\nshape angle=0\nshape angle=0\n");
    return all;
  }
};

TEST_F(CashBonusFlowTest, AFoundBankPaysTheLevelsPrizeEvenAfterARetry) {
  // The second round loads the same level again in the same game, so whatever marks the bank as
  // found must be cleared by the load, or the retry would pay nothing.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // Read afresh in each round, so the check is for one prize per attempt and not for a running
    // total.
    const long long before = manager->getKestroPlayerStats()->getVirtualCurrencyBalance();
    manager->setTerrainNumber(0);
    manager->setLevelNumber(7);
    manager->loadNewWorld("0_7");  // the second time: what retry does
    ASSERT_EQ(manager->getGameMode(), GameModeCashBonusRace);
    driver.runFor(0.5, kFrame);
    // Reports the bank directly instead of driving to it. Zero flips add nothing, so the score is
    // the bare 75000 and the balance rises by just that.
    manager->onBankFound();
    EXPECT_EQ(manager->getLastRaceCashEarned(), RaceRules::scoreCashBonus(75000, 0)) << "no flips at the start";
    EXPECT_EQ(manager->getKestroPlayerStats()->getVirtualCurrencyBalance(), before + 75000);
  }
}
