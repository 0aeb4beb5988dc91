/*
 * Declares, as pure virtual calls, the operations the game can ask of its manager: loading worlds
 * and trucks, showing menu parts, preferences, progress, bars and sound. Because it extends two
 * narrow interfaces, one implementing object can be handed out as any of the three, and it has to
 * define their calls too. A new pure virtual call here keeps an implementing class from being
 * instantiated until it defines that call.
 */
#pragma once

#include <chipmunk/chipmunk.h>

#include <string>

#include "engine/base/Vec2.h"
#include "interfaces/PickupContext.h"
#include "interfaces/WorldBuildSink.h"

namespace engine {
class Array;
class Dictionary;
class Node;
}  // namespace engine
// Passed and returned by value below, which a declaration allows for an incomplete type; code that
// calls or defines those methods needs the full type.
class NumberString;
class VehicleTruckPhysics;

// What the rest of the game may ask of the game manager. The order of the operations is fixed.
// The world builder and the pickups see only the narrow interfaces it extends.
class GameManagerDelegate : public WorldBuildSink, public PickupContext {
public:
  using PickupContext::playEffect;
  virtual void updateLeaderboardServerWithOfflineData() = 0;
  virtual void setGamePaused(bool paused) = 0;
  virtual void loadNextAvailableWorld() = 0;
  // Taken by value, so the name stays valid during the call even if the caller's string changes or
  // goes away.
  virtual void loadNewWorld(std::string name) = 0;
  virtual void loadNewTruck(int truckNumber) = 0;
  virtual void showOptionsNode(bool show) = 0;
  virtual void showLeaderboards() = 0;
  virtual void showAchievements() = 0;
  virtual void showSelectLocationButtons(bool show) = 0;
  virtual void showSelectLevelButtons(bool show) = 0;
  virtual void showFindTheStarLevelTip(bool show) = 0;
  virtual void showUpgradeTruckButton(bool show) = 0;
  virtual void showVehicleSelectionStatsDisplay(bool show) = 0;
  virtual void showSelectLevelTitleSprite() = 0;
  virtual void showBankOnBottom() = 0;
  virtual void hideBankOnBottom() = 0;
  virtual void setRaceTimerVisible(bool visible) = 0;
  virtual void addChildToSkyboxLayer(engine::Node* node, int z) = 0;
  virtual std::string getCurrentPlayerAlias() = 0;
  virtual void removeThePadSprites() = 0;
  virtual bool getIsOptionsNodeActive() = 0;
  virtual engine::Array* getVehicleDetails() = 0;
  virtual void checkIfNewPlayerIsPlayingGame() = 0;
  virtual void setGlobalPreferenceNumber(NumberString value, const std::string& key) = 0;
  virtual NumberString getGlobalPreferenceNumber(const std::string& key) = 0;
  virtual NumberString getPlayerPreferenceNumberForKey(const std::string& key) = 0;
  virtual void updatePlayerPreferenceNumber(NumberString value, std::string key) = 0;
  // Both arguments are plain ints, so a swapped terrain and level still compiles.
  virtual std::string getTrackName(int terrain, int level) = 0;
  virtual bool isTerrainUnlocked(int terrain) = 0;
  virtual int getSelectedTruckNumber() = 0;
  virtual std::string getCurrentWorldName() = 0;
  virtual void setTerrainNumber(int terrain) = 0;
  virtual void setLevelNumber(int level) = 0;
  virtual void setSelectedTruckNumber(int truck) = 0;
  virtual void setSelectedTruckToPreferredTruckIfPlayerCanAffordIt() = 0;
  virtual int getHighestLevelNumberForLocationNumber(int location) = 0;
  virtual int getGlobalHighestLevelNumberForLocationNumber(int location) = 0;
  virtual int getLevelCountForTerrainNumber(int terrain) = 0;
  virtual bool canPlayerAffordTruckNumber(int truck) = 0;
  virtual bool getIsRaceComplete() = 0;
  // These three have the same signatures as in VehicleTruckPhysicsDelegate, so a class deriving
  // from both answers both with one set of overrides.
  virtual void updateSpeedPercentDisplay(float percent) = 0;
  virtual void updatePowerPercentDisplay(float percent) = 0;
  virtual void updateHealthPercentDisplay(float percent) = 0;
  virtual int getStarCountForWorldNamed(const std::string& world) = 0;
  virtual VehicleTruckPhysics* getPlayersCharacter() = 0;
  // Declaring playEffect here would hide the inherited form with four arguments; the using
  // declaration keeps it callable. The argument count picks the form: one, four or five.
  virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
  virtual unsigned playEffect(const std::string& file) = 0;
  virtual void setEffectPitch(unsigned id, float pitch) = 0;
  virtual void setEffectVolume(unsigned id, float volume) = 0;
  // Takes no id, unlike setEffectVolume, whose name differs by one letter.
  virtual void setEffectsVolume(float volume) = 0;
  // Silences the effects while the holder (a screen) shows, without touching the volume to restore.
  virtual void setEffectsMuted(const void* holder, bool muted) = 0;
  virtual void stopSoundEffect(unsigned id) = 0;
  virtual void setSoundEffectPriority(unsigned id, int priority) = 0;

protected:
  // Never deleted through this interface.
  ~GameManagerDelegate() = default;
};
