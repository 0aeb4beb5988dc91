#pragma once

#include <cstdint>

// What the player's truck needs from the race around it. The game hands one in between
// createWithName and setupVehicle; tests and tools hand in neutral().
class VehicleRaceContext {
public:
  // The race timer's reading in seconds; the ghost recorder and the sprites run on it.
  virtual double getRaceDuration() = 0;
  // The hidden bank of a cash-bonus level ends that race: the truck no longer explodes.
  virtual bool getIsFoundBankOnCashBonusLevel() = 0;
  // The truck exploded.
  virtual void setIsVehicleCrashed(bool crashed) = 0;
  // The flips of this run, once per race, for the race flow to score and show.
  virtual void reportFlipStatistics(std::uint64_t frontFlips, std::uint64_t backFlips) = 0;
  // A draw from min to max, both included (the truck's sound variations).
  virtual int getRandWithMinandMax(int min, int max) = 0;

  // No race around: time 0, no bank, nothing scored, draws give min.
  static VehicleRaceContext& neutral();

protected:
  ~VehicleRaceContext() = default;
};
