#pragma once

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/CustomDrawNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

class KestroParallaxObject;

// The screen-fixed scenery behind a world: picture layers, single pictures and drifting sprites
// from one scenery sheet, scrolled sideways by the truck's horizontal movement. Everything it
// draws hangs under the sky-box node; the background itself is never in the scene.
class KestroBackgroundParallax final : public engine::Node {
public:
  // What the level script made, for tools and tests that look at a built world.
  struct SceneryObject {
    bool isMirrored = false;
    bool isMovingBySelf = false;
    engine::Vec2 speedDepth;
    engine::Vec2 constantSpeed;
  };

  // The sky-box node becomes the parent of every picture.
  static KestroBackgroundParallax* createWithSkyBoxNode(engine::Node* skyBoxNode);
  // Without a sky-box the scenery is built and scrolled but drawn nowhere (tools, tests).
  static KestroBackgroundParallax* create() { return createWithSkyBoxNode(nullptr); }
  ~KestroBackgroundParallax() override;

  bool initWithSkyBoxNode(engine::Node* skyBoxNode);

  // Loads the sheet "<base>.png"/"<base>.plist" ("<base>-hd" above content scale 1.1). A missing
  // sheet is logged once and leaves the scenery empty.
  void setParallaxBaseFilename(const std::string& base);
  const std::string& getParallaxBaseFilename() const { return baseFilename_; }
  // Set to the truck's start so the first update does not jump.
  void setVehiclePreviousPosition(engine::Vec2 position) { vehiclePreviousPosition_ = position; }
  engine::Vec2 getVehiclePreviousPosition() const { return vehiclePreviousPosition_; }
  void setBackgroundZoomRange(float range) { backgroundZoomRange_ = range; }
  float getBackgroundZoomRange() const { return backgroundZoomRange_; }

  // Speed depths are per mille of the truck's movement. An item whose frame is missing still
  // takes its place in the order, without a picture.
  void addParallaxLayer(const std::string& frameName, engine::Vec2 speedDepth, float yFraction, int z,
                        engine::Vec2 sizeFraction);
  void addBackgroundLayer(const std::string& frameName, engine::Vec2 speedDepth, int z, float heightFraction,
                          float yFraction, engine::Vec2 sizeFactor);
  void addMovingSprite(const std::string& frameName, engine::Vec2 speedDepth, engine::Vec2 positionFraction, int z,
                       engine::Vec2 sizeFraction);
  // The last added item drifts by speed every update.
  void setLastAddedObjectConstantSpeed(engine::Vec2 speed);
  // Fills the gradient layer, when one is set, with the four corner colours.
  void addBackgroundGradient(engine::Color4B colourTopLeft, engine::Color4B colourBottomLeft,
                             engine::Color4B colourTopRight, engine::Color4B colourBottomRight, engine::Vec2 point,
                             engine::Color4B colour);
  // A full-screen picture file behind the layers, scaled to cover the window.
  void setBackgroundSpriteToFileNamed(const std::string& fileName);
  void setSpriteOpacity(int) {}
  engine::CustomDrawNode* getBackgroundGradient() const { return backgroundGradient_.get(); }
  void setBackgroundGradient(engine::CustomDrawNode* layer) { backgroundGradient_ = layer; }

  void updateParallaxPositionWithVehiclePosition(engine::Vec2 position);

  engine::Node* getSkyBoxNode() const { return skyBoxNode_.get(); }
  engine::Size getDesignSize() const { return designSize_; }
  engine::Vec2 getLayerScale() const { return layerScale_; }
  engine::Size getWindowSize() const { return windowSize_; }
  // In creation order, which is the scrolling order.
  const engine::Array* getParallaxObjects() const { return parallaxObjects_.get(); }
  KestroParallaxObject* getParallaxObject(std::size_t index) const;
  engine::SpriteBatchNode* getBatchSpriteNode() const { return batchSpriteNode_.get(); }
  engine::Sprite* getBackgroundSingleImage() const { return backgroundSingleImage_.get(); }
  std::vector<SceneryObject> getSceneryObjects() const;

private:
  KestroBackgroundParallax() = default;
  // A sprite of the sheet's frame in the batch node at z, or null with a log line.
  engine::Sprite* makeSceneSprite(const std::string& frameName, int z);
  KestroParallaxObject* appendObject(engine::Vec2 speedDepth, bool mirrored, bool movingBySelf);
  void releaseSheet();

  engine::RefPtr<engine::Node> skyBoxNode_;
  std::string baseFilename_;
  std::string loadedPlist_;
  bool sheetMissing_ = false;
  bool noSheetLogged_ = false;
  engine::Size designSize_;
  engine::Vec2 layerScale_;
  engine::Size windowSize_;
  engine::Vec2 vehiclePreviousPosition_;
  float backgroundZoomRange_ = 0.0f;
  engine::RefPtr<engine::Array> parallaxObjects_;
  engine::RefPtr<engine::SpriteBatchNode> batchSpriteNode_;
  engine::RefPtr<engine::Sprite> backgroundSingleImage_;
  engine::RefPtr<engine::CustomDrawNode> backgroundGradient_;
};
