// Several races in one process, as a player plays them: nothing of one race may leak into the next.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "data/PlistWriter.h"
#include "data/TextUtility.h"
#include "data/WritableFolder.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "engine/platform/TouchPadMapping.h"
#include "game/KestroApplication.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/RaceRules.h"
#include "ghost/VehicleGhostData.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroNotice.h"
#include "menus/FinishLineStats.h"
#include "menus/KestroMenu.h"
#include "menus/MenuGarage.h"
#include "menus/MenuLocalRecords.h"
#include "menus/SoundMenuItem.h"
#include "player/KestroPlayerDataManager.h"
#include "support/FlatTrackGameTest.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "vehicle/VehicleTruckSprite.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A finish without treasure or flips on a track whose computer is slower.
constexpr long long kFinishBeatingTheComputer = RaceRules::kFinishCash + RaceRules::kBeatComputerCash;
constexpr int kGasFinger = 7;

class SessionRaceTest : public kestro::test::FlatTrackGameTest {
protected:
  // The fixture's values are set in the constructor, which gtest runs before SetUp, so they are in
  // place by the time the fixture is set up for each test.
  SessionRaceTest() {
    cameraFinishOffsetX = 900;
    slabsAfterFinish = 3;
  }
  // Beside the race 0_2: 0_4 has its finish behind the start, 0_5 none at all.
  std::vector<std::pair<std::string, std::string>> worlds() const override {
    // The base list is extended, not replaced, because most tests here race on 0_2, which is not
    // added below.
    auto all = FlatTrackGameTest::worlds();
    const std::string slab = "shape name=slab sprite=roadFlat.png scale=1,1 anchor=0,0 angle=0\n";
    // The cursor goes on 400 to the right after the finish point is placed and before vsp, so the
    // finish lies 400 units behind vsp. The road is laid last, to the right of both.
    all.emplace_back("0_4", slab +
                                "move by=-900,0\nvehicleFinishPoint\nmove by=400,0\nvsp\n"
                                "startLightAssembly at=-200,0\nmove by=500,0\nshape angle=0\nshape angle=0\n");
    all.emplace_back("0_5", trackStart() + "shape angle=0\nshape angle=0\nshape angle=0\n");
    return all;
  }

  void startRace(int level) {
    manager->setTerrainNumber(0);
    manager->setLevelNumber(level);
    manager->loadNewWorld(TextUtility::stringWithFormat("0_%d", level));
    ASSERT_EQ(manager->getGameMode(), GameModeRace);
    ASSERT_EQ(manager->getCurrentWorldName(), TextUtility::stringWithFormat("0_%d", level));
  }
  // Waits out the lights for `wait` seconds, then holds the gas until the finish (or `limit` s).
  void driveToFinish(double wait = 1.9, double limit = 30) {
    driver.runFor(wait, kFrame);
    const auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas);
    ASSERT_TRUE(gas.has_value()) << "the pads are live after the green light";
    driver.touchBegan(kGasFinger, *gas);
    for (int frame = 0; frame < 60 * limit && !manager->getIsRaceComplete(); ++frame) driver.step(kFrame);
    driver.touchEnded(kGasFinger, *gas);
  }
  KestroMenu* menu() { return manager->getKestroUserInput()->getKestroMenu(); }
  KestroRaceTimer* timer() { return manager->getKestroUserInput()->getHudFeedback()->getRaceTimer(); }
  // What a fresh start of the game would read from the player's file.
  static long long balanceOnFile() {
    KestroPlayerDataManager stored;
    stored.loadPlayerDataForPlayer("Anonymous");
    return stored.getVirtualCurrencyBalance("Anonymous");
  }
};

TEST_F(SessionRaceTest, EveryFinishedRaceShowsItsResultsPaysAndSaves) {
  for (int race = 1; race <= 3; ++race) {
    SCOPED_TRACE(race);
    startRace(2);
    EXPECT_FALSE(menu()->getIsFinishLineStatsShown());
    driveToFinish();
    ASSERT_TRUE(manager->getIsRaceComplete());
    driver.runFor(0.1, kFrame);
    EXPECT_TRUE(menu()->getIsFinishLineStatsShown()) << "the results panel comes up";
    ASSERT_NE(menu()->getFinishLineStats(), nullptr);
    EXPECT_EQ(menu()->getFinishLineStats()->getTotalRaces()->getString(), std::to_string(race));
    EXPECT_EQ(manager->getLastRaceCashEarned(), kFinishBeatingTheComputer);
    EXPECT_EQ(manager->getKestroPlayerStats()->getVirtualCurrencyBalance(), kFinishBeatingTheComputer * race);
    EXPECT_EQ(balanceOnFile(), kFinishBeatingTheComputer * race) << "and the progress is on file";
    driver.runFor(3.1, kFrame);
  }
  // The last race is not stuck at its end: its buttons lead on, and the next race can be paused.
  startRace(2);
  driver.runFor(2.0, kFrame);
  manager->setGamePaused(true);
  EXPECT_TRUE(menu()->getIsPauseMenuShown());
  manager->setGamePaused(false);
}

