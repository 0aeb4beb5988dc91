#include "hud/HUDContext.h"

namespace {

class NeutralHudContext final : public HUDContext {
public:
  engine::Dictionary* getBatchSpriteSheets() override { return nullptr; }
  engine::Node* getHudLayer() override { return nullptr; }
  engine::Node* getInputLayer() override { return nullptr; }
  HUDFeedback* getHudFeedback() override { return nullptr; }
  std::string getBankText() override { return {}; }
  std::string getTrackTitle() override { return {}; }
  engine::Vec2 getMinWorldCoords() override { return {}; }
  engine::Vec2 getMaxWorldCoords() override { return {}; }
  engine::Array* getVehicleDetails() override { return nullptr; }
  int getGameMode() override { return 0; }
  bool getIsRaceComplete() override { return false; }
  bool getIsFoundBankOnCashBonusLevel() override { return false; }
  bool getIsTiltBalancing() override { return false; }
  int getRandWithMinandMax(int min, int) override { return min; }
  unsigned playEffect(const std::string&, float, float, float) override { return 0; }
};

}  // namespace

HUDContext& HUDContext::neutral() {
  // Built on the first call and handed to each later caller; it has no fields, so users cannot
  // affect one another through it.
  static NeutralHudContext context;
  return context;
}
