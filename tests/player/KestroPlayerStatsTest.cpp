/*
 * Checks the layer the game talks to for a player's progress: best times, stars, cash, trucks,
 * treasures, achievements and key bindings. A change is stored through the player data manager,
 * and cash rewards also pass through the leaderboard service to the fake activity, whose list of
 * sent messages the tests compare. Stored times, finished marks and cash in turn decide which
 * locations and trucks are open. The second half writes a damaged player file by hand before
 * constructing the stats object, since the file is read at construction, and then checks that the
 * bad values fall back and can be replaced.
 */
#include "player/KestroPlayerStats.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/WritableFolder.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "player/GamesServiceFixture.h"

namespace {

using kestro::test::GamesServiceFixture;
using Lines = std::vector<std::string>;

class KestroPlayerStatsTest : public GamesServiceFixture {
protected:
  void SetUp() override {
    GamesServiceFixture::SetUp();
    // A player has to be loaded before scores can be stored; the data manager refuses them
    // otherwise.
    stats.loadPlayerDataForAnonymousPlayer();
  }
  // Sets the balance on the data manager directly instead of going through
  // addToVirtualCurrencyTheAmount, the call whose posts and label refresh have a test of their
  // own.
  void setBalance(long long balance) { stats.getPlayerDataManager().setVirtualCurrencyAmount("Anonymous", balance); }
  // Both ends are included, and each level gets the same time of 60000 thousandths, which is 60
  // seconds.
  void recordTimes(int location, int fromLevel, int toLevel) {
    for (int level = fromLevel; level <= toLevel; ++level) stats.submitRaceTimeFixedDecimal(60000, location, level);
  }
  // The list holds the messages since the fixture was made, so the counts in the tests are running
  // totals.
  Lines sent() const { return activity.sent(); }

