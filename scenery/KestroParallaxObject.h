#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// One scenery item: a layer of two side-by-side copies (the second flipped) or a single sprite,
// with how far it scrolls per unit of truck movement and how far it drifts by itself per update.
// Only the x components are used.
class KestroParallaxObject final : public engine::Node {
public:
  static KestroParallaxObject* create();

  engine::Sprite* getSprite1() const { return sprite1_.get(); }
  void setSprite1(engine::Sprite* sprite) { sprite1_ = sprite; }
  // Only mirrored layers have a second sprite.
  engine::Sprite* getSprite2() const { return sprite2_.get(); }
  void setSprite2(engine::Sprite* sprite) { sprite2_ = sprite; }
  engine::Vec2 getSpeedDepth() const { return speedDepth_; }
  void setSpeedDepth(engine::Vec2 speed) { speedDepth_ = speed; }
  engine::Vec2 getSpeedBase() const { return speedBase_; }
  void setSpeedBase(engine::Vec2 speed) { speedBase_ = speed; }
  bool getIsMirrored() const { return isMirrored_; }
  void setIsMirrored(bool mirrored) { isMirrored_ = mirrored; }
  bool getIsMovingBySelf() const { return isMovingBySelf_; }
  void setIsMovingBySelf(bool moving) { isMovingBySelf_ = moving; }

private:
  KestroParallaxObject() = default;

  engine::RefPtr<engine::Sprite> sprite1_;
  engine::RefPtr<engine::Sprite> sprite2_;
  engine::Vec2 speedDepth_;
  engine::Vec2 speedBase_;
  bool isMirrored_ = false;
  bool isMovingBySelf_ = false;
};
