/*
 * Checks the leaderboard service from both ends: the name tables it builds from the identifier
 * file, and the calls that reach the fake activity. A service reads its identifiers on
 * construction, so a test that changes the file makes a new service afterwards. A score goes from
 * a level or a name through the identifier lookup to the sign-in question and, when signed in, to
 * the post. Call lists are compared whole, so an extra or missing call fails as well as a wrong
 * argument.
 */
#include "player/KestroLeaderboardService.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/GamesServiceFixture.h"
#include "player/KestroGooglePlayServices.h"

namespace {

using kestro::test::GamesServiceFixture;
using Lines = std::vector<std::string>;

class KestroLeaderboardServiceTest : public GamesServiceFixture {};

TEST_F(KestroLeaderboardServiceTest, GameObjectNamesMapToTheIdentifiersOfTheirKeys) {
  const KestroLeaderboardService service;
  struct Case {
    const char* gameObjectName;
    const char* identifier;
  };
  // Level keys follow location x 7 + level + 1, so 1_3 is 7 + 3 + 1 = ldb11. The same sum for 0_7
  // would give 8, the number of 1_0, which is why a level above 6 has to be turned away.
  const std::vector<Case> cases = {
      {"0_0", "id-ldb1"},
      {"0_6", "id-ldb7"},
      {"1_0", "id-ldb8"},
      {"1_3", "id-ldb11"},
      {"2_6", "id-ldb21"},
      {"frontFlipCount", "id-frontFlipCount"},
      {"backFlipCount", "id-backFlipCount"},
      {"TOTAL_RACE_COUNT", "id-levelPlayedCount"},
      {"bank", "id-ldb25"},
      {"treasure1", "id-treasure1"},
      {"treasure21", "id-treasure21"},
      {"unlockedTruck8", "id-unlockedTruck8"},
      // Cash levels, unknown names and keys that are not game objects have none.
      {"0_7", ""},
      {"3_0", ""},
      {"levelPlayedCount", ""},
      {"ldb1", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(service.getCategoryForGameObject(c.gameObjectName), c.identifier) << c.gameObjectName;
  // 21 levels, 4 counters (both flips, races and bank), 21 treasures and 8 trucks make 54 entries.
  EXPECT_EQ(service.getCategoryForGameObjectMap().size(), 21u + 4u + 21u + 8u);

  const auto& back = service.getGameObjectNameForCategoryMap();
  EXPECT_EQ(back.at("id-ldb11"), "1_3");
  EXPECT_EQ(back.at("id-ldb25"), "bank");
  EXPECT_EQ(back.at("id-unlockedTruck3"), "unlockedTruck3");
  // The race count comes back under the identifier of its own key, by the counter's name.
  EXPECT_EQ(back.at("id-TOTAL_RACE_COUNT"), "levelPlayedCount");
  // The two maps are not inverses for the race count: TOTAL_RACE_COUNT leads to
  // id-levelPlayedCount, but that identifier leads nowhere back.
  EXPECT_EQ(back.count("id-levelPlayedCount"), 0u);

  ASSERT_EQ(service.getSmallerIsBetterLeaderboardNames().size(), 21u);
  // Seven levels per location put 1_0 at index 7; the category list below has the same order, with
  // 1_3 at index 10.
  EXPECT_EQ(service.getSmallerIsBetterLeaderboardNames()[7], "1_0");
  EXPECT_EQ(service.getGameObjectNames(), service.getSmallerIsBetterLeaderboardNames());
  ASSERT_EQ(service.getCategoryNames().size(), 21u);
  EXPECT_EQ(service.getCategoryNames()[10], "id-ldb11");
  EXPECT_EQ(service.getLargerIsBetterLeaderboardNames(),
            (Lines{"frontFlipCount", "backFlipCount", "levelPlayedCount", "bank"}));
  EXPECT_TRUE(service.getLeaderBoardNameForCategoryMap().empty());
  EXPECT_TRUE(activity.calls.empty()) << "making the service asks the Java side nothing";
}

TEST_F(KestroLeaderboardServiceTest, TreasureNameOfTheCurrentLevel) {
  KestroLeaderboardService service;
  struct Case {
    int location, level;
    const char* name;
  };
  const std::vector<Case> cases = {
      {0, 0, "treasure1"},  {0, 6, "treasure7"}, {1, 0, "treasure8"}, {2, 3, "treasure18"},
      {2, 6, "treasure21"}, {0, 7, ""},          {2, 9, ""},
  };
  // One service runs through the whole table, so a level without a treasure must also drop the
  // name of the level before it, as 0_7 does after 2_6.
  for (const Case& c : cases) {
    service.setCurrentLevel(c.location, c.level);
    EXPECT_EQ(service.getTreasureGameObjectNameForCurrentLevel(), c.name) << c.location << "_" << c.level;
  }
}

TEST_F(KestroLeaderboardServiceTest, WhatReachesTheJavaSideSignedInAndOut) {
  KestroLeaderboardService service;
  struct Case {
    const char* what;
    std::function<void()> act;
    Lines signedIn, signedOut;
  };
  // An empty list means that not even the sign-in question is asked: a score without an identifier
  // stops before it. Achievements differ, as the unknown one is still posted with an empty
  // identifier. The percentage does not appear in the call, and the 99 passed with the race count
  // changes nothing.
  const std::vector<Case> cases = {
      {"level time",
       [&] { service.postScore(61234, 0, 1); },
       {"isUserSignedIn", "postScore(id-ldb2,61234)"},
       {"isUserSignedIn"}},
      {"cash level time", [&] { service.postScore(5, 0, 7); }, {}, {}},
      {"race count",
       [&] { service.postScoreWithGameObject(3, "TOTAL_RACE_COUNT", 99); },
       {"isUserSignedIn", "postScore(id-levelPlayedCount,3)"},
       {"isUserSignedIn"}},
      {"name without identifier", [&] { service.postScoreWithGameObject(3, "levelPlayedCount", 0); }, {}, {}},
      {"bank",
       [&] { service.postBankScore(1000000000000LL); },
       {"isUserSignedIn", "postScore(id-ldb25,1000000000000)"},
       {"isUserSignedIn"}},
      {"achievement",
       [&] { service.postAchievementWithGameObject("treasure3", 50.0f); },
       {"isUserSignedIn", "postAchievement(id-treasure3,)"},
       {"isUserSignedIn"}},
      {"achievement without identifier",
       [&] { service.postAchievementWithGameObject("noSuchThing", 100.0f); },
       {"isUserSignedIn", "postAchievement(,)"},
       {"isUserSignedIn"}},
      {"leaderboards",
       [&] { service.showLeaderBoards(); },
       {"isUserSignedIn", "showLeaderboards"},
       {"isUserSignedIn", "signInUser"}},
      {"achievements",
       [&] { service.showAchievements(); },
       {"isUserSignedIn", "showAchievements"},
       {"isUserSignedIn", "signInUser"}},
  };
  for (const bool signedIn : {true, false}) {
    activity.signedIn = signedIn;
    for (const Case& c : cases) {
      // The activity collects calls across cases, so without this a comparison would see the
      // earlier ones too.
      activity.calls.clear();
      c.act();
      EXPECT_EQ(activity.calls, signedIn ? c.signedIn : c.signedOut)
          << c.what << (signedIn ? " signed in" : " signed out");
    }
  }
}

TEST_F(KestroLeaderboardServiceTest, SignInStateAndAliasAreAskedForEachTime) {
  const KestroLeaderboardService service;
  EXPECT_FALSE(service.isLocalPlayerAuthenticated());
  EXPECT_EQ(service.getCurrentPlayerAlias(), "");
  activity.signedIn = true;
  // The two escaped bytes are one UTF-8 letter and must come back unchanged.
  activity.playerName = "Zo\xC3\xAB";
  EXPECT_TRUE(service.isLocalPlayerAuthenticated());
  EXPECT_EQ(service.getCurrentPlayerAlias(), "Zo\xC3\xAB");
  // Two questions before the change and two after it: a cached answer would shorten this list.
  EXPECT_EQ(activity.calls, (Lines{"isUserSignedIn", "getPlayerName", "isUserSignedIn", "getPlayerName"}));
}

TEST_F(KestroLeaderboardServiceTest, OpenUrlPassesTheAddressOn) {
  openURLJNI("https://games.example/more?from=kestro&lang=fr");
  openURLJNI(nullptr);
  // The null address left no call, and the query string went through without escaping.
  EXPECT_EQ(activity.calls, (Lines{"openURL(https://games.example/more?from=kestro&lang=fr)"}));
  EXPECT_TRUE(loggedContaining("no address"));
}

TEST_F(KestroLeaderboardServiceTest, OddIdentifierFilesLeaveEmptyIdentifiersAndSayWhy) {
  struct Case {
    const char* what;
    std::string bytes;  // what the file holds; empty for no file
    const char* level00;
    const char* level01;
    const char* logged;  // empty: nothing is logged
  };
  const auto enciphered = [](const std::string& text) { return KestroCrypto::encryptString(text); };
  const std::vector<Case> cases = {
      {"no file", "", "", "", "no identifier file \"ach\""},
      {"three pieces", enciphered("ldb1,A\nldb2,B,C\n"), "A", "", "line 2 is not key,identifier; 1 such"},
      {"empty pieces", enciphered("ldb1,\n,B\nldb1,,X\nldb2,C\n"), "", "C", "line 1 is not key,identifier; 3 such"},
      {"no comma", enciphered("ldb1 A\nldb2,B\n"), "", "B", "line 1 is not"},
      {"repeated key", enciphered("ldb1,A\nldb2,B\nldb1,D\n"), "D", "B", "gives key ldb1 again (1 repeat"},
      {"repeated key with a terminal escape", enciphered("\x1b[2J,A\n\x1b[2J,B\nldb1,C\n"), "C", "",
       "gives key ?[2J again"},
      {"blank lines, CRLF, no final newline", enciphered("\nldb1,A\r\n\r\nldb2,B"), "A", "B", ""},
      {"not enciphered", "ldb1,A\nldb2,B\n", "", "", "holds no identifiers"},
      {"cut short", enciphered("ldb1,A\nldb2,B\n").substr(0, 6), "", "", "not a complete zlib stream"},
  };
  for (const Case& c : cases) {
    // The file of the previous case has to go, or the case without a file would read it.
    std::filesystem::remove(resources.path() / "ach");
    if (!c.bytes.empty()) resources.write("ach", c.bytes);
    logged.clear();
    activity.calls.clear();
    activity.signedIn = true;
    // Made after the file is written and the log cleared, since the constructor does the reading.
    KestroLeaderboardService service;
    EXPECT_EQ(service.getCategoryForGameObject("0_0"), c.level00) << c.what;
    EXPECT_EQ(service.getCategoryForGameObject("0_1"), c.level01) << c.what;
    if (*c.logged) {
      EXPECT_TRUE(loggedContaining(c.logged)) << c.what << ": " << (logged.empty() ? "nothing logged" : logged.back());
    } else {
      EXPECT_TRUE(logged.empty()) << c.what << ": " << logged.front();
    }
    // A level without an identifier sends nothing; the bank goes out, for the service to reject.
    service.postScore(1000, 0, 1);
    service.postBankScore(7);
    const std::string level = *c.level01 ? std::string("postScore(") + c.level01 + ",1000)" : std::string();
    Lines expected;
    if (!level.empty()) expected.push_back(level);
    // None of these files has the key ldb25, so the bank's identifier is empty. sent() leaves out
    // the sign-in questions.
    expected.push_back("postScore(,7)");
    EXPECT_EQ(activity.sent(), expected) << c.what;
  }
}

}  // namespace
