#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

// The world's scenery behind the track. Until the parallax drawing exists it keeps what the level
// script configured, in order, so the world load and its tools can see it.
class KestroBackgroundParallax : public engine::Ref {
public:
  struct SceneryObject {
    std::string kind;  // "parallaxLayer", "background" or "movingSprite"
    std::string frame;
    engine::Vec2 speedDepth;
    engine::Vec2 placement;
    engine::Vec2 size;
    float fraction = 0.0f;
    int z = 0;
    engine::Vec2 constantSpeed;
  };

  static KestroBackgroundParallax* create();

  void setParallaxBaseFilename(const std::string& name) { baseFilename_ = name; }
  const std::string& getParallaxBaseFilename() const { return baseFilename_; }
  void setVehiclePreviousPosition(engine::Vec2 position) { vehiclePreviousPosition_ = position; }
  engine::Vec2 getVehiclePreviousPosition() const { return vehiclePreviousPosition_; }
  void setBackgroundZoomRange(float range) { zoomRange_ = range; }
  float getBackgroundZoomRange() const { return zoomRange_; }
  void addParallaxLayer(const std::string& frame, engine::Vec2 speedDepth, float yFraction, int z, engine::Vec2 sizeFraction);
  void addBackgroundLayer(const std::string& frame, engine::Vec2 speedDepth, int z, float heightFraction, float yFraction,
                          engine::Vec2 sizeFactor);
  void addMovingSprite(const std::string& frame, engine::Vec2 speedDepth, engine::Vec2 positionFraction, int z,
                       engine::Vec2 sizeFraction);
  void setLastAddedObjectConstantSpeed(engine::Vec2 speed);
  void addBackgroundGradient(engine::Color4B topLeft, engine::Color4B bottomLeft, engine::Color4B topRight,
                             engine::Color4B bottomRight, engine::Vec2 point, engine::Color4B colour);
  void setBackgroundSpriteToFileNamed(const std::string& file) { backgroundImage_ = file; }
  const std::string& getBackgroundImage() const { return backgroundImage_; }
  void setSpriteOpacity(int opacity) { backgroundOpacity_ = opacity; }
  int getSpriteOpacity() const { return backgroundOpacity_; }
  // Scrolling follows the truck once the layers are drawn; nothing moves yet.
  void updateParallaxPositionWithVehiclePosition(engine::Vec2 position) { vehiclePreviousPosition_ = position; }

  const std::vector<SceneryObject>& getSceneryObjects() const { return objects_; }
  int getGradientCount() const { return gradients_; }

private:
  KestroBackgroundParallax() = default;

  std::string baseFilename_;
  engine::Vec2 vehiclePreviousPosition_;
  float zoomRange_ = 0.0f;
  std::vector<SceneryObject> objects_;
  int gradients_ = 0;
  std::string backgroundImage_;
  int backgroundOpacity_ = 255;
};
