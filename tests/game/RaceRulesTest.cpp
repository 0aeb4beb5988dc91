/*
 * Runs the race rules as plain functions, without a running game: tables of inputs and expected
 * results cover how seconds become milliseconds, when a finish counts as crossed, and what a
 * finish or a bank pays. The table loops use EXPECT checks, so one wrong row does not stop the
 * rows after it, and each row prints its name or its input when it fails.
 */
#include "game/RaceRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The fraction is cut, not rounded: 999.9999 s gives 999999 and not 1000000. Negative and NaN
// times give 0, and 1e12 s stops at the largest int, because converting a double outside the range
// of int is undefined in C++.
TEST(RaceRulesTest, RaceTimesAreCutToWholeMillisecondsFromTheNumber) {
  struct Case {
    double seconds;
    int ms;
  };
  for (const Case c : {Case{61.2349, 61234}, Case{1002.72, 1002720}, Case{999.9999, 999999}, Case{0.0, 0},
                       Case{-1.0, 0}, Case{std::nan(""), 0}, Case{1e12, std::numeric_limits<int>::max()}})
    EXPECT_EQ(RaceRules::wholeMilliseconds(c.seconds), c.ms) << c.seconds;
}

// The comparison is strict: with the line at 100, x = 100.5 has crossed and x = 100.0 has not. The
// last four rows put the truck far past the line at 500 and change one condition each, so that
// condition alone must refuse the crossing.
TEST(RaceRulesTest, OnlyARaceUnderWayOnATrackWithAFinishCrossesIt) {
  struct Case {
    const char* name;
    bool cashBonus, countdownOver, hasFinish, truck;
    double x;
    bool crossed;
  };
  const Case cases[] = {
      {"past the line", false, true, true, true, 100.5, true},
      {"on the line", false, true, true, true, 100.0, false},
      {"before the green light", false, false, true, true, 500.0, false},
      {"a track without a finish", false, true, false, true, 500.0, false},
      {"no truck built", false, true, true, false, 500.0, false},
      {"a cash-bonus level ends at its bank", true, true, true, true, 500.0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RaceRules::crossedFinish(c.cashBonus, c.countdownOver, c.hasFinish, c.truck, c.x, 100.0), c.crossed)
        << c.name;
}

// The rows fix the sums: 50000 for a finish, or 125000 with a first treasure, plus 5000 for a
// computer beaten and 5000 a flip. Three flips with the first treasure make 125000 + 15000 + 5000
// = 145000. Cash and the second star follow the best after the race: 30 s loses to the computer's
// 25 s, yet a best of 20 s still earns 55000 and two stars, while rivalBeaten stays false.
TEST(RaceRulesTest, AFinishPaysItsCashStarsAndBest) {
  struct Case {
    const char* name;
    FinishFacts facts;
    long long cash;
    int stars;
    bool newBest, rivalBeaten;
    double best;
  };
  // The arguments are positional, and the two treasure flags stand side by side: first time ever,
  // then found at all. Swapping them would compile and change the expected pay.
  const auto facts = [](int ms, double best, bool hasBest, double computer, bool firstTreasure, bool treasure,
                        long long flips, bool own) {
    FinishFacts f;
    f.raceMilliseconds = ms;
    f.bestSeconds = best;
    f.hasBest = hasBest;
    f.computerSeconds = computer;
    f.treasureFoundFirstTime = firstTreasure;
    f.treasureFound = treasure;
    f.flips = flips;
    f.playerTrack = own;
    return f;
  };
  const Case cases[] = {
      {"first finish, the computer beaten", facts(20000, 1000, false, 25.0, false, false, 0, false), 55000, 2, true,
       true, 20.0},
      {"first finish, slower than the computer", facts(30000, 1000, false, 25.0, false, false, 0, false), 50000, 1,
       true, false, 30.0},
      {"slower than the best, which beat the computer", facts(30000, 20.0, true, 25.0, false, false, 0, false), 55000,
       2, false, false, 20.0},
      {"a tie is no new best", facts(20000, 20.0, true, 25.0, false, false, 0, false), 55000, 2, false, true, 20.0},
      {"first treasure and three flips", facts(20000, 1000, false, 25.0, true, true, 3, false),
       125000 + 3 * 5000 + 5000, 3, true, true, 20.0},
      {"treasure found in an earlier race", facts(30000, 1000, false, 25.0, false, true, 0, false), 50000, 2, true,
       false, 30.0},
      {"a first time of 1000 s or more is a best", facts(1200000, 1000, false, 10000, false, false, 0, false), 55000, 2,
       true, true, 1200.0},
      {"no computer on the track (10000 s)", facts(40000, 50.0, true, 10000, false, false, 1, false), 60000, 2, true,
       true, 40.0},
      {"a player's own track pays nothing", facts(20000, 1000, false, 25.0, false, false, 4, true), 0, 1, true, true,
       20.0},
  };
  for (const Case& c : cases) {
    const FinishReward r = RaceRules::scoreFinish(c.facts);
    EXPECT_EQ(r.cash, c.cash) << c.name;
    EXPECT_EQ(r.stars, c.stars) << c.name;
    EXPECT_EQ(r.newBest, c.newBest) << c.name;
    EXPECT_EQ(r.rivalBeaten, c.rivalBeaten) << c.name;
    EXPECT_DOUBLE_EQ(r.bestSeconds, c.best) << c.name;
    EXPECT_DOUBLE_EQ(r.raceSeconds, c.facts.raceMilliseconds * 0.001) << c.name;
  }
}

// A flip is worth 1000 here, not the 5000 of a normal finish: 75000 + 4 * 1000 = 79000.
TEST(RaceRulesTest, ABankPaysItsPrizeAndAThousandAFlip) {
  EXPECT_EQ(RaceRules::scoreCashBonus(50000, 0), 50000);
  EXPECT_EQ(RaceRules::scoreCashBonus(75000, 4), 79000);
}

}  // namespace
