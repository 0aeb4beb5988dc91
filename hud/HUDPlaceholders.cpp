// create() of the HUD pieces that are still placeholders.
#include "hud/KestroGPSMap.h"

KestroGPSMap* KestroGPSMap::create() {
  auto* map = new KestroGPSMap();
  return engine::autoreleaseIfInitialised(map, map->init());
}
