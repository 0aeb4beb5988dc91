/*
 * Routes requests from menus, level scripts and trucks to the player stats, the HUD and menu
 * behind userInput, the audio front or the vehicle stats, so that callers need to know just the
 * manager. Hardly anything is kept here: the exception is the level's cash bonus, which is stored
 * in the race state and read back for the star level tip. The pointers followed on the way are not
 * tested, apart from the race timer's atlas, so the user input, the layers and the vehicle stats
 * must be built before these methods are called. Sound effects share one path that yields an id,
 * and the later calls on a single sound take that id.
 */
#include "game/KestroGameManager.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/KestroUserInput.h"
#include "game/VehicleSpritePlace.h"
#include "hud/HUDFeedback.h"
#include "hud/KestroNotice.h"
#include "menus/KestroMenu.h"
#include "physics/KestroSensorAction.h"
#include "scenery/KestroBackgroundParallax.h"
#include "vehicle/VehicleStats.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "world/KestroWorldBuilder.h"

using engine::Node;

// The delegate operations that only pass a call on to the object that does the work.

void KestroGameManager::updateLeaderboardServerWithOfflineData() {
  kestroPlayerStats.updateLeaderboardServerWithOfflineData();
}
void KestroGameManager::loadPlayerDataForAuthenticatedPlayer() {
  kestroPlayerStats.loadPlayerDataForAuthenticatedPlayer();
}
void KestroGameManager::showOptionsNode(bool show) { userInput->showOptionsNode(show); }
// The service is fetched from the player stats at each call and not kept here, so there is no
// second pointer to hold in step. The onlineBoard pointer set through setOnlineBoard plays no part
// in this.
void KestroGameManager::showLeaderboards() { kestroPlayerStats.getLeaderBoardService()->showLeaderBoards(); }
void KestroGameManager::showAchievements() { kestroPlayerStats.getLeaderBoardService()->showAchievements(); }
void KestroGameManager::showSelectLocationButtons(bool show) {
  // Back from the level list: the locations come back under their own title.
  if (show) userInput->showSelectLocationTitleSprite();
  // Hiding touches just the buttons; whichever title is up stays until another call changes it.
  userInput->getKestroMenu()->showSelectLocationButtons(show);
}
void KestroGameManager::showSelectLevelButtons(bool show) { userInput->getKestroMenu()->showSelectLevelButtons(show); }
void KestroGameManager::showFindTheStarLevelTip(bool show) {
  // The amount is whatever setLevelCashBonusAmount last stored in this race's state, so the level
  // has to set it before the tip is shown; a fresh race state holds 0.
  userInput->showFindTheStarLevelTip(show, race.levelCashBonusAmount);
}
void KestroGameManager::showUpgradeTruckButton(bool show) { userInput->getKestroMenu()->showUpgradeTruckButton(show); }
void KestroGameManager::showVehicleSelectionStatsDisplay(bool show) {
  userInput->getHudFeedback()->showVehicleSelectionStatsDisplay(show);
}
void KestroGameManager::showSelectLevelTitleSprite() { userInput->showSelectLevelTitleSprite(); }
void KestroGameManager::showBankOnBottom() { userInput->getHudFeedback()->showBankOnBottom(); }
void KestroGameManager::flickerBankDisplay() { userInput->getHudFeedback()->flickerBankDisplay(); }
void KestroGameManager::hideBankOnTop() { userInput->getHudFeedback()->hideBankOnTop(); }
void KestroGameManager::hideBankOnBottom() { userInput->getHudFeedback()->hideBankOnBottom(); }
void KestroGameManager::setRaceTimerVisible(bool visible) {
  // While there is no atlas the request is dropped, not remembered: an atlas made later does not
  // pick up this visibility, and the caller has to ask again.
  if (Node* atlas = userInput->getHudFeedback()->getRaceTimer()->getRaceTimerAtlas()) atlas->setVisible(visible);
}
bool KestroGameManager::isRaceTimerRunning() {
  return userInput->getHudFeedback()->getRaceTimer()->isRaceTimerRunning();
}
void KestroGameManager::addChildToSkyboxLayer(Node* node, int z) { skyboxLayer->addChild(node, z); }
void KestroGameManager::updateVirtualCurrencyLabel() { userInput->getHudFeedback()->updateVirtualCurrencyLabel(); }
std::string KestroGameManager::getCurrentPlayerAlias() { return kestroPlayerStats.getCurrentPlayerAlias(); }
void KestroGameManager::removeThePadSprites() { userInput->getHudFeedback()->removeThePadSprites(); }
bool KestroGameManager::getIsOptionsNodeActive() { return userInput->getIsOptionsNodeActive(); }
// vehicleStats starts out null and is followed untested, so the details can be asked for once it
// has been created.
engine::Array* KestroGameManager::getVehicleDetails() { return vehicleStats->getVehicleDetails(); }
void KestroGameManager::checkIfNewPlayerIsPlayingGame() { kestroPlayerStats.checkIfNewPlayerIsPlayingGame(); }
void KestroGameManager::setGlobalPreferenceNumber(NumberString value, const std::string& key) {
  kestroPlayerStats.setGlobalPreferenceNumber(value, key);
}
NumberString KestroGameManager::getGlobalPreferenceNumber(const std::string& key) {
  return kestroPlayerStats.getGlobalPreferenceNumber(key);
}
NumberString KestroGameManager::getPlayerPreferenceNumberForKey(const std::string& key) {
  return kestroPlayerStats.getPlayerPreferenceNumberForKey(key);
}
void KestroGameManager::updatePlayerPreferenceNumber(NumberString value, std::string key) {
  kestroPlayerStats.updatePlayerPreferenceNumber(value, key);
}
std::string KestroGameManager::getTrackName(int terrain, int level) {
  return kestroPlayerStats.getTrackName(terrain, level);
}
bool KestroGameManager::isTerrainUnlocked(int terrain) { return kestroPlayerStats.isTerrainUnlocked(terrain); }
// The selection is what gets written, not what changes: selectedTruckNumber becomes the player's
// preferred truck. With truck 3 selected but not affordable, the old preference stays, truck 3
// stays selected, and the caller gets no sign of the refusal.
void KestroGameManager::setSelectedTruckToPreferredTruckIfPlayerCanAffordIt() {
  if (kestroPlayerStats.canPlayerAffordTruckNumber(selectedTruckNumber))
    kestroPlayerStats.setPlayersPreferredTruck(selectedTruckNumber);
}
int KestroGameManager::getHighestLevelNumberForLocationNumber(int location) {
  return kestroPlayerStats.getHighestLevelNumberForLocationNumber(location);
}
int KestroGameManager::getGlobalHighestLevelNumberForLocationNumber(int location) {
  return kestroPlayerStats.getGlobalHighestLevelNumberForLocationNumber(location);
}
int KestroGameManager::getLevelCountForTerrainNumber(int terrain) {
  return kestroPlayerStats.getLevelCountForTerrainNumber(terrain);
}
bool KestroGameManager::canPlayerAffordTruckNumber(int truck) {
  return kestroPlayerStats.canPlayerAffordTruckNumber(truck);
}
void KestroGameManager::updateSpeedPercentDisplay(float percent) {
  // The three percent displays pass their value on unchanged, without clamping. They feed the race
  // display, a different one from the garage's selection display switched by
  // showVehicleSelectionStatsDisplay.
  userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->setSpeedPercent(percent);
}
void KestroGameManager::updatePowerPercentDisplay(float percent) {
  userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->setPowerPercent(percent);
}
void KestroGameManager::updateHealthPercentDisplay(float percent) {
  userInput->getHudFeedback()->getVehicleRaceStatsDisplay()->setHealthPercent(percent);
}
int KestroGameManager::getStarCountForWorldNamed(const std::string& world) {
  return kestroPlayerStats.getStarCountForWorldNamed(world);
}
void KestroGameManager::resetRaceTimer() { userInput->getHudFeedback()->getRaceTimer()->resetRaceTimer(); }
// Duration, direction and the two resets are separate calls on the same timer; nothing here ties
// them together, so their order is up to the caller.
void KestroGameManager::setRaceTimerCountDownDuration(float seconds) {
  userInput->getHudFeedback()->getRaceTimer()->setRaceTimerCountDownDuration(seconds);
}
void KestroGameManager::setRaceTimerDirection(int direction) {
  userInput->getHudFeedback()->getRaceTimer()->setRaceTimerDirection(direction);
}
void KestroGameManager::resetRaceTimerCountDown() {
  userInput->getHudFeedback()->getRaceTimer()->resetRaceTimerCountDown();
}
// Stores the prize without paying it. Since a world load starts the race state afresh, the amount
// has to be set after that reset or it falls back to 0.
void KestroGameManager::setLevelCashBonusAmount(long long amount) { race.levelCashBonusAmount = amount; }
void KestroGameManager::addBankBonusLocation(engine::Vec2 point) {
  // This is the same map that updateCamera feeds with the truck's position each frame.
  userInput->getHudFeedback()->getGpsMap()->addBankBonusLocation(point);
}
bool KestroGameManager::isTreasureFoundForCurrentLevel() {
  // The track test comes first, so on a player's own track the answer is false without asking the
  // stats. Such tracks stand apart from the shipped levels' progress, and a treasure recorded
  // there must not count for them.
  return !getIsPlayerTrack() && kestroPlayerStats.isTreasureFoundForCurrentLevel();
}
// The other two overloads end here, so a change to how effects start belongs in this one. The
// returned id is what the pitch, volume, priority and stop calls below expect; for a looping sound
// the caller should keep it, as it is needed to stop that sound.
unsigned KestroGameManager::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  return kestroAudio.playEffect(file, loop, pitch, pan, gain);
}
unsigned KestroGameManager::playEffect(const std::string& file, float pitch, float pan, float gain) {
  // The short forms do not loop; a looping sound needs the five-argument call.
  return playEffect(file, false, pitch, pan, gain);
}
// Plays at unchanged pitch, centred and at full gain.
unsigned KestroGameManager::playEffect(const std::string& file) { return playEffect(file, false, 1.0f, 0.0f, 1.0f); }
void KestroGameManager::setEffectPitch(unsigned id, float pitch) { kestroAudio.setEffectPitch(id, pitch); }
void KestroGameManager::setEffectVolume(unsigned id, float volume) { kestroAudio.setEffectVolume(id, volume); }
// Takes no id: this is the level for effects as a whole, while setEffectVolume changes a single
// sound.
void KestroGameManager::setEffectsVolume(float volume) { kestroAudio.setEffectsVolume(volume); }
void KestroGameManager::setEffectsMuted(const void* holder, bool muted) { kestroAudio.setEffectsMuted(holder, muted); }
void KestroGameManager::stopSoundEffect(unsigned id) { kestroAudio.stopEffect(id); }
void KestroGameManager::setSoundEffectPriority(unsigned id, int priority) {
  kestroAudio.setEffectPriority(id, priority);
}
// updateCamera sets this scale when it runs with a truck present, so between frames it is the
// value of the last such update. Multiply a world length by it to get the length on screen: at
// 0.25, 400 units cover 100.
float KestroGameManager::getGameWorldScale() { return gameWorldLayer->getScale(); }
