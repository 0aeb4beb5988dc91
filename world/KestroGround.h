#pragma once

#include <chipmunk/chipmunk.h>

#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "physics/KestroPhysics.h"

class PickupContext;

// The track's pictures, laid together with their physics: ground shapes, hinged boxes and their
// covers, pickups, start lights and the finish flag, all in the ground batch node.
class KestroGround {
public:
  KestroGround() = default;
  virtual ~KestroGround();
  KestroGround(const KestroGround&) = delete;
  KestroGround& operator=(const KestroGround&) = delete;

  void setPhysics(KestroPhysics* physics) { physics_ = physics; }
  KestroPhysics* getPhysics() const { return physics_; }
  // Where the pictures go ("groundBatchNode").
  void setBatchNode(engine::Node* batch) { batch_ = batch; }
  engine::Node* getBatchNode() const { return batch_.get(); }
  // Pickups reach the game through it.
  void setDelegate(PickupContext* delegate) { delegate_ = delegate; }

  void reset();
  void removeAllGroundSpritesFromLayer();

  // False, with the reason in *problem, when the shape definition is unusable (nothing is laid).
  bool addGroundShape(const std::string& shapeName, const std::string& frame, engine::Vec2 scale, engine::Vec2 anchor,
                      float degrees, int collisionType, std::string* problem = nullptr);
  void addToCurrentGroundShapeTheSpritewithScale(const std::string& frame, engine::Vec2 scale);
  // What stands under a piece drawn with this frame ("groundFill.png", behind the pieces).
  enum class GroundFill { None, UnderSurface, LevelAtLowEnd };
  static GroundFill groundFillForFrame(const std::string& frame);
  // Empty constraints when the box's picture is missing (its size comes from the picture).
  DynamicBoxConstraints addDynamicBoxShape(const std::string& frame, engine::Vec2 scale, engine::Vec2 position,
                                           float degrees, engine::Vec2 hinge, bool springy, bool fromBottom,
                                           std::string* problem = nullptr);
  void addCollectableCircleObject(engine::Vec2 base, const std::string& frame, engine::Vec2 scale, engine::Vec2 offset,
                                  const std::string& type, float percent, float duration, const std::string& sound,
                                  float pitch, float gain);
  void addStartLight(cpVect offset);
  engine::Sprite* getStartLightAssembly() const { return startLightAssembly_.get(); }
  engine::Sprite* getRedLight1() const { return redLights_[0].get(); }
  engine::Sprite* getRedLight2() const { return redLights_[1].get(); }
  engine::Sprite* getRedLight3() const { return redLights_[2].get(); }
  engine::Sprite* getGreenLight() const { return greenLight_.get(); }
  void addFinishFlagToTrackAtPoint(engine::Vec2 point);
  engine::Sprite* getFinishFlag() const { return finishFlag_.get(); }

  void setDrawCustomGLUnderShape(bool draw) { drawCustomGLUnderShape_ = draw; }
  bool getDrawCustomGLUnderShape() const { return drawCustomGLUnderShape_; }
  void setCustomGLColorTop(engine::Color4B colour) { customGLColorTop_ = colour; }
  void setCustomGLColorBottom(engine::Color4B colour) { customGLColorBottom_ = colour; }
  engine::Color4B getCustomGLColorTop() const { return customGLColorTop_; }
  engine::Color4B getCustomGLColorBottom() const { return customGLColorBottom_; }

private:
  void addGroundFillUnderCurrentShape(const std::string& frame);
  void addToBatch(engine::Node* node, int z);

  KestroPhysics* physics_ = nullptr;
  PickupContext* delegate_ = nullptr;
  engine::RefPtr<engine::Node> batch_;
  engine::RefPtr<engine::Sprite> redLights_[3];
  engine::RefPtr<engine::Sprite> greenLight_;
  engine::RefPtr<engine::Sprite> startLightAssembly_;
  engine::RefPtr<engine::Sprite> finishFlag_;
  bool drawCustomGLUnderShape_ = false;
  engine::Color4B customGLColorTop_{255, 255, 255, 255};
  engine::Color4B customGLColorBottom_{255, 255, 255, 255};
};