  KestroPlayerStats stats;
};

TEST_F(KestroPlayerStatsTest, NewPlayer) {
  EXPECT_TRUE(stats.isTerrainUnlocked(0));
  EXPECT_FALSE(stats.isTerrainUnlocked(1));
  EXPECT_FALSE(stats.isTerrainUnlocked(2));
  EXPECT_EQ(stats.getHighestLevelNumberForLocationNumber(0), 0);
  EXPECT_EQ(stats.getGlobalHighestLevelForLocationNumber(0), "0_0");
  // A level without a time reads as 1000 seconds, so a real time compares as faster. A plain count
  // that was never stored reads as -1 instead.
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
  // Times go in as whole thousandths and come out as seconds: 61234 becomes 61.234. The slower
  // 70000 left it alone.
  EXPECT_DOUBLE_EQ(stats.getScoreForWorldNamed("0_2"), 61.234);
  EXPECT_TRUE(stats.submitScore(1, "TOTAL_RACE_COUNT", 0, true));
  // The value is a total to be beaten, not an amount to add, so a second 1 is refused and the
  // count stays 1.
  EXPECT_FALSE(stats.submitScore(1, "TOTAL_RACE_COUNT", 0, true));
  EXPECT_EQ(stats.getScoreForGameObjectNamed("TOTAL_RACE_COUNT"), 1);

  struct Step {
    int stars;
    bool stored;
    int after;
  };
  // Unlike scores, an equal star count is accepted: 3 after 3 returns true. A lower one returns
  // false, and 5 returns true but is held to the maximum of 3.
  for (const Step& s : {Step{1, true, 1}, Step{3, true, 3}, Step{2, false, 3}, Step{3, true, 3}, Step{5, true, 3}})
    EXPECT_EQ(stats.updateStarCountforWorldNamed(s.stars, "0_2"), s.stored) << s.stars;
  EXPECT_EQ(stats.getStarCountForWorldNamed("0_2"), 3);
  stats.updateStarCountforWorldNamed(7, "0_3");
  EXPECT_EQ(stats.getStarCountForWorldNamed("0_3"), 3);
}

TEST_F(KestroPlayerStatsTest, LocationsOpenByBestTimes) {
  // Times on levels 0 to 5 make level 6 the highest open one, and location 1 stays closed.
  recordTimes(0, 0, 5);
  EXPECT_EQ(stats.getHighestLevelNumberForLocationNumber(0), 6);
  EXPECT_FALSE(stats.isTerrainUnlocked(1));
  // The seventh time makes level 7 the first without one, yet the number reported jumps to 9,
  // because levels 7 to 9 open as a group. The same time opens location 1.
  recordTimes(0, 6, 6);
  EXPECT_EQ(stats.getHighestLevelNumberForLocationNumber(0), 9) << "the cash levels open together";
  EXPECT_TRUE(stats.isTerrainUnlocked(1));
  EXPECT_FALSE(stats.isTerrainUnlocked(2));
  recordTimes(1, 0, 9);
  EXPECT_EQ(stats.getHighestLevelCompletedForTerrain(1), "1_9");
  EXPECT_TRUE(stats.isTerrainUnlocked(2));
}

TEST_F(KestroPlayerStatsTest, LocationsOpenByGlobalFinishedMarks) {
  // Finished marks are global preferences named by location and level, such as "status_0_6", and
  // belong to no single player.
  for (int level = 0; level <= 6; ++level) stats.updateLevelFinished(0, level);
  EXPECT_EQ(stats.getGlobalPreferenceString("status_0_6"), "1");
  // The string form names the first unfinished level, "0_7", while the number form applies the
  // cash level jump and gives 9.
  EXPECT_EQ(stats.getGlobalHighestLevelForLocationNumber(0), "0_7");
  EXPECT_EQ(stats.getGlobalHighestLevelNumberForLocationNumber(0), 9);
  EXPECT_EQ(stats.getHighestLevelNumberForLocationNumber(0), 0) << "no times of this player";
  // Global marks are enough to open a location even when the current player has no times at all.
  EXPECT_TRUE(stats.isTerrainUnlocked(1));

  for (int level = 0; level <= 9; ++level) stats.updateLevelFinished(1, level);
  // With all ten levels finished the answer stays on the last one instead of moving to a level 10
  // that does not exist.
  EXPECT_EQ(stats.getGlobalHighestLevelForLocationNumber(1), "1_9");
  EXPECT_TRUE(stats.isTerrainUnlocked(2));

  // With a level count of 0 the global lookup gives an empty name and number 0. The per-player
  // lookup in the data manager falls back to level 0 in the same situation.
  stats.getPlayerDataManager().setScore(NumberString(0), "levelCountLocation_2", false);
  EXPECT_EQ(stats.getGlobalHighestLevelForLocationNumber(2), "");
  EXPECT_EQ(stats.getGlobalHighestLevelNumberForLocationNumber(2), 0);
}

TEST_F(KestroPlayerStatsTest, TrucksOpenAtExactlyTheirCostAndStayOpen) {
  // The pair 249999 and 250000 pins the comparison: having exactly the cost is enough.
  setBalance(249999);
  EXPECT_FALSE(stats.canPlayerAffordTruckNumber(2));
  setBalance(250000);
  EXPECT_TRUE(stats.canPlayerAffordTruckNumber(2));
  EXPECT_FALSE(stats.canPlayerAffordTruckNumber(3));
  stats.setPlayersPreferredTruck(2);
  EXPECT_EQ(stats.getPlayersPreferredTruck(), 2);
  EXPECT_EQ(stats.getGlobalPreferenceNumber("bestTruckUsed").intValue(), 2);
  setBalance(0);
  // Choosing a truck does not lower the balance in this test, but emptying it afterwards must not
  // close a truck that was already chosen.
  EXPECT_TRUE(stats.canPlayerAffordTruckNumber(2)) << "a truck once chosen stays available";
  // Going back to truck 1 changes the player's preference alone; bestTruckUsed keeps the highest
  // choice.
  stats.setPlayersPreferredTruck(1);
  EXPECT_EQ(stats.getPlayersPreferredTruck(), 1);
  EXPECT_EQ(stats.getGlobalPreferenceNumber("bestTruckUsed").intValue(), 2) << "never lowered";
  setBalance(3100000);
  EXPECT_TRUE(stats.canPlayerAffordTruckNumber(8));
  // The cash that opens truck 8 does not open number 9, which is past the last truck.
  EXPECT_FALSE(stats.canPlayerAffordTruckNumber(9));
}

TEST_F(KestroPlayerStatsTest, CashRewardsPostRefreshAndAwardTrucks) {
  int refreshes = 0;
  // The callback refers to a local counter, so no cash may be added after the test body ends.
  stats.setBankLabelRefresh([&] { ++refreshes; });
  activity.signedIn = true;
  // From a balance of 0 this reaches the cost of trucks 1 to 5. One bank score and five
  // achievements go out, six messages in all.
  stats.addToVirtualCurrencyTheAmount(975000);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(sent(), (Lines{"postScore(id-ldb25,975000)", "postAchievement(id-unlockedTruck1,)",
                           "postAchievement(id-unlockedTruck2,)", "postAchievement(id-unlockedTruck3,)",
                           "postAchievement(id-unlockedTruck4,)", "postAchievement(id-unlockedTruck5,)"}));
  EXPECT_TRUE(stats.isAchievementUnlockedForGameObject("unlockedTruck5"));
  EXPECT_FALSE(stats.isAchievementUnlockedForGameObject("unlockedTruck6"));

  // Adding nothing still posts the balance and refreshes the label, which makes the seventh
  // message.
  stats.addToVirtualCurrencyTheAmount(0);
  EXPECT_EQ(sent().size(), 7u) << "only the bank score; unlocked trucks are not reported again";
  // The balance stops at 1,000,000,000,000 and that held value is what gets posted, at index 7.
  // Trucks 6, 7 and 8 follow, so the total is 7 + 1 + 3 = 11.
  stats.addToVirtualCurrencyTheAmount(999999999999999LL);
  EXPECT_EQ(stats.getVirtualCurrencyBalance(), 1000000000000LL);
  EXPECT_EQ(sent()[7], "postScore(id-ldb25,1000000000000)");
  EXPECT_EQ(sent().size(), 11u);
  EXPECT_EQ(refreshes, 3);
}

TEST_F(KestroPlayerStatsTest, AchievementsEarnedOfflineAreSentOnceAfterSigningIn) {
  // 300000 covers trucks 1 and 2 only, since truck 2 costs 250000. The fake activity starts signed
  // out.
  stats.addToVirtualCurrencyTheAmount(300000);
  EXPECT_TRUE(sent().empty()) << "nothing is sent while signed out";
  KestroPlayerAchievementData data;
  ASSERT_TRUE(stats.getPlayerDataManager().getAchievement("Anonymous", "unlockedTruck2", data));
  EXPECT_TRUE(data.unlocked);
  // An achievement earned while signed out is unlocked but kept at 50 percent; 100 percent marks
  // one that needs no further sending.
  EXPECT_FLOAT_EQ(data.percentComplete, 50.0f);

  // An attempt while signed out must leave the 50 percent marks alone, or the attempt after
  // signing in would find nothing to send.
  stats.updateLeaderboardServerWithOfflineData();
  EXPECT_TRUE(sent().empty()) << "still signed out";
  activity.signedIn = true;
  stats.updateLeaderboardServerWithOfflineData();
  EXPECT_EQ(sent(), (Lines{"postAchievement(id-unlockedTruck1,)", "postAchievement(id-unlockedTruck2,)"}));
  ASSERT_TRUE(stats.getPlayerDataManager().getAchievement("Anonymous", "unlockedTruck2", data));
  EXPECT_FLOAT_EQ(data.percentComplete, 100.0f);
  // Both achievements now stand at 100 percent, so another run adds no messages.
  stats.updateLeaderboardServerWithOfflineData();
  EXPECT_EQ(sent().size(), 2u);

  // This call only records the achievement. Because the activity is signed in, it is stored at 100
  // percent at once, not at the 50 used offline.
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
  // The number fits seven treasures per location, counted from 1: 2 * 7 + 3 + 1 = 18.
  EXPECT_EQ(service->getTreasureGameObjectNameForCurrentLevel(), "treasure18");
  EXPECT_FALSE(stats.isTreasureFoundForCurrentLevel());
  EXPECT_TRUE(stats.foundTreasureFirstTime());
  EXPECT_TRUE(stats.isTreasureFoundForCurrentLevel());
  // A repeated call still gives true, so the result does not tell a new find from an old one.
  EXPECT_TRUE(stats.foundTreasureFirstTime());
  EXPECT_EQ(cashLevelTreasures, 0);

  // Level 8 is a cash level and has no treasure name. Finding one there returns false and runs the
  // handler once, while merely asking whether it was found does not run it.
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
  // The flush is needed because the second object gets its data from the file, not from the first
  // one, which is still alive in the fixture.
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

// The player's keys: a file from before there were bindings reads as the default keys, and what
// the key page sets (a key moved, a slot emptied) comes back after a restart.
TEST_F(KestroPlayerStatsTest, KeysSurviveARestartThroughTheFile) {
  EXPECT_EQ(stats.getKeyBindings(), engine::KeyBindings::defaults());
  engine::KeyBindings keys = engine::KeyBindings::defaults();
  // Setting a key can be refused, so each call is asserted; otherwise the comparison after the
  // restart could pass with keys that never changed.
  ASSERT_TRUE(keys.setKey(engine::KeyAction::Gas, 0, "KeyJ"));
  ASSERT_TRUE(keys.setKey(engine::KeyAction::Brake, 1, ""));
  ASSERT_TRUE(keys.setKey(engine::KeyAction::Pause, 1, "ShiftLeft"));
  stats.setKeyBindings(keys);
  ASSERT_TRUE(stats.flushAllPlayerDataToFile());

  KestroPlayerStats restarted;
  restarted.loadPlayerDataForAnonymousPlayer();
  EXPECT_EQ(restarted.getKeyBindings(), keys);
  // An emptied slot must be stored as a choice of its own, because an absent preference would read
  // as the slot's default key.
  EXPECT_EQ(restarted.getKeyBindings().getKey(engine::KeyAction::Brake, 1), "");
}

}  // namespace

namespace {

// A player file written as a damaged or tampered one would be: each damaged value is logged once,
// reads as absent, and gives way to the next good value; nothing else the player owns changes.
class DamagedPlayerFileTest : public GamesServiceFixture {
protected:
  // Values are stored as strings, so a test can put in any text, including some that the setters
  // would not write.
  static engine::Dictionary* section(std::initializer_list<std::pair<const char*, const char*>> entries) {
    auto* dictionary = engine::Dictionary::create();
    for (const auto& [key, value] : entries) dictionary->setObject(engine::String::create(value), key);
    return dictionary;
  }
  // The scores are taken as a plain Ref so that a test can pass something other than a dictionary.
  // A failed write ends only this helper, not the test that called it.
  void writePlayer(engine::Ref* scores, const char* bestTruckUsed, const char* truck) {
    auto* player = engine::Dictionary::create();
    player->setObject(scores, "ldb");
    player->setObject(engine::Dictionary::create(), "ach");
    // The balance and the sound volume are good values that tests read back to show that damage
    // elsewhere did not spread. 100000 is also too little for truck 2.
    player->setObject(section({{"balance", "100000"}}), "virt");
    player->setObject(section({{"playersTruckNumber", truck}, {"gameSoundVolume", "0.25"}}), "pref");
    player->setObject(engine::Dictionary::create(), "hash");
    auto* root = engine::Dictionary::create();
    root->setObject(player, "Anonymous");
    root->setObject(engine::String::create(bestTruckUsed), "bestTruckUsed");
    root->setObject(engine::String::create("1"), "status_0_0");
    ASSERT_TRUE(WritableFolder::writeDictionaryToEncryptedFile(root, "KestroGameStats"));
  }
  int linesMentioning(const std::string& text) const {
    int n = 0;
    // Adds 1 for each line that contains the text, however often it occurs within that line.
    for (const auto& line : logged) n += line.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(DamagedPlayerFileTest, DamagedTimesAndCountsReadAsAbsentAndTheNextGoodValueReplacesThem) {
  // The bad entries are a negative time, a non-number, digits with letters after them, and zero.
  // Level 5 holds a good time, to show that sound entries beside them survive.
  writePlayer(section({{"0_1", "-3500"},
                       {"0_2", "nan"},
                       {"0_3", "12abc"},
                       {"0_4", "0"},
                       {"0_5", "41000"},
                       {"TOTAL_RACE_COUNT", "seven"},
                       {"levelCountLocation_0", "10"}}),
              "2", "2");
  KestroPlayerStats stats;
  stats.loadPlayerDataForAnonymousPlayer();
  for (const char* level : {"0_1", "0_2", "0_3", "0_4"}) {
    SCOPED_TRACE(level);
    EXPECT_DOUBLE_EQ(stats.getScoreForWorldNamed(level), 1000.0) << "no time";
    // The character after the underscore is the level, so "0_3" gives 3. The time is stored only
    // if the damaged value counts as absent; compared as a number, -3500 would beat 65000.
    stats.submitRaceTimeFixedDecimal(65000, 0, level[2] - '0');
    EXPECT_DOUBLE_EQ(stats.getScoreForWorldNamed(level), 65.0) << "the next real time is stored";
  }
  // 65 seconds is slower than the stored 41, so this one must be refused.
  stats.submitRaceTimeFixedDecimal(65000, 0, 5);
  EXPECT_DOUBLE_EQ(stats.getScoreForWorldNamed("0_5"), 41.0) << "a good time still holds";
  EXPECT_EQ(stats.getScoreForGameObjectNamed("TOTAL_RACE_COUNT"), -1);
  // The second read is there for the log check: the same damaged value must not produce another
  // line.
  stats.getScoreForGameObjectNamed("TOTAL_RACE_COUNT");
  EXPECT_EQ(linesMentioning("\"TOTAL_RACE_COUNT\" is not a whole number"), 1) << "logged once";
  stats.submitScore(1, "TOTAL_RACE_COUNT", 0, true);
  EXPECT_EQ(stats.getScoreForGameObjectNamed("TOTAL_RACE_COUNT"), 1);
  EXPECT_EQ(stats.getVirtualCurrencyBalance(), 100000) << "nothing else is touched";
  EXPECT_EQ(stats.getPlayerPreferenceNumberForKey("gameSoundVolume").getStringValue(), "0.25");
}

TEST_F(DamagedPlayerFileTest, ATruckNumberOutsideTheTableReadsAsNoChoiceYet) {
  struct Case {
    const char* bestTruckUsed;
    const char* truck;
    int preferred;
    bool truck2Open;
  };
  // The rows are numbers above the range, numbers below it, text that is not a whole number, and
  // one valid pair. The first three fall back to truck 1.
  for (const Case c :
       {Case{"99", "42", 1, false}, Case{"-1", "0", 1, false}, Case{"2x", "3.5", 1, false}, Case{"2", "2", 2, true}}) {
    SCOPED_TRACE(std::string(c.bestTruckUsed) + " / " + c.truck);
    writePlayer(section({}), c.bestTruckUsed, c.truck);
    KestroPlayerStats stats;
    stats.loadPlayerDataForAnonymousPlayer();
    EXPECT_EQ(stats.getPlayersPreferredTruck(), c.preferred);
    // A bestTruckUsed of 99 must not count as having chosen truck 2. In the last row the valid 2
    // opens it although the cash does not.
    EXPECT_EQ(stats.canPlayerAffordTruckNumber(2), c.truck2Open) << "100,000 does not buy truck 2";
    EXPECT_TRUE(stats.canPlayerAffordTruckNumber(1));
  }
  // The loop has already logged lines about the same key, so they are cleared before counting.
  logged.clear();
  writePlayer(section({}), "99", "42");
  KestroPlayerStats stats;
  stats.loadPlayerDataForAnonymousPlayer();
  for (int i = 0; i < 3; ++i) stats.getPlayersPreferredTruck();
  EXPECT_EQ(linesMentioning("\"playersTruckNumber\" is not a truck"), 1) << "logged once";
  stats.setPlayersPreferredTruck(1);
  // Read as a string, because the number would be 1 from the fallback even if nothing had been
  // stored.
  EXPECT_EQ(stats.getPlayerPreferenceStringForKey("playersTruckNumber"), "1") << "the next choice replaces it";
}

TEST_F(DamagedPlayerFileTest, AScoresSectionThatIsNoDictionaryStartsAfreshAndRecordsAgain) {
  writePlayer(engine::String::create("garbage"), "1", "1");
  KestroPlayerStats stats;
  stats.loadPlayerDataForAnonymousPlayer();
  EXPECT_TRUE(loggedContaining("section \"ldb\" is not a dictionary"));
  // The replacement section needs its level counts, since the search for the highest level depends
  // on them.
  EXPECT_EQ(stats.getLevelCountForTerrainNumber(0), 10) << "with the level counts of a new player";
  stats.submitRaceTimeFixedDecimal(61234, 0, 0);
  EXPECT_DOUBLE_EQ(stats.getScoreForWorldNamed("0_0"), 61.234);
  EXPECT_EQ(stats.getVirtualCurrencyBalance(), 100000);
  // Saving and loading again shows that the new section belongs to the player's data and is not
  // just a stand-by copy in memory.
  ASSERT_TRUE(stats.flushAllPlayerDataToFile());
  KestroPlayerStats again;
  again.loadPlayerDataForAnonymousPlayer();
  EXPECT_DOUBLE_EQ(again.getScoreForWorldNamed("0_0"), 61.234) << "and the time is on file";
}

}  // namespace

namespace {

// A stored key that is no key, is Esc or is another action's reads as its slot's default, with a
// log line; the default is left out when another slot holds it; "none" stays none.
TEST_F(DamagedPlayerFileTest, ABadStoredKeyReadsAsItsDefault) {
  // Stored names count slots from 1 while the code counts from 0, so "keyLeanRight2" is slot 1 of
  // LeanRight. KeyA for the brake is a valid choice, but it is also the default of the second
  // LeanLeft slot, which has nothing stored.
  auto* prefs = section({{"keyGas1", "Banana"},
                         {"keyBrake1", "Escape"},
                         {"keyLeanLeft1", "KeyW"},
                         {"keyLeanRight2", "ArrowUp"},
                         {"keyBrake2", "KeyA"},
                         {"keyPause1", "none"}});
  auto* player = engine::Dictionary::create();
  for (const char* empty : {"ldb", "ach", "virt", "hash"}) player->setObject(engine::Dictionary::create(), empty);
  player->setObject(prefs, "pref");
  auto* root = engine::Dictionary::create();
  root->setObject(player, "Anonymous");
  ASSERT_TRUE(WritableFolder::writeDictionaryToEncryptedFile(root, "KestroGameStats"));

  KestroPlayerStats stats;
  stats.loadPlayerDataForAnonymousPlayer();
  const engine::KeyBindings keys = stats.getKeyBindings();
  using engine::KeyAction;
  struct Slot {
    KeyAction action;
    int slot;
    const char* key;
  };
  // Gas returns to ArrowUp, so LeanRight cannot have that key and returns to KeyD. The brake keeps
  // KeyA, which leaves the second LeanLeft slot empty rather than giving one key to two actions.
  for (const Slot& s :
       {Slot{KeyAction::Gas, 0, "ArrowUp"}, Slot{KeyAction::Brake, 0, "ArrowDown"},
        Slot{KeyAction::LeanLeft, 0, "ArrowLeft"}, Slot{KeyAction::LeanRight, 1, "KeyD"},
        Slot{KeyAction::Brake, 1, "KeyA"}, Slot{KeyAction::LeanLeft, 1, ""}, Slot{KeyAction::Pause, 0, ""}}) {
    SCOPED_TRACE(KeyBindingPreferences::preferenceKey(s.action, s.slot));
    EXPECT_EQ(keys.getKey(s.action, s.slot), s.key);
  }
  // Four of these names hold a bad stored key. The fifth, "keyLeanLeft2", is logged because its
  // default was already taken by the brake.
  for (const char* bad : {"keyGas1", "keyBrake1", "keyLeanLeft1", "keyLeanRight2", "keyLeanLeft2"})
    EXPECT_EQ(linesMentioning(bad), 1) << bad;
}

}  // namespace
