#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

// The garage's truck panel: a picture with the truck's name on it, at the left of the screen. The
// race stats display sits on it in the garage and shows the truck's ratings.
class HUDContext;

class VehicleSelectionStatsDisplay final : public engine::Sprite {
public:
  // Null (the engine logs) when the picture cannot be loaded.
  static VehicleSelectionStatsDisplay* createWithFile(const std::string& fileName, HUDContext& context);
  static VehicleSelectionStatsDisplay* createWithSpriteFrameName(const std::string& frameName, HUDContext& context);
  ~VehicleSelectionStatsDisplay() override;

  // Truck n (1 to 8): its name here, its ratings as the race stats display's targets.
  void updateDisplayForVehicleNumber(int n);
  // The centre of the scaled panel in its parent's space.
  engine::Vec2 getCenterPoint() const;

  engine::Label* getNameLabel() const { return nameLabel.get(); }

private:
  HUDContext* context = nullptr;
  VehicleSelectionStatsDisplay() = default;
  void initStatsDisplay();

  engine::RefPtr<engine::Label> nameLabel;
};
