#pragma once

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"
#include "hud/KestroGPSMap.h"
#include "hud/KestroRaceTimer.h"
#include "hud/VehicleRaceStatsDisplay.h"
#include "hud/VehicleSelectionStatsDisplay.h"

// Pads, bank display and cheerleader. Placeholder until they are drawn: it owns the timer (whose
// label it shows), the stat displays and the minimap, and the feedback calls do nothing.
class HUDFeedback : public engine::Node {
public:
  static HUDFeedback* create();
  bool init() override;

  KestroRaceTimer* getRaceTimer() const { return raceTimer_.get(); }
  VehicleRaceStatsDisplay* getVehicleRaceStatsDisplay() const { return raceStats_.get(); }
  VehicleSelectionStatsDisplay* getVehicleSelectionStatsDisplay() const { return selectionStats_.get(); }
  KestroGPSMap* getGpsMap() const { return gpsMap_.get(); }

  void updateVirtualCurrencyLabel() {}
  void cheerlearderGarageShowCar() {}
  void cheerleaderHide() {}
  void cheerlearderCheer() {}
  void showBankOnBottom() {}
  void hideBankOnBottom() {}
  void hideBankOnTop() {}
  void flickerBankDisplay() {}
  void removeThePadSprites() {}
  void showVehicleSelectionStatsDisplay(bool) {}
  void showStatsForVehicleNumber(int vehicle) { selectionStats_->updateDisplayForVehicleNumber(vehicle); }
  void setRaceTimerPositionAnchorScale(engine::Vec2 position, engine::Vec2 anchor, float scale);

  // The pad pictures and the tilt hint wait for their sprites; the input layer already drives them.
  void createTouchControls(const engine::Rect&, const engine::Rect&, const engine::Rect&, const engine::Rect&) {}
  void updateTouchBalanceControls(const engine::Rect&, const engine::Rect&, const engine::Rect&, const engine::Rect&) {}
  void setGasPadIsTouched(bool) {}       // waits for the pad sprites
  void setBrakePadIsTouched(bool) {}     // waits for the pad sprites
  void setRotateLeftPadIsTouched(bool) {}   // waits for the pad sprites
  void setRotateRightPadIsTouched(bool) {}  // waits for the pad sprites
  void hideTouchControls(bool) {}        // waits for the pad sprites
  void showPadSprites(bool) {}           // waits for the pad sprites
  void removeTheTiltSprite() {}          // waits for the tilt hint
  void hideTiltToBalanceSprite(float) {} // waits for the tilt hint

private:
  HUDFeedback() = default;
  engine::RefPtr<KestroRaceTimer> raceTimer_;
  engine::RefPtr<VehicleRaceStatsDisplay> raceStats_;
  engine::RefPtr<VehicleSelectionStatsDisplay> selectionStats_;
  engine::RefPtr<KestroGPSMap> gpsMap_;
};
