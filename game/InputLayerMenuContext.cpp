/*
 * Answers the menus by forwarding to the game manager, the input layer or the director. Most calls
 * first ask game() for the manager; when there is none, commands do nothing and queries return
 * null, false, an empty value or the neutral() answer. The keyboard calls differ: they go to the
 * input layer or the director and work without a manager.
 */
#include "game/InputLayerMenuContext.h"

#include "audio/KestroAudio.h"
#include "data/NumberString.h"
#include "engine/platform/Director.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "hud/HUDFeedback.h"

// Looked up afresh on each call, so a delegate set after this object was made is picked up. The
// cast gives null both for an unset delegate and for one that is not a game manager.
KestroGameManager* InputLayerMenuContext::game() const { return dynamic_cast<KestroGameManager*>(input_.delegate); }

engine::Node* InputLayerMenuContext::getHudLayer() {
  KestroGameManager* manager = game();
  return manager ? manager->getHudLayer() : nullptr;
}

bool InputLayerMenuContext::getIsCashBonusLevel() {
  KestroGameManager* manager = game();
  return manager && manager->getIsCashBonusLevel();
}

int InputLayerMenuContext::getGameMode() {
  KestroGameManager* manager = game();
  return manager ? manager->getGameMode() : neutral().getGameMode();
}

void InputLayerMenuContext::setMusicEnabled(bool enabled) {
  KestroGameManager* manager = game();
  if (!manager) return;
  if (enabled)
    manager->getKestroAudio()->enableBackgroundMusic();
  else
    manager->getKestroAudio()->disableBackgroundMusic();
}

// While paused this just leaves a flag. KestroGameManager::setGamePaused reads it when the pause
// ends in a race mode, starts the music and clears it.
void InputLayerMenuContext::playMusic() {
  KestroGameManager* manager = game();
  if (!manager) return;
  // Paused is silent: the track starts when the race resumes.
  if (manager->getIsGamePaused())
    manager->getKestroAudio()->setShouldStartMusicWhenPauseEnds(true);
  else
    manager->getKestroAudio()->playMusic();
}

// Unlike playMusic, this does not look at the pause state.
void InputLayerMenuContext::playMenuMusic() {
  if (KestroGameManager* manager = game()) manager->getKestroAudio()->playMenuMusic();
}

void InputLayerMenuContext::setMusicVolume(float volume) {
  if (KestroGameManager* manager = game()) manager->getKestroAudio()->setMusicVolume(volume);
}

void InputLayerMenuContext::playButtonClick() {
  if (KestroGameManager* manager = game()) manager->playEffect("buttonClick_1.wav", 1.0f, 0.0f, 0.1f);
}

// The holder is passed on as a bare address and is not read here.
void InputLayerMenuContext::setEffectsMuted(const void* holder, bool muted) {
  if (KestroGameManager* manager = game()) manager->setEffectsMuted(holder, muted);
}

void InputLayerMenuContext::setEffectsVolume(float volume) {
  if (KestroGameManager* manager = game()) manager->setEffectsVolume(volume);
}

// Reaches the player's current truck through the manager; with no truck loaded the call has no
// effect.
void InputLayerMenuContext::setTruckVolume(float volume) {
  if (KestroGameManager* manager = game()) manager->updateVehicleMasterSoundVolume(volume);
}

NumberString InputLayerMenuContext::getPlayerPreference(const std::string& key) {
  KestroGameManager* manager = game();
  return manager ? manager->getPlayerPreferenceNumberForKey(key) : neutral().getPlayerPreference(key);
}

void InputLayerMenuContext::setPlayerPreference(NumberString value, const std::string& key) {
  if (KestroGameManager* manager = game()) manager->updatePlayerPreferenceNumber(value, key);
}

void InputLayerMenuContext::savePlayerData() {
  if (KestroGameManager* manager = game()) manager->savePlayerData();
}

// May be null: unlike getPlayerPreference, there is no neutral answer to fall back on, so callers
// must check.
const KestroPlayerStats* InputLayerMenuContext::getPlayerStats() {
  KestroGameManager* manager = game();
  return manager ? manager->getKestroPlayerStats() : nullptr;
}

OnlineBoard* InputLayerMenuContext::getOnlineBoard() {
  KestroGameManager* manager = game();
  return manager ? manager->getOnlineBoard() : nullptr;
}

// The node belongs to the input layer, yet it is reported only with a manager around, since
// closeOptionsPanel needs the manager to close it.
engine::Node* InputLayerMenuContext::getActiveOptionsPanel() { return game() ? input_.getOptionsNode() : nullptr; }

void InputLayerMenuContext::closeOptionsPanel() {
  if (KestroGameManager* manager = game()) manager->showOptionsNode(false);
}

