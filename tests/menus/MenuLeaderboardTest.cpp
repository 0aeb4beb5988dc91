// The leaderboard button with a board configured: the page's states as the board answers late,
// stepping through the tracks, and the hand-over to the player's own records when it is away.
#include "menus/MenuLeaderboard.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "game/RunFingerprint.h"
#include "ghost/RunFile.h"
#include "hud/KestroNotice.h"
#include "interfaces/OnlineBoard.h"
#include "menus/KestroMenu.h"
#include "menus/MenuStartScene.h"
#include "menus/SoundMenuItem.h"
#include "support/FlatTrackGameTest.h"
#include "vehicle/VehicleStats.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A board whose answers wait until the test gives them, as a slow one's would.
class HeldBoard final : public OnlineBoard {
public:
  std::string getPlayerName() const override { return "Ann"; }
  void fetchTrack(const std::string& world, PageAnswer done) override { pages.emplace_back(world, std::move(done)); }
  void fetchRun(int64_t runId, RunAnswer done) override { runs.emplace_back(runId, std::move(done)); }

  std::vector<std::pair<std::string, PageAnswer>> pages;
  std::vector<std::pair<int64_t, RunAnswer>> runs;
};

OnlineBoardPage threeRuns(const std::string& world) {
  OnlineBoardPage page;
  page.world = world;
  page.reached = true;
  page.top = {{1, "Bob", 1, 40.5, 7, "2027-01-02"}, {2, "Ann", 2, 41.25, 9, "2027-01-03"}, {3, "Cy", 1, 50, 4, ""}};
  page.own = page.top[1];
  return page;
}

class MenuLeaderboardTest : public kestro::test::FlatTrackGameTest {
protected:
  void SetUp() override {
    FlatTrackGameTest::SetUp();
    manager->setOnlineBoard(&board);
    manager->loadNewWorld("menu");
    driver.runFor(0.6, kFrame);
  }
  void TearDown() override {
    manager->setOnlineBoard(nullptr);
    FlatTrackGameTest::TearDown();
  }
  MenuStartScene* start() { return manager->getKestroUserInput()->getKestroMenu()->getStartScene(); }
  MenuLeaderboard* page() { return start()->getLeaderboard(); }
  std::vector<std::pair<std::string, std::string>> worlds() const override {
    auto all = FlatTrackGameTest::worlds();
    all.emplace_back("0_0", all.back().second);  // the race 0_2's script: a first track to race
    return all;
  }
  void tap(const engine::Dictionary* registry, const std::string& name) {
    SoundMenuItem* button = SoundMenuItem::getSoundMenuItemByName(name, registry);
    ASSERT_NE(button, nullptr) << name;
    engine::RefPtr<SoundMenuItem> keep(button);
    const engine::Size size = button->getContentSize();
    const engine::Vec2 p = button->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    driver.touchBegan(++finger, p);
    driver.step(kFrame);
    driver.touchEnded(finger, p);
    driver.step(kFrame);
  }
  std::string notice() { return manager->getNotice() ? manager->getNotice()->getText() : std::string(); }

  HeldBoard board;
  int finger = 0;
};

