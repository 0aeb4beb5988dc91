#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

// The speed (yellow), power (red) and health (green) bars under their rims, with the player's cash
// beside them. In a race it sits in the top-left corner; in the garage on the selection panel. A
// bar's horizontal scale is its shown value; each update moves it a fixed step towards its target.
class HUDContext;

class VehicleRaceStatsDisplay final : public engine::Sprite {
public:
  // The panel from a frame of the HUD sheet, placed into the HUD batch node with its bank label in
  // the HUD layer. A missing frame is logged and leaves an empty panel that still keeps its values.
  static VehicleRaceStatsDisplay* createWithSpriteFrameName(const std::string& frameName, HUDContext& context);
  ~VehicleRaceStatsDisplay() override;

  // Targets only; the bars get there over the following updates.
  void setSpeedPercent(float percent) { speedTarget = percent; }
  void setPowerPercent(float percent) { powerTarget = percent; }
  void setHealthPercent(float percent) { healthTarget = percent; }
  // Target and bar at once; the bar's visibility stays as it is.
  void forceToSpeedPercent(float percent);
  void forceToPowerPercent(float percent);
  void forceToHealthPercent(float percent);
  // Bars almost empty; targets and visibility stay.
  void resetStatsBarDisplay();
  // One step of the three bars; once per frame. Bars at rest cost a comparison each.
  void updateStatsBarActionsIfNeeded();
  void updateVirtualCurrencyLabel();
  void setForGarageMode(bool garage);
  // The bank label lives in the HUD layer but shows and hides with the panel.
  void setVisible(bool visible) override;

  float getSpeedTarget() const { return speedTarget; }
  float getPowerTarget() const { return powerTarget; }
  float getHealthTarget() const { return healthTarget; }
  bool getIsForGarageMode() const { return isForGarageMode; }
  engine::Vec2 getHomePosition() const { return homePosition; }
  // Null when their frame is missing.
  engine::Sprite* getSpeedBar() const { return speedBar.get(); }
  engine::Sprite* getPowerBar() const { return powerBar.get(); }
  engine::Sprite* getHealthBar() const { return healthBar.get(); }
  engine::Sprite* getRimsSprite() const { return rimsSprite.get(); }
  engine::Label* getBankLabel() const { return bankLabel.get(); }

private:
  HUDContext* context = nullptr;
  VehicleRaceStatsDisplay() = default;
  void setUpStatsDisplay();
  void stepBar(engine::Sprite* bar, float target) const;

  engine::RefPtr<engine::Sprite> rimsSprite, speedBar, powerBar, healthBar;
  engine::RefPtr<engine::Label> bankLabel;
  engine::Vec2 homePosition;
  float speedTarget = 0, powerTarget = 0, healthTarget = 0;
  float step = 0.03f;
  float floor = 0.001f;
  bool isForGarageMode = false;
};
