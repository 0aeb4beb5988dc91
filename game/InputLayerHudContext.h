#pragma once

#include <string>

#include "hud/HUDContext.h"

class KestroGameManager;
class KestroUserInput;

// The HUD's view of the game, answered by the input layer that owns it: the race state and sounds
// through the layer's delegate, the sheets, layers, player and world through the game manager when
// the delegate is one (a bare input layer in a test has none of those).
class InputLayerHudContext final : public HUDContext {
public:
  explicit InputLayerHudContext(KestroUserInput& input) : input_(input) {}
  InputLayerHudContext(const InputLayerHudContext&) = delete;
  InputLayerHudContext& operator=(const InputLayerHudContext&) = delete;

  engine::Dictionary* getBatchSpriteSheets() override;
  engine::Node* getHudLayer() override;
  engine::Node* getInputLayer() override;
  HUDFeedback* getHudFeedback() override;
  std::string getBankText() override;
  std::string getTrackTitle() override;
  engine::Vec2 getMinWorldCoords() override;
  engine::Vec2 getMaxWorldCoords() override;
  engine::Array* getVehicleDetails() override;
  int getGameMode() override;
  bool getIsRaceComplete() override;
  bool getIsFoundBankOnCashBonusLevel() override;
  bool getIsTiltBalancing() override;
  int getRandWithMinandMax(int min, int max) override;
  unsigned playEffect(const std::string& file, float pitch, float pan, float gain) override;

private:
  KestroGameManager* game() const;

  KestroUserInput& input_;
};