TEST_F(SessionRaceTest, EveryCrashShowsTheCrashPanelAndStopsTheTrackTime) {
  // The second round shows that the crash panel of the first is gone after a reload and that a new
  // crash brings it back.
  for (int race = 1; race <= 2; ++race) {
    SCOPED_TRACE(race);
    startRace(2);
    EXPECT_FALSE(menu()->getIsCrashPanelShown());
    driver.runFor(2.2, kFrame);
    // The crash is caused by taking the health away directly, which needs no obstacle on the flat
    // track. The half second after it gives the game frames in which to react.
    manager->getPlayersCharacter()->setVehicleHealthToPercent(0);
    driver.runFor(0.5, kFrame);
    ASSERT_TRUE(manager->getIsVehicleCrashed());
    EXPECT_TRUE(menu()->getIsCrashPanelShown());
    const double trackTime = timer()->getVehicleTrackTime();
    driver.runFor(1.0, kFrame);
    // The times are compared exactly on purpose: a stopped clock returns the same number, while a
    // single further frame would add about 0.017 s.
    EXPECT_EQ(timer()->getVehicleTrackTime(), trackTime) << "the track time stopped at the crash";
  }
}

TEST_F(SessionRaceTest, TheTreasureIsPaidOnlyInTheRaceItWasFoundIn) {
  startRace(2);
  driver.runFor(2.0, kFrame);
  manager->setFoundTreasure();  // what the treasure pickup does
  EXPECT_TRUE(manager->getTreasureFoundFirstTime());
  driveToFinish(0);
  driver.runFor(0.1, kFrame);
  EXPECT_EQ(manager->getLastRaceCashEarned(), RaceRules::kFirstTreasureFinishCash + RaceRules::kBeatComputerCash);

  startRace(2);
  EXPECT_FALSE(manager->getTreasureFoundFirstTime());
  driveToFinish();
  driver.runFor(0.1, kFrame);
  EXPECT_EQ(manager->getLastRaceCashEarned(), kFinishBeatingTheComputer);
  EXPECT_EQ(manager->getKestroPlayerStats()->getVirtualCurrencyBalance(), 185000);
}

// A treasure taken in a race that is not finished stays where it was: still to be found, and
// paid by the race that finishes with it.
TEST_F(SessionRaceTest, ATreasureCountsAsFoundOnlyWhenItsRaceIsFinished) {
  KestroPlayerStats* player = manager->getKestroPlayerStats();
  const auto foundOnFile = [] {
    KestroPlayerDataManager stored;
    stored.loadPlayerDataForPlayer("Anonymous");
    KestroPlayerAchievementData data;
    return stored.getAchievement("Anonymous", "treasure3", data);
  };
  startRace(2);
  driver.runFor(2.0, kFrame);
  manager->setFoundTreasure();
  EXPECT_FALSE(player->isTreasureFoundForCurrentLevel()) << "taken, not yet found";
  manager->getPlayersCharacter()->setVehicleHealthToPercent(0);
  driver.runFor(0.5, kFrame);
  ASSERT_TRUE(menu()->getIsCrashPanelShown());
  EXPECT_FALSE(player->isTreasureFoundForCurrentLevel()) << "a crash loses it back to the track";

  startRace(2);
  driver.runFor(2.0, kFrame);
  manager->setFoundTreasure();
  startRace(2);  // left by a retry
  EXPECT_FALSE(player->isTreasureFoundForCurrentLevel());
  EXPECT_FALSE(foundOnFile());

  driver.runFor(2.0, kFrame);
  manager->setFoundTreasure();
  driveToFinish(0);
  ASSERT_TRUE(manager->getIsRaceComplete());
  EXPECT_TRUE(player->isTreasureFoundForCurrentLevel());
  EXPECT_TRUE(foundOnFile());
  EXPECT_EQ(manager->getLastRaceCashEarned(), RaceRules::kFirstTreasureFinishCash + RaceRules::kBeatComputerCash)
      << "and paid, with the computer beaten";
  EXPECT_EQ(menu()->getFinishLineStats()->getFoundHiddenTreasure()->getString(), "Yes");
  EXPECT_TRUE(menu()->getFinishLineStats()->getStar3()->isVisible());
}

