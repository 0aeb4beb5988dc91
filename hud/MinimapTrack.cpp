/*
 * Stores reported points as floats with their colours, adding room for 500 when full.
 */
#include "hud/MinimapTrack.h"

void MinimapTrack::addMapPoint(cpVect point, engine::Color4B colour) {
  if (points_.size() == points_.capacity()) points_.reserve(points_.capacity() + kGrowthStep);
  points_.push_back({{static_cast<float>(point.x), static_cast<float>(point.y)}, colour});
}
