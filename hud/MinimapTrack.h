#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "physics/MapPointSink.h"

struct MinimapPoint {
  engine::Vec2 point;
  engine::Color4B colour;
};

// The track outline the minimap draws: the points the physics world reported between the world
// script's startGPS and stopGPS, in the order they were laid.
class MinimapTrack final : public MapPointSink {
public:
  // Worlds lay a few hundred points; grow in steps so laying one allocates a few times at most.
  static constexpr std::size_t kGrowthStep = 500;

  MinimapTrack() { points_.reserve(kGrowthStep); }

  void addMapPoint(cpVect point, engine::Color4B colour) override;
  void clearMapPoints() override { points_.clear(); }

  const std::vector<MinimapPoint>& points() const { return points_; }
  int count() const { return static_cast<int>(points_.size()); }

private:
  std::vector<MinimapPoint> points_;
};