// The results tell the race as it was: the time, the player's best after it, and whether it is new.
TEST_F(SessionRaceTest, TheResultsShowTheBestAfterTheRaceAndSayWhenItIsNew) {
  struct Race {
    double wait;  // at the green light before the gas
    bool newBest;
  };
  // A first finish, a slower one, then the fastest; the ghost of the first is then behind.
  const Race races[] = {{2.6, true}, {3.2, false}, {1.9, true}};
  double best = 0;
  for (const Race& race : races) {
    SCOPED_TRACE(race.wait);
    startRace(2);
    driveToFinish(race.wait);
    ASSERT_TRUE(manager->getIsRaceComplete());
    const double raced = RaceRules::wholeMilliseconds(manager->getPlayerTrackTime()) * 0.001;
    if (race.newBest) best = raced;
    driver.runFor(1.5, kFrame);  // a ghost behind the player crosses meanwhile
    FinishLineStats* stats = menu()->getFinishLineStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->getMyTrackTime()->getString(), TextUtility::stringWithFormat("%.2f", raced));
    EXPECT_EQ(stats->getMyBestTrackTime()->getString(), TextUtility::stringWithFormat("%.2f", best));
    ASSERT_NE(stats->getNewBestLabel(), nullptr);
    EXPECT_EQ(stats->getNewBestLabel()->isVisible(), race.newBest);
    EXPECT_EQ(stats->getNewBestLabel()->getString(), "New best!");
    driver.runFor(2.0, kFrame);
  }
}

// The rival's time and whether this race beat it: the computer here drives the player's first run.
TEST_F(SessionRaceTest, TheResultsSayWhetherTheRivalWasBeaten) {
  startRace(2);
  driveToFinish(2.5);
  ASSERT_TRUE(manager->getIsRaceComplete());
  driver.runFor(3.5, kFrame);  // kept as the ghost
  std::string run;
  ASSERT_TRUE(engine::FileUtils::readWholeFile(WritableFolder::getWritablePath() + "0_2-10", run));
  ASSERT_TRUE(WritableFolder::writeDataToFile(run, "comp-0_2-10"));
  const double rival = RaceRules::wholeMilliseconds(manager->getPlayerTrackTime()) * 0.001;
  const std::string rivalTime = TextUtility::stringWithFormat("%.2f", rival);

  const struct {
    double wait;
    const char* verdict;
    const char* timeAtFinish;  // the rival still on the road has no time yet
  } races[] = {{3.0, "faster", rivalTime.c_str()}, {1.9, "beaten", "-"}};
  for (const auto& race : races) {
    SCOPED_TRACE(race.verdict);
    startRace(2);
    driveToFinish(race.wait);
    ASSERT_TRUE(manager->getIsRaceComplete());
    FinishLineStats* stats = menu()->getFinishLineStats();
    EXPECT_EQ(stats->getComputerTrackTime()->getString(), race.timeAtFinish);
    ASSERT_NE(stats->getRivalVerdict(), nullptr);
    EXPECT_TRUE(stats->getRivalVerdict()->isVisible());
    EXPECT_EQ(stats->getRivalVerdict()->getString(), race.verdict);
    driver.runFor(2.0, kFrame);
    EXPECT_EQ(stats->getComputerTrackTime()->getString(), rivalTime);
    EXPECT_EQ(stats->getRivalVerdict()->getString(), race.verdict);
  }
}

TEST_F(SessionRaceTest, AWorldThatDoesNotExistIsRefusedAndTheGameStaysWhereItWas) {
  manager->loadNewWorld("nosuch");
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu);
  EXPECT_EQ(manager->getCurrentWorldName(), "menu");
  EXPECT_TRUE(loggedContaining("'nosuch' does not exist"));

  // The second refusal happens during a race. The level number must not move on to 3 while the
  // world stays 0_2, and the second that follows shows that the race is neither ended nor paid by
  // the failed load.
  startRace(2);
  manager->loadNextAvailableWorld();  // 0_3 is not in this configuration
  EXPECT_EQ(manager->getCurrentWorldName(), "0_2");
  EXPECT_EQ(manager->getLevelNumber(), 2) << "the level numbers stay with the world";
  driver.runFor(1.0, kFrame);
  EXPECT_FALSE(manager->getIsRaceComplete());
  EXPECT_EQ(manager->getKestroPlayerStats()->getVirtualCurrencyBalance(), 0);
}

