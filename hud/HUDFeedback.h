#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "hud/KestroGPSMap.h"
#include "hud/KestroRaceTimer.h"
#include "hud/VehicleRaceStatsDisplay.h"
#include "hud/VehicleSelectionStatsDisplay.h"

// Pads, bank display and cheerleader. Placeholder until they are drawn: it owns the timer, the
// stat displays and the minimap, and the feedback calls do nothing.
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

private:
  HUDFeedback() = default;
  engine::RefPtr<KestroRaceTimer> raceTimer_;
  engine::RefPtr<VehicleRaceStatsDisplay> raceStats_;
  engine::RefPtr<VehicleSelectionStatsDisplay> selectionStats_;
  engine::RefPtr<KestroGPSMap> gpsMap_;
};
