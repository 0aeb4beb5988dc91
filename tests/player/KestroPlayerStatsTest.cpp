#include "player/KestroPlayerStats.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/GamesServiceFixture.h"

namespace {

using kestro::test::GamesServiceFixture;
using Lines = std::vector<std::string>;

class KestroPlayerStatsTest : public GamesServiceFixture {
protected:
  void SetUp() override {
    GamesServiceFixture::SetUp();
    stats.loadPlayerDataForAnonymousPlayer();
  }
  void setBalance(long long balance) { stats.getPlayerDataManager().setVirtualCurrencyAmount("Anonymous", balance); }
  void recordTimes(int location, int fromLevel, int toLevel) {
    for (int level = fromLevel; level <= toLevel; ++level) stats.submitRaceTimeFixedDecimal(60000, location, level);
  }
  Lines sent() const { return activity.sent(); }

  KestroPlayerStats stats;
};

TEST_F(KestroPlayerStatsTest, NewPlayer) {
  EXPECT_TRUE(stats.isTerrainUnlocked(0));
  EXPECT_FALSE(stats.isTerrainUnlocked(1));
  EXPECT_FALSE(stats.isTerrainUnlocked(2));
  EXPECT_EQ(stats.getHighestLevelNumberForLocationNumber(0), 0);
  EXPECT_EQ(stats.getGlobalHighestLevelForLocationNumber(0), "0_0");
  EXPECT_DOUBLE_EQ(stats.getScoreForWorldNamed("0_0"), 1000.0);
  EXPECT_EQ(stats.getScoreForGameObjectNamed("TOTAL_RACE_COUNT"), -1);
  EXPECT_EQ(stats.getLevelCountForTerrainNumber(2), 10);
  EXPECT_EQ(stats.getStarCountForWorldNamed("0_0"), 0);
  EXPECT_EQ(stats.getPlayersPreferredTruck(), 1);
  EXPECT_EQ(stats.getVirtualCurrencyBalanceFormattedString(), "$0");
  EXPECT_TRUE(stats.canPlayerAffordTruckNumber(1));
  for (int truck = 2; truck <= 8; ++truck) EXPECT_FALSE(stats.canPlayerAffordTruckNumber(truck)) << truck;
  EXPECT_EQ(stats.getTrackName(0, 1), "Dodge\nStreet");
  EXPECT_EQ(stats.getCurrentPlayerAlias(), "");
}

TEST_F(KestroPlayerStatsTest, BestTimesAndStars) {
  stats.submitRaceTimeFixedDecimal(61234, 0, 2);
  stats.submitRaceTimeFixedDecimal(70000, 0, 2);
  EXPECT_DOUBLE_EQ(stats.getScoreForWorldNamed("0_2"), 61.234);
  EXPECT_TRUE(stats.submitScore(1, "TOTAL_RACE_COUNT", 0, true));
  EXPECT_FALSE(stats.submitScore(1, "TOTAL_RACE_COUNT", 0, true));
  EXPECT_EQ(stats.getScoreForGameObjectNamed("TOTAL_RACE_COUNT"), 1);

  struct Step {
    int stars;
    bool stored;
    int after;
  };
  for (const Step& s : {Step{1, true, 1}, Step{3, true, 3}, Step{2, false, 3}, Step{3, true, 3}, Step{5, true, 3}})
    EXPECT_EQ(stats.updateStarCountforWorldNamed(s.stars, "0_2"), s.stored) << s.stars;
  EXPECT_EQ(stats.getStarCountForWorldNamed("0_2"), 3);
  stats.updateStarCountforWorldNamed(7, "0_3");
  EXPECT_EQ(stats.getStarCountForWorldNamed("0_3"), 3);
}

TEST_F(KestroPlayerStatsTest, LocationsOpenByBestTimes) {
  recordTimes(0, 0, 5);
  EXPECT_EQ(stats.getHighestLevelNumberForLocationNumber(0), 6);
  EXPECT_FALSE(stats.isTerrainUnlocked(1));
  recordTimes(0, 6, 6);
  EXPECT_EQ(stats.getHighestLevelNumberForLocationNumber(0), 9) << "the cash levels open together";
  EXPECT_TRUE(stats.isTerrainUnlocked(1));
  EXPECT_FALSE(stats.isTerrainUnlocked(2));
  recordTimes(1, 0, 9);
  EXPECT_EQ(stats.getHighestLevelCompletedForTerrain(1), "1_9");
  EXPECT_TRUE(stats.isTerrainUnlocked(2));
}

TEST_F(KestroPlayerStatsTest, LocationsOpenByGlobalFinishedMarks) {
  for (int level = 0; level <= 6; ++level) stats.updateLevelFinished(0, level);
  EXPECT_EQ(stats.getGlobalPreferenceString("status_0_6"), "1");
  EXPECT_EQ(stats.getGlobalHighestLevelForLocationNumber(0), "0_7");
  EXPECT_EQ(stats.getGlobalHighestLevelNumberForLocationNumber(0), 9);
  EXPECT_EQ(stats.getHighestLevelNumberForLocationNumber(0), 0) << "no times of this player";
  EXPECT_TRUE(stats.isTerrainUnlocked(1));

  for (int level = 0; level <= 9; ++level) stats.updateLevelFinished(1, level);
  EXPECT_EQ(stats.getGlobalHighestLevelForLocationNumber(1), "1_9");
  EXPECT_TRUE(stats.isTerrainUnlocked(2));

  stats.getPlayerDataManager().setScore(NumberString(0), "levelCountLocation_2", false);
  EXPECT_EQ(stats.getGlobalHighestLevelForLocationNumber(2), "");
  EXPECT_EQ(stats.getGlobalHighestLevelNumberForLocationNumber(2), 0);
}

TEST_F(KestroPlayerStatsTest, TrucksOpenAtExactlyTheirCostAndStayOpen) {
  setBalance(249999);
  EXPECT_FALSE(stats.canPlayerAffordTruckNumber(2));
  setBalance(250000);
  EXPECT_TRUE(stats.canPlayerAffordTruckNumber(2));
  EXPECT_FALSE(stats.canPlayerAffordTruckNumber(3));
  stats.setPlayersPreferredTruck(2);
  EXPECT_EQ(stats.getPlayersPreferredTruck(), 2);
  EXPECT_EQ(stats.getGlobalPreferenceNumber("bestTruckUsed").intValue(), 2);
  setBalance(0);
  EXPECT_TRUE(stats.canPlayerAffordTruckNumber(2)) << "a truck once chosen stays available";
  stats.setPlayersPreferredTruck(1);
  EXPECT_EQ(stats.getPlayersPreferredTruck(), 1);
  EXPECT_EQ(stats.getGlobalPreferenceNumber("bestTruckUsed").intValue(), 2) << "never lowered";
  setBalance(3100000);
  EXPECT_TRUE(stats.canPlayerAffordTruckNumber(8));
  EXPECT_FALSE(stats.canPlayerAffordTruckNumber(9));
}

TEST_F(KestroPlayerStatsTest, CashRewardsPostRefreshAndAwardTrucks) {
  int refreshes = 0;
  stats.setBankLabelRefresh([&] { ++refreshes; });
  activity.signedIn = true;
  stats.addToVirtualCurrencyTheAmount(975000);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(sent(), (Lines{"postScore(id-ldb25,975000)", "postAchievement(id-unlockedTruck1,)",
                           "postAchievement(id-unlockedTruck2,)", "postAchievement(id-unlockedTruck3,)",
                           "postAchievement(id-unlockedTruck4,)", "postAchievement(id-unlockedTruck5,)"}));
  EXPECT_TRUE(stats.isAchievementUnlockedForGameObject("unlockedTruck5"));
  EXPECT_FALSE(stats.isAchievementUnlockedForGameObject("unlockedTruck6"));

  stats.addToVirtualCurrencyTheAmount(0);
  EXPECT_EQ(sent().size(), 7u) << "only the bank score; unlocked trucks are not reported again";
  stats.addToVirtualCurrencyTheAmount(999999999999999LL);
  EXPECT_EQ(stats.getVirtualCurrencyBalance(), 1000000000000LL);
  EXPECT_EQ(sent()[7], "postScore(id-ldb25,1000000000000)");
  EXPECT_EQ(sent().size(), 11u);
  EXPECT_EQ(refreshes, 3);
}

TEST_F(KestroPlayerStatsTest, AchievementsEarnedOfflineAreSentOnceAfterSigningIn) {
  stats.addToVirtualCurrencyTheAmount(300000);
  EXPECT_TRUE(sent().empty()) << "nothing is sent while signed out";
  KestroPlayerAchievementData data;
  ASSERT_TRUE(stats.getPlayerDataManager().getAchievement("Anonymous", "unlockedTruck2", data));
  EXPECT_TRUE(data.unlocked);
  EXPECT_FLOAT_EQ(data.percentComplete, 50.0f);

  stats.updateLeaderboardServerWithOfflineData();
  EXPECT_TRUE(sent().empty()) << "still signed out";
  activity.signedIn = true;
  stats.updateLeaderboardServerWithOfflineData();
  EXPECT_EQ(sent(), (Lines{"postAchievement(id-unlockedTruck1,)", "postAchievement(id-unlockedTruck2,)"}));
  ASSERT_TRUE(stats.getPlayerDataManager().getAchievement("Anonymous", "unlockedTruck2", data));
  EXPECT_FLOAT_EQ(data.percentComplete, 100.0f);
  stats.updateLeaderboardServerWithOfflineData();
  EXPECT_EQ(sent().size(), 2u);

  stats.updateAchievementForGameObjectName("treasure1");
  EXPECT_EQ(sent().size(), 2u) << "storing sends nothing";
  ASSERT_TRUE(stats.getPlayerDataManager().getAchievement("Anonymous", "treasure1", data));
  EXPECT_FLOAT_EQ(data.percentComplete, 100.0f) << "earned while signed in";
}

TEST_F(KestroPlayerStatsTest, TreasureOfTheCurrentLevel) {
  int cashLevelTreasures = 0;
  stats.setCashLevelTreasureHandler([&] { ++cashLevelTreasures; });
  auto* service = stats.getLeaderBoardService();
  service->setCurrentLevel(2, 3);
  EXPECT_EQ(service->getTreasureGameObjectNameForCurrentLevel(), "treasure18");
  EXPECT_FALSE(stats.isTreasureFoundForCurrentLevel());
  EXPECT_TRUE(stats.foundTreasureFirstTime());
  EXPECT_TRUE(stats.isTreasureFoundForCurrentLevel());
  EXPECT_TRUE(stats.foundTreasureFirstTime());
  EXPECT_EQ(cashLevelTreasures, 0);

  service->setCurrentLevel(1, 8);
  EXPECT_EQ(service->getTreasureGameObjectNameForCurrentLevel(), "");
  EXPECT_FALSE(stats.isTreasureFoundForCurrentLevel());
  EXPECT_FALSE(stats.foundTreasureFirstTime());
  EXPECT_EQ(cashLevelTreasures, 1);
}

TEST_F(KestroPlayerStatsTest, ProgressSurvivesARestartThroughTheFile) {
  recordTimes(0, 0, 6);
  stats.addToVirtualCurrencyTheAmount(500000);
  stats.setPlayersPreferredTruck(3);
  stats.updatePlayerPreferenceNumber(NumberString(0.25f), "balanceSensitivity");
  ASSERT_TRUE(stats.flushAllPlayerDataToFile());

  KestroPlayerStats restarted;
  restarted.loadPlayerDataForAnonymousPlayer();
  EXPECT_TRUE(restarted.isTerrainUnlocked(1));
  EXPECT_EQ(restarted.getVirtualCurrencyBalance(), 500000);
  EXPECT_EQ(restarted.getPlayersPreferredTruck(), 3);
  EXPECT_TRUE(restarted.canPlayerAffordTruckNumber(3));
  EXPECT_FLOAT_EQ(restarted.getPlayerPreferenceNumberForKey("balanceSensitivity").floatValue(), 0.25f);
  EXPECT_TRUE(restarted.isAchievementUnlockedForGameObject("unlockedTruck3"));
}

}  // namespace
