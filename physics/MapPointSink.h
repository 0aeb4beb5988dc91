#pragma once

#include <chipmunk/chipmunk.h>

#include "engine/base/Color.h"

// Where the physics world reports the outline of what it lays while the world script records the
// minimap; the minimap's own record (hud/MinimapTrack) is the one the game hands in.
class MapPointSink {
public:
  virtual void addMapPoint(cpVect point, engine::Color4B colour) = 0;
  // The world the points belonged to is gone.
  virtual void clearMapPoints() = 0;

protected:
  ~MapPointSink() = default;
};
