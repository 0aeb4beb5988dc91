#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

class HUDFeedback;

// What the HUD's pieces need from the game around them: where they are drawn, what they show,
// the race state that decides what is built, and the sound and random draws of the cheerleader.
// Handed to HUDFeedback when it is created; it passes it on to the map and the stat displays.
class HUDContext {
public:
  // The batch nodes by key; the HUD draws in "hudBatchNode".
  virtual engine::Dictionary* getBatchSpriteSheets() = 0;
  virtual engine::Node* getHudLayer() = 0;
  virtual engine::Node* getInputLayer() = 0;
  virtual HUDFeedback* getHudFeedback() = 0;
  // The player's balance as the bank shows it.
  virtual std::string getBankText() = 0;
  // The current track's title as stored (may hold line breaks); empty outside a race world.
  virtual std::string getTrackTitle() = 0;
  virtual engine::Vec2 getMinWorldCoords() = 0;
  virtual engine::Vec2 getMaxWorldCoords() = 0;
  // The garage's truck table (VehicleStatsOneVehicle records), or null.
  virtual engine::Array* getVehicleDetails() = 0;
  virtual int getGameMode() = 0;
  virtual bool getIsRaceComplete() = 0;
  virtual bool getIsFoundBankOnCashBonusLevel() = 0;
  virtual bool getIsTiltBalancing() = 0;
  virtual int getRandWithMinandMax(int min, int max) = 0;
  virtual unsigned playEffect(const std::string& file, float pitch, float pan, float gain) = 0;

  // Nothing around: no layers or sheets (the pieces log what they cannot show), no player, no
  // world, no race.
  static HUDContext& neutral();

protected:
  ~HUDContext() = default;
};
