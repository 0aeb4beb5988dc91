// A run from elsewhere is raced in the player's own truck, drawn where the ghost would be; the
// player's kept best is compared with and replaced by the player's own races only.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/KestroCrypto.h"
#include "data/WritableFolder.h"
#include "engine/platform/TouchPadMapping.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/RunFingerprint.h"
#include "ghost/RunFile.h"
#include "ghost/RunLink.h"
#include "ghost/VehicleGhostData.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroNotice.h"
#include "menus/KestroMenu.h"
#include "menus/MenuFinishLine.h"
#include "menus/SoundMenuItem.h"
#include "opponent/ComputerVehicle.h"
#include "support/FlatTrackGameTest.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kOpponentSpeed = 900.0f;  // points a second: faster than the fixture truck

class RaceAgainstTest : public kestro::test::FlatTrackGameTest {
protected:
  void SetUp() override {
    FlatTrackGameTest::SetUp();
    for (int level = 0; level <= 2; ++level) manager->getKestroPlayerStats()->updateLevelFinished(0, level);
  }

  // Beside 0_2 a track not unlocked yet and a cash-bonus level.
  std::vector<std::pair<std::string, std::string>> worlds() const override {
    auto all = FlatTrackGameTest::worlds();
    for (const char* name : {"0_6", "0_8"}) all.emplace_back(name, all.back().second);
    return all;
  }

  // A ghost that drives along the road at a steady speed and finishes at `finishMs`.
  static std::string opponentGhost(int finishMs) {
    const engine::RefPtr<VehicleGhostData> ghost = VehicleGhostData::create();
    ghost->createDetailedRecorder();
    ghost->setIsRecording(true);
    for (int frame = 0; frame * kFrame * 1000 <= finishMs; ++frame) {
      const float t = frame * kFrame;
      const engine::Vec2 body{-500 + kOpponentSpeed * t, 60};
      ghost->updateVehicleRecorder(body, body + engine::Vec2{40, -30}, body + engine::Vec2{-40, -30}, 0, 0, 0, t);
    }
    ghost->stopRecordingAfterFinish(finishMs);
    return KestroCrypto::compressString(ghost->createGhostFileText(1), 9);
  }

  // Races 0_2 with the gas held from `gasAt` seconds after the load to the finish, then waits for
  // the run to be kept or dropped (unless told not to).
  void driveToTheFinish(double gasAt, bool untilKept = true) {
    driver.runFor(gasAt, kFrame);
    const auto gas = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas);
    ASSERT_TRUE(gas.has_value());
    driver.touchBegan(7, *gas);
    for (int frame = 0; frame < 60 * 30 && !manager->getIsRaceComplete(); ++frame) driver.step(kFrame);
    ASSERT_TRUE(manager->getIsRaceComplete());
    driver.touchEnded(7, *gas);
    if (untilKept) driver.runFor(3.1, kFrame);
  }

  static std::string keptGhost() { return WritableFolder::getStringFromFile("0_2-10", false); }
  static std::string keptRun() { return WritableFolder::getStringFromFile("0_2-10.run", false); }
};

TEST_F(RaceAgainstTest, TheRunIsTheOpponentAndThePlayersKeptBestIsTheirOwn) {
  manager->setTerrainNumber(0);
  manager->setLevelNumber(2);
  manager->loadNewWorld("0_2");
  driveToTheFinish(1.9);
  const std::string ownGhost = keptGhost(), ownRun = keptRun();
  ASSERT_FALSE(ownGhost.empty());
  ASSERT_FALSE(ownRun.empty());
  const double ownBest = manager->getKestroPlayerStats()->getScoreForWorldNamed("0_2");

  RunOpponent opponent;
  opponent.world = "0_2";
  opponent.truck = 1;
  opponent.raceTimeMs = 1500;
  opponent.ghostFile = opponentGhost(1500);
  ASSERT_TRUE(manager->raceAgainstCheckedRun(opponent));
  ASSERT_NE(manager->getRunOpponent(), nullptr);
  auto* drawn = manager->getVehicles()->objectForKeyAs<ComputerVehicle>("ghost");
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->getGhostData()->getFinishTime(), 1.5) << "the run's ghost, not the player's";
  EXPECT_TRUE(manager->getHasGhost()) << "the player's own best is still known to the keep rule";

  // A second after the green light the opponent is where its run was a second in.
  driver.runFor(1.85 + 1.0, kFrame);
  const double raced = manager->getKestroUserInput()->getHudFeedback()->getRaceTimer()->getRaceDuration();
  ASSERT_GT(raced, 0.5);
  const engine::Vec2 at = drawn->getVehicleSprites()->getVehicleSprite()->getPosition();
  EXPECT_NEAR(at.x, -500 + kOpponentSpeed * raced, kOpponentSpeed * 0.1);

  // Slower than the player's own best (the gas comes late): nothing of the player's is replaced.
  driveToTheFinish(0.5);
  EXPECT_GT(manager->getPlayerTrackTime(), ownBest);
  EXPECT_EQ(keptGhost(), ownGhost);
  EXPECT_EQ(keptRun(), ownRun);
  EXPECT_EQ(manager->getKestroPlayerStats()->getScoreForWorldNamed("0_2"), ownBest);

  manager->loadNewWorld("0_2");
  EXPECT_NE(manager->getRunOpponent(), nullptr) << "racing the track again keeps the run";
  manager->loadNewWorld("menu");
  EXPECT_EQ(manager->getRunOpponent(), nullptr) << "another world lets it go";
}

