#pragma once

#include <chipmunk/chipmunk.h>

#include <string>

#include "engine/base/Vec2.h"
#include "engine/scene/Sprite.h"
#include "physics/ChipmunkHandles.h"

enum tDrawObjectControllerType : int {
  DrawObjectControlBodyPosition = 0,
  DrawObjectControlBodyOffset = 1,
};

// A picture that follows a physics body every frame, turning with it.
class KestroPhysicsSprite : public engine::Sprite {
public:
  // Null when the frame is not in the sprite-frame cache.
  static KestroPhysicsSprite* createWithSpriteFrameName(const std::string& frame);
  ~KestroPhysicsSprite() override;

  // An owned body is freed with the sprite, together with the shapes it has now.
  void setPhysicsBody(cpBody* body);
  cpBody* getPhysicsBody() const { return body_; }
  void setDoesSpriteOwnBody(bool owns);
  bool getDoesSpriteOwnBody() const { return ownsBody_; }
  // Position of the picture in the body's frame (control type 1).
  void setOffsetOnBodyLocalCoords(engine::Vec2 offset) { offset_ = offset; }
  void setDrawObjectControlType(int type) { controlType_ = type; }
  int getDrawObjectControlType() const { return controlType_; }

  void update(float dt) override;

private:
  KestroPhysicsSprite() = default;

  cpBody* body_ = nullptr;
  bool ownsBody_ = true;
  chipmunk::BodyWithShapes owned_;  // body_ and its shapes while ownsBody_
  engine::Vec2 offset_;
  int controlType_ = DrawObjectControlBodyPosition;
};
