#pragma once

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Action;
}

// The layer the wheel positions live in, and its scale: a fixed one, or the layer's own at every
// frame (the camera zooms it). Without a layer the wheels live in the batch node's space at scale 1.
struct VehicleWorldLayer {
  engine::Node* layer = nullptr;
  float scale = 0.0f;
  bool followLayerScale = false;

  void set(engine::Node* to, float fixedScale) {
    layer = to;
    scale = fixedScale;
    followLayerScale = false;
  }
  void follow(engine::Node* to) {
    layer = to;
    followLayerScale = true;
  }
};

// The pictures of one truck: body, two wheels and two suspension arms stretched between body and
// wheels. It has no physics; its owner poses it every frame.
class VehicleTruckSprite final : public engine::Node {
public:
  static VehicleTruckSprite* create();
  bool init() override;
  ~VehicleTruckSprite() override;

  // Wheel frame number for a truck number; numbers above 13 use their own and have no arms.
  static int wheelNumberForVehicle(int vehicleNumber);

  void setupVehicle(int vehicleNumber, int zOrder);
  void loadVehiclePropertiesForVehicleNumber(int vehicleNumber);
  void setVehicleSpriteBatchNode(engine::Node* batchNode) { batchNode_ = batchNode; }
  engine::Node* getVehicleSpriteBatchNode() const { return batchNode_; }
  // Where the properties come from; without it the pictures get no sizes (logged).
  void setGameConfigData(engine::Dictionary* config) { config_ = config; }
  void setGameWorldLayer(engine::Node* layer, float scale) { worldLayer_.set(layer, scale); }
  void setGameWorldLayer(engine::Node* layer) { worldLayer_.follow(layer); }
  void setGameWorldLayer(const VehicleWorldLayer& layer) { worldLayer_ = layer; }

  void setVehicleBodySpriteNumberzOrder(int number, int zOrder);
  void setVehicleFrontWheelSpriteNumberzOrder(int number, int zOrder);
  void setVehicleRearWheelSpriteNumberzOrder(int number, int zOrder);
  void setVehicleVerticalSuspensionSpriteNumberzOrder(int number, int zOrder);

  void updateVehicleSprites(engine::Vec2 bodyPosition, engine::Vec2 frontWheelPosition, engine::Vec2 rearWheelPosition,
                            float bodyAngle, float frontWheelAngle, float rearWheelAngle, double time,
                            engine::Vec2 velocity);
  void runBodySkewAction();
  void setVisible(bool visible) override;

  engine::Sprite* getVehicleSprite() const { return vehicleSprite_.get(); }
  void setVehicleSprite(engine::Sprite* sprite) { vehicleSprite_ = sprite; }
  engine::Sprite* getFrontWheelSprite() const { return frontWheelSprite_.get(); }
  engine::Sprite* getRearWheelSprite() const { return rearWheelSprite_.get(); }
  engine::Sprite* getFrontVerticalSuspension() const { return frontVerticalSuspension_.get(); }
  engine::Sprite* getRearVerticalSuspension() const { return rearVerticalSuspension_.get(); }

  float getFrontWheelRadius() const { return frontWheelRadius_; }
  float getRearWheelRadius() const { return rearWheelRadius_; }

private:
  engine::Sprite* makeSprite(const char* format, int number, int zOrder);
  void poseArm(engine::Sprite* arm, engine::Vec2 mountOffset, engine::Sprite* wheel, engine::Vec2 wheelPosition,
               float minimumScale, float dynamicFactor, float rotation);

  engine::RefPtr<engine::Sprite> vehicleSprite_;
  engine::RefPtr<engine::Sprite> frontWheelSprite_;
  engine::RefPtr<engine::Sprite> rearWheelSprite_;
  engine::RefPtr<engine::Sprite> frontVerticalSuspension_;
  engine::RefPtr<engine::Sprite> rearVerticalSuspension_;
  engine::Node* batchNode_ = nullptr;
  engine::RefPtr<engine::Action> bodySkewAction_;
  engine::RefPtr<engine::Dictionary> config_;
  VehicleWorldLayer worldLayer_;
  float frontWheelRadius_ = 0.0f;
  float rearWheelRadius_ = 0.0f;
  engine::Vec2 frontSuspensionMountOffset_;
  engine::Vec2 rearSuspensionMountOffset_;
  float frontSuspensionMinimumScale_ = 0.0f;
  float rearSuspensionMinimumScale_ = 0.0f;
  float frontSuspensionDynamicScaleFactor_ = 0.0f;
  float rearSuspensionDynamicScaleFactor_ = 0.0f;
};