// The input layer does the work, but the call is still ignored when there is no manager.
void InputLayerMenuContext::setBalanceSensitivity(float sensitivity) {
  if (game()) input_.setBalanceSensitivity(sensitivity);
}

void InputLayerMenuContext::updateBalanceControlType() {
  if (game()) input_.updateBalanceControlType();
}

void InputLayerMenuContext::removeTiltHint() {
  HUDFeedback* hud = game() ? input_.getHudFeedback() : nullptr;
  if (hud) hud->removeTheTiltSprite();
}

// True only when this call hid the map. No game, no HUD, no map and a map already hidden all give
// false, so a caller can tell whether there is something to show again.
bool InputLayerMenuContext::hideRaceMap() {
  HUDFeedback* hud = game() ? input_.getHudFeedback() : nullptr;
  if (!hud || !hud->getGpsMap() || !hud->getGpsMap()->isVisible()) return false;
  hud->getGpsMap()->setVisible(false);
  return true;
}

namespace {

// A node's box in window points while it and all above it are shown; empty otherwise.
engine::Rect shownArea(const engine::Node* node) {
  if (!node) return {};
  // A node's own flag says nothing about its parents, so the whole chain is walked: a visible
  // panel inside a hidden HUD layer still gives an empty box.
  for (const engine::Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return {};
  const engine::Size size = node->getContentSize();
  // The box starts at the node's own origin, (0, 0) to (width, height), and the transform takes in
  // the position and scale of the node and its parents.
  return node->getNodeToWorldTransform().apply(engine::Rect{0, 0, size.width, size.height});
}

}  // namespace

// Measured at the moment of the call, so the box goes stale once the panel moves or the window is
// resized.
engine::Rect InputLayerMenuContext::getRaceStatsArea() {
  HUDFeedback* hud = game() ? input_.getHudFeedback() : nullptr;
  return hud ? shownArea(hud->getVehicleRaceStatsDisplay()) : engine::Rect{};
}

engine::Rect InputLayerMenuContext::getTruckPanelArea() {
  HUDFeedback* hud = game() ? input_.getHudFeedback() : nullptr;
  return hud ? shownArea(hud->getVehicleSelectionStatsDisplay()) : engine::Rect{};
}

std::vector<PlayerTrackTile> InputLayerMenuContext::listPlayerTracks() {
  KestroGameManager* manager = game();
  return manager ? manager->listPlayerTracks() : std::vector<PlayerTrackTile>{};
}

std::string InputLayerMenuContext::getPlayerTracksFolder() {
  KestroGameManager* manager = game();
  return manager ? manager->getPlayerTracksFolder() : std::string();
}

// False covers both having no manager and the manager's own refusal.
bool InputLayerMenuContext::racePlayerTrack(const std::string& worldName) {
  KestroGameManager* manager = game();
  return manager && manager->racePlayerTrack(worldName);
}

bool InputLayerMenuContext::raceAgainstRun(const std::string& runFile) {
  KestroGameManager* manager = game();
  return manager && manager->raceAgainst(runFile);
}

bool InputLayerMenuContext::canCopyRunLink() {
  KestroGameManager* manager = game();
  return manager && manager->canShareKeptRunLink();
}

void InputLayerMenuContext::copyRunLink() {
  if (KestroGameManager* manager = game()) manager->shareKeptRunLink();
}

void InputLayerMenuContext::showNotice(const std::string& text) {
  if (KestroGameManager* manager = game()) manager->showNotice(text);
}

bool InputLayerMenuContext::canQuit() { return game() && engine::Director::getInstance().canQuit(); }

// Saves through gameApplicationWillTerminate before the director is told to end. canQuit is asked
// again here, so a caller that did not check first changes nothing, not even the save file.
void InputLayerMenuContext::quitGame() {
  KestroGameManager* manager = game();
  if (!manager || !engine::Director::getInstance().canQuit()) return;
  manager->gameApplicationWillTerminate();
  engine::Director::getInstance().end();
}

engine::KeyBindings InputLayerMenuContext::getKeyBindings() { return input_.getKeyBindings(); }

// The bindings go to the player's stats and to the input layer that acts on them. The second step
// stands outside the condition, so new keys work even without a manager.
void InputLayerMenuContext::setKeyBindings(const engine::KeyBindings& bindings) {
  if (KestroGameManager* manager = game()) manager->getKestroPlayerStats()->setKeyBindings(bindings);
  input_.setKeyBindings(bindings);
}

void InputLayerMenuContext::takeNextKey(std::function<void(std::string_view)> taker) {
  input_.takeNextKey(std::move(taker));
}

bool InputLayerMenuContext::hasKeyboard() { return engine::Director::getInstance().hasKeyboard(); }
