#pragma once

#include <chipmunk/chipmunk.h>

#include <string>

// What a pickup on the track (turbo, health, treasure) needs of the race around it.
class PickupContext {
public:
  // The space the pickup's sensor shape lives in, to take it out once collected.
  virtual cpSpace* getKestroPhysicsSpace() = 0;
  // A wrecked truck collects nothing.
  virtual bool getIsVehicleCrashed() = 0;
  virtual unsigned playEffect(const std::string& file, float pitch, float pan, float gain) = 0;
  // The level's treasure was taken in this race.
  virtual void setFoundTreasure() = 0;

protected:
  ~PickupContext() = default;
};
