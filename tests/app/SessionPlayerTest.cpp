// The session player drives the real game through its touch path: taps on the buttons shown,
// the autopilot's fingers, the application going away and back, and a record of every race.
#include "app/SessionPlayer.h"

#include <gtest/gtest.h>

#include "game/KestroApplication.h"
#include "game/KestroUserInput.h"
#include "game/RaceRules.h"
#include "menus/KestroMenu.h"
#include "player/KestroPlayerDataManager.h"
#include "support/FlatTrackGameTest.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SessionPlayerTest : public kestro::test::FlatTrackGameTest {
protected:
  // Set in the constructor, so that both values are in place before the base fixture's SetUp runs.
  SessionPlayerTest() {
    cameraFinishOffsetX = 900;
    slabsAfterFinish = 3;
  }
  void SetUp() override {
    FlatTrackGameTest::SetUp();
    manager->updatePlayerPreferenceNumber(NumberString(1), "balanceControlType");  // the autopilot tilts
    // Levels 0 and 1 done, so level 2 (the fixture's race) is open.
    for (int level = 0; level < 2; ++level)
      manager->getKestroPlayerStats()->submitRaceTimeFixedDecimal(60000, 0, level);
    player = std::make_unique<SessionPlayer>(driver, app, *manager);
  }
  // The player was built on the fixture's driver and manager, so it goes before the base fixture
  // is torn down.
  void TearDown() override {
    player.reset();
    FlatTrackGameTest::TearDown();
  }
  // Frames as the simulator runs them, for `seconds`.
  void play(double seconds) {
    // The product is compared as a fraction, so a part of a frame rounds up: 0.5 runs 30 frames
    // and 1.0 / 60 runs one.
    for (int frame = 0; frame < seconds * 60; ++frame) {
      player->driveBeforeFrame();
      driver.step(kFrame);
      player->observeFrame();
    }
  }
  // Taps once the button is up and has settled; fails the test when it never comes.
  void tapWhenUp(const std::string& role) {
    // Waits at most 600 frames, ten seconds of game time. A button that never comes is not
    // reported here but by the failed tap below. That ASSERT leaves only this helper, so the
    // calling test still goes on to its next line.
    for (int frame = 0; frame < 600 && !player->isButtonReady(role); ++frame) play(1.0 / 60);
    play(0.5);
    std::string problem;
    ASSERT_TRUE(player->tap(role, problem)) << role << ": " << problem;
    // One frame more, so the game has run with the tap before the caller looks at its state.
    play(1.0 / 60);
  }

  KestroApplication app;
  std::unique_ptr<SessionPlayer> player;
};

TEST_F(SessionPlayerTest, TapsLeadFromTheStartScreenIntoRacesAndEveryRaceIsRecorded) {
  tapWhenUp("play");
  EXPECT_EQ(manager->getGameMode(), GameModeSelectLocation);
  tapWhenUp("location 0");
  tapWhenUp("level 2");
  ASSERT_EQ(manager->getCurrentWorldName(), "0_2");
  player->setAutopilot(true);
  play(12);
  ASSERT_TRUE(manager->getIsRaceComplete()) << "the autopilot drove to the finish";
  play(3.5);  // the ghost is kept three seconds after the finish
  tapWhenUp("retry");
  // The autopilot is still switched on from the first race, so the retry is driven without setting
  // it again.
  play(12);
  ASSERT_TRUE(manager->getIsRaceComplete());
  tapWhenUp("menu");
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu);
  player->finish();

  const auto& races = player->getRaces();
  ASSERT_EQ(races.size(), 2u);
  for (const SessionRace& race : races) {
    EXPECT_EQ(race.world, "0_2");
    EXPECT_EQ(race.truck, 1);
    EXPECT_TRUE(race.finished && race.resultsShown);
    EXPECT_FALSE(race.crashed || race.crashPanelShown);
    EXPECT_EQ(race.cashEarned, RaceRules::kFinishCash + RaceRules::kBeatComputerCash);
    // Both times are optional, and the ASSERT ends the test before an empty one could be
    // dereferenced below.
    ASSERT_TRUE(race.bestTime && race.ghostTime);
    // The tolerance is a little over four frames of 1/60 s (0.067).
    EXPECT_NEAR(*race.ghostTime, *race.bestTime, 0.07);
  }
  EXPECT_EQ(races[1].bankAfter, 110000);
  const std::string json = player->racesJson();
  EXPECT_EQ(json.front(), '[');
  // The expected text stops at the key of the race time, as its value depends on the drive.
  EXPECT_NE(json.find("\"world\":\"0_2\",\"truck\":1,\"finished\":true,\"crashed\":false,\"raceTime\":"),
            std::string::npos);
  EXPECT_NE(json.find("\"resultsShown\":true,\"crashPanelShown\":false,\"bestTime\":"), std::string::npos);
}

TEST_F(SessionPlayerTest, ATapOnAButtonThatIsNotOnScreenTouchesNothing) {
  struct Case {
    const char* role;
    const char* problem;
  };
  // The first three are known roles whose buttons the start screen does not show; the last is no
  // role at all, and gets a different message.
  for (const Case c : {Case{"pause", "no 'pause' button on screen"}, Case{"retry", "no 'retry' button on screen"},
                       Case{"level 11", "no 'level 11' button on screen"}, Case{"jump", "'jump' is no button role"}}) {
    std::string problem;
    EXPECT_FALSE(player->tap(c.role, problem)) << c.role;
    EXPECT_EQ(problem, c.problem);
  }
  // Half a second of frames gives a stray touch time to change the game mode, which a check
  // straight after the taps could miss.
  play(0.5);
  EXPECT_EQ(manager->getGameMode(), GameModeMainMenu) << "nothing happened";
}

TEST_F(SessionPlayerTest, TheBackgroundSavesAndPausesTheRaceAndTheForegroundGoesOn) {
  tapWhenUp("play");
  tapWhenUp("location 0");
  tapWhenUp("level 2");
  player->setAutopilot(true);
  play(3);
  player->background();
  EXPECT_TRUE(manager->getIsGamePaused());
  // A second data manager loads the stored data afresh, so the value, set to 1 in SetUp, must have
  // reached storage and not just the running game's memory.
  KestroPlayerDataManager stored;
  stored.loadPlayerDataForPlayer("Anonymous");
  EXPECT_EQ(stored.getPlayerPreferenceString("balanceControlType"), "1") << "the progress was saved on the way out";
  player->foreground();
  EXPECT_FALSE(manager->getIsGamePaused());
  // With the 3 seconds before the break this makes 13, about the 12 that the first test allows a
  // whole race. The finish is only reached if the autopilot drives on after the return.
  play(10);
  EXPECT_TRUE(manager->getIsRaceComplete());
}

}  // namespace