std::vector<std::string> columns(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

TEST_F(MenuLeaderboardTest, LoadsInTheBackgroundThenShowsTheListAndTheOwnRank) {
  tap(start()->getButtons(), "leaderBoards");
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(start()->getLocalRecords(), nullptr);
  ASSERT_EQ(board.pages.size(), 1u);
  EXPECT_EQ(board.pages[0].first, "0_0");
  // Frames go on while the board takes its time.
  driver.runFor(0.5, kFrame);
  EXPECT_EQ(page()->getState(), MenuLeaderboard::State::Loading);
  EXPECT_EQ(page()->getLines(), std::vector<std::string>{"Loading..."});

  board.pages[0].second(threeRuns("0_0"));
  EXPECT_EQ(page()->getState(), MenuLeaderboard::State::Shown);
  const std::vector<std::string>& lines = page()->getLines();
  ASSERT_EQ(lines.size(), 4u);
  const VehicleStatsOneVehicle* truck = manager->getVehicleStats()->getVehicle(1);
  ASSERT_NE(truck, nullptr);
  const std::string truckName = truck->getVehicleName().empty() ? "Truck 1" : truck->getVehicleName();
  EXPECT_EQ(columns(lines[0]), (std::vector<std::string>{"1", "40.500", "Bob", truckName, "2027-01-02"}));
  EXPECT_EQ(columns(lines[2])[4], "");
  EXPECT_EQ(lines[3], "Ann: rank 2, 41.250");
  for (std::size_t line = 0; line < 3; ++line)
    EXPECT_NE(SoundMenuItem::getSoundMenuItemByName(MenuLeaderboard::raceButtonName(line), page()->getButtons()),
              nullptr);

  // Back closes the page and gives the start screen its buttons again.
  manager->getKestroUserInput()->onBackRequested();
  driver.runFor(0.3, kFrame);
  EXPECT_EQ(page(), nullptr);
  EXPECT_TRUE(SoundMenuItem::getSoundMenuItemByName("play", start()->getButtons())->isVisible());
}

TEST_F(MenuLeaderboardTest, StepsThroughTheRaceTracksAndDropsAnswersForATrackItLeft) {
  tap(start()->getButtons(), "leaderBoards");
  ASSERT_NE(page(), nullptr);
  tap(page()->getButtons(), "previous");
  EXPECT_EQ(page()->getWorld(), "2_6") << "from the first track back round to the last";
  tap(page()->getButtons(), "next");
  tap(page()->getButtons(), "next");
  EXPECT_EQ(page()->getWorld(), "0_1");
  ASSERT_EQ(board.pages.size(), 4u);
  // The first track's answer comes late: the page waits for its own.
  board.pages[0].second(threeRuns("0_0"));
  EXPECT_EQ(page()->getState(), MenuLeaderboard::State::Loading);
  OnlineBoardPage empty;
  empty.world = "0_1";
  empty.reached = true;
  board.pages[3].second(empty);
  EXPECT_EQ(page()->getLines(),
            (std::vector<std::string>{"No runs on the board yet", "Ann: no run on this track yet"}));
}

TEST_F(MenuLeaderboardTest, ABoardThatCannotBeReachedHandsOverToTheOwnRecordsWithANotice) {
  tap(start()->getButtons(), "leaderBoards");
  ASSERT_EQ(board.pages.size(), 1u);
  OnlineBoardPage away;
  away.world = "0_0";
  board.pages[0].second(away);
  driver.step(kFrame);
  EXPECT_EQ(page(), nullptr);
  ASSERT_NE(start()->getLocalRecords(), nullptr);
  EXPECT_EQ(notice(), "The leaderboard cannot be reached; your own records instead");
  // Its exit leads back to the start screen as always.
  tap(start()->getLocalRecords()->getButtons(), "exit");
  EXPECT_EQ(start()->getLocalRecords(), nullptr);
  EXPECT_TRUE(SoundMenuItem::getSoundMenuItemByName("play", start()->getButtons())->isVisible());

  // Without a board the button is the records view straight away.
  manager->setOnlineBoard(nullptr);
  tap(start()->getButtons(), "leaderBoards");
  EXPECT_NE(start()->getLocalRecords(), nullptr);
  EXPECT_EQ(board.pages.size(), 1u);
}

// "Race against" downloads the line's run and hands it to the game, which checks it before the race.
TEST_F(MenuLeaderboardTest, RaceAgainstDownloadsTheLinesRunAndHandsItToTheGame) {
  std::vector<std::string> checked;
  manager->setOpponentRunChecker([&](const std::string& runFile) { checked.push_back(runFile); });
  RunFile run;
  run.world = "0_0";
  run.build = RunFile::thisBuild();
  run.simulationVersion = RunFingerprint::kSimulationVersion;
  run.finished = true;
  run.raceTimeMs = 41250;
  run.frames.resize(2);
  const std::string bytes = run.encode();

  tap(start()->getButtons(), "leaderBoards");
  board.pages.at(0).second(threeRuns("0_0"));
  tap(page()->getButtons(), MenuLeaderboard::raceButtonName(1));
  ASSERT_EQ(board.runs.size(), 1u);
  EXPECT_EQ(board.runs[0].first, 9) << "the second line's run";
  EXPECT_EQ(page()->getState(), MenuLeaderboard::State::FetchingRun);
  // One download at a time.
  tap(page()->getButtons(), MenuLeaderboard::raceButtonName(0));
  EXPECT_EQ(board.runs.size(), 1u);

  // A run the board cannot give: said, and the list stays.
  board.runs[0].second(std::nullopt);
  EXPECT_EQ(notice(), "The run of Ann could not be fetched from the board");
  EXPECT_EQ(page()->getState(), MenuLeaderboard::State::Shown);
  EXPECT_TRUE(checked.empty());

  tap(page()->getButtons(), MenuLeaderboard::raceButtonName(1));
  ASSERT_EQ(board.runs.size(), 2u);
  board.runs[1].second(bytes);
  EXPECT_EQ(checked, std::vector<std::string>{bytes});
}

}  // namespace