// Beside the fixture's truck 1, a truck 2 whose entry fails its checks (a wheel without mass).
class BrokenTruckRaceTest : public SessionRaceTest {
protected:
  void editConfiguration(engine::Dictionary& config) override {
    auto* vehicles = config.objectForKeyAs<engine::Dictionary>("vehicles");
    engine::RefPtr<engine::Dictionary> broken = engine::PlistReader::dictionaryWithContentsOfData(
        PlistWriter::createPlistString(vehicles->objectForKeyAs<engine::Dictionary>("1")), "truck 1");
    broken->objectForKeyAs<engine::Dictionary>("mass")->setObject(engine::String::create("0"), "frontWheel");
    vehicles->setObject(broken.get(), "2");
  }
};

TEST_F(BrokenTruckRaceTest, ATruckThatCannotBeBuiltIsRefusedAndTheGameStaysWhereItWas) {
  KestroPlayerStats* stats = manager->getKestroPlayerStats();
  stats->setPlayersPreferredTruck(2);
  manager->setTerrainNumber(0);
  manager->setLevelNumber(2);
  manager->loadNewWorld("0_2");
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu);
  EXPECT_EQ(manager->getCurrentWorldName(), "menu");
  EXPECT_TRUE(loggedContaining("truck 2 cannot race on '0_2': vehicles/2/mass/frontWheel is 0"));

  // From a race, a retry with that truck leaves the race as it was.
  stats->setPlayersPreferredTruck(1);
  startRace(2);
  const int loads = manager->getWorldLoadCount();
  VehicleTruckPhysics* truck = manager->getPlayersCharacter();
  stats->setPlayersPreferredTruck(2);
  manager->loadNewWorld("0_2");
  EXPECT_EQ(manager->getWorldLoadCount(), loads);
  EXPECT_EQ(manager->getPlayersCharacter(), truck);
  driveToFinish();
  EXPECT_TRUE(manager->getIsRaceComplete()) << "the race goes on with the truck it had";
}

TEST_F(SessionRaceTest, ARaceCannotBeFinishedBeforeTheGreenLightOrWithoutAFinish) {
  struct Case {
    int level;
    const char* what;
  };
  for (const Case c : {Case{4, "finish behind the start"}, Case{5, "no finish point"}}) {
    SCOPED_TRACE(c.what);
    startRace(c.level);
    // At 1.7 s the lights have not changed yet; the drives in these tests begin at 1.9 s. On 0_4
    // the truck is past the finish from the start, so position alone must not complete the race.
    driver.runFor(1.7, kFrame);
    EXPECT_FALSE(manager->getIsRaceComplete()) << "the lights are still red";
    EXPECT_FALSE(menu()->getIsFinishLineStatsShown());
  }
  startRace(5);
  driveToFinish(1.9, 4);
  EXPECT_FALSE(manager->getIsRaceComplete()) << "a track without a finish is never finished";
  // Without this check the test would also pass if the truck had never moved. Four seconds of gas
  // must carry it beyond 1000.
  EXPECT_GT(KestroGameManager::chassisPosition(manager->getPlayersCharacter()).x, 1000.0f) << "though the truck drove";
  EXPECT_EQ(manager->getKestroPlayerStats()->getVirtualCurrencyBalance(), 0);
}

TEST_F(SessionRaceTest, TheKeptGhostEndsAtTheFinishAndWaitsOnTheRoadAtTheLights) {
  startRace(2);
  driver.runFor(1.85, kFrame);
  VehicleTruckPhysics* truck = manager->getPlayersCharacter();
  const float restingY = truck->getVehicleSprites()->getVehicleSprite()->getPosition().y;
  driveToFinish(0.05);
  ASSERT_TRUE(manager->getIsRaceComplete());
  const double raced = RaceRules::wholeMilliseconds(manager->getPlayerTrackTime()) * 0.001;
  driver.runFor(3.1, kFrame);

  engine::RefPtr<VehicleGhostData> kept = VehicleGhostData::create();
  ASSERT_TRUE(kept->loadVehicleData("0_2-10"));
  EXPECT_EQ(kept->getFinishTime(), raced) << "the ghost's time is the raced time, not a sample's after it";
  EXPECT_NEAR(kept->getRecords()[1].bodyPosition.y, restingY, 5.0f) << "its first pose stands on the road";

  // Next race: the ghost stands where the truck stands until the green light.
  startRace(2);
  ASSERT_TRUE(manager->getHasGhost());
  EXPECT_EQ(manager->getRaceState().ghostBestTime, raced);
  driver.runFor(1.5, kFrame);
  const engine::Vec2 live = manager->getPlayersCharacter()->getVehicleSprites()->getVehicleSprite()->getPosition();
  bool found = false;
  auto* batch = manager->getBatchSpriteSheets()->objectForKeyAs<engine::Node>("vehiclesBatchNode");
  for (const auto& child : batch->getChildren())
    if (child->getLocalZOrder() == -1001 && child->getColor() == engine::Color3B::black() &&
        child->getOpacity() == 155) {
      found = true;
      EXPECT_NEAR(child->getPosition().x, live.x, 5.0f);
      EXPECT_NEAR(child->getPosition().y, live.y, 5.0f) << "not hovering above the waiting truck";
    }
  EXPECT_TRUE(found) << "the ghost's body is drawn";

  // A run a frame slower than the ghost is not kept: the ghost's time is the real one to beat, and
  // the results show it as the best.
  driveToFinish(0.4 + kFrame);
  ASSERT_TRUE(manager->getIsRaceComplete());
  EXPECT_GT(manager->getPlayerTrackTime(), raced);
  EXPECT_LT(manager->getPlayerTrackTime(), raced + VehicleGhostData::kSampleInterval);
  driver.runFor(3.1, kFrame);
  EXPECT_EQ(manager->getRaceState().ghostFinishTime, raced);
  EXPECT_EQ(menu()->getFinishLineStats()->getMyBestTrackTime()->getString(),
            TextUtility::stringWithFormat("%.2f", raced));
  ASSERT_TRUE(kept->loadVehicleData("0_2-10"));
  EXPECT_EQ(kept->getFinishTime(), raced) << "the faster run stays";
}

