// create() of the HUD pieces that are still placeholders.
#include "hud/HUDFeedback.h"

namespace {
template <class T>
T* made(T* node) {
  return engine::autoreleaseIfInitialised(node, node->init());
}
}  // namespace

KestroRaceTimer* KestroRaceTimer::create() { return made(new KestroRaceTimer()); }
VehicleRaceStatsDisplay* VehicleRaceStatsDisplay::create() { return made(new VehicleRaceStatsDisplay()); }
VehicleSelectionStatsDisplay* VehicleSelectionStatsDisplay::create() { return made(new VehicleSelectionStatsDisplay()); }
KestroGPSMap* KestroGPSMap::create() { return made(new KestroGPSMap()); }
HUDFeedback* HUDFeedback::create() { return made(new HUDFeedback()); }

bool HUDFeedback::init() {
  raceTimer_ = KestroRaceTimer::create();
  raceStats_ = VehicleRaceStatsDisplay::create();
  selectionStats_ = VehicleSelectionStatsDisplay::create();
  gpsMap_ = KestroGPSMap::create();
  addChild(raceTimer_);
  addChild(raceStats_);
  addChild(selectionStats_);
  addChild(gpsMap_);
  return true;
}