TEST_F(RaceAgainstTest, TheResultsCopyTheLinkOfTheKeptRun) {
  std::vector<std::string> shared;
  manager->setRunLinkSharer([&shared](const std::string& link) {
    shared.push_back(link);
    return std::string("copied");
  });
  const auto linkedRun = [&shared] {
    std::string bytes, problem;
    EXPECT_TRUE(RunLink::decode(shared.back(), bytes, problem)) << problem;
    return bytes;
  };
  manager->setTerrainNumber(0);
  manager->setLevelNumber(2);
  manager->loadNewWorld("0_2");
  ASSERT_TRUE(manager->canShareKeptRunLink());
  EXPECT_FALSE(manager->shareKeptRunLink());
  EXPECT_NE(manager->getNotice()->getText().find("No run of yours"), std::string::npos);

  // At the finish the run is not written yet, but it is the one that will be kept.
  driveToTheFinish(1.9, false);
  driver.runFor(0.5, kFrame);  // the results slide in
  auto* results = manager->getKestroUserInput()->getKestroMenu()->getFinishLineMenu();
  ASSERT_NE(results, nullptr);
  SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName("copyLink", results->getButtons());
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible()) << "the results offer the link";
  button->activate();
  ASSERT_EQ(shared.size(), 1u) << manager->getNotice()->getText();
  EXPECT_EQ(shared.back().rfind("kestro.html#run=", 0), 0u) << shared.back();
  EXPECT_EQ(manager->getNotice()->getText(), "copied");
  driver.runFor(3.1, kFrame);
  ASSERT_FALSE(keptRun().empty());
  EXPECT_EQ(linkedRun(), keptRun());

  // A slower race keeps nothing: the link is still the best run's.
  manager->loadNewWorld("0_2");
  driveToTheFinish(2.6, false);
  ASSERT_TRUE(manager->shareKeptRunLink());
  EXPECT_EQ(linkedRun(), keptRun());

  manager->setLevelNumber(8);
  manager->loadNewWorld("0_8");
  EXPECT_FALSE(manager->canShareKeptRunLink()) << "no link opens a cash-bonus level";
  manager->setRunLinkSharer({});
}

TEST_F(RaceAgainstTest, ARunThisGameCannotRaceIsRefusedWithItsReason) {
  RunFile good;
  good.world = "0_2";
  good.build = RunFile::thisBuild();
  good.simulationVersion = RunFingerprint::kSimulationVersion;
  good.finished = true;
  good.raceTimeMs = 2000;
  good.frames.resize(10);
  for (RunFrame& frame : good.frames) frame.dt = kFrame;
  std::string checked;
  manager->setOpponentRunChecker([&checked](const std::string& bytes) { checked = bytes; });
  ASSERT_TRUE(manager->raceAgainst(good.encode()));
  EXPECT_EQ(checked, good.encode()) << "a run that may be raced goes to the checker";

  const struct {
    const char* what;
    std::function<std::string()> bytes;
    const char* reason;
  } cases[] = {
      {"damaged", [&] { return good.encode().substr(0, 20); }, "damaged"},
      {"another build",
       [&] {
         RunFile r = good;
         r.build = "wasm32-musl";
         return r.encode();
       },
       "another build"},
      {"no finish",
       [&] {
         RunFile r = good;
         r.finished = false;
         return r.encode();
       },
       "finish"},
      {"a locked track",
       [&] {
         RunFile r = good;
         r.world = "0_6";
         return r.encode();
       },
       "unlock track 0_6"},
      {"no such track",
       [&] {
         RunFile r = good;
         r.world = "0_5";
         return r.encode();
       },
       "no race track"},
      {"a cash-bonus level",
       [&] {
         RunFile r = good;
         r.world = "0_8";
         return r.encode();
       },
       "cash-bonus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    checked.clear();
    EXPECT_FALSE(manager->raceAgainst(c.bytes()));
    EXPECT_TRUE(checked.empty());
    EXPECT_NE(manager->getNotice()->getText().find(c.reason), std::string::npos) << manager->getNotice()->getText();
  }
  manager->setOpponentRunChecker({});
  EXPECT_FALSE(manager->raceAgainst(good.encode())) << "without a checker nothing is raced unchecked";
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu) << "the game stays where it was";
}

}  // namespace
