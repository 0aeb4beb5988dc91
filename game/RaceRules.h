#pragma once

// What decides a race's end and what it pays, apart from the panels, timers and saving that show
// and keep it (the race flow, KestroGameManagerRaceFlow.cpp): plain facts in, plain answers out.
struct FinishFacts {
  int raceMilliseconds = 0;             // the raced time, whole milliseconds
  double bestSeconds = 1000;            // the best on record before this race (1000: none)
  bool hasBest = false;                 // whether there is a best on record at all
  double computerSeconds = 10000;       // the computer's time on this track (10000: none yet)
  bool treasureFoundFirstTime = false;  // this race took the level's treasure for the first time
  bool treasureFound = false;           // the level's treasure is found, by this race or before
  long long flips = 0;                  // front and back flips of this race
  bool playerTrack = false;             // a player's own track pays nothing and beats no one
};

struct FinishReward {
  long long cash = 0;
  int stars = 1;
  bool newBest = false;
  bool rivalBeaten = false;  // this race was faster than the computer
  double raceSeconds = 0;    // the raced time as it is stored: whole milliseconds
  double bestSeconds = 0;    // the best on record after this race
};

class RaceRules final {
public:
  RaceRules() = delete;

  static constexpr long long kFinishCash = 50000, kFirstTreasureFinishCash = 125000, kFlipCash = 5000,
                             kBeatComputerCash = 5000, kCashBonusFlipCash = 1000;

  // Seconds as the whole milliseconds a race time is stored in, cut from the number itself (a
  // six-digit decimal text would read 1002.72 s, "1.00272e+06", as 1 ms); 0 for no time, the
  // largest int at most.
  static int wholeMilliseconds(double seconds);
  // A race under way (past the green light) on a track with a finish line, with its truck built,
  // is finished once the chassis is past the line. A cash-bonus level ends at its bank instead.
  static bool crossedFinish(bool cashBonusLevel, bool countdownFinished, bool trackHasFinish, bool truckBuilt,
                            double chassisX, double finishX);
  // A finish's cash, stars and best. A real time of 1000 s or more is a best too when there is
  // none yet; the computer's star and pay go to a best below its time.
  static FinishReward scoreFinish(const FinishFacts& facts);
  // A cash-bonus level's pay once its bank is found: the prize and the flips.
  static long long scoreCashBonus(long long prize, long long flips);
};
