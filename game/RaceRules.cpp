/*
 * Turns the plain facts of a race into its stored time, the finish decision and the pay. The
 * functions keep no state, so equal facts give equal answers.
 */
#include "game/RaceRules.h"

#include <cmath>
#include <limits>

int RaceRules::wholeMilliseconds(double seconds) {
  const double ms = std::trunc(seconds * 1000.0);
  // Written as a negation so that NaN gives 0 too, as do negative times and those under 1 ms.
  if (!(ms > 0)) return 0;
  return ms >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                    : static_cast<int>(ms);
}

bool RaceRules::crossedFinish(bool cashBonusLevel, bool countdownFinished, bool trackHasFinish, bool truckBuilt,
                              double chassisX, double finishX) {
  return !cashBonusLevel && countdownFinished && trackHasFinish && truckBuilt && chassisX > finishX;
}

FinishReward RaceRules::scoreFinish(const FinishFacts& facts) {
  FinishReward reward;
  reward.raceSeconds = facts.raceMilliseconds * 0.001;
  reward.newBest = reward.raceSeconds < facts.bestSeconds || !facts.hasBest;
  reward.bestSeconds = reward.newBest ? reward.raceSeconds : facts.bestSeconds;
  reward.rivalBeaten = reward.raceSeconds < facts.computerSeconds;
  reward.stars = facts.treasureFound ? 2 : 1;
  if (facts.playerTrack) return reward;
  reward.cash = (facts.treasureFoundFirstTime ? kFirstTreasureFinishCash : kFinishCash) + kFlipCash * facts.flips;
  // Compares the best after this race, so a slow race can still earn the star: best 50 s, computer
  // 60 s, raced 70 s pays it although rivalBeaten is false.
  if (reward.bestSeconds < facts.computerSeconds) {
    ++reward.stars;
    reward.cash += kBeatComputerCash;
  }
  return reward;
}

long long RaceRules::scoreCashBonus(long long prize, long long flips) { return prize + kCashBonusFlipCash * flips; }
