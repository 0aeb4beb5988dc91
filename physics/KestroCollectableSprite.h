#pragma once

#include <chipmunk/chipmunk.h>

#include <string>

#include "engine/base/Vec2.h"
#include "engine/scene/Sprite.h"
#include "physics/ChipmunkHandles.h"

class PickupContext;
class VehicleCollisionTarget;

// A pickup: a picture over a sensor circle. The first touch by a truck that has not crashed gives
// its boost (or the treasure) once; the picture then bursts and fades, the circle stays inert.
class KestroCollectableSprite : public engine::Sprite {
public:
  static KestroCollectableSprite* createWithSpriteFrameName(const std::string& frame);
  ~KestroCollectableSprite() override;

  void setDelegate(PickupContext* delegate) { delegate_ = delegate; }
  void setObjectType(const std::string& type) { objectType_ = type; }
  const std::string& getObjectType() const { return objectType_; }
  void setPercentBoost(float percent) { percentBoost_ = percent; }
  float getPercentBoost() const { return percentBoost_; }
  void setBoostDuration(float seconds) { boostDuration_ = seconds; }
  float getBoostDuration() const { return boostDuration_; }
  void setAudioFileName(const std::string& file) { audioFileName_ = file; }
  const std::string& getAudioFileName() const { return audioFileName_; }
  void setAudioPitch(float pitch) { audioPitch_ = pitch; }
  void setAudioGain(float gain) { audioGain_ = gain; }
  bool getIsCollected() const { return collected_; }
  cpShape* getShape() const { return shape_.get(); }

  void setCircleShapeWithRadiusatLocation(float radius, engine::Vec2 location);
  // The circle is always a sensor, whatever isSensor says.
  void setCircleShapeWithRadiusatLocationisSensorcollisionTypecollisionGroup(float radius, engine::Vec2 location,
                                                                             bool isSensor, int collisionType,
                                                                             int collisionGroup);
  // The vehicle whose part began to touch takes the boost (only the player's truck has bodies).
  void vehicleStartedContact(VehicleCollisionTarget* vehicle);
  void vehicleContactingSprite();

private:
  KestroCollectableSprite() = default;

  PickupContext* delegate_ = nullptr;
  chipmunk::ShapeOwner shape_;
  std::string objectType_;
  bool collected_ = false;
  float percentBoost_ = 0.0f;
  float boostDuration_ = 0.0f;
  std::string audioFileName_;
  float audioPitch_ = 0.0f;
  float audioGain_ = 0.0f;
};
