/*
 * Answers the HUD by forwarding to the input layer, its delegate or the game manager, and keeps
 * nothing but a reference to the layer. The game mode, race completion and sounds work with any
 * delegate, while the other race, player and world data need the delegate to be the manager. Where
 * the needed object is absent, the answer is a plain fallback such as null, false or an empty
 * string.
 */
#include "game/InputLayerHudContext.h"

#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "physics/Units.h"
#include "vehicle/VehicleStats.h"

// The cast gives null both for no delegate and for one of another type. It is made afresh on each
// call, so a delegate set or changed later is picked up.
KestroGameManager* InputLayerHudContext::game() const { return dynamic_cast<KestroGameManager*>(input_.delegate); }

engine::Dictionary* InputLayerHudContext::getBatchSpriteSheets() {
  KestroGameManager* manager = game();
  return manager ? manager->getBatchSpriteSheets() : nullptr;
}

engine::Node* InputLayerHudContext::getHudLayer() {
  KestroGameManager* manager = game();
  return manager ? manager->getHudLayer() : nullptr;
}

engine::Node* InputLayerHudContext::getInputLayer() { return &input_; }

HUDFeedback* InputLayerHudContext::getHudFeedback() { return input_.getHudFeedback(); }

std::string InputLayerHudContext::getBankText() {
  KestroGameManager* manager = game();
  return manager ? manager->getKestroPlayerStats()->getVirtualCurrencyBalanceFormattedString() : std::string();
}

std::string InputLayerHudContext::getTrackTitle() {
  KestroGameManager* manager = game();
  return manager ? manager->getKestroPlayerStats()->getTrackName(manager->getTerrainNumber(), manager->getLevelNumber())
                 : std::string();
}

// The physics bounds are converted to picture units before the HUD gets them; without a manager
// both corners are the zero vector.
engine::Vec2 InputLayerHudContext::getMinWorldCoords() {
  KestroGameManager* manager = game();
  return manager ? units::toPicture(manager->getKestroPhysics()->getMinWorldCoords()) : engine::Vec2{};
}

engine::Vec2 InputLayerHudContext::getMaxWorldCoords() {
  KestroGameManager* manager = game();
  return manager ? units::toPicture(manager->getKestroPhysics()->getMaxWorldCoords()) : engine::Vec2{};
}

engine::Array* InputLayerHudContext::getVehicleDetails() {
  KestroGameManager* manager = game();
  VehicleStats* stats = manager ? manager->getVehicleStats() : nullptr;
  return stats ? stats->getVehicleDetails() : nullptr;
}

// Asks the delegate directly instead of game(), so a delegate that is not the manager still
// supplies the mode.
int InputLayerHudContext::getGameMode() { return input_.delegate ? input_.delegate->getGameMode() : GameModeNone; }

bool InputLayerHudContext::getIsRaceComplete() { return input_.delegate && input_.delegate->getIsRaceComplete(); }

bool InputLayerHudContext::getIsFoundBankOnCashBonusLevel() {
  KestroGameManager* manager = game();
  return manager && manager->getIsFoundBankOnCashBonusLevel();
}

bool InputLayerHudContext::getIsTiltBalancing() { return input_.getBalanceControlType() == BalanceControlTilt; }

// Without a manager there is no generator, and the lower bound keeps the result within the range
// asked for.
int InputLayerHudContext::getRandWithMinandMax(int min, int max) {
  KestroGameManager* manager = game();
  return manager ? manager->getRandWithMinandMax(min, max) : min;
}

unsigned InputLayerHudContext::playEffect(const std::string& file, float pitch, float pan, float gain) {
  return input_.delegate ? input_.delegate->playEffect(file, pitch, pan, gain) : 0;
}
