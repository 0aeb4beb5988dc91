// create() of the HUD pieces that are still placeholders.
#include "hud/HUDFeedback.h"

namespace {
template <class T>
T* made(T* node) {
  return engine::autoreleaseIfInitialised(node, node->init());
}
}  // namespace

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
  if (engine::LabelAtlas* atlas = raceTimer_->getRaceTimerAtlas()) addChild(atlas, -1);
  addChild(raceStats_);
  addChild(selectionStats_);
  addChild(gpsMap_);
  return true;
}

void HUDFeedback::setRaceTimerPositionAnchorScale(engine::Vec2 position, engine::Vec2 anchor, float scale) {
  engine::LabelAtlas* atlas = raceTimer_->getRaceTimerAtlas();
  if (!atlas) return;
  atlas->setPosition(position);
  atlas->setAnchorPoint(anchor);
  atlas->setScale(scale);
}