// 1000 s stands for "no best yet"; a first finish after more than that is still a best, and shows.
TEST_F(SessionRaceTest, AFirstFinishAfterAThousandSecondsIsABestAndShowsAsOne) {
  startRace(2);
  driver.runFor(1.9, kFrame);
  driver.runFor(1000, 0.19f);  // waiting at the line; frames below 0.2 s all count
  driveToFinish(0);
  ASSERT_TRUE(manager->getIsRaceComplete());
  const int ms = RaceRules::wholeMilliseconds(manager->getPlayerTrackTime());
  ASSERT_GT(ms, 1000000);
  EXPECT_TRUE(manager->getRaceState().isNewBestTime);
  KestroPlayerStats* stats = manager->getKestroPlayerStats();
  EXPECT_EQ(stats->getScoreForGameObjectNamed("0_2"), ms);
  EXPECT_THAT(MenuLocalRecords::recordLines(*stats)[2],
              testing::HasSubstr(TextUtility::stringWithFormat("\n%.2f  ", ms * 0.001)));
  driver.runFor(3.1, kFrame);
  engine::RefPtr<VehicleGhostData> kept = VehicleGhostData::create();
  ASSERT_TRUE(kept->loadVehicleData("0_2-10"));
  EXPECT_EQ(kept->getFinishTime(), ms * 0.001) << "and its run is kept";
}

TEST_F(SessionRaceTest, AFailedSaveIsToldOnScreenAndQuittingSavesTheChosenTruck) {
  // A folder in the file's place: a save never replaces one.
  const std::string blocker = WritableFolder::getWritablePath() + "KestroGameStats";
  std::filesystem::remove(blocker);
  std::filesystem::create_directories(blocker);
  startRace(2);
  driveToFinish();
  driver.runFor(0.1, kFrame);
  KestroNotice* notice = manager->getNotice();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->getIsShowing());
  EXPECT_EQ(notice->getText(), "Your progress could not be saved");
  driver.runFor(KestroNotice::kShownSeconds + KestroNotice::kFadeSeconds + 0.1, kFrame);
  EXPECT_FALSE(notice->getIsShowing()) << "it goes after a few seconds";
  std::filesystem::remove_all(blocker);

  manager->getKestroPlayerStats()->addToVirtualCurrencyTheAmount(250000);  // truck 2's price
  manager->loadNewWorld("garage");
  MenuGarage* garage = menu()->getGarageMenu();
  ASSERT_NE(garage, nullptr);
  SoundMenuItem* truck2 = SoundMenuItem::getSoundMenuItemByName("v2", garage->getButtons());
  ASSERT_NE(truck2, nullptr);
  garage->allButtonsCallback(truck2);
  ASSERT_EQ(manager->getKestroPlayerStats()->getPlayersPreferredTruck(), 2);
  KestroApplication().applicationWillTerminate();  // the window is closed
  KestroPlayerDataManager stored;
  stored.loadPlayerDataForPlayer("Anonymous");
  EXPECT_EQ(stored.getPlayerPreferenceString("playersTruckNumber"), "2");
  EXPECT_EQ(stored.getVirtualCurrencyBalance("Anonymous"), 305000) << "the race the failed save missed is kept too";
}

}  // namespace
